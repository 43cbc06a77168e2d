// Binds controls to a field of a table's current record: edits and memos show the field and
// write their text back when they lose focus; labels follow the field's display text. A text
// longer than its field is refused, never cut (the edits themselves refuse typing beyond it,
// typed_text_limit.h).
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace quillfer {

class TTableStore;

// A memo's text with CR LF line breaks, as the record fields hold it, and back to the memo's
// own breaks. A line longer than kMemoLineLength is shown broken into lines of that length: a
// memo lays a line out in time that grows faster than its length (one of 700,000 characters
// takes minutes), and a comment may come from anywhere.
inline constexpr int kMemoLineLength = 1000;
QString MemoText(const QPlainTextEdit* memo);
void SetMemoText(QPlainTextEdit* memo, const QString& text);

class TFieldLink : public QObject {
  Q_OBJECT
 public:
  TFieldLink(TTableStore* table, QString field, QLineEdit* edit);
  TFieldLink(TTableStore* table, QString field, QPlainTextEdit* memo);
  TFieldLink(TTableStore* table, QString field, QLabel* label);

  TTableStore* Table() const { return FTable; }

  // Shows the field's current value in the control.
  void Refresh();
  // Writes the control's text to the field when it differs (starting an edit when browsing).
  // A text longer than the field keeps is refused with a message, never cut: false then.
  bool WriteBack();
  // Whether the control holds typed text that WriteBack has not written to the field yet.
  bool Modified() const;

 signals:
  // The user changed the control's text (never a refresh from the field).
  void Typed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Connect(QWidget* control);
  QString ControlText() const;
  QString FieldText() const;
  int Size() const;  // the most characters the field keeps; 0 for no limit

  TTableStore* FTable;
  QString FField;
  QPointer<QLineEdit> FEdit;
  QPointer<QPlainTextEdit> FMemo;
  QPointer<QLabel> FLabel;
  bool FRefreshing = false;
};

}  // namespace quillfer
