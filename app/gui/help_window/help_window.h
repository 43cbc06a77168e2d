// The help window "Help with Mirelle": one page of the help text at a time, chosen by what the
// user is doing when the window opens, a contents list that opens any page, and zoom steps.
// Shown modeless, or modal over a modal window it was asked for from; it keeps its zoom, size and
// contents list between showings.
#pragma once

#include <QWidget>
#include <functional>

class QListWidget;
class QPushButton;
class QTextEdit;
class QToolBar;

namespace quillfer {

// Where help was asked for; each opens at its own page.
enum class THelpContext { Equations, Data, Graphs, Sort, Options };

// The help page of a context: 1, 5, 6, 4 and 9.
int HelpPageOf(THelpContext context);

class THelpWin1 : public QWidget {
  Q_OBJECT
 public:
  // situation: what the user is doing in the main window, which chooses the page shown. Only the
  // main window can tell, from its tabs and the windows it shows, so it answers each time help
  // picks a page; it is given once and never changes.
  THelpWin1(QWidget& window, std::function<THelpContext()> situation);

  // Zoom steps of 0.1 of the text's scale and 25 pixels of the window's size; the text is not
  // made smaller than half or larger than three times its size.
  static constexpr int kFewestSteps = -5;
  static constexpr int kMostSteps = 20;
  static constexpr int kTextPixels = 16;

  QToolBar* ToolBar1 = nullptr;
  QPushButton* ContBtn = nullptr;   // "Contents": shows or hides the contents list
  QPushButton* SizeBtn = nullptr;   // "Reduce": one zoom step out
  QTextEdit* Memo1 = nullptr;       // the page shown; a click is one zoom step in
  QListWidget* ListBox1 = nullptr;  // the contents; hidden until Contents is pressed

  // Shows the window; a window that becomes visible chooses the page for the situation.
  void Open();
  // Shows the window at the page of that context, also when it is showing already.
  void OpenAt(THelpContext context);

  // Shows the window at the help page of a control (HelpPageAt), else at the page for the
  // situation (F1).
  void OpenFor(const QWidget* control);

  // Memo1 := the page's lines; a page outside 1 to 10 leaves Memo1 empty.
  void ShowHelpPage(int page);
  // The page for the options window, the sort window or the main window's active tab.
  void ShowContextHelp();
  // The page shown (0 for none).
  int Page() const { return FPage; }
  // The zoom steps taken: 0 at the start, negative after more reductions.
  int ZoomSteps() const { return FZoomSteps; }
  double Scale() const { return 1.0 + 0.1 * FZoomSteps; }

 public slots:
  void FormCreate();
  void FormShow();
  void ContBtnClick();
  void ListBox1ItemClick();
  void Memo1Click();
  void SizeBtnClick();
  // The contents list dropped on the text at pos (in the window's coordinates).
  void Memo1DragDrop(const QPoint& pos);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Zoom(int step);
  // Modal over the active modal window when there is one, so that help takes input; modeless
  // otherwise.
  void FollowModalWindow();

  QWidget& FMain;
  std::function<THelpContext()> FSituation;
  int FPage = 0;
  int FZoomSteps = 0;
  bool FPlaced = false;
};

}  // namespace quillfer
