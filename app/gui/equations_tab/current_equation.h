// The equation the program works on: the header table's current record and the variables that
// belong to it. It is held in one place only. The lists, the tree, the caption, the edits, the
// variable grid, the Data tab's memo, the chart's lists, the labels and the print preview are
// views that follow it when it moves; every action reads it, never a list's selection.
#pragma once

#include <QObject>
#include <QString>

namespace quillfer {

class TTableStore;

class TCurrentEquation : public QObject {
  Q_OBJECT
 public:
  explicit TCurrentEquation(TTableStore& header, QObject* parent = nullptr);

  TTableStore& Header() const { return FHeader; }
  // The header table is open and stands on an equation, saved or new.
  bool Exists() const;
  // A new equation that Save has not stored yet (it has no ID).
  bool IsNew() const;
  // The saved equation's ID; 0 for none or a new one.
  qint64 ID() const;
  QString Name() const;
  QString Formula() const;

  // Makes the saved equation with that ID current and tells the views; a new equation that was
  // never saved is dropped first, since moving on would store it past Save's checks. False when
  // the header table shows no such equation (the current one then stays).
  bool Choose(qint64 id);
  bool ChooseName(const QString& name);
  // An action moved the header table's cursor or replaced the record under it: the views follow.
  void Moved();

 signals:
  // The current equation changed; every view shows it anew.
  void Changed();

 private:
  bool ChooseBy(const QString& field, const QVariant& value);

  TTableStore& FHeader;
};

}  // namespace quillfer
