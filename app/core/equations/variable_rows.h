// The current equation's variables as the document holds them: one row per grid row, each with
// the variable record it stands for (0 until Save stores it), its name, description and value
// as typed. Views show it; a change of its rows is a change of the document.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <Qt>
#include <vector>

namespace quillfer {

// The variable record a row stands for, under this role of its name cell: the row stays that
// record when another name is typed over it (a rename).
inline constexpr int VariableIDRole = Qt::UserRole + 1;

struct TVariableRow {
  qint64 ID = 0;  // the record it was loaded from or stored into; 0 for none
  QString Name;
  QString Description;
  QString Value;  // as typed or loaded; blank when no value was given
  bool operator==(const TVariableRow&) const = default;
};

class TVariableRows : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum TColumn { NameColumn = 0, DescriptionColumn = 1, ValueColumn = 2, ColumnCount = 3 };

  explicit TVariableRows(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
  bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

  const std::vector<TVariableRow>& Rows() const { return FRows; }
  const TVariableRow& Row(int row) const { return FRows.at(static_cast<size_t>(row)); }
  // The rows as stored: shown anew, no change of the user's (Loaded, not Edited).
  void Load(std::vector<TVariableRow> rows);
  // The rows as a view now holds them: each row, cell or row count that differs is changed in
  // place, as the user's edit.
  void Assign(const std::vector<TVariableRow>& rows);
  // The user asked for `count` rows (at least one): empty rows are added at the end, or the
  // last ones go.
  void Resize(int count);
  // Row `row` now stands for the record `id` (Save stored it); no change of the user's.
  void SetRecordID(int row, qint64 id);

 signals:
  // The user changed a cell or the rows (not a Load, not a stored record's ID).
  void Edited();
  // The rows were shown anew from what is stored.
  void Loaded();

 private:
  void SetCell(int row, int column, const QString& text);

  std::vector<TVariableRow> FRows;
};

}  // namespace quillfer
