// The sort window: the order of the equation lists and tree (name, creation date, order of
// entry or group, optionally one group only) and a search text. It only records the choices;
// the main window's Sort applies them once the window closes.
#pragma once

#include <QDialog>

class QAbstractItemModel;
class QComboBox;
class QConcatenateTablesProxyModel;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quillfer {

class TSortSelct1 : public QDialog {
  Q_OBJECT
 public:
  explicit TSortSelct1(QWidget* parent);

  // True while the window shows: the help window opens at the sort page then.
  bool Showing() const { return FRMSORT_FLG; }
  // The window last closed without sorting: its choices are not applied.
  bool Cancelled() const { return CANCEL_FLG; }

  QGroupBox* GRPSELCT = nullptr;
  QRadioButton* RDSORT1 = nullptr;  // by name
  QRadioButton* RDSORT2 = nullptr;  // by creation date
  QRadioButton* RDSORT3 = nullptr;  // by order of entry
  QRadioButton* RDSORT4 = nullptr;  // by group: every group, or only the one chosen in CMBGROUP2
  // "All Groups", then the groups of the main window's group list, as it lists them now.
  QComboBox* CMBGROUP2 = nullptr;
  QLineEdit* Edit1 = nullptr;  // search text
  QPushButton* SortBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* HelpBtn = nullptr;

  // The entry of CMBGROUP2 that orders by group and shows every equation.
  static QString AllGroups() { return QStringLiteral("All Groups"); }
  // CMBGROUP2 lists "All Groups" and then the groups of that list, following it from now on; a
  // group chosen stays chosen while it is listed, and "All Groups" is chosen when it goes.
  void ListGroups(const QComboBox& groups);
  // The group chosen in CMBGROUP2; empty for "All Groups".
  QString ChosenGroup() const;
  // Chooses "All Groups", as the view shows every group again.
  void ShowAllGroups();

 public slots:
  void SortBtnClick();    // closes the window; the chosen order is applied
  void CancelBtnClick();  // closes the window; nothing changes
  void HelpBtnClick();

 signals:
  void HelpRequested();  // the help window at the sort page

 protected:
  void showEvent(QShowEvent* event) override;  // FormShow
  void hideEvent(QHideEvent* event) override;  // FormClose
  void reject() override;                      // the close box, Escape and Cancel: nothing changes

 private:
  bool FRMSORT_FLG = false;
  bool CANCEL_FLG = false;
  QConcatenateTablesProxyModel* FGroups = nullptr;  // "All Groups" and the groups listed
  QAbstractItemModel* FListed = nullptr;            // the groups listed after "All Groups"
};

}  // namespace quillfer
