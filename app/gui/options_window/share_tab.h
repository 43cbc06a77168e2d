// The Share page: the LAN users found, Connect and Send, the name shown to other users, and
// the share tree in which equations are ticked for sending (an equation's top-level item, with
// the equations that supply it a result below it). The options window shows this page on its
// "Share" tab; the main window reaches it through its ShareTab1 member.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace quillfer {

class TCurrentEquation;
class TWorkspace;

class TShareTab : public QWidget {
  Q_OBJECT
 public:
  // equations is the main window's equation list, whose names the tree shows in its order;
  // the workspace gives their records and the items' look.
  TShareTab(TWorkspace& workspace, TCurrentEquation& current, const QComboBox& equations,
            QWidget* parent = nullptr);

  QComboBox* CMBUSERS = nullptr;  // the LAN users: one remote profile text per entry
  QPushButton* ConnectBtn = nullptr;
  QPushButton* SendBtn = nullptr;
  QLineEdit* Edit34 = nullptr;         // the LAN user name shown to others (LOCAL_USER)
  QLineEdit* PasswordEdit = nullptr;   // a new LAN password, shown as dots
  QPushButton* PasswordBtn = nullptr;  // sets the typed password
  QTreeWidget* TreeView1 = nullptr;    // the share tree, with check boxes

  // Item roles: the equation's header ID (Tag), its name (TagString), its description and its
  // equation text.
  static constexpr int TagRole = Qt::UserRole;
  static constexpr int TagStringRole = Qt::UserRole + 1;
  static constexpr int DescriptionRole = Qt::UserRole + 2;
  static constexpr int EquationRole = Qt::UserRole + 3;

  // Clears the tree and adds a top-level item per equation of the main window's equation
  // list, then, through LinksToList, an item per link under its receiving equation.
  void FillShareTree();
  // Level 0 adds a top-level item; any other level adds an item under the top-level item at
  // WrkIndex (when the tree has items).
  void AddToTreeView(const QString& WrkName, const QString& WrkDescrptn, const QString& WrkEqtn,
                     qint64 WrkRecNo, int WrkIndex, int WrkLevel);
  // While the page shows, the tree follows the equations when they are saved, renamed, deleted
  // or received: made anew when its names no longer are the equation list's, the ticks kept by
  // ID. Records shown anew while the page is hidden (a restore from the options window's other
  // tab) make the tree anew when the page shows again.
  void FollowRecords();
  // The description and equation text of the equation with that ID, on each of its items, as
  // its record holds them now.
  void ShowTextsOf(qint64 id);
  // A child's tick goes to the top-level item of the equation it names.
  void TreeView1ChangeCheck(QTreeWidgetItem* item);
  // The ticked top-level items in tree order: header ID and equation name.
  QList<QPair<qint64, QString>> TickedEquations() const;

 public slots:
  void ConnectBtnClick();  // looks for LAN peers anew
  void SendBtnClick();     // sends the ticked equations to the chosen LAN user

 signals:
  // The tree was filled with the equations: an item per link goes under its receiving equation
  // (AddToTreeView), the main tree's items left as they are.
  void LinksToList();
  // The main lists and tree are to select the current equation again.
  void CurrentToSelect();
  void ConnectRequested();                      // look for LAN peers anew
  void SendRequested();                         // send the ticked equations to the chosen user
  void PasswordTyped(const QString& password);  // the LAN password from now on

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The tree made anew from the equation list, the ticks kept by ID.
  void Refill();

  TWorkspace& FWorkspace;
  TCurrentEquation& FCurrent;
  const QComboBox& FEquations;
  bool FStale = false;  // the records changed while the page was hidden
};

}  // namespace quillfer
