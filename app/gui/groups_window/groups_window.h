// The groups window "Group Maintenance": the groups of Groups.cds in a grid, their name,
// description and icon path in edits, and the buttons that add, edit, save and delete them.
// It is shown modeless by the main window's Groups button; its file is opened when the
// window is made and at every show, and Save, a confirmed Delete and closing the window write it.
#pragma once

#include <QWidget>
#include <array>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTableWidget;

namespace quillfer {

class TFieldLink;
class TGroupList;
class TGroupsFile;
class TWorkspace;
class TTableStore;

class TGroup1 : public QWidget {
  Q_OBJECT
 public:
  // A window of the main window's; runs the create handler, which opens the groups file.
  // groups: the names the group lists offer, which follow the window's group table.
  TGroup1(QWidget& parent, TWorkspace& workspace, TGroupList& groups);
  ~TGroup1() override;

  // Opens or creates the groups file.
  void OpenDataFile();

  TTableStore* ClientDataSet1 = nullptr;  // the group table, Groups.cds

  // -- controls
  QSplitter* Splitter1 = nullptr;
  QTableWidget* Grid1 = nullptr;   // the group table; its ID column is hidden
  QWidget* ToolBar1 = nullptr;     // the row of buttons
  QPushButton* AddBtn = nullptr;   // "Add": a new group record
  QPushButton* EdtBtn = nullptr;   // "Edit": the current record into edit mode
  QPushButton* SavBtn = nullptr;   // "Save": posts and writes the file
  QPushButton* DeltBtn = nullptr;  // "Delete": unless an equation belongs to the group
  QLineEdit* Edit1 = nullptr;      // Name
  QLineEdit* Edit2 = nullptr;      // Description
  QLineEdit* Edit3 = nullptr;      // IconPath; a double click picks the file
  QLabel* Label4 = nullptr;        // DateCreated: the time of the last save

 public slots:
  void FormCreate();
  void FormShow();
  void FormClose();
  void AddBtnClick();
  void EdtBtnClick();
  void SavBtnClick();
  void DeltBtnClick();
  void Edit3DblClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void ConnectHandlers();
  // Writes the edits back into the record being added or edited and tells whether it may be
  // posted; when not, the user is told why and the record stays as typed.
  bool RecordMayBeLeft();

  TWorkspace& FWork;
  std::unique_ptr<TGroupsFile> FFile;
  std::array<TFieldLink*, 3> FEditLinks{};  // Edit1, Edit2, Edit3: written back at Save
};

}  // namespace quillfer
