#include "app/platform/text_ranks.h"

#include <QHash>
#include <QString>
#include <QStringView>
#include <algorithm>

namespace quillfer {

bool TextOf(const QVariant& value, QStringView& text) {
  if (value.isNull()) {
    text = QStringView();
    return true;
  }
  if (value.typeId() != QMetaType::QString) return false;
  text = *static_cast<const QString*>(value.constData());
  return true;
}

std::vector<std::uint32_t> TextRanks(const TVariantColumn& values) {
  // The distinct texts, viewed in place: the values outlive this.
  QHash<QStringView, std::uint32_t> ids;
  std::vector<QStringView> distinct;
  std::vector<std::uint32_t> ranks(values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    QStringView text;
    if (!TextOf(values[i], text)) return {};
    // Records of one equation stand together: most texts are the one before them.
    if (i > 0 && text == distinct[ranks[i - 1]]) {
      ranks[i] = ranks[i - 1];
      continue;
    }
    auto at = ids.constFind(text);
    if (at == ids.cend()) {
      at = ids.insert(text, static_cast<std::uint32_t>(distinct.size()));
      distinct.push_back(text);
    }
    ranks[i] = at.value();
  }
  // Distinct texts differ with regard to case: each has a rank of its own.
  std::vector<std::uint32_t> order(distinct.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&distinct](std::uint32_t a, std::uint32_t b) {
    const int r = distinct[a].compare(distinct[b], Qt::CaseInsensitive);
    return (r != 0 ? r : distinct[a].compare(distinct[b], Qt::CaseSensitive)) < 0;
  });
  std::vector<std::uint32_t> rankOf(distinct.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) rankOf[order[i]] = i;
  for (std::uint32_t& r : ranks) r = rankOf[r];
  return ranks;
}

}  // namespace quillfer
