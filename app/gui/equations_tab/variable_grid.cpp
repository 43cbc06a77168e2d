#include "app/gui/equations_tab/variable_grid.h"

#include <QLineEdit>
#include <QStyledItemDelegate>

#include "app/core/equations/record_layouts.h"
#include "app/gui/main_window/typed_text_limit.h"

namespace quillfer {

namespace {

// The cell editors of the name and description columns refuse a text longer than its field.
class TVariableCellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit || index.column() > 1) return editor;
    const QVector<TFieldDef> fields = records::Variables::Fields();
    if (index.column() == 0)
      LimitTypedText(edit, records::FieldSize(fields, records::Variables::VarName),
                     QStringLiteral("The Variable Name"));
    else
      LimitTypedText(edit, records::FieldSize(fields, records::Variables::VarDesc),
                     QStringLiteral("The Variable Description"));
    return editor;
  }
};

}  // namespace

TVariableGrid::TVariableGrid(int rows, int columns, QWidget* parent)
    : QTableWidget(rows, columns, parent) {
  setItemDelegate(new TVariableCellDelegate(this));
}

bool TVariableGrid::AtEdge(bool next) const {
  if (rowCount() == 0 || columnCount() == 0) return true;
  if (next) return currentRow() == rowCount() - 1 && currentColumn() == columnCount() - 1;
  return currentRow() <= 0 && currentColumn() <= 0;
}

void TVariableGrid::Leave(bool next) { QWidget::focusNextPrevChild(next); }

bool TVariableGrid::focusNextPrevChild(bool next) {
  if (!AtEdge(next)) return QTableWidget::focusNextPrevChild(next);
  Leave(next);
  return true;
}

void TVariableGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  // Tab in the last cell's editor (Shift+Tab in the first) ends the editing and leaves the grid
  // instead of starting over at its other end.
  const bool next = hint == QAbstractItemDelegate::EditNextItem;
  if ((next || hint == QAbstractItemDelegate::EditPreviousItem) && AtEdge(next)) {
    QTableWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
    Leave(next);
    return;
  }
  QTableWidget::closeEditor(editor, hint);
}

}  // namespace quillfer
