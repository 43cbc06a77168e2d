// Two copies of the program in one process, each in its own working folder with the record
// files it starts with, finding each other over the loopback address; what their LAN tests
// share.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "app/core/equations/record_layouts.h"
#include "app/core/workspace/workspace.h"
#include "app/gui/equations_tab/equation_tree_item.h"
#include "app/gui/equations_tab/variable_grid.h"
#include "app/gui/main_window/main_window.h"
#include "app/gui/options_window/share_tab.h"
#include "app/platform/exception_display.h"
#include "app/platform/gui/tethering.h"
#include "app/platform/zip_archive.h"
#include "app_fixture.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/lan_driver.h"
#include "drivers/share_page_driver.h"
#include "drivers/window_shell_driver.h"
#include "lan_test_support.h"
#include "record_builders.h"

namespace quillfer {

using namespace records;

inline QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The most memory this process has held at once.
inline qint64 PeakMemoryBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<qint64>(usage.ru_maxrss) * 1024;
}

inline QStringList Names(const QList<QVariantMap>& headers) {
  QStringList names;
  for (const QVariantMap& h : headers) names << h.value(Header::FileName).toString();
  return names;
}

inline QVariantMap Find(const QList<QVariantMap>& rows, const QString& field,
                        const QVariant& value) {
  for (const QVariantMap& r : rows)
    if (r.value(field) == value) return r;
  return {};
}

// What one folder holds before its program starts.
struct TSeed {
  QString User;
  QList<QVariantMap> Headers, Variables, Links;
  QStringList Tables;  // equations that have a data table (columns x, y)
};

inline void WriteSeed(const QDir& dir, const TSeed& seed) {
  QDir().mkpath(dir.filePath("Files"));
  WriteTable(dir.filePath(Header::File), Header::Fields(), seed.Headers);
  WriteTable(dir.filePath(Variables::File), Variables::Fields(), seed.Variables);
  WriteTable(dir.filePath(Links::File), Links::Fields(), seed.Links);
  WriteTable(dir.filePath(Options::File), Options::Fields(), {{{Options::LocalUser, seed.User}}});
  for (const QString& name : seed.Tables)
    WriteTable(dir.filePath("Files/" + name + ".cds"), DataTable::Fields({"x", "y"}),
               {{{"x", 1.5}, {"y", 2.5}, {DataTable::Result, 4.0}}});
}

// Zips the files of a folder, in the given order, under their bare names.
inline void ZipFiles(const QString& folder, const QStringList& files, const QString& zip) {
  TZipWriter writer(zip);
  for (const QString& f : files) writer.Add(folder + "/" + f, f);
  writer.Close();
}

// Hands an archive to the window as the network does when a paired peer's stream arrived.
inline void HandArrival(TQuillfer1& w, const QString& zip, const QString& sender,
                        const QString& manager) {
  QFile archive(zip);
  ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
  TRemoteResource r;
  r.Hint = "FileQuillfer^|^QuillferApp1:Bob 1";
  r.Stream = &archive;
  r.Size = archive.size();
  r.SenderAddress = QHostAddress(QHostAddress::LocalHost);
  r.SenderManagerIdentifier = manager;
  r.SenderProfileText = sender;
  RunHandler([&] { Lan(w).TetheringAppProfile1ResourceReceived(r); });
}

class LanPeersTest : public AppTest {
 protected:
  void TearDown() override {
    WindowB.reset();
    AppTest::TearDown();
  }

  QString PathB(const QString& name) const { return FFolderB.filePath(name); }

  static void Configure(TQuillfer1& w, quint16 own, quint16 other) {
    Lan(w).LanSettings().Endpoint.DiscoveryPort = own;
    Lan(w).LanSettings().Endpoint.DiscoveryTargets = {
        {QHostAddress(QHostAddress::LocalHost), other}};
    Lan(w).LanSettings().Endpoint.DiscoveryTimeoutMs = 200;
  }

  // Writes both folders and starts A in the test's folder and B in its own.
  void StartBoth(const TSeed& a, const TSeed& b,
                 const std::function<void(TQuillfer1&)>& beforeShowB = {}) {
    ASSERT_TRUE(FFolderB.isValid());
    WriteSeed(QDir(Path(".")), a);
    WriteSeed(QDir(FFolderB.path()), b);
    const quint16 pa = FreeLoopbackPort(), pb = FreeLoopbackPort();
    MakeWindow();
    Configure(*Window, pa, pb);
    const QString folderA = QDir::currentPath();
    QDir::setCurrent(FFolderB.path());
    WindowB = std::make_unique<TQuillfer1>(WorkB);
    QDir::setCurrent(folderA);
    Configure(*WindowB, pb, pa);
    if (beforeShowB) beforeShowB(*WindowB);
    Window->show();
    WindowB->show();
  }

