// The equation the program works on: the header table's current record and the variables that
// belong to it. It is held in one place only. The lists, the tree, the caption, the edits, the
// variable grid, the Data tab's memo, the chart's lists, the labels and the print preview are
// views that follow it when it moves; every action reads it, never a list's selection.
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>

namespace quillfer {

class TTableStore;

class TCurrentEquation : public QObject {
  Q_OBJECT
 public:
  // header: the table whose cursor is the current equation; variablesView: a view of the
  // variables as stored, whose cursor no view follows.
  TCurrentEquation(TTableStore& header, TTableStore& variablesView, QObject* parent = nullptr);

  TTableStore& Header() const { return FHeader; }
  // The header table is open and stands on an equation, saved or new.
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
  // What the views show of the header: which equation, and its record as stored. A record being
  // edited is not part of it: the edit is the user's, and a move that comes back to the same
  // record must not replace it.
  struct TShown {
    bool Exists = false;
    bool New = false;
    QVector<QVariant> Stored;
    bool operator==(const TShown&) const = default;
  };
  TShown Now() const;
  bool ChooseBy(const QString& field, const QVariant& value);
  void HeaderMoved();
  // Tells the views when what they show is no longer what the tables hold.
  void Settle();

  TTableStore& FHeader;
  TTableStore& FVariablesView;
  bool FStarted = false;
  TShown FShown;
  int FHolds = 0;
  // Within a hold: the header table was closed, or the view of the stored variables was opened
  // again on their file; the records the views show may have been replaced.
  bool FReplaced = false;
};

}  // namespace quillfer
