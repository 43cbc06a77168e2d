/*
 * Gives the dialog service its desktop form: messages become Qt message boxes that fit the screen,
 * and file questions become Qt file dialogs parented to the active window. TFittingMessageBox
 * bounds itself again after each show and layout pass, and once it outgrows the screen's free area
 * it moves its text label into a scroll area. TWidgetDialogService maps the service's message
 * types, buttons and results onto QMessageBox's and back. WidgetDialogs hands out one static
 * instance, and UseWidgetDialogs installs it as the default, counting any active modal widget as
 * an open dialog.
 */
#include "app/platform/gui/widget_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <algorithm>

#include "app/platform/dialog_service.h"

namespace quillfer {

namespace {

// A message box never taller than the screen's free area: a longer text scrolls in its place and
// the buttons stay in view. QMessageBox sizes itself to its whole text on every layout pass, so
// the bound is set again after each.
class TFittingMessageBox final : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  // Fit runs after the base class has handled the event, so it sees the size QMessageBox has just
  // given itself.
  bool event(QEvent* e) override {
    const bool handled = QMessageBox::event(e);
    if (e->type() == QEvent::Show || e->type() == QEvent::LayoutRequest) Fit();
    return handled;
  }

 private:
  void Fit() {
    // FFitting keeps a Fit from starting inside another while this one resizes and rearranges the
    // box.
    if (!screen() || FFitting) return;
    FFitting = true;
    // The window frame is known once the box is shown; until then a title bar's worth is kept.
    const int frame = isVisible() ? frameGeometry().height() - geometry().height() : 0;
    const QRect free = screen()->availableGeometry();
    // Example: free height 1040, frame 30, font height 16 gives max(30, 32) = 32, so the limit is
    // 1008.
    const int limit = free.height() - std::max(frame, fontMetrics().height() * 2);
    // The label is moved into a scroll area once only; later passes just apply the bound again.
    if (!FScroll && height() > limit) {
      auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
      auto* grid = qobject_cast<QGridLayout*>(layout());
      // If either part is not found, nothing is moved and the box keeps its natural size.
      if (label && grid) {
        // Room for the scroll bar beside the text as laid out.
        FWidth = width() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        FScroll = new QScrollArea(this);
        FScroll->setFrameShape(QFrame::NoFrame);
        FScroll->setWidgetResizable(true);
        FScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // replaceWidget returns the layout item that held the label; deleting it frees that item,
        // not the label, which the scroll area takes next.
        delete grid->replaceWidget(label, FScroll);
        // With the horizontal bar off, wrapping lets the label fit the scroll area's width.
        label->setWordWrap(true);
        FScroll->setWidget(label);
      }
    }
    if (FScroll) {
      // A scrolled box is always exactly the limit in height; its width is the recorded width, at
      // most the free area's.
      const QSize bounded(std::min(FWidth, free.width()), limit);
      // The size is set only when it differs, since each setFixedSize brings another layout pass.
      if (size() != bounded) setFixedSize(bounded);
      // The box is placed again inside the free area, its buttons within reach.
      if (isVisible() && !free.contains(frameGeometry())) {
        // Example: free area 1920 wide, box 600 wide puts the left edge at 660; a box wider than
        // the area starts at its left edge.
        const QSize outer = frameGeometry().size();
        move(free.left() + std::max(0, (free.width() - outer.width()) / 2),
             free.top() + std::max(0, (free.height() - outer.height()) / 2));
      }
    }
    FFitting = false;
  }

  // Null until the label has been moved; its presence alone decides whether later passes bound the
  // box.
  QScrollArea* FScroll = nullptr;
  // The box width at the move plus a scroll bar's width, kept so that later passes do not grow it.
  int FWidth = 0;
  bool FFitting = false;
};

class TWidgetDialogService final : public TDialogService {
 public:
  TModalResult MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) override {
    TFittingMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QApplication::applicationDisplayName());
    // Messages quote names and texts from files and from other peers: never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (type) {
      case TMsgDlgType::mtWarning:
        box.setIcon(QMessageBox::Warning);
        break;
      case TMsgDlgType::mtError:
        box.setIcon(QMessageBox::Critical);
        break;
      case TMsgDlgType::mtInformation:
        box.setIcon(QMessageBox::Information);
        break;
      case TMsgDlgType::mtConfirmation:
        box.setIcon(QMessageBox::Question);
        break;
    }
    QMessageBox::StandardButtons qt;
    if (buttons & mbYes) qt |= QMessageBox::Yes;
    if (buttons & mbNo) qt |= QMessageBox::No;
    if (buttons & mbOK) qt |= QMessageBox::Ok;
    if (buttons & mbCancel) qt |= QMessageBox::Cancel;
    // When no known button is asked for, a lone OK is shown so the box can still be closed.
    box.setStandardButtons(qt ? qt : QMessageBox::StandardButtons(QMessageBox::Ok));
    switch (box.exec()) {
      case QMessageBox::Yes:
        return TModalResult::mrYes;
      case QMessageBox::No:
        return TModalResult::mrNo;
      case QMessageBox::Ok:
        return TModalResult::mrOk;
      case QMessageBox::Cancel:
        return TModalResult::mrCancel;
      // Any other result of exec comes back as mrNone.
      default:
        return TModalResult::mrNone;
    }
  }

  void ShowException(const QString& message) override {
    TFittingMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QApplication::applicationDisplayName());
    box.setIcon(QMessageBox::Critical);
    box.setTextFormat(Qt::PlainText);
    box.setText(message);
    box.exec();
  }

  void ShowModal(QDialog& dialog) override { dialog.exec(); }
  QString GetOpenFileName(const QString& filter) override {
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), QString(), filter);
  }

  // -- options window
  QString GetExistingDirectory(const QString& title) override {
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title);
  }
  // filterIndex counts from 1, both in and out; out of range, the dialog's own first filter stays;
  // on cancel it is left unchanged.
  QString GetOpenFileNameIn(const QString& filter, const QString& folder,
                            int& filterIndex) override {
    QFileDialog dialog(QApplication::activeWindow(), QString(), folder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Example: "Tables (*.qtb);;All (*)" gives two filters, and filterIndex 2 preselects "All
    // (*)".
    const QStringList filters = filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    dialog.setNameFilters(filters);
    if (filterIndex >= 1 && filterIndex <= filters.size())
      dialog.selectNameFilter(filters[filterIndex - 1]);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    const int chosen = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
    // A chosen filter not in the list (index -1) leaves filterIndex as it was.
    if (chosen >= 0) filterIndex = chosen + 1;
    return dialog.selectedFiles().first();
  }

  QString GetSaveFileName(const QString& proposed, const QString& filter,
                          const QString& defaultSuffix) override {
    // proposed serves both as the starting place and, below, as the preselected file.
    QFileDialog dialog(QApplication::activeWindow(), QString(), proposed, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
  }
};

}  // namespace

// Built on the first call and kept until the program ends.
TDialogService& WidgetDialogs() {
  static TWidgetDialogService widgets;
  return widgets;
}

void UseWidgetDialogs() {
  SetDefaultDialogService(&WidgetDialogs(),
                          [] { return QApplication::activeModalWidget() != nullptr; });
}

}  // namespace quillfer
