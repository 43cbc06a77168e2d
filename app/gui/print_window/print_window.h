// The print window "Print Equations, Tables, and Graphs": its tabs choose what is printed (the
// equations of a name range, the data table of one equation, or the chart of the main window's
// Graphs tab), and Print sends it to a printer, or to a PDF file that the print dialog offers.
// Pages are laid out in inches on a page of PageX by PageY inches and converted to the
// printer's dots; font sizes follow the print factor of the options. The window is shown
// modeless by the main window's Print buttons.
#pragma once

#include <QFont>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "app/gui/print_window/print_glyphs.h"
#include "app/gui/print_window/print_table.h"
#include "app/gui/print_window/print_table_model.h"

class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPrinter;
class QPushButton;
class QTabWidget;
class QProgressBar;
class QTableView;

namespace quillfer {

class TCurrentEquation;
class TChartSource;
class TDataTableDocument;
class TWindowServices;
class TWorkspace;

// What the print window prints from.
struct TPrintSources {
  TWorkspace& Workspace;          // the equations, the data folder and the print factor
  TDataTableDocument& OpenTable;  // the Data tab's table
  TCurrentEquation& Current;
  TWindowServices& Window;
  const QComboBox& Equations;  // the equation list, whose names the window offers
  TChartSource& Charts;        // the Graphs tab, whose chart the window prints
};

class TPrntEqtn1 : public QWidget {
  Q_OBJECT
 public:
  TPrntEqtn1(QWidget* parent, TPrintSources sources);
  ~TPrntEqtn1() override;

  // Makes the printer of one job; nullptr ends the job without printing (the user cancelled).
  // The window sets the job title on the printer it gets. By default the print dialog asks
  // for a printer or a PDF file; tests put in a PDF printer of their own.
  std::function<std::unique_ptr<QPrinter>()> PrinterFactory;

  QChar PRINT_SELCT =
      QLatin1Char('E');  // what Print prints: 'E' equations, 'D' the data table, 'G' the graph

  // -- page layout of the job being printed
  double PRINT_Y = 0;      // current vertical position, inches from the top of the page
  double MULTPLYFONT = 5;  // print factor, the main window's when the window is shown
  int PAGENO = 1;          // the number the next page header prints
  double WkXRes = 0;       // printer dots per inch across: page width in dots / PageX
  double WkYRes = 0;       // printer dots per inch down: page height in dots / PageY
  double PageX = 8.3;      // page width in inches
  double PageY = 10.8;     // page height in inches
  double WkTxtHeight = 0;  // height of the page title, in dots
  double WkTxtWidth = 0;   // width of the page title, in dots

  // -- controls
  QTabWidget* TabControl1 = nullptr;  // "Equations", "Data", "Graphs": what Print prints
  QWidget* TabItem1 = nullptr;        // Equations
  QWidget* TabItem2 = nullptr;        // Data
  QWidget* TabItem3 = nullptr;        // Graphs
  QLabel* Label1 = nullptr;           // caption of Edit1
  QLineEdit* Edit1 = nullptr;         // start of the name range
  QLabel* Label2 = nullptr;           // caption of Edit2
  QLineEdit* Edit2 = nullptr;         // end of the name range
  QComboBox* CMBFILE = nullptr;       // the equation whose data table is printed
  QLabel* Label3 = nullptr;           // that equation's formula
  QTableView* StrGrid1 = nullptr;     // the data table, read-only, its cells read as shown
  QLabel* TableNote = nullptr;        // why no table is shown, in place of the grid
  QLabel* Chart1 = nullptr;           // a picture of the Graphs tab's chart, or why there is none
  QPushButton* PrintBtn = nullptr;    // "Print"
  QPushButton* CancelBtn = nullptr;   // "Cancel": closes the window
  QPushButton* HelpBtn = nullptr;     // "Help": no action
  // How far a long print or reading is, and the button that stops it; shown while one runs.
  QProgressBar* PrintProgress = nullptr;
  QPushButton* StopBtn = nullptr;

  // The data table shown and printed on the Data tab.
  const TPrintTable& PrintTable() const { return FTable; }

