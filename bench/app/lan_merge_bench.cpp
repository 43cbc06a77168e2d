// The merge of a LAN transfer of 100, 1,000 and 2,000 small equations into a receiver that holds
// 20 of its own: from the moment the stream is handed to the receiving window until the user's
// Yes has been answered and the merge shown (the archive kept, extracted, checked, merged in one
// commit, the lists and the tree made anew). Each equation has two variables and a link to the
// one before it, every tenth a data table of ten rows; 20 arrive under names the receiver has.
// Reports the equations merged per second, the memory the process holds
// after the merge (rss_MB) and at most (peak_MB).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTemporaryDir>
#include <memory>

#include "app/core/equations/record_layouts.h"
#include "app/core/sharing/transfer_tables.h"
#include "app/gui/main_window/main_window.h"
#include "app/platform/dialog_service.h"
#include "app/platform/exception_display.h"
#include "app/platform/gui/tethering.h"
#include "app/platform/table_file_format.h"
#include "app/platform/zip_archive.h"
#include "bench/app/bench_support.h"
#include "drivers/lan_driver.h"
#include "drivers/window_shell_driver.h"
#include "tests/app/record_builders.h"

namespace {

using namespace quillfer;
using namespace quillfer::records;
using quillfer::bench::ReportMemory;

constexpr int kOwnEquations = 20;

// Questions answered Yes; any other message is a failure.
class TYesDialogs : public bench::TFailingDialogs {
 public:
  TModalResult MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) override {
    if (buttons & mbYes) return TModalResult::mrYes;
    return TFailingDialogs::MessageDlg(text, type, buttons);
  }
};

QString Name(int i) { return QStringLiteral("Eq%1").arg(i, 4, 10, QLatin1Char('0')); }

// The archive a sender of n equations sends.
void WriteTransfer(const QString& folder, int n) {
  QList<QVariantMap> headers, variables, links;
  QStringList entries{transfer::Headers, transfer::Variables, transfer::Links};
  for (int i = 1; i <= n; ++i) {
    headers << EquationRecord(i, Name(i), "a*b+c", 0, {{Header::FileDesc, "a small equation"}});
    variables << VariableRecord(i, Name(i), "a", i) << VariableRecord(i, Name(i), "b", 2);
    if (i > 1)
      links << QVariantMap{{transfer::PrimaryName, Name(i)},
                           {transfer::SecondaryName, Name(i - 1)},
                           {Links::ComFieldNam, "a"},
                           {Links::TreeLevel, 1}};
    if (i % 10 == 0) {
      QList<QVariantMap> rows;
      for (int r = 0; r < 10; ++r)
        rows << QVariantMap{{"a", r}, {"b", 2}, {DataTable::Result, 2 * r}};
      WriteTable(folder + "/" + Name(i) + ".cds", DataTable::Fields({"a", "b"}), rows);
      entries << Name(i) + ".cds";
    }
  }
  WriteTable(folder + "/" + transfer::Headers, Header::Fields(), headers);
  WriteTable(folder + "/" + transfer::Variables, Variables::Fields(), variables);
  WriteTable(folder + "/" + transfer::Links, transfer::LinkFields(), links);
  TZipWriter zip(folder + "/Transfer.zip");
  for (const QString& e : entries) zip.Add(folder + "/" + e, e);
  zip.Close();
}

// A receiver started in a folder of its own with kOwnEquations equations, some named as the
// arriving ones.
class TReceiver {
 public:
  TReceiver() {
    FPrevious = QDir::currentPath();
    QDir::setCurrent(FFolder.path());
    SetDialogService(&Dialogs);
    QList<QVariantMap> headers, variables;
    for (int i = 1; i <= kOwnEquations; ++i) {
      headers << EquationRecord(i, Name(i * 5), "x");
      variables << VariableRecord(i, Name(i * 5), "x", i);
    }
    WriteTable(Header::File, Header::Fields(), headers);
    WriteTable(Variables::File, Variables::Fields(), variables);
    Window = std::make_unique<TQuillfer1>(Work);
    Window->resize(1400, 900);
    Window->show();
    for (int i = 0; i < 50 && !Shell(*Window).Painted(); ++i) QApplication::processEvents();
    QApplication::processEvents();
  }
  ~TReceiver() {
    Window.reset();
    SetDialogService(nullptr);
    QDir::setCurrent(FPrevious);
  }

