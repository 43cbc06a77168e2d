// A started main window with its options window, driven as a user drives them, and readers of
// the options file.
#pragma once

#include <QCheckBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "app/core/equations/record_layouts.h"
#include "app/gui/options_window/options_window.h"
#include "current_equation_support.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/options_window_driver.h"
#include "records_test_support.h"

namespace quillfer {

class OptionsFixture : public CurrentEquationFixture {
 protected:
  TSetOptions1& Options() { return *OptionsWindow(*Window); }
  // Two saved equations and an options record (which enables the Options button), and the window
  // started on them.
  TQuillfer1& StartOnTwoEquations(const QVariantMap& options = {
                                      {records::Options::StyleName, "Air.Style"}}) {
    Write({EquationRecord(1, "Area", "l*w"), EquationRecord(2, "Volume", "l*w*h")},
          {VariableRecord(1, "Area", "l", 2), VariableRecord(2, "Volume", "h", 3)}, {}, options);
    return Open();
  }
  TSetOptions1& OpenOptions() {
    QTest::mouseClick(EquationsTab(*Window).OptnBtn(), Qt::LeftButton);
    EXPECT_TRUE(Options().isVisible());
    return Options();
  }
  // A mouse click on the tab that shows page.
  static void ClickTab(TSetOptions1& o, QWidget* page) {
    QTabBar* bar = o.TabControl1->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(o.TabControl1->indexOf(page)).center());
    ASSERT_EQ(o.TabControl1->currentWidget(), page);
  }
  static void ClickStyle(TSetOptions1& o, const QString& name) {
    QListWidgetItem* item = o.ListBox1->findItems(name, Qt::MatchExactly).value(0);
    ASSERT_NE(item, nullptr) << name.toStdString();
    QTest::mouseClick(o.ListBox1->viewport(), Qt::LeftButton, {},
                      o.ListBox1->visualItemRect(item).center());
  }
  // Replaces an edit's text by typing.
  static void Retype(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
  }
  // The data folder typed on the General tab, then Save.
  void SaveWithDataFolder(const QString& folder) {
    TSetOptions1& o = Options().isVisible() ? Options() : OpenOptions();
    ClickTab(o, o.TabItemGeneral);
    Retype(o.Edit2, folder);
    QTest::mouseClick(o.SaveBtn, Qt::LeftButton);
  }
  QVariantMap StoredOptions() {
    const auto stored = ReadTable(Path(records::Options::File));
    EXPECT_EQ(stored.size(), 1);
    return stored.value(0);
  }
};

}  // namespace quillfer
