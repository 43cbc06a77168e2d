// The equation the program works on, held as the ID of its stored record (or as the new
// equation Save has not stored yet) and nothing else. The lists, the tree, the caption, the
// edits, the variable grid, the Data tab's memo, the chart's lists, the labels and the print
// preview are views that follow it; every action reads it, never a list's selection.
//
// Where the header table's cursor stands is no part of it: a look-up, a walk or a search of the
// header that moves the cursor is undone once it settles, so that the edits bound to the header
// record go on showing this equation. Only choosing an equation, a new one, a Save of a new one,
// its deletion or a filter that hides it make another current.
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>
#include <vector>

namespace quillfer {

class TTableStore;

class TCurrentEquation : public QObject {
  Q_OBJECT
 public:
  // header and variables: the equation file's table, whose records the edits show, and the
  // variable file's table.
  TCurrentEquation(TTableStore& header, TTableStore& variables, QObject* parent = nullptr);

  TTableStore& Header() const { return FHeader; }
  // The header table is open and holds the equation, saved or new.
  bool Exists() const;
  // A new equation that Save has not stored yet (it has no ID).
  bool IsNew() const;
  // The saved equation's ID; 0 for none or a new one.
  qint64 ID() const;
  QString Name() const;
  QString Formula() const;

  // Makes the saved equation with that ID current; a new equation that was never saved is
  // dropped first, since moving on would store it past Save's checks. False when the header
  // table shows no such equation (the current one then stays).
  bool Choose(qint64 id);
  bool ChooseName(const QString& name);

  // The user's changes were dropped: every view shows the equation as stored again, once the
  // outermost hold ends.
  void ShowStored();

  // The start-up has opened the record files: from now on the views follow the current
  // equation. Until then they are not told; the first equation chosen is shown whole.
  void Start();

  // Held by an action that moves the header table's cursor or rewrites the equation in several
  // steps: the views follow once, when the outermost hold ends, and only if the equation changed
  // meanwhile. Halfway through, the tables may show a state the user's edit must not be
  // replaced by (a Save has posted the header but not yet the variables).
  class THold {
   public:
    explicit THold(TCurrentEquation& current);
    ~THold();
    THold(const THold&) = delete;
    THold& operator=(const THold&) = delete;

   private:
    TCurrentEquation& FCurrent;
  };

 signals:
  // Another equation became current, or the current one was stored anew; every view shows it.
  void Changed();

 private:
  // What the views show: which equation, and its header and variable records as stored. A
  // record being edited is not part of it: the edit is the user's, and a look-up that comes back
  // to the same record must not replace it.
  struct TShown {
    bool Exists = false;
    bool New = false;
    qint64 ID = 0;
    std::vector<QVariantList> Header;
    std::vector<QVariantList> Variables;
    bool operator==(const TShown&) const = default;
  };
  TShown Now() const;
  // The stored record of field `field` of the current equation; none for a new one.
  QVariant StoredField(const QString& field) const;
  bool Holds(qint64 id) const;
  qint64 CursorID() const;
  void HeaderChanged();
  // Decides which equation is current after the tables changed, and puts the header's cursor
  // back on it when something else moved it (`seat`: not halfway through an action).
  void Reconcile(bool seat);
  // Tells the views when what they show is no longer what the tables hold.
  void Settle();

  TTableStore& FHeader;
  TTableStore& FVariables;
  qint64 FID = 0;
  bool FNew = false;
  // Within a hold: the current equation that left the header table, to be current again if an
  // action that failed puts it back (a Delete refused on a read-only folder).
  qint64 FGoneID = 0;
  bool FStarted = false;
  bool FSeating = false;  // the cursor is being put back: its moves are not changes
  bool FShowStored = false;
  TShown FShown;
  int FHolds = 0;
};

}  // namespace quillfer
