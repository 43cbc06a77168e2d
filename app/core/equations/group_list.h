// The group names the group lists offer, by name: every group of the groups file, and the group
// of every saved equation that the file lacks (a restore into another folder, a group deleted
// elsewhere), so that a Save never moves an equation out of its group and a sort can still show
// it. The list follows the groups table and the library a change at a time: a name stays in its
// row, and so stays chosen, while anything holds it.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringListModel>

class QAbstractItemModel;

namespace quillfer {

class TTableStore;

class TGroupList : public QStringListModel {
  Q_OBJECT
 public:
  // library: the saved equations, whose TEquationLibrary::GroupRole names their group.
  explicit TGroupList(const QAbstractItemModel& library, QObject* parent = nullptr);

  // Follows the groups table: its groups are listed while it is open and stay listed while it is
  // closed.
  void Follow(const TTableStore& groups);
  // Lists a group that neither the file nor a saved equation holds (the group of an equation
  // not saved yet); it stays listed.
  void Offer(const QString& name);

 private:
  // The names the groups file and the library hold now, listed; the names listed for them
  // before that neither holds any longer go.
  void Update();
  void ReadGroups();
  // The row before which the name goes, in the groups file's name order.
  int PlaceOf(const QString& name) const;

  const QAbstractItemModel& FLibrary;
  const TTableStore* FGroups = nullptr;
  QHash<qint64, QString> FFileGroups;  // the groups file's names by record key
  QSet<QString> FListed;               // the rows this list holds for the file or the library
};

}  // namespace quillfer
