// What every driver of the program's windows shares: finding a window's controls by their names,
// and the input a user gives them (clicks on their rectangles, keys), as real events.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QLineEdit;

namespace quillfer {

// The one object of that type and name that belongs to `window` itself (not to a window it
// opened); aborts the test with the name when there is none or more than one, since every step
// after it would act on the wrong control.
QObject* FindOwn(QWidget& window, const QList<QObject*>& candidates, const char* name);

class TWindowDriver {
 public:
  explicit TWindowDriver(QWidget& window) : FWindow(window) {}
  QWidget& Window() const { return FWindow; }

  // -- input
  // A left click in the middle of the control.
  static void Click(QWidget* control);
  // Selects the field's text and types over it (an empty text deletes it).
  static void TypeInto(QLineEdit* edit, const QString& text);

 protected:
  template <class T>
  T* Own(const char* name) const {
    QList<QObject*> found;
    for (T* object : FWindow.findChildren<T*>(QString::fromLatin1(name))) found << object;
    return static_cast<T*>(FindOwn(FWindow, found, name));
  }

 private:
  QWidget& FWindow;
};

// A window the main window opened and owns (options, sort, groups, print, help), by its name;
// null when there is none.
template <class T>
T* Companion(QWidget& window, const char* name) {
  return window.findChild<T*>(QString::fromLatin1(name));
}

}  // namespace quillfer
