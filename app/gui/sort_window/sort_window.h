// The sort window: the order of the equation lists and tree (name, creation date, order of
// entry or group, optionally one group only) and a search text. It only records the choices;
// the main window's Sort applies them once the window closes.
#pragma once

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quillfer {

class TQuillfer1;

class TSortSelct1 : public QDialog {
  Q_OBJECT
 public:
  explicit TSortSelct1(TQuillfer1& main);

  QGroupBox* GRPSELCT = nullptr;
  QRadioButton* RDSORT1 = nullptr;  // by name
  QRadioButton* RDSORT2 = nullptr;  // by creation date
  QRadioButton* RDSORT3 = nullptr;  // by order of entry
  QRadioButton* RDSORT4 = nullptr;  // by group: every group, or only the one chosen in CMBGROUP2
  // "All Groups", then a copy of the main window's group list.
  QComboBox* CMBGROUP2 = nullptr;
  QLineEdit* Edit1 = nullptr;  // search text
  QPushButton* SortBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* HelpBtn = nullptr;

  // The entry of CMBGROUP2 that orders by group and shows every equation.
  static QString AllGroups() { return QStringLiteral("All Groups"); }
  // Fills CMBGROUP2 with "All Groups" and the entries of the main window's group list; the
  // group chosen before stays chosen.
  void ListGroups(const QComboBox& groups);
  // The group chosen in CMBGROUP2; empty for "All Groups".
  QString ChosenGroup() const;
  // Chooses "All Groups", as the view shows every group again.
  void ShowAllGroups();

 public slots:
  void SortBtnClick();    // closes the window; the chosen order is applied
  void CancelBtnClick();  // closes the window; nothing changes
  void HelpBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;  // FormShow
  void hideEvent(QHideEvent* event) override;  // FormClose
  void reject() override;                      // the close box, Escape and Cancel: nothing changes

 private:
  TQuillfer1& Main;
};

}  // namespace quillfer
