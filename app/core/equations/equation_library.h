// The saved equations as a list model, one row per header record, keyed by its ID. It follows the
// header table's record changes one record at a time and never moves the table's cursor, which
// stands on the current equation: the lists and the tree are its views.
#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QSortFilterProxyModel>
#include <QString>
#include <vector>

namespace quillfer {

class TTableStore;

class TEquationLibrary : public QAbstractListModel {
  Q_OBJECT
 public:
  // What a row holds besides its name (Qt::DisplayRole).
  enum TRole {
    IDRole = Qt::UserRole + 1,  // the header's ID
    NameRole,                   // FileName
    DescriptionRole,            // FileDesc
    FormulaRole,                // Equation
    CommentRole,                // EqtnComt
    PictureRole,                // EqtnIcon, the stored bytes
    ResultRole,                 // EqntTotl
    GroupRole,                  // GroupName
    DateCreatedRole,            // DateCreated, a text that sorts by time
  };

  explicit TEquationLibrary(TTableStore& header, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QHash<int, QByteArray> roleNames() const override;

  // The row of the equation of that ID; -1 when the library has none.
  int RowOf(qint64 id) const;
  qint64 IDAt(int row) const;

 private:
  struct TEntry {
    qint64 ID = 0;
    QString Name, Description, Formula, Comment, Group, DateCreated;
    QByteArray Picture;
    double Result = 0;
  };
  static TEntry EntryOf(const QVariantList& values);
  // Every record read anew (a table opened, closed or put back whole).
  void Reload();
  // The record of that key as it is stored now: a new row, or its row's new values.
  void Store(qint64 id);
  void Erase(qint64 id);
  // A change the table told of no record (its signals held during a merge, a new layout): every
  // record is read anew.
  void CatchUp();

  TTableStore& FHeader;
  quint64 FSeen = 0;          // the table's last change that the rows hold
  std::vector<TEntry> FRows;  // in the order the records were added
  QHash<qint64, int> FRowOf;
};

// The library in one of the orders the lists offer, limited to one group when one is chosen.
class TEquationOrder : public QSortFilterProxyModel {
  Q_OBJECT
 public:
  enum class TBy { Name, DateCreated, ID, Group };

  explicit TEquationOrder(QObject* parent = nullptr);

  void SetOrder(TBy by);
  TBy Order() const { return FBy; }
  // An empty group shows every group.
  void SetGroup(const QString& group);
  QString Group() const { return FGroup; }
  // The first row whose trimmed name is equal to or after text, letter case ignored as in the
  // name order; rowCount() when none is.
  int FirstAtOrAfter(const QString& text) const;
  // The row of the equation of that ID; -1 when the order does not show it.
  int RowOf(qint64 id) const;
  qint64 IDAt(int row) const;

 protected:
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

 private:
  TBy FBy = TBy::Name;
  QString FGroup;
};

}  // namespace quillfer