  // -- routines
  // Shows the table of that file in the grid: the main window's open table as it stands when
  // it is that file's, else the file.
  void OpenPrintTable(const QString& path);
  // Shows the Graphs tab's chart on the Graphs tab; while that tab is not shown, once it is.
  void DrawPrintChart();
  // The preview shows the main window's current equation: list entry, table, chart, formula.
  void FollowCurrentEquation();
  // Draws one line of text with its top left corner at (x, y) printer dots.
  void PrintTextAt(int x, int y, const QString& text);
  void PrintPageHeader();   // date, time, page number, title, headings and rule
  void PrintTableHeader();  // the Data tab's formula and column names
  void PrintEquations();
  void PrintDataTable();
  void PrintGraph();

 public slots:
  void FormShow();
  void CMBFILEChange();
  void PrintBtnClick();
  void CancelBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;
  // A closed window keeps no table: what it took is given back.
  void hideEvent(QHideEvent* event) override;

 private:
  enum class TJob { Equations, Data, Graph };

  // Whether the table shown is the main window's open data table.
  bool ShowsOpenTable() const;
  // Reads the table of FTablePath again.
  void ReadPrintTable();
  void ReleaseTable();
  // Gives the grid a row header of its own, hidden, rows of one height.
  void NewRowHeader();
  void ShowPendingChart();  // draws the chart picture DrawPrintChart left waiting

  void CreateControls();
  // Starts a document with the title on a printer from PrinterFactory; false when there is
  // none or it cannot start (then the user was told). A document printed to a file is written
  // beside it until the job is complete.
  bool BeginJob(const QString& title);
  // Ends the document: complete, it reaches its printer or file; stopped or failed, the printer
  // drops it and the file stays as it was.
  void EndJob(bool completed);
  // Font size in the units of the print factor's scale; the size is multiplied by the factor.
  void SetFontSize(double size);
  int Dots(double inchesX, bool across) const;
  int X(double inches) const { return Dots(inches, true); }
  int Y(double inches) const { return Dots(inches, false); }
  // Hyphens from x to the page's right edge, at most count of them.
  void PrintRule(double x, double y, int count);
  // Prints text at (x, y) inches within width inches: a number is set smaller to fit before it
  // would be cut; any text still too wide is cut with an ellipsis.
  void PrintFitted(double x, double y, double width, const QString& text, bool number = false);
  // The page header of the next page, on a new page of the printer unless it is the first
  // printed; a page outside the range asked for is laid out without being printed.
  void StartPage();
  bool PageWanted(int page) const;
  // Whether the pages still to come all lie after the range asked for.
  bool PastLastPage() const;
  // Spreads the data table's columns over the page width, putting as many on a line as have
  // room for their widest text.
  void LayOutDataColumns();
  // A width no value text of that column of the data table passes, in dots of the 11-point
  // font, worked out from the values' sizes without a text of each.
  int WidestValueBound(int column);
  double LineHeight() const;  // inches of one line of text in the current font
  // Dots of text in the current font: a text of printable ASCII characters (numbers and dates
  // are) as the sum of their advances, kept per font, any other one measured whole.
  int TextWidth(const QString& text);
  // A data table value as printed: a number formatted, the last column (the date) as a date.
  QString DataCellText(int row, int column) const;

  TPrintSources S;
  TPrintTable FTable;
  TPrintTableModel* FModel = nullptr;  // the grid's view of FTable
  QString FTablePath;                  // the file of the table shown
  QTimer FRefresh;                     // shows the open table again once its edits pause
  TJob FJob = TJob::Equations;
  // Equation list columns, inches from the left: name, description, formula, result, date.
  double FEquationColumns[5] = {};
  // Data table columns: the step between them in inches and how many share a line.
  double FColumnStep = 0;
  int FColumnsPerLine = 0;
  // The pages the print dialog asked for (0: from the first, to the last) and how many of them
  // reached the printer; FSkipping while a page outside them is laid out.
  int FFromPage = 0, FToPage = 0, FPagesPrinted = 0;
  bool FSkipping = false;
  std::unique_ptr<QPrinter> FPrinter;
  QString FOutputFile;  // the file a document printed to a file goes to once complete
  // The date printed last, and its text (DataCellText).
  mutable qint64 FLastDate = 0;
  mutable QString FLastDateText;
  std::unique_ptr<QPainter> FCanvas;
  // The advances of the printable ASCII characters in FAdvanceFont (TextWidth).
  std::array<int, 128> FAdvance{};
  QFont FAdvanceFont;
  TPrintGlyphs FGlyphs;  // numbers and dates drawn as glyph runs (PrintTextAt)
  // The chart picture waits for the Graphs tab: drawing a large table's chart takes long and
  // opening the window on another tab does not need it.
  bool FChartPending = false;
};

}  // namespace quillfer