  // Hands the archive to the window as the network does, and runs the events until the merge
  // has been shown.
  void Receive(const QString& zip) {
    QFile archive(zip);
    if (!archive.open(QIODevice::ReadOnly)) return;
    TRemoteResource r;
    r.Hint = "FileQuillfer^|^QuillferApp1:Bob 1";
    r.Stream = &archive;
    r.Size = archive.size();
    r.SenderAddress = QHostAddress(QHostAddress::LocalHost);
    r.SenderManagerIdentifier = "m-ann";
    r.SenderProfileText = "QuillferApp1:Ann 2";
    RunHandler([&] { Lan(*Window).TetheringAppProfile1ResourceReceived(r); });
    for (int i = 0;
         i < 1000 && QDir(Work.RVCD_FPATH).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() > 0;
         ++i)
      QApplication::processEvents(QEventLoop::AllEvents, 10);
  }

  TYesDialogs Dialogs;
  TWorkspace Work;  // outlives the window, as the program's does
  std::unique_ptr<TQuillfer1> Window;

 private:
  QTemporaryDir FFolder;
  QString FPrevious;
};

void BM_LanMerge(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  QTemporaryDir sender;
  WriteTransfer(sender.path(), n);
  const QString zip = sender.filePath("Transfer.zip");
  for (auto _ : state) {
    state.PauseTiming();
    auto receiver = std::make_unique<TReceiver>();
    state.ResumeTiming();
    receiver->Receive(zip);
    state.PauseTiming();
    const int merged = receiver->Work.Header().RecordCount() - kOwnEquations;
    if (bench::Failed(state, receiver->Dialogs.Failure) ||
        bench::Failed(state, merged != n, "equations lost"))
      break;
    ReportMemory(state);
    receiver.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_LanMerge)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(2000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// A transfer padded up to the receiver's unpack cap: one equation and a variables table of empty
// records that unpacks to 64 MB or 1,000 MB (8 fields a record, each one absent byte) from an
// archive of a few hundred kilobytes or megabytes. It is refused from its declared record count;
// reports the time to the refusal and the memory held at most (peak_MB).
void BM_LanPaddedTransfer(benchmark::State& state) {
  const qint64 megabytes = state.range(0);
  QTemporaryDir sender;
  WriteTable(sender.filePath(transfer::Headers), Header::Fields(),
             {EquationRecord(1, QStringLiteral("Sent"), QStringLiteral("x"))});
  {
    QFile file(sender.filePath(transfer::Variables));
    if (!file.open(QIODevice::WriteOnly)) return;
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_6_0);
    const QVector<TFieldDef> fields = Variables::Fields();
    const QByteArray absent(static_cast<qsizetype>(fields.size()) * 1024, '\0');
    const qint32 rows = static_cast<qint32>(megabytes * 1024 * 1024 / absent.size() * 1024);
    out << TableFileMagic << TableFileVersion << static_cast<qint32>(fields.size());
    for (const TFieldDef& f : fields)
      out << f.Name << static_cast<qint32>(f.DataType) << static_cast<qint32>(f.Size)
          << static_cast<qint32>(f.Precision);
    out << qint32(1) << rows;
    for (qint32 r = 0; r < rows / 1024; ++r) out.writeRawData(absent.constData(), absent.size());
  }
  const QString zip = sender.filePath("Transfer.zip");
  {
    TZipWriter writer(zip);
    for (const QString& e : {QString(transfer::Headers), QString(transfer::Variables)})
      writer.Add(sender.filePath(e), e);
    writer.Close();
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto receiver = std::make_unique<TReceiver>();
    state.ResumeTiming();
    receiver->Receive(zip);
    state.PauseTiming();
    if (bench::Failed(state, !receiver->Dialogs.Failure.contains(QStringLiteral("was not added")),
                      "the padded transfer was not refused"))
      break;
    ReportMemory(state);
    receiver.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LanPaddedTransfer)->Arg(64)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
