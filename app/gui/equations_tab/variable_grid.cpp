#include "app/gui/equations_tab/variable_grid.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include "app/core/equations/record_layouts.h"
#include "app/core/equations/variable_rows.h"
#include "app/gui/shell/typed_text_limit.h"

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

TVariableGrid::TVariableGrid(TVariableRows& rows, QWidget* parent) : QTableView(parent) {
  setItemDelegate(new TVariableCellDelegate(this));
  setModel(&rows);
  // A value too long for its cell is cut short with an ellipsis, never broken inside.
  setWordWrap(false);
  // A click chooses its cell, also the one that is current already.
  connect(this, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& cell) { emit CellChosen(cell.row(), cell.column()); });
}

int TVariableGrid::rowCount() const { return model() ? model()->rowCount() : 0; }

int TVariableGrid::columnCount() const { return model() ? model()->columnCount() : 0; }

void TVariableGrid::setCurrentCell(int row, int column) {
  setCurrentIndex(model()->index(row, column));
}

QString TVariableGrid::Text(int row, int column) const {
  return model() ? model()->index(row, column).data().toString() : QString();
}

bool TVariableGrid::AtEdge(bool next) const {
  if (rowCount() == 0 || columnCount() == 0) return true;
  if (next) return currentRow() == rowCount() - 1 && currentColumn() == columnCount() - 1;
  return currentRow() <= 0 && currentColumn() <= 0;
}

void TVariableGrid::Leave(bool next) { QWidget::focusNextPrevChild(next); }

void TVariableGrid::ChooseCurrent(const QModelIndex& before) {
  const QModelIndex now = currentIndex();
  if (now.isValid() && now != before) emit CellChosen(now.row(), now.column());
}

bool TVariableGrid::focusNextPrevChild(bool next) {
  if (!AtEdge(next)) {
    const QModelIndex before = currentIndex();
    const bool moved = QTableView::focusNextPrevChild(next);
    ChooseCurrent(before);
    return moved;
  }
  Leave(next);
  return true;
}

void TVariableGrid::focusInEvent(QFocusEvent* event) {
  // The current cell is the last one edited, or none after the rows were loaded anew: typing
  // there after Tab overwrote an earlier entry or lost its first key.
  const Qt::FocusReason reason = event->reason();
  if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && rowCount() > 0 &&
      columnCount() > 0) {
    const QModelIndex before = currentIndex();
    if (reason == Qt::TabFocusReason)
      setCurrentCell(0, 0);
    else
      setCurrentCell(rowCount() - 1, columnCount() - 1);
    ChooseCurrent(before);
  }
  QTableView::focusInEvent(event);
}

void TVariableGrid::keyPressEvent(QKeyEvent* event) {
  // Tab walks the cells; Ctrl+Tab leaves the grid, as it leaves any control that takes Tab.
  if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
      event->modifiers().testFlag(Qt::ControlModifier)) {
    QWidget::focusNextPrevChild(event->key() == Qt::Key_Tab &&
                                !event->modifiers().testFlag(Qt::ShiftModifier));
    return;
  }
  const QModelIndex before = currentIndex();
  QTableView::keyPressEvent(event);
  ChooseCurrent(before);
}

void TVariableGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  // Tab in the last cell's editor (Shift+Tab in the first) ends the editing and leaves the grid
  // instead of starting over at its other end.
  const bool next = hint == QAbstractItemDelegate::EditNextItem;
  if ((next || hint == QAbstractItemDelegate::EditPreviousItem) && AtEdge(next)) {
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    Leave(next);
    return;
  }
  const QModelIndex before = currentIndex();
  QTableView::closeEditor(editor, hint);
  ChooseCurrent(before);
}

}  // namespace quillfer
