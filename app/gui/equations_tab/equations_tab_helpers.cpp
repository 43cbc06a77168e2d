// The Equations tab's helpers, made over the window's peers once those exist, and the wiring of
// what each helper says happened or is wanted to the helper or the tab that acts on it.
#include "app/gui/equations_tab/document_views.h"
#include "app/gui/equations_tab/equation_calculation.h"
#include "app/gui/equations_tab/equation_deletion.h"
#include "app/gui/equations_tab/equation_links.h"
#include "app/gui/equations_tab/equation_save.h"
#include "app/gui/equations_tab/equation_selection.h"
#include "app/gui/equations_tab/equation_sort.h"
#include "app/gui/equations_tab/equation_tree.h"
#include "app/gui/equations_tab/equation_views.h"
#include "app/gui/equations_tab/equations_tab.h"
#include "app/gui/equations_tab/variable_grid.h"

namespace quillfer {

// Builds the tab's helpers over the controls this tab owns and the peers passed in, then wires
// them together. Order matters here: each helper is made after every helper it takes by reference.
// FTree comes before FLinks, and both come before views, calculation, sort, save and deletion, so
// each reference handed in points at an object that already exists. Most helpers also share the
// workspace, document and current equation held in S.
void TEquationsTab::Connect(const TEquationsTabPeers& peers) {
  // Only the share tab's address is kept on the tab. The other peers are handed to the helpers as
  // they are built below.
  FShareTab = &peers.ShareTab1;
  TWorkspace& work = S.Workspace;
  // The tree helper is made first because links, sort, save and deletion all take it by reference.
  FTree = std::make_unique<TEquationTree>(work, S.Document, S.Current,
                                          TEquationTreeParts{.TreeView1 = *TreeView1,
                                                             .CMBFILE = *CMBFILE,
                                                             .CMBXAXIS = peers.CMBXAXIS,
                                                             .CMBYAXIS = peers.CMBYAXIS,
                                                             .CURFIELD = CURFIELD,
                                                             .CURFIELD_ID = CURFIELD_ID});
  // Links joins the tree to the share tab, the sub-equation check box and the expression edit.
  // Views, calculation, sort, save and deletion all take it, so it has to exist before any of
  // them.
  FLinks = std::make_unique<TEquationLinks>(work, S.Document, S.Current, *FTree,
                                            TEquationLinksParts{.TreeView1 = *TreeView1,
                                                                .CURFIELD = CURFIELD,
                                                                .CURFIELD_ID = CURFIELD_ID,
                                                                .ShareTab1 = peers.ShareTab1,
                                                                .CHKUSESUBEQTN = *CHKUSESUBEQTN,
                                                                .Memo2 = peers.Memo2,
                                                                .Edit1 = *Edit1});
  // Selection works on the file and group combos and the picture. Only views and sort take it.
  FSelection = std::make_unique<TEquationSelection>(
      work, S.Document, S.Current,
      TEquationSelectionParts{.CMBFILE = *CMBFILE, .CMBGROUP = *CMBGROUP, .Image1 = *Image1});
  // Views is given no workspace or document: besides its controls, it is built from only the
  // current equation, selection and links.
  FViews = std::make_unique<TEquationViews>(S.Current, *FSelection, *FLinks,
                                            TEquationViewsParts{.Frame = S.Frame,
                                                                .CMBFILE = *CMBFILE,
                                                                .CMBXAXIS = peers.CMBXAXIS,
                                                                .CMBYAXIS = peers.CMBYAXIS,
                                                                .TreeView1 = *TreeView1,
                                                                .TREE_INDEX = TREE_INDEX,
                                                                .Image1 = *Image1,
                                                                .ListBox1 = peers.ListBox1,
                                                                .ListBox2 = peers.ListBox2,
                                                                .Label6 = *Label6,
                                                                .Label10 = peers.Label10,
                                                                .Memo2 = peers.Memo2,
                                                                .PrntEqtn1 = peers.PrntEqtn1});
  // Calculation is handed the expression edit, the operator combo, the variable grid, both list
  // boxes, NOLFPARN, NORGPARN and the peers' translators.
  FCalculation = std::make_unique<TEquationCalculation>(
      work, S.Document, S.Current, *FLinks,
      TEquationCalculationParts{.Edit1 = *Edit1,
                                .CMBOPER = *CMBOPER,
                                .SpinBox1 = *SpinBox1,
                                .Memo1 = *Memo1,
                                .Label4 = *Label4,
                                .StrGrid1 = *StrGrid1,
                                .ListBox1 = peers.ListBox1,
                                .ListBox2 = peers.ListBox2,
                                .NOLFPARN = NOLFPARN,
                                .NORGPARN = NORGPARN,
                                .CURFIELD = CURFIELD,
                                .CURFIELD_ID = CURFIELD_ID,
                                .Translators = peers.Translators});
  FSort = std::make_unique<TEquationSort>(
      S.Current, *FSelection, *FTree, *FLinks,
      TEquationSortParts{.SortSelct1 = peers.SortSelct1, .TreeView1 = *TreeView1});
  // Save gets the tab itself as its frame, together with the tab control and the open state.
  // FirstRunDisabled() is called once, here, when the helpers are built.
  FSave = std::make_unique<TEquationSave>(
      work, S.Document, S.Current, S.Open, peers.Tables, *FTree, *FLinks,
      TEquationSaveParts{.Frame = *this,
                         .SortSelct1 = peers.SortSelct1,
                         .OptnBtn = *OptnBtn,
                         .TabControl1 = S.Tabs,
                         .TreeView1 = *TreeView1,
                         .FirstRunDisabled = FirstRunDisabled()});
  // Deletion shares the tables peer with save and, like save, needs both tree and links.
  FDeletion = std::make_unique<TEquationDeletion>(
      work, S.Document, S.Current, peers.Tables, *FTree, *FLinks,
      TEquationDeletionParts{
          .TreeView1 = *TreeView1, .SortSelct1 = peers.SortSelct1, .Window = S.Window});
  // Signals are wired only after all seven helpers exist, because each connect needs both the
  // sender and the receiver.
  ConnectHelpers();
  ConnectHandlers();
  // Document views is made after the wiring and held by a raw pointer, unlike the unique_ptr
  // helpers above.
  FDocumentViews = new TDocumentViews(work, S.Document, S.Current,
                                      TDocumentViewsParts{.Frame = *this,
                                                          .SpinBox1 = *SpinBox1,
                                                          .CMBGROUP = *CMBGROUP,
                                                          .StrGrid1 = *StrGrid1,
                                                          .StrGrid2 = peers.StrGrid2});
  // A save requested by the document views goes straight to the save helper, which was built
  // above.
  connect(FDocumentViews, &TDocumentViews::SaveNeeded, FSave.get(), &TEquationSave::Save);
}

// Routes what each helper asks for. Every SelectionNeeded goes to the views, new-equation requests
// go to ClearBtnClick and stored-variable requests to LoadVariables. A calculation request goes to
// the calculation helper, and data-table and match-file requests go to the tab.
void TEquationsTab::ConnectHelpers() {
  // Every helper that changes what the lists and the tree show has them select the current
  // equation again.
  TEquationViews* views = FViews.get();
  connect(FTree.get(), &TEquationTree::SelectionNeeded, views, &TEquationViews::SelectInLists);
  connect(FLinks.get(), &TEquationLinks::SelectionNeeded, views, &TEquationViews::SelectInLists);
  connect(FSelection.get(), &TEquationSelection::SelectionNeeded, views,
          &TEquationViews::SelectInLists);
  connect(FCalculation.get(), &TEquationCalculation::SelectionNeeded, views,
          &TEquationViews::SelectInLists);
  connect(FSort.get(), &TEquationSort::SelectionNeeded, views, &TEquationViews::SelectInLists);
  connect(FSave.get(), &TEquationSave::SelectionNeeded, views, &TEquationViews::SelectInLists);
  connect(FDeletion.get(), &TEquationDeletion::SelectionNeeded, views,
          &TEquationViews::SelectInLists);
  // A new equation goes through the tab's Add, which asks about the unsaved edit first.
  connect(FSort.get(), &TEquationSort::NewEquationNeeded, this, &TEquationsTab::ClearBtnClick);
  // Deletion's request for a new equation takes the same path as sort's.
  connect(FDeletion.get(), &TEquationDeletion::NewEquationNeeded, this,
          &TEquationsTab::ClearBtnClick);
  // Views and links can both ask for the stored variables, and either request ends in
  // LoadVariables.
  connect(FViews.get(), &TEquationViews::StoredVariablesNeeded, this,
          &TEquationsTab::LoadVariables);
  connect(FLinks.get(), &TEquationLinks::StoredVariablesNeeded, this,
          &TEquationsTab::LoadVariables);
  // Links starts a calculation directly, without the tab in between.
  connect(FLinks.get(), &TEquationLinks::CalculationNeeded, FCalculation.get(),
          &TEquationCalculation::Go);
  // The data-table and match-file requests are passed on to the tab's own DataTableNeeded and
  // MatchFileNeeded.
  connect(FViews.get(), &TEquationViews::DataTableNeeded, this, &TEquationsTab::DataTableNeeded);
  connect(FCalculation.get(), &TEquationCalculation::MatchFileNeeded, this,
          &TEquationsTab::MatchFileNeeded);
}

}  // namespace quillfer
