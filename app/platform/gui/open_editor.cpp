#include "app/platform/gui/open_editor.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QMetaProperty>
#include <QWidget>

namespace quillfer {

bool CommitOpenEditor(QAbstractItemView& view) {
  if (!view.model()) return true;
  const QModelIndex index = view.currentIndex();
  // The view answers with the editor open on the index, when there is one.
  QWidget* editor = index.isValid() ? view.indexWidget(index) : nullptr;
  if (!editor) return true;
  const QMetaProperty text = editor->metaObject()->userProperty();
  if (!text.isValid()) return true;
  // What the delegate would hand over when the editor closes, but with the model's answer.
  if (!view.model()->setData(index, text.read(editor), Qt::EditRole)) return false;
  if (QAbstractItemDelegate* delegate = view.itemDelegateForIndex(index))
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
  return true;
}

}  // namespace quillfer
