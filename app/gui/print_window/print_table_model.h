// The print window's view of a data table: the grid asks for the cells it shows, so that a table
// of any size opens at once and takes no memory of its own beyond the table.
#pragma once

#include <QAbstractTableModel>

namespace quillfer {

class TPrintTable;

class TPrintTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TPrintTableModel(const TPrintTable& table, QObject* parent = nullptr)
      : QAbstractTableModel(parent), FTable(table) {}

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  // The table was read again or released: the grid shows it anew.
  void Reset();

 private:
  const TPrintTable& FTable;
};

}  // namespace quillfer
