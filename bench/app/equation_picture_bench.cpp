// Pictures and Save. A 6000 x 4000 photo once went into EqtnHdr.cds whole and every Save encoded
// it again (13 to 19 s a Save). Now a chosen photo is read at its small size and encoded once,
// and a Save writes the small pictures of every equation as they are stored. Measured: choosing
// a 6000 x 4000 photo, and one Save among 10, 100 and 1,000 equations that each have a photo
// (header_MB is the size of the equation file each Save writes). Most of a Save among many
// equations is the refill of the equation tree, pictures or not.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

#include "app/core/equations/record_layouts.h"
#include "app/gui/equations_tab/picture_loading.h"
#include "app/gui/main_window/main_window.h"
#include "app/platform/dialog_service.h"
#include "bench/app/bench_support.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/window_inside.h"
#include "drivers/window_shell_driver.h"

namespace {

using namespace quillfer;

// A photo-like picture: a gradient with a pattern, which no encoder makes trivially small.
QImage Photo(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient gradient(0, 0, width, height);
  gradient.setColorAt(0, Qt::darkBlue);
  gradient.setColorAt(1, Qt::yellow);
  painter.fillRect(image.rect(), gradient);
  for (int x = 0; x < width; x += width / 40 + 1)
    painter.drawEllipse(QPoint(x, (x * 7) % height), width / 30 + 1, height / 30 + 1);
  return image;
}

void BM_ChooseLargePhoto(benchmark::State& state) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("photo.jpg"));
  Photo(6000, 4000).save(path, "JPG", 90);
  qint64 stored = 0;
  for (auto _ : state) {
    const QByteArray bytes = StoredPictureBytes(ReadPicture(path));
    stored = bytes.size();
    if (bench::Failed(state, stored == 0, "no picture was read")) break;
  }
  state.counters["stored_KB"] = static_cast<double>(stored) / 1024.0;
}
BENCHMARK(BM_ChooseLargePhoto)->Unit(benchmark::kMillisecond);

void BM_SaveAmongPictures(benchmark::State& state) {
  const int equations = static_cast<int>(state.range(0));
  QTemporaryDir folder;
  const QString previous = QDir::currentPath();
  QDir::setCurrent(folder.path());
  bench::TFailingDialogs dialogs;
  SetDialogService(&dialogs);
  const QByteArray picture = StoredPictureBytes(Photo(StoredPictureSide, 170));
  QList<QVariantMap> headers, variables;
  for (int i = 1; i <= equations; ++i) {
    const QString name = QStringLiteral("E%1").arg(i, 4, 10, QLatin1Char('0'));
    headers << QVariantMap{{records::Header::ID, i},
                           {records::Header::FileName, name},
                           {records::Header::Equation, QStringLiteral("x")},
                           {records::Header::EqtnIcon, picture}};
    variables << QVariantMap{{records::Variables::FileName, name},
                             {records::Variables::LinkID, i},
                             {records::Variables::VarName, QStringLiteral("x")},
                             {records::Variables::VarValue, 1}};
  }
  WriteTable(QString(records::Header::File), records::Header::Fields(), headers);
  WriteTable(QString(records::Variables::File), records::Variables::Fields(), variables);
  {
    TWorkspace work;
    auto window = std::make_unique<TQuillfer1>(work);
    window->show();
    for (int i = 0; i < 50 && !Shell(*window).Painted(); ++i) QApplication::processEvents();
    Inside(*window).FormPaint();
    auto* const saveBtn = EquationsTab(*window).SaveBtn();
    TVariableRows& rows = Inside(*window).Document()->Variables();
    int edits = 0;
    for (auto _ : state) {
      // A Save with nothing changed has nothing to write: each one saves a new value.
      state.PauseTiming();
      rows.setData(rows.index(0, TVariableRows::ValueColumn), QString::number(++edits));
      state.ResumeTiming();
      saveBtn->click();
      QApplication::processEvents();
      if (bench::Failed(state, dialogs.Failure) ||
          bench::Failed(state, Inside(*window).Document()->Modified(), "the change was not saved"))
        break;
    }
  }
  state.counters["header_MB"] =
      static_cast<double>(QFileInfo(QString(records::Header::File)).size()) / (1024.0 * 1024.0);
  SetDialogService(nullptr);
  QDir::setCurrent(previous);
}
BENCHMARK(BM_SaveAmongPictures)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
