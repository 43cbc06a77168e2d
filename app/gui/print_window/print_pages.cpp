// The print window's three jobs and their page layout. Positions are in inches on a page of
// PageX by PageY inches, converted to the printer's dots with WkXRes and WkYRes, so a page
// looks the same on any printer resolution. A font size of s prints s times the print factor
// in units of 1/600 inch: the factor and the column and row steps were chosen together for
// a 600-dots-per-inch page, and this keeps them together on every printer.
#include <QChartView>
#include <QComboBox>
#include <QDate>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <limits>
#include <vector>

#include "app/core/data_tables/data_cell_text.h"
#include "app/core/data_tables/data_table_document.h"
#include "app/core/equations/date_texts.h"
#include "app/core/equations/record_layouts.h"
#include "app/core/printing/print_range.h"
#include "app/core/workspace/workspace.h"
#include "app/gui/print_window/print_window.h"
#include "app/gui/shell/chart_source.h"
#include "app/gui/shell/long_work.h"
#include "app/platform/dialog_service.h"
#include "app/platform/row_progress.h"
#include "app/platform/table_store.h"

namespace quillfer {

namespace {

constexpr double kFontUnitsPerInch = 600;
constexpr double kColumnGap = 0.08;      // inches kept free before the next column
constexpr double kPageEdge = 0.05;       // inches kept free at the page's right edge
constexpr double kSmallestNumber = 0.6;  // a number too wide shrinks this far before a cut
constexpr int kLongestField = 38;        // characters of a field an equation line shows

// The user's short date with the year written in full.
QString PrintDate(const QDate& date) {
  QString format = QLocale().dateFormat(QLocale::ShortFormat);
  if (!format.contains(QLatin1String("yyyy"))) format.replace(QLatin1String("yy"), "yyyy");
  return QLocale().toString(date, format);
}

// The user's long time without the time zone; the format is worked out once per locale, not for
// every page.
QString PrintTime(const QTime& time) {
  static QString longFormat, format;
  const QString current = QLocale().timeFormat(QLocale::LongFormat);
  if (current != longFormat || format.isNull()) {
    longFormat = current;
    format = current;
    format.remove(QRegularExpression(QStringLiteral("\\s*t+")));
    format = format.trimmed();
  }
  return QLocale().toString(time, format);
}

// Column and row steps of the equation list by print factor. A factor outside 2 to 6 takes
// the steps of the nearest one: no step suits every factor, and a short step piles the
// columns on one another.
void EquationSteps(int factor, double& column, double& row) {
  switch (std::clamp(factor, 2, 6)) {
    case 2:
      column = 1.9, row = 0.10;
      break;
    case 3:
      column = 1.8, row = 0.15;
      break;
    case 4:
      column = 1.5, row = 0.20;
      break;
    case 5:
      column = 1.6, row = 0.25;
      break;
    default:
      column = 1.4, row = 0.28;
      break;
  }
}

}  // namespace

int TPrntEqtn1::Dots(double inches, bool across) const {
  // Halves to even, as the printed positions are rounded.
  return static_cast<int>(std::nearbyint(inches * (across ? WkXRes : WkYRes)));
}

void TPrntEqtn1::SetFontSize(double size) {
  QFont font = FCanvas->font();
  font.setPixelSize(
      std::max(1, static_cast<int>(std::lround(size * MULTPLYFONT * WkYRes / kFontUnitsPerInch))));
  FCanvas->setFont(font);
  FCanvas->setPen(Qt::black);
}

void TPrntEqtn1::PrintTextAt(int x, int y, const QString& text) {
  if (FSkipping) return;  // a page outside the range asked for is laid out, not printed
  FCanvas->setOpacity(1);
  // Texts are drawn on their baseline, on one line: line breaks and other control characters
  // print as spaces.
  const auto control = [](QChar ch) {
    return ch.unicode() < 32 || ch == QChar::LineSeparator || ch == QChar::ParagraphSeparator;
  };
  const QPoint baseline(x, y + FCanvas->fontMetrics().ascent());
  if (FGlyphs.Draw(*FCanvas, baseline, text)) return;  // numbers and dates
  if (std::none_of(text.begin(), text.end(), control)) {
    FCanvas->drawText(baseline, text);  // most cells: no copy of the text
    return;
  }
  QString line = text;
  std::replace_if(line.begin(), line.end(), control, QLatin1Char(' '));
  FCanvas->drawText(baseline, line);
}

int TPrntEqtn1::TextWidth(const QString& text) {
  const QFont font = FCanvas->font();
  if (!(font == FAdvanceFont)) {
    const QFontMetrics metrics(font, FCanvas->device());
    for (int c = 32; c < 128; ++c) FAdvance[c] = metrics.horizontalAdvance(QChar(c));
    FAdvanceFont = font;
  }
  int sum = 0;
  for (const QChar ch : text) {
    if (ch.unicode() >= 128 || ch.unicode() < 32)
      return FCanvas->fontMetrics().horizontalAdvance(text);
    sum += FAdvance[ch.unicode()];
  }
  return sum;
}

void TPrntEqtn1::PrintFitted(double x, double y, double width, const QString& text, bool number) {
  const int room = std::max(0, X(width));
  const int needed = TextWidth(text);
  if (needed <= room) {
    PrintTextAt(X(x), Y(y), text);
    return;
  }
  if (!number) {
    PrintTextAt(X(x), Y(y), FCanvas->fontMetrics().elidedText(text, Qt::ElideRight, room));
    return;
  }
  const QFont font = FCanvas->font();
  QFont smaller = font;
  smaller.setPixelSize(std::max(
      1, static_cast<int>(font.pixelSize() * std::max(kSmallestNumber, 1.0 * room / needed))));
  FCanvas->setFont(smaller);
  PrintTextAt(X(x), Y(y), FCanvas->fontMetrics().elidedText(text, Qt::ElideRight, room));
  FCanvas->setFont(font);
}

void TPrntEqtn1::PrintRule(double x, double y, int count) {
  // The rule ends at the page's right edge whatever the font size.
  const int dash = std::max(1, FCanvas->fontMetrics().horizontalAdvance(QLatin1Char('-')));
  const int room = X(PageX) - X(x);
  PrintTextAt(X(x), Y(y), QString(std::clamp(room / dash, 0, count), QLatin1Char('-')));
}

bool TPrntEqtn1::PageWanted(int page) const {
  return FFromPage == 0 || (page >= FFromPage && (FToPage == 0 || page <= FToPage));
}

bool TPrntEqtn1::PastLastPage() const { return FToPage > 0 && PAGENO > FToPage; }

void TPrntEqtn1::StartPage() {
  // Every page is laid out and numbered as in the whole printout; only those of the range the
  // print dialog asked for reach the printer.
  FSkipping = !PageWanted(PAGENO);
  if (!FSkipping && FPagesPrinted++ > 0) FPrinter->newPage();
  PrintPageHeader();
}

void TPrntEqtn1::PrintPageHeader() {
  SetFontSize(10);
  PrintTextAt(X(0.3), Y(0.2), QStringLiteral("Date"));
  PrintTextAt(X(0.9), Y(0.2), PrintDate(QDate::currentDate()));
  PrintTextAt(X(0.3), Y(0.35), QStringLiteral("Time"));
  PrintTextAt(X(0.9), Y(0.35), PrintTime(QTime::currentTime()));
  PrintTextAt(X(7.01), Y(0.2), QStringLiteral("Page No"));
  PrintTextAt(X(7.8), Y(0.2), QString::number(PAGENO));
  ++PAGENO;

  SetFontSize(13);
  const QString title = FPrinter->docName();
  WkTxtWidth = FCanvas->fontMetrics().horizontalAdvance(title);
  WkTxtHeight = FCanvas->fontMetrics().height();
  PrintTextAt(static_cast<int>(std::nearbyint((PageX * WkXRes - WkTxtWidth) / 2)), Y(0.5), title);

  double y = 0.84;
  if (FJob == TJob::Data) {
    PRINT_Y = 0.62;
    PrintTableHeader();
    y = PRINT_Y;
  }
  if (FJob == TJob::Equations) {
    // Each heading stands over its column, whatever steps the print factor gives them.
    const QStringList headings = {"Equation Name", "Description", "Equation", "Result",
                                  "Date Created"};
    for (int i = 0; i < headings.size(); ++i)
      PrintTextAt(X(FEquationColumns[i] - 0.12), Y(y), headings[i]);
  }
  if (FJob != TJob::Graph) PrintRule(0.091, y + 0.16, 174);
  PRINT_Y = y + 0.16;
  SetFontSize(15);
}

void TPrntEqtn1::PrintTableHeader() {
  SetFontSize(12);
  const QString formula = Label3->text();
  const int width = FCanvas->fontMetrics().horizontalAdvance(formula);
  double y = PRINT_Y + 0.16;
  PrintTextAt(static_cast<int>(std::nearbyint((PageX * WkXRes - width) / 2)), Y(y), formula);

  // The names of the columns, on as many lines as the values take.
  y += 0.25;
  double x = 0.34;
  double lastY = y;
  const double lineStep = std::max(0.1, LineHeight());
  const int columns = static_cast<int>(FTable.Fields.size());
  for (int c = 1; c < columns; ++c) {
    PrintFitted(x, y, std::min(FColumnStep - kColumnGap, PageX - kPageEdge - x),
                FTable.Fields[c].Name);
    lastY = y;
    x += FColumnStep;
    if (c % FColumnsPerLine == 0 && c + 1 < columns) {
      x = 0.34;
      y += lineStep;
    }
  }
  PRINT_Y = lastY;
}

double TPrntEqtn1::LineHeight() const { return FCanvas->fontMetrics().height() / WkYRes; }

void TPrntEqtn1::PrintEquations() {
  FJob = TJob::Equations;
  const QString start = Edit1->text(), end = Edit2->text();
  const QString title = QStringLiteral("Print Equations - ") + start + QStringLiteral(" - ") + end;
  double column = 0, row = 0;
  EquationSteps(static_cast<int>(std::lround(MULTPLYFONT)), column, row);

  // The equations of the range, every group's, as stored: the header table's cursor, filter and
  // a pending edit stay.
  using namespace records;
  const TTableStore& header = S.Workspace.Header();
  QList<QStringList> lines;
  if (header.Active()) {
    const TTableFileContent stored = header.PostedContent();
    const auto at = [&header](QLatin1String field) { return header.FieldIndex(field); };
    const int nameAt = at(Header::FileName), totalAt = at(Header::EqntTotl),
              createdAt = at(Header::DateCreated), descAt = at(Header::FileDesc),
              formulaAt = at(Header::Equation);
    for (const QVector<QVariant>& row : stored.Rows) {
      const QString name = row[nameAt].toString();
      if (!EquationInPrintRange(name, start, end)) continue;
      const QVariant& total = row[totalAt];
      const QString created = row[createdAt].toString();
      lines << QStringList{name, row[descAt].toString(), row[formulaAt].toString(),
                           total.isNull() ? QString() : ColumnSumText(total.toDouble()),
                           created.isEmpty() ? QString() : SetupDate(created).left(10)};
    }
  }
  // In name order, as the header table keeps its records.
  std::stable_sort(lines.begin(), lines.end(), [](const QStringList& a, const QStringList& b) {
    const int folded = QString::compare(a[0], b[0], Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : QString::compare(a[0], b[0]) < 0;
  });
  if (lines.isEmpty()) {
    Dialogs().MessageDlg(QStringLiteral("No equation names lie in the range ") + start +
                             QStringLiteral(" - ") + end + QStringLiteral("."),
                         TMsgDlgType::mtWarning, mbOK);
    return;
  }
  if (!BeginJob(title)) return;
  // A job stopped by the user, or failing, prints nothing.
  const auto endJob = qScopeGuard([this] { EndJob(std::uncaught_exceptions() == 0); });

  // Every field keeps its column, so that a missing one leaves a gap instead of pulling the
  // next under the wrong heading; the result sits a row step further right.
  const double columnX[5] = {0.3, 0.3 + column, 0.3 + 2 * column, 0.3 + 3 * column + row,
                             0.3 + 4 * column + row};
  std::copy(columnX, columnX + 5, FEquationColumns);
  double y = PageY;
  for (const QStringList& line : lines) {
    if (y > PageY - 0.6) {
      if (PastLastPage()) return;
      StartPage();
      SetFontSize(11);
      y = PRINT_Y;
    }
    y += row;
    for (int f = 0; f < 5; ++f) {
      const double right = f < 4 ? columnX[f + 1] - kColumnGap : PageX - kPageEdge;
      PrintFitted(columnX[f], y, right - columnX[f], line[f].left(kLongestField), f == 3);
    }
  }
  PrintRule(0.2, y + 0.13, 176);
}

void TPrntEqtn1::PrintDataTable() {
  FJob = TJob::Data;
  const QString name = CMBFILE->currentText();
  // The rows the Data tab holds, an edit still open there included.
  if (ShowsOpenTable()) {
    S.OpenTable.Table().CheckBrowseMode();
    OpenPrintTable(FTablePath);
  }
  if (!FTable.Loaded) {
    Dialogs().MessageDlg(QStringLiteral("There is no data table of ") + name +
                             QStringLiteral(" to print: ") + FTable.Fault,
                         TMsgDlgType::mtWarning, mbOK);
    return;
  }
  if (!BeginJob(QStringLiteral("Print Data for - ") + name)) return;
  // A job stopped by the user, or failing, prints nothing.
  const auto endJob = qScopeGuard([this] { EndJob(std::uncaught_exceptions() == 0); });

  // Pages go to the printer as they are made; Stop leaves the printer and the file untouched.
  TLongWork work(S.Window, QStringLiteral("Printing the data table of ") + name,
                 {PrintProgress, StopBtn});
  work.Part(0, 4);
  LayOutDataColumns();
  work.Part(1, 4);
  const int columns = static_cast<int>(FTable.Fields.size());
  const int lines = (columns - 2) / FColumnsPerLine + 1;
  double y = PageY;
  const int rows = FTable.RowCount();
  for (int row = 0; row < rows; ++row) {
    work.Step(row, rows);
    SetFontSize(11);
    // A row of several lines also needs room for them all.
    if (y > PageY - 0.6 || y + 0.4 + (lines - 1) * std::max(0.1, LineHeight()) > PageY - 0.2) {
      if (PastLastPage()) return;
      StartPage();
      SetFontSize(11);
      y = PRINT_Y;
    }
    y += 0.4;
    double x = 0.28;
    for (int c = 1; c < columns; ++c) {
      PrintFitted(x, y, std::min(FColumnStep - kColumnGap, PageX - kPageEdge - x),
                  DataCellText(row, c), c + 1 < columns);
      x += FColumnStep;
      // A row too wide for one line goes on below; the next row follows its last line.
      if (c % FColumnsPerLine == 0 && c + 1 < columns) {
        x = 0.28;
        y += std::max(0.1, LineHeight());
      }
    }
  }
  if (FTable.RowCount() == 0) StartPage();
}

QString TPrntEqtn1::DataCellText(int row, int c) const {
  const QVariant v = FTable.Value(row, c);
  if (v.isNull()) return QString();
  // Every column but the last (the date) is a number.
  if (c == FTable.Fields.size() - 1) {
    if (v.typeId() != QMetaType::QDateTime) return v.toString().left(10);
    // Rows are mostly made together: the text of the last moment printed is kept, the time
    // zone looked up once for them.
    const qint64 moment = v.toDateTime().toMSecsSinceEpoch();
    if (moment != FLastDate || FLastDateText.isNull()) {
      FLastDate = moment;
      FLastDateText = PrintDate(v.toDateTime().toLocalTime().date());
    }
    return FLastDateText;
  }
  return ColumnSumText(v.toDouble());
}

int TPrntEqtn1::WidestValueBound(int column) {
  // No bound: wider than any page.
  constexpr int kUnbounded = std::numeric_limits<int>::max() / 2;
  const QLocale locale;
  int digit = 0;
  for (const QChar ch : QStringLiteral("0123456789"))
    digit = std::max(digit, TextWidth(QString(ch)));
  if (column == FTable.Fields.size() - 1) {
    // The date: its text in the user's format, of any month and weekday, each digit as wide as
    // the widest, with room for a fifth digit of the year and a sign (years before 1000 or
    // after 9999 write more characters; a farther one is cut).
    if (FTable.Fields[column].DataType != TFieldType::ftDateTime) return kUnbounded;
    int widest = 0;
    for (int month = 1; month <= 12; ++month)
      for (int day = 22; day <= 28; ++day) {
        int width = 0;
        for (const QChar ch : PrintDate(QDate(2000, month, day)))
          width += ch.isDigit() ? std::max(digit, TextWidth(QString(ch))) : TextWidth(QString(ch));
        widest = std::max(widest, width);
      }
    return widest + digit + TextWidth(locale.negativeSign());
  }
  TPrintTable::TNumberSizes sizes;
  if (!FTable.NumberSizes(column, sizes)) return kUnbounded;
  // Whole digits with their separators, then the sign, the point and four decimals where a
  // value has them, each as wide as the widest character it can be.
  int whole = 1;
  for (double size = sizes.Largest; size >= 10; size /= 10) ++whole;
  const int characters =
      whole + (whole - 1) / 3 + (sizes.Negative ? 1 : 0) + (sizes.Fraction ? 1 + 4 : 0);
  int advance = digit;
  for (const QString& mark :
       {locale.groupSeparator(), locale.decimalPoint(), locale.negativeSign()})
    advance = std::max(advance, TextWidth(mark));
  // "NAN" can be wider than a short number.
  return std::max(characters * advance, TextWidth(QStringLiteral("NAN")));
}

void TPrntEqtn1::LayOutDataColumns() {
  const int columns = static_cast<int>(FTable.Fields.size());
  FColumnsPerLine = std::max(1, columns - 1);
  FColumnStep = 8.2 / FColumnsPerLine;
  if (columns < 2) return;
  SetFontSize(12);
  int names = 0;
  for (int c = 1; c < columns; ++c)
    names = std::max(names, FCanvas->fontMetrics().horizontalAdvance(FTable.Fields[c].Name));
  // Each column leaves a gap before the next; the last one of a line ends within the page
  // (measured from the names' start, a little right of the values').
  const double room = PageX - kPageEdge - 0.34;
  double text = 0;
  const auto fits = [&](int perLine, double step) {
    return step >= text + kColumnGap && (perLine - 1) * step + text <= room;
  };
  SetFontSize(11);
  // When what the values can be at most fits the even spacing, the spacing stands without a
  // text made of every value: a page range of a table of millions of rows then costs its pages.
  std::vector<std::pair<int, int>> bounds;  // (bound, column), the widest first
  for (int c = 1; c < columns; ++c) bounds.emplace_back(WidestValueBound(c), c);
  std::sort(bounds.begin(), bounds.end(), std::greater<>());
  text = std::max(names, bounds.front().first) / WkXRes;
  if (fits(FColumnsPerLine, FColumnStep)) return;
  // The widest text, measured as it is printed, in the columns whose bound passes the widest
  // found so far: a column whose values cannot print wider is not read.
  int widest = names;
  const int rows = FTable.RowCount();
  qint64 done = 0;
  const qint64 total = static_cast<qint64>(rows) * static_cast<qint64>(bounds.size());
  for (const auto& [bound, c] : bounds) {
    if (bound <= widest) break;
    for (int row = 0; row < rows; ++row, ++done) {
      if (done % RowsPerReport == 0) ReportRows(done, total);
      widest = std::max(widest, TextWidth(DataCellText(row, c)));
    }
  }
  text = widest / WkXRes;
  if (!fits(FColumnsPerLine, FColumnStep)) {
    FColumnsPerLine =
        std::clamp(static_cast<int>((room - text) / (text + kColumnGap)) + 1, 1, FColumnsPerLine);
    FColumnStep = FColumnsPerLine > 1
                      ? std::min(8.2 / FColumnsPerLine, (room - text) / (FColumnsPerLine - 1))
                      : 8.2;
  }
}

void TPrntEqtn1::PrintGraph() {
  FJob = TJob::Graph;
  QChartView* chart = S.Charts.ChartToPrint();
  if (!chart) {
    Dialogs().MessageDlg(QStringLiteral("There is no chart on the Graphs tab to print."),
                         TMsgDlgType::mtWarning, mbOK);
    return;
  }
  if (!BeginJob(QStringLiteral("Print Data for - ") + CMBFILE->currentText())) return;
  // A job stopped by the user, or failing, prints nothing.
  const auto endJob = qScopeGuard([this] { EndJob(std::uncaught_exceptions() == 0); });
  StartPage();
  if (FSkipping) return;

  // The chart's place was set out in dots of a 300-dots-per-inch page; in inches it starts
  // 1/6 inch from the left and 4/3 inches from the top and is 25/3 inches square, held within
  // the page here. The chart keeps its proportions and is drawn as lines and text, sharp at
  // any resolution.
  const double left = 50.0 / 300, top = 400.0 / 300;
  const double side = 2500.0 / 300;
  const double width = std::min(side, PageX - 2 * left);
  const double height = std::min(side, PageY - top - left);
  const QRectF room(X(left), Y(top), X(width), Y(height));
  const QSize source = chart->viewport()->size();
  QSizeF fitted = QSizeF(source).scaled(room.size(), Qt::KeepAspectRatio);
  const QRectF target(room.left() + (room.width() - fitted.width()) / 2, room.top(), fitted.width(),
                      fitted.height());
  FCanvas->setOpacity(1);
  chart->render(FCanvas.get(), target, QRect(QPoint(0, 0), source), Qt::KeepAspectRatio);
}

}  // namespace quillfer
