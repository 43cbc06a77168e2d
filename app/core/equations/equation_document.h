// What the user edits of the current equation, apart from the window that shows it: whether any
// of it is changed since it was shown as stored, why other work has to wait for it, what
// committing it writes, and the one gate every action from outside the edit passes through.
//
// The document holds the equation's content (its header values and its variable rows) and the
// edit state; a change of the variable rows marks it. The window gives the gate the steps it
// needs (put an open editor's text into its model, ask, save, drop).
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <vector>

#include "app/core/equations/variable_rows.h"

namespace quillfer {

// The parts of an equation that the user edits.
enum class TEditPart : unsigned {
  Header = 1,     // name, description, formula, comment, result, group, picture
  Variables = 2,  // the variable grid's rows and cells
  DataTable = 4,  // the open data table's rows
};

// Actions that come from outside the edit, each passing the gate in its own way.
enum class TOutsideAction {
  Save,       // stores the edit whole, with its checks
  Add,        // makes a new equation current
  Move,       // makes another equation current (the tree, the lists)
  Delete,     // deletes another equation, whose files are written at once
  Tab,        // shows another tab
  DataRow,    // the Data tab's Insert, Post, Delete and other navigator buttons
  Calculate,  // calculates the open data table's rows
  Import,     // makes an imported equation current
  Restore,    // replaces the record files by a backup's
  LanMerge,   // stores equations received from a LAN peer
  Options,    // opens the options window
  Quit,       // closes the window
};

// How the gate treats an unsaved edit of the equation for an action, once an open editor's text
// is in its model.
enum class TGatePolicy {
  Keep,  // the edit stays pending; the action does not touch it
  Ask,   // Save it whole, drop it, or stay with it and leave the action undone
  Wait,  // the action waits until the edit is saved or left
};

TGatePolicy GatePolicy(TOutsideAction action);

// What committing the document writes.
struct TDocumentWrites {
  bool Header = false;     // the equation's header record
  bool Variables = false;  // its variable records
  bool DataTable = false;  // its data table (a Save writes the first row too)
  bool operator==(const TDocumentWrites&) const = default;
};

class TEquationDocument : public QObject {
  Q_OBJECT
 public:
  // The user's answer to the gate's question.
  enum class TAnswer { Save, Drop, Stay };

  explicit TEquationDocument(QObject* parent = nullptr);

  // -- the equation edited
  // The equation `name` is shown as stored (or new, not saved yet): no change of it is pending.
  // The data table's edits are its own; they end when the table is written or closed.
  void Open(const QString& name, bool isNew);
  // The equation shown is still `name` (renamed, made new or saved): its changes stay.
  void Identify(const QString& name, bool isNew);
  QString Name() const { return FName; }
  // A new equation that was never saved.
  bool IsNew() const { return FNew; }

  // -- the content
  // The variables, one row per grid row; an edit of them marks the Variables part.
  TVariableRows& Variables() { return *FVariables; }
  const TVariableRows& Variables() const { return *FVariables; }
  // The header's values by field name, as the equation shows them (the ID and the creation date
  // of a stored equation among them).
  const QVariantMap& HeaderValues() const { return FHeader; }
  QVariant HeaderValue(const QString& field) const { return FHeader.value(field); }
  // The user changed a header value: the Header part is marked when it differs.
  void SetHeaderValue(const QString& field, const QVariant& value);
  // Header values as stored, or as a view of the header holds them: no change of the user's.
  void TakeHeaderValues(const QVariantMap& values) { FHeader = values; }
  void TakeHeaderValue(const QString& field, const QVariant& value) { FHeader[field] = value; }
  // The group chosen for the equation; Save stores it. Null when none is chosen: the equation
  // keeps the group it has.
  QString ChosenGroup() const { return FChosenGroup; }
  void ChooseGroup(const QString& group) { FChosenGroup = group; }

  // -- the edit state
  // The user changed that part.
  void Mark(TEditPart part);
  // The part's changes were committed or dropped.
  void Clear(TEditPart part);
  bool Has(TEditPart part) const { return (FParts & static_cast<unsigned>(part)) != 0; }
  // Changes of the equation itself (header or variables) that only Save stores.
  bool Modified() const { return Has(TEditPart::Header) || Has(TEditPart::Variables); }
  // Until when work from outside has to wait for the user's edit: "the new equation is saved
  // or left", "the changes to <name> are saved or left"; empty when nothing waits.
  QString Why() const;
  // The question the gate asks before an action would leave the changes behind.
  QString SaveQuestion() const;
  TDocumentWrites Writes() const;

  // -- the gate
  // Text typed into an open editor that its model has not taken yet: each step puts it there
  // and answers false when the model refuses it (the editor then stays open, the text kept).
  void AddInputCommit(std::function<bool()> step);
  std::function<TAnswer(const QString& question)> Ask;
  // Stores the edit whole, with Save's checks; true when it was stored.
  std::function<bool()> Commit;
  // Drops the edit: the equation shows what is stored (a new one is left).
  std::function<void()> Drop;

  // Whether the action may go on. Every action from outside the edit passes here first: what is
  // being typed reaches its model, then the pending edit is committed whole, asked about or
  // waited for, as GatePolicy says. An answer "stay" answers false, and so does a failed
  // commit, with the edit kept.
  bool Pass(TOutsideAction action);
  // Puts the text of open editors into their models; false when one refused it.
  bool CommitInput();

 signals:
  // The edit state changed (a part marked or cleared, another equation opened).
  void Changed();

 private:
  void SetParts(unsigned parts);

  QString FName;
  bool FNew = false;
  TVariableRows* const FVariables;
  QVariantMap FHeader;
  QString FChosenGroup;
  unsigned FParts = 0;
  std::vector<std::function<bool()>> FInputCommits;
};

// A yes/no view of parts of a document's edit, under the name older code knows it by: reading
// it asks the document, setting it marks or clears those parts.
class TEditFlag {
 public:
  TEditFlag(TEquationDocument& document, std::initializer_list<TEditPart> parts)
      : FDocument(document), FParts(parts) {}
  TEditFlag(const TEditFlag&) = delete;
  operator bool() const;  // NOLINT: reads as the flag it stands for
  // True marks the first part; false clears every part.
  TEditFlag& operator=(bool on);
  TEditFlag& operator=(const TEditFlag& other) { return *this = static_cast<bool>(other); }

 private:
  TEquationDocument& FDocument;
  std::vector<TEditPart> FParts;
};

}  // namespace quillfer
