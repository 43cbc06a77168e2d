// A started main window over records written beforehand, and what its equation tree shows.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QStringList>
#include <QTest>
#include <QTreeWidget>

#include "app/gui/equations_tab/equation_tree_item.h"
#include "app/gui/equations_tab/variable_grid.h"
#include "app/gui/main_window/main_window.h"
#include "app_fixture.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/window_shell_driver.h"
#include "record_builders.h"

namespace quillfer {

class TreeFixture : public AppTest {
 protected:
  void Write(const QList<QVariantMap>& equations, const QList<QVariantMap>& variables = {},
             const QList<QVariantMap>& links = {}, const QVariantMap& options = {}) {
    WriteTable(Path(records::Header::File), records::Header::Fields(), equations);
    WriteTable(Path(records::Variables::File), records::Variables::Fields(), variables);
    if (!links.isEmpty()) WriteTable(Path(records::Links::File), records::Links::Fields(), links);
    if (!options.isEmpty())
      WriteTable(Path(records::Options::File), records::Options::Fields(), {options});
  }
  // Starts the window and waits for the first paint, which opens an equation.
  TQuillfer1& Open() {
    TQuillfer1& w = StartWindow();
    for (int i = 0; i < 300 && !Shell(w).Painted(); ++i) QTest::qWait(10);
    EXPECT_TRUE(Shell(w).Painted()) << "the window was never painted";
    return w;
  }
  QStringList TreeNames() const {
    QStringList names;
    for (int i = 0; i < EquationsTab(*Window).TreeView1()->topLevelItemCount(); ++i)
      names << tree_item::Name(EquationsTab(*Window).TreeView1()->topLevelItem(i));
    return names;
  }
  static QStringList ChildNames(const QTreeWidgetItem* item) {
    QStringList names;
    for (int i = 0; i < item->childCount(); ++i) names << tree_item::Name(item->child(i));
    return names;
  }
  static QStringList Entries(const QComboBox* list) {
    QStringList names;
    for (int i = 0; i < list->count(); ++i) names << list->itemText(i);
    return names;
  }
  TEquationItemWidget* Parts(QTreeWidgetItem* item) const {
    return qobject_cast<TEquationItemWidget*>(
        EquationsTab(*Window).TreeView1()->itemWidget(item, 0));
  }
  QTreeWidgetItem* Top(int i) const { return EquationsTab(*Window).TreeView1()->topLevelItem(i); }
  // The arrow keys move the tree's selection, without opening the equation they land on.
  void ArrowTo(const QString& name) {
    QTreeWidget* tree = EquationsTab(*Window).TreeView1();
    const auto at = [&] {
      return tree->currentItem() && tree_item::Name(tree->currentItem()) == name;
    };
    QTest::keyClick(tree, Qt::Key_Home);
    for (int guard = 0; guard < 20 && !at(); ++guard) QTest::keyClick(tree, Qt::Key_Down);
    ASSERT_TRUE(at()) << "the arrow keys reach " << name.toStdString();
  }
  // A mouse click on the item's name, as a user opens an equation.
  void Click(QTreeWidgetItem* item) {
    ASSERT_TRUE(EquationsTab(*Window).ClickTreeItem(item)) << "the item shows no name";
  }
};

}  // namespace quillfer
