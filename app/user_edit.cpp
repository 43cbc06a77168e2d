#include "app/user_edit.h"

#include <QSpinBox>
#include <QTableWidget>

#include "app/core/equations/record_layouts.h"
#include "app/current_equation.h"
#include "app/main_window.h"
#include "app/platform/field_binding.h"
#include "app/platform/table_store.h"
#include "app/record_files.h"

namespace quillfer {

TUserEdit::TUserEdit(TQuillfer1& window) : QObject(&window), W(window) {
  // The program fills the grid with SKIP_FLG set; any other change is the user's.
  connect(W.StrGrid1, &QTableWidget::itemChanged, this, [this] {
    if (!W.SKIP_FLG) FGridChanged = true;
  });
  connect(W.SpinBox1, &QSpinBox::valueChanged, this, [this] {
    if (!W.SKIP_FLG) FGridChanged = true;
  });
  // Every view follows the current equation when it moves or was saved; the grid then holds
  // what is stored. Queued, so that the views have been filled first.
  connect(
      W.Current, &TCurrentEquation::Changed, this,
      [this] {
        FGridChanged = false;
        emit MayHaveEnded();
      },
      Qt::QueuedConnection);
}

QString TUserEdit::Pending() const {
  const TTableStore& header = *W.ClientDataSet1;
  if (!header.Active()) return QString();
  if (header.State() == TDataSetState::dsInsert)
    return QStringLiteral("the new equation is saved or left");
  const QString name = QStringLiteral("the changes to %1 are saved or left")
                           .arg(header.AsString(records::Header::FileName));
  if (W.NEEDSAVE_FLG || FGridChanged) return name;
  // The header stays in edit mode while shown; only a value other than the stored one counts.
  if (header.State() == TDataSetState::dsEdit &&
      ValuesChanged(header, records::Header::LastUpDated))
    return name;
  for (const TFieldLink* link : W.findChildren<TFieldLink*>())
    if (link->Table() == W.ClientDataSet1 && link->Modified()) return name;
  return QString();
}

}  // namespace quillfer
