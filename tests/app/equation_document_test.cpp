// The equation document alone, without a window: its edit state through a sequence of edits, and
// its gate with scripted answers.
#include "app/core/equations/equation_document.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QString>
#include <vector>

namespace quillfer {
namespace {

using TAnswer = TEquationDocument::TAnswer;

// What the document answers after a step.
struct TState {
  bool Modified;
  bool DataTable;
  // Expected text of Why(), read as Latin-1; empty when nothing needs saving or leaving.
  const char* Why;
};

// SCOPED_TRACE labels every failure below with the step that produced it.
void ExpectState(const TEquationDocument& d, const TState& s, const char* step) {
  SCOPED_TRACE(step);
  EXPECT_EQ(d.Modified(), s.Modified);
  EXPECT_EQ(d.Has(TEditPart::DataTable), s.DataTable);
  EXPECT_EQ(d.Why(), QString::fromLatin1(s.Why));
}

// Header and Variables edits make Modified() true, while DataTable is tracked apart. Clearing
// Header leaves DataTable set, and reopening the same name clears the other parts but keeps
// DataTable. Open("", true) sets Why() for a new equation before anything is typed, and Identify
// swaps the name into Why().
TEST(EquationDocumentTest, TheEditStateFollowsASequenceOfEdits) {
  TEquationDocument d;
  QSignalSpy changed(&d, &TEquationDocument::Changed);
  d.Open("Area", false);
  ExpectState(d, {false, false, ""}, "opened");
  d.Mark(TEditPart::Header);
  ExpectState(d, {true, false, "the changes to Area are saved or left"}, "description typed");
  d.Mark(TEditPart::DataTable);
  ExpectState(d, {true, true, "the changes to Area are saved or left"}, "a row typed");
  d.Clear(TEditPart::Header);
  ExpectState(d, {false, true, ""}, "header saved; the table's rows wait for their own write");
  d.Mark(TEditPart::Variables);
  ExpectState(d, {true, true, "the changes to Area are saved or left"}, "a grid cell typed");
  d.Open("Area", false);
  ExpectState(d, {false, true, ""}, "saved: shown as stored, the table's edits still open");
  d.Clear(TEditPart::DataTable);
  ExpectState(d, {false, false, ""}, "table written");
  d.Open("", true);
  ExpectState(d, {false, false, "the new equation is saved or left"}, "Add");
  d.Mark(TEditPart::Header);
  ExpectState(d, {true, false, "the new equation is saved or left"}, "name typed");
  d.Identify("Pipe", false);
  ExpectState(d, {true, false, "the changes to Pipe are saved or left"}, "stored under a name");
  // Most of the steps above emit Changed; only a lower bound is checked.
  EXPECT_GE(changed.count(), 10);
  const int before = changed.count();
  // Marking a part already marked and identifying with the same name emit no Changed.
  d.Mark(TEditPart::Header);
  d.Identify("Pipe", false);
  EXPECT_EQ(changed.count(), before) << "nothing changed, nothing told";
}

// Writes() holds three flags: a DataTable edit alone sets only the third, and a Variables edit
// sets all three. After Open("", true) all three stay set even when DataTable is cleared.
TEST(EquationDocumentTest, WritesNameWhatACommitStores) {
  TEquationDocument d;
  d.Open("Area", false);
  EXPECT_EQ(d.Writes(), TDocumentWrites{});
  d.Mark(TEditPart::DataTable);
  EXPECT_EQ(d.Writes(), (TDocumentWrites{false, false, true}));
  d.Mark(TEditPart::Variables);
  EXPECT_EQ(d.Writes(), (TDocumentWrites{true, true, true})) << "Save stores the equation whole";
  d.Open("", true);
  d.Clear(TEditPart::DataTable);
  EXPECT_EQ(d.Writes(), (TDocumentWrites{true, true, true})) << "a new equation is all new";
}

TEST(EquationDocumentTest, TheOldFlagsAreViewsOfTheOneState) {
  TEquationDocument d;
  // Each flag reads true when any of its listed parts is marked. Assigning false clears them all,
  // and assigning true to needSave marks Header.
  TEditFlag needSave(d, {TEditPart::Header, TEditPart::Variables});
  TEditFlag needSaveTable(d, {TEditPart::DataTable});
  d.Mark(TEditPart::Variables);
  EXPECT_TRUE(needSave);
  EXPECT_FALSE(needSaveTable);
  needSaveTable = true;
  EXPECT_TRUE(d.Has(TEditPart::DataTable));
  // The chained assignment clears both views, leaving the document unmodified with no table edit.
  needSave = needSaveTable = false;
  EXPECT_FALSE(d.Modified());
  EXPECT_FALSE(d.Has(TEditPart::DataTable));
  needSave = true;
  EXPECT_TRUE(d.Has(TEditPart::Header));
}

// A document with scripted answers that records what the gate did, in order.
struct TScriptedGate {
  TEquationDocument D;
  std::vector<QString> Log;
  TAnswer Answer = TAnswer::Stay;
  bool InputTaken = true;  // whether the open editor's text is taken
  bool SaveStores = true;  // whether Save's checks pass
  TScriptedGate() {
    // Pass runs this input commit first. It marks Variables when the text is taken, so every gated
    // action afterwards sees a change to Area and asks.
    D.AddInputCommit([this] {
      Log.push_back("input");
      // The typed text is part of the edit once it is in the model.
      if (InputTaken) D.Mark(TEditPart::Variables);
      return InputTaken;
    });
    // Logs the question and returns the scripted answer.
    D.Ask = [this](const QString& q) {
      Log.push_back("ask: " + q);
      return Answer;
    };
    // A successful save reopens the document under its name, which clears Modified() as the first
    // test shows; a failed save leaves the changes marked.
    D.Commit = [this] {
      Log.push_back("save");
      if (SaveStores) D.Open(D.Name(), false);
      return SaveStores;
    };
    D.Drop = [this] { Log.push_back("drop"); };
    D.Open("Area", false);
  }
};

const QString kAsk = QStringLiteral(
    "ask: Do you want to Save the changes to Area first? No drops them, Cancel goes back to them.");

// Move, Restore, Add, Import and Quit ask once the input is taken. Save stores, Drop drops, and
// Stay refuses; a failed save refuses and keeps the changes. DataRow, Calculate, Tab, Options and
// Save pass without asking and keep the changes. LanMerge takes no input and passes, since nothing
// is marked.
TEST(EquationDocumentTest, TheGateActsAsEachActionsPolicySays) {
  struct TCase {
    TOutsideAction Action;
    TAnswer Answer;
    bool SaveStores;
    bool Passes;
    std::vector<QString> Log;
    bool ModifiedAfter;
  };
  const std::vector<TCase> cases = {
      {TOutsideAction::Move, TAnswer::Save, true, true, {"input", kAsk, "save"}, false},
      {TOutsideAction::Move, TAnswer::Save, false, false, {"input", kAsk, "save"}, true},
      {TOutsideAction::Move, TAnswer::Drop, true, true, {"input", kAsk, "drop"}, false},
      {TOutsideAction::Restore, TAnswer::Stay, true, false, {"input", kAsk}, true},
      {TOutsideAction::Add, TAnswer::Drop, true, true, {"input", kAsk, "drop"}, false},
      {TOutsideAction::Import, TAnswer::Stay, true, false, {"input", kAsk}, true},
      {TOutsideAction::Quit, TAnswer::Save, true, true, {"input", kAsk, "save"}, false},
      {TOutsideAction::Quit, TAnswer::Drop, true, true, {"input", kAsk, "drop"}, false},
      {TOutsideAction::Quit, TAnswer::Stay, true, false, {"input", kAsk}, true},
      {TOutsideAction::DataRow, TAnswer::Stay, true, true, {"input"}, true},
      {TOutsideAction::Calculate, TAnswer::Stay, true, true, {"input"}, true},
      {TOutsideAction::Tab, TAnswer::Stay, true, true, {"input"}, true},
      {TOutsideAction::Options, TAnswer::Stay, true, true, {"input"}, true},
      {TOutsideAction::Save, TAnswer::Stay, true, true, {"input"}, true},
      // An arrival takes no editor's text; with nothing changed it goes on.
      {TOutsideAction::LanMerge, TAnswer::Stay, true, true, {}, false},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const TCase& c = cases[i];
    SCOPED_TRACE(i);
    // A fresh gate for each case keeps one case's log and edit state out of the next.
    TScriptedGate g;
    g.Answer = c.Answer;
    g.SaveStores = c.SaveStores;
    EXPECT_EQ(g.D.Pass(c.Action), c.Passes);
    EXPECT_EQ(g.Log, c.Log);
    EXPECT_EQ(g.D.Modified(), c.ModifiedAfter);
  }
}

TEST(EquationDocumentTest, WithoutChangesNothingIsAskedOrRefused) {
  TEquationDocument d;
  std::vector<QString> log;
  d.Ask = [&](const QString& q) {
    log.push_back(q);
    return TAnswer::Stay;
  };
  d.Open("Area", false);
  for (const TOutsideAction action : {TOutsideAction::Move, TOutsideAction::Restore,
                                      TOutsideAction::Quit, TOutsideAction::LanMerge})
    EXPECT_TRUE(d.Pass(action));
  // An unmodified document passes all four actions, with no question asked.
  EXPECT_TRUE(log.empty());
  // A new equation nobody typed into is left unasked, but an arrival waits for it.
  d.Open("", true);
  EXPECT_TRUE(d.Pass(TOutsideAction::Move));
  // LanMerge alone is refused for a new untouched equation, still without asking.
  EXPECT_FALSE(d.Pass(TOutsideAction::LanMerge));
  EXPECT_TRUE(log.empty());
}

// With the input refused, each listed action fails after only the input commit. LanMerge skips the
// input commit and passes while unmodified, then is refused once Header is marked, still asking
// nothing.
TEST(EquationDocumentTest, AnEditorThatRefusesItsTextStopsEveryActionButAnArrivalsWait) {
  TScriptedGate g;
  g.InputTaken = false;
  for (const TOutsideAction action :
       {TOutsideAction::Save, TOutsideAction::Move, TOutsideAction::DataRow, TOutsideAction::Quit})
    EXPECT_FALSE(g.D.Pass(action));
  EXPECT_EQ(g.Log, std::vector<QString>(4, "input")) << "nothing was asked, saved or dropped";
  EXPECT_TRUE(g.D.Pass(TOutsideAction::LanMerge)) << "the arrival waits for no editor";
  g.D.Mark(TEditPart::Header);
  EXPECT_FALSE(g.D.Pass(TOutsideAction::LanMerge)) << "but for the changes";
  EXPECT_EQ(g.Log.size(), 4u) << "and asks nothing";
}

// The variable rows the grid shows: what is loaded is no edit; the rows the user asks for (the
// spin box) are added at the end or cut from it, keeping the typed rows, and mark the document.
TEST(EquationDocumentTest, VariableRowsLoadedAreNoEditAndResizedRowsAre) {
  TEquationDocument d;
  // The rows belong to the document, and their edits mark it.
  TVariableRows& rows = d.Variables();
  QSignalSpy loaded(&rows, &TVariableRows::Loaded);
  d.Open("Area", false);
  // Load emits Loaded once and marks nothing. Each tuple holds the id, name, description and
  // value, and the id is read back below through VariableIDRole on the name column.
  rows.Load({{7, "r", "radius", "2"}, {8, "k", "", ""}});
  EXPECT_EQ(loaded.count(), 1);
  EXPECT_FALSE(d.Modified()) << "loaded";
  EXPECT_EQ(rows.index(0, TVariableRows::NameColumn).data(VariableIDRole).toLongLong(), 7);

  // Growing from 2 to 4 keeps both loaded rows and appends empty ones.
  rows.Resize(4);
  ASSERT_EQ(rows.rowCount(), 4);
  EXPECT_EQ(rows.Row(1), (TVariableRow{8, "k", "", ""}));
  EXPECT_EQ(rows.Row(3), TVariableRow{});
  EXPECT_TRUE(d.Has(TEditPart::Variables)) << "rows added";

  d.Open("Area", false);
  // Asking for 0 rows keeps one row, the first loaded; going from 2 rows to 1 still marks
  // Variables.
  rows.Resize(0);
  ASSERT_EQ(rows.rowCount(), 1) << "a row to type into stays";
  EXPECT_EQ(rows.Row(0), (TVariableRow{7, "r", "radius", "2"}));
  EXPECT_TRUE(d.Has(TEditPart::Variables)) << "rows cut";

  d.Open("Area", false);
  // Resizing to the current count of 1 changes nothing and marks nothing.
  rows.Resize(1);
  EXPECT_FALSE(d.Modified()) << "as many rows as there are: nothing changes";
  EXPECT_EQ(rows.headerData(TVariableRows::ValueColumn, Qt::Horizontal).toString(), "Value");
}

}  // namespace
}  // namespace quillfer