  // Starts both and waits until each lists the other and was painted (which opens an equation).
  void StartPeers(const TSeed& a, const TSeed& b,
                  const std::function<void(TQuillfer1&)>& beforeShowB = {}) {
    ASSERT_NO_FATAL_FAILURE(StartBoth(a, b, beforeShowB));
    ASSERT_TRUE(WaitFor([&] { return SharePage(*Window)->CMBUSERS->count() == 1; }));
    ASSERT_TRUE(WaitFor([&] { return SharePage(*WindowB)->CMBUSERS->count() == 1; }));
    ASSERT_TRUE(WaitFor([&] { return Shell(*Window).Painted() && Shell(*WindowB).Painted(); }));
  }

  // -- input as a user gives it
  // A click on the name of the equation's item in the window's tree.
  static void ClickEquation(TQuillfer1& w, const QString& name) {
    EXPECT_TRUE(EquationsTab(w).PickTreeItem(name))
        << "no equation " << name.toStdString() << " in the tree";
  }
  // Everything in the edit replaced by the typed text.
  static void TypeInto(QLineEdit* edit, const QString& text) {
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
  }
  // A click on the cell and F2 open its editor; the typed text replaces the cell's, Enter keeps
  // it.
  static void TypeIntoCell(QAbstractItemView* grid, int row, int column, const QString& text) {
    const QModelIndex cell = grid->model()->index(row, column);
    grid->scrollTo(cell);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    QTest::keyClick(grid, Qt::Key_F2);
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
      if (e->isVisible()) editor = e;
    ASSERT_NE(editor, nullptr) << "no cell editor opened";
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
  }

  // Ticks the named equations in A's share tree with the mouse, as its user does.
  void Tick(const QStringList& names) {
    TShareTab& tab = *SharePage(*Window);
    tab.FillShareTree();
    tab.resize(700, 500);
    tab.show();
    QCoreApplication::processEvents();
    for (int i = 0; i < tab.TreeView1->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = tab.TreeView1->topLevelItem(i);
      if (names.contains(item->data(0, TShareTab::TagStringRole).toString()))
        ClickCheckBox(*tab.TreeView1, item);
    }
    ASSERT_EQ(tab.TickedEquations().size(), names.size());
  }

  // Presses Send on A; the answers go to A's question and then to B's. Returns once A was
  // told what B did.
  void Send(TModalResult receiverAnswer) {
    Dialogs.Answers = {TModalResult::mrYes, receiverAnswer};
    ASSERT_TRUE(SharePage(*Window)->SendBtn->isEnabled());
    QTest::mouseClick(SharePage(*Window)->SendBtn, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return Dialogs.Answers.empty(); }));
    ASSERT_TRUE(WaitFor([&] { return !Report().isEmpty(); }));
  }

  // What A was told about its latest transfer by B; empty before it was.
  QString Report() const {
    for (const auto& d : Dialogs.Shown)
      if (d.Text.startsWith(Lan(*WindowB).ProfileText() + ' ')) return d.Text;
    return QString();
  }

  TWorkspace WorkB;  // B's, which outlives its window
  std::unique_ptr<TQuillfer1> WindowB;

 private:
  QTemporaryDir FFolderB;
};

inline TSeed SenderSeed() {
  TSeed s;
  s.User = "Ann";
  s.Headers = {EquationRecord(1, "Area", "x*y", 3.75, {{Header::FileDesc, "rectangle"}}),
               EquationRecord(2, "Volume", "A*h", 7.5)};
  s.Variables = {VariableRecord(1, "Area", "x", 1.5), VariableRecord(1, "Area", "y", 2.5),
                 VariableRecord(2, "Volume", "A", 3.75), VariableRecord(2, "Volume", "h", 2)};
  s.Links = {LinkRecord(2, 1, "A")};  // Area's result feeds Volume's A
  s.Tables = {"Area", "Volume"};
  return s;
}

inline TSeed ReceiverSeed() {
  TSeed s;
  s.User = "Bob";
  s.Headers = {EquationRecord(1, "Area", "a*b"), EquationRecord(2, "AreaLAN1", "c*d"),
               EquationRecord(3, "Zeta", "z")};
  s.Variables = {VariableRecord(1, "Area", "a", 1)};
  return s;
}

}  // namespace quillfer
