// A record navigator over a record table: first, prior, next, last, insert, delete, edit, post,
// cancel and refresh, each a small button enabled when its action makes sense for the table's
// state. A press acts on the table, then reports which button it was.
#pragma once

#include <QWidget>
#include <array>
#include <functional>

class QToolButton;

namespace quillfer {

class TTableStore;

enum class TNavigateBtn {
  nbFirst,
  nbPrior,
  nbNext,
  nbLast,
  nbInsert,
  nbDelete,
  nbEdit,
  nbPost,
  nbCancel,
  nbRefresh
};

class TBindNavigator : public QWidget {
  Q_OBJECT
 public:
  TBindNavigator(TTableStore* table, QWidget* parent = nullptr);

  QToolButton* Button(TNavigateBtn which) const { return FButtons[static_cast<size_t>(which)]; }
  // Sets each button's enabled state from the table's state and position.
  void UpdateButtons();
  // Runs before a button acts; false leaves the table as it is.
  std::function<bool(TNavigateBtn which)> BeforePress;
  // The button's action, when an owner of the table does it instead of the table's own step.
  std::function<void(TNavigateBtn which)> Act;

 signals:
  // After the button's action on the table (Refresh does nothing to the table itself).
  void Clicked(TNavigateBtn which);

 private:
  void Press(TNavigateBtn which);

  TTableStore* FTable;
  std::array<QToolButton*, 10> FButtons{};
};

}  // namespace quillfer
