// The data grid's view of the open data table: one column per field, one row per record in the
// table's index order, a row for a record being inserted, then the grid-only rows (Totals and
// Mean), which are texts of the grid and never records; they add up the records as they stand
// now, edits and new results included. Cells show numbers in the user's locale
// and take typed numbers in it or with a point; the table keeps plain doubles.
//
// The model follows the table as it changes. A long run over many records suspends it and
// refreshes the grid once at the end instead of at every record.
//
// A grid given millions of rows at once lays out every row on the window's thread in one go (a
// tenth of a second and more on a busy machine at ten million): the model shows a table anew
// with its first rows and takes the rest in slices, reporting them as rows of the running work
// between slices, so that the window keeps answering. Once the rows are in, the grid is as it
// would be after taking them at once.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

namespace quillfer {

class TDataTableDocument;
class TTableStore;

class TDataTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  TDataTableModel(TTableStore* table, QObject* parent = nullptr);
  // The open data table's view: a typed cell goes through the document's own steps.
  TDataTableModel(TDataTableDocument& document, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  // Rows that stand for records: the visible records and a record being inserted.
  int RecordRows() const { return FRecordRows; }
  bool IsGridOnlyRow(int row) const { return row >= FRecordRows && row < rowCount(); }
  // The row of the table's current record; -1 when there is none.
  int CurrentRecordRow() const;
  // The value of a record row's field: the edit buffer for the record being edited.
  QVariant RecordValue(int row, int column) const;
  // The text of a cell as the grid shows it.
  QString CellText(int row, int column) const;

  // Appends a grid-only row of the column totals, or of the column means; its last column
  // reads "Totals" or "Mean".
  void AddGridOnlyRow(bool mean);
  // Drops every grid-only row.
  void ClearGridOnlyRows();

  // While suspended the model ignores the table; Resume brings the grid up to date at once.
  void Suspend() { FSuspended = true; }
  void Resume();
  bool Suspended() const { return FSuspended; }

  // How many rows the grid takes between two reports when it shows a table anew; tests shorten
  // it so that a small table gives many slices.
  static inline int RowsPerSlice = 1 << 18;

 signals:
  // A typed text that the cell cannot take; the message says why.
  void ValueRefused(const QString& message);
  // The user's text went into a cell: the table has an edit to write, whichever row it is on.
  void CellTyped();

 private:
  void TableChanged();
  // Brings the grid up to the table: shown anew when its columns or records changed in number,
  // else only its cells read again.
  void Follow();
  int TableRecordRows() const;
  // Shows the table anew: the grid takes its first rows at once and the rest in slices.
  void ShowAnew(const QStringList& columns, int records);

  // The texts of the grid-only rows, worked out again after the records changed.
  const std::vector<QStringList>& GridOnlyTexts() const;

  TTableStore* FTable;
  TDataTableDocument* FDocument = nullptr;
  QStringList FColumns;
  int FRecordRows = 0;
  std::vector<bool> FGridOnly;  // one entry per grid-only row: true for a Mean row
  mutable std::vector<QStringList> FGridOnlyTexts;
  mutable bool FGridOnlyStale = true;
  bool FSuspended = false;
  quint64 FShown = 0;  // counts the times the table was shown anew
};

}  // namespace quillfer
