// What a paired peer sends, made to harm the receiver: texts with markup, tables of millions of
// empty records, entries that belong to nothing, comments of one endless line. Each is shown
// as the text it is, refused or cut before it costs memory or time, and leaves on disk only
// the archive while the user is asked.
#include <gtest/gtest.h>

#include <QDataStream>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <algorithm>

#include "app/lan_merge.h"
#include "app/platform/field_binding.h"
#include "app/platform/table_file_format.h"
#include "lan_peers.h"

namespace quillfer {
namespace {

qint64 FolderBytes(const QString& path) {
  qint64 bytes = 0;
  for (const QFileInfo& f :
       QDir(path).entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
    bytes += f.isDir() ? FolderBytes(f.filePath()) : f.size();
  return bytes;
}

// The longest line a memo holds.
int LongestLine(const QPlainTextEdit& memo) {
  int longest = 0;
  for (QTextBlock b = memo.document()->begin(); b.isValid(); b = b.next())
    longest = std::max(longest, b.length() - 1);
  return longest;
}

class LanPeerDataTest : public LanPeersTest {
 protected:
  void SetUp() override {
    LanPeersTest::SetUp();
    QDir().mkpath(Path("forge"));
    // A picture far taller than a line: a label that read the markup would load it and grow.
    QImage picture(300, 300, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(Path("tall.png")));
    Markup = QStringLiteral("<img src=\"%1\"><span style=\"background:red\">M</span>")
                 .arg(Path("tall.png"));
  }

  // Starts one window on the receiver's records.
  void Start(TSeed seed = ReceiverSeed()) {
    WriteSeed(QDir(Path(".")), seed);
    Window = std::make_unique<TQuillfer1>();
    Window->LAN_ENDPOINT.DiscoveryPort = FreeLoopbackPort();
    Window->LAN_ENDPOINT.DiscoveryTimeoutMs = 200;
    Window->show();
    ASSERT_TRUE(WaitFor([&] { return !Window->FIRST_TIME_FLG; }));
  }

  // Zips the forged folder's files and hands them to the window as a paired peer's transfer.
  void Arrive(const QStringList& files, const QString& sender = "QuillferApp1:Ann 2") {
    ZipFiles(Path("forge"), files, Path("forge.zip"));
    HandArrival(*Window, Path("forge.zip"), sender, "m-ann");
  }
  // The same, answering its question with Yes; returns once every answer was taken.
  void Receive(const QStringList& files) {
    Dialogs.Answers = {TModalResult::mrYes};
    Arrive(files);
    ASSERT_TRUE(WaitFor([&] { return Dialogs.Answers.empty(); }));
    QTest::qWait(50);
  }

  // The label shows the peer's text as it stands: never read as markup, its picture never
  // loaded.
  void ExpectPlain(const QLabel& label) {
    EXPECT_EQ(label.textFormat(), Qt::PlainText) << label.text().toStdString();
    EXPECT_LT(label.sizeHint().height(), 100) << label.text().toStdString();
  }

  QString Markup;
};

// The status bar tells of a transfer that waits for the user; the sender's profile text holds
// markup.
TEST_F(LanPeerDataTest, TheWaitingSenderIsShownAsPlainTextInTheStatusBar) {
  Start();
  WriteTable(Path("forge/Transfer.cds"), Header::Fields(), {EquationRecord(1, "Sent", "x")});
  ClickEquation(*Window, "Zeta");
  TypeInto(Window->Edit3, "busy");
  Arrive({"Transfer.cds"}, "QuillferApp1:" + Markup);
  ASSERT_TRUE(WaitFor([&] { return Window->Label9->text().startsWith("Equations sent by"); }));
  EXPECT_TRUE(Window->Label9->text().contains(Markup)) << Window->Label9->text().toStdString();
  ExpectPlain(*Window->Label9);
  Dialogs.Answers = {TModalResult::mrNo};
  QTest::mouseClick(Window->SaveBtn, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return Dialogs.Answers.empty(); }));
  TakeDialogs();
}

// A paired peer whose profile text holds markup announces a transfer above the cap: the
// refusal in the status bar names it as plain text.
TEST_F(LanPeerDataTest, ARefusedSenderIsShownAsPlainTextInTheStatusBar) {
  Start();
  QTcpSocket pairing;
  ASSERT_TRUE(ConnectFrom(pairing, QHostAddress(QHostAddress::LocalHost),
                          Window->TethMangr1->StreamPort()));
  const TRawPairing mallory = PairRaw(pairing, "m-mallory", "QuillferApp1:" + Markup);
  ASSERT_FALSE(mallory.isEmpty());
  ASSERT_TRUE(WaitFor([&] { return Window->TethMangr1->IsPaired("m-mallory"); }));
  QTcpSocket s;
  ASSERT_TRUE(
      ConnectFrom(s, QHostAddress(QHostAddress::LocalHost), Window->TethMangr1->StreamPort()));
  TRawSealed sealed(s);
  EXPECT_NE(Announce(sealed, mallory, Window->TetheringAppProfile1->Identifier(),
                     Window->LAN_MAXBYTES + 1)
                .value("type"),
            "accepted");
  ASSERT_TRUE(WaitFor([&] { return Window->Label9->text().startsWith("A transfer from"); }));
  EXPECT_TRUE(Window->Label9->text().contains(Markup)) << Window->Label9->text().toStdString();
  ExpectPlain(*Window->Label9);
}

// The sender is told in its status bar that the receiver, whose profile text holds markup, has
// the equations.
TEST_F(LanPeerDataTest, TheReceiverIsShownAsPlainTextInTheSendersStatusBar) {
  // The user name takes 25 characters.
  const QString markup = "<h1>B</h1><br><br><br>B";
  TSeed receiver = ReceiverSeed();
  receiver.User = markup;
  ASSERT_NO_FATAL_FAILURE(StartPeers(SenderSeed(), receiver));
  // B's user is busy: its question waits, and A's status bar keeps what it says.
  ClickEquation(*WindowB, "Zeta");
  TypeInto(WindowB->Edit3, "busy");
  ASSERT_NO_FATAL_FAILURE(Tick({"Area"}));
  Dialogs.Answers = {TModalResult::mrYes};
  QTest::mouseClick(Window->ShareTab1->SendBtn, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return Window->Label9->text().contains("has the Equations"); }));
  EXPECT_TRUE(Window->Label9->text().contains(markup)) << Window->Label9->text().toStdString();
  ExpectPlain(*Window->Label9);
  TakeDialogs();
}

// Every text of a received equation holds markup; each label of the window that shows one
// shows it as plain text.
TEST_F(LanPeerDataTest, TheTextsOfAReceivedEquationAreShownAsPlainText) {
  Start();
  WriteTable(Path("forge/Transfer.cds"), Header::Fields(),
             {EquationRecord(1, "Marked", "x", 0,
                             {{Header::FileDesc, Markup},
                              {Header::EqtnComt, Markup},
                              {Header::GroupName, Markup.left(20)},
                              {Header::DateCreated, Markup.left(30)}})});
  Receive({"Transfer.cds"});
  TakeDialogs();
  ClickEquation(*Window, "Marked");
  QCoreApplication::processEvents();
  int shown = 0;
  for (const QLabel* label : Window->findChildren<QLabel*>()) {
    if (!label->text().contains("<img") && !label->text().contains("<span")) continue;
    ++shown;
    ExpectPlain(*label);
  }
  EXPECT_GE(shown, 2);  // the description in the tree, the date under the fields
}

// A table of millions of empty records zips to a few kilobytes: it is refused before it is
// unpacked (its size) or before one record is read (its record count), the user told who sent
// what, and the receiver's memory hardly moves.
TEST_F(LanPeerDataTest, ATableOfMillionsOfEmptyRecordsIsRefusedInLittleMemory) {
  Start();
  WriteTable(Path("forge/Transfer.cds"), Header::Fields(), {EquationRecord(1, "Sent", "x")});
  const struct {
    qint32 Rows;
    QString Why;  // after "was not added: its Transfer2.cds "
  } cases[] = {
      {2'000'000, "unpacks to %1 bytes, more than its equations need (at most 47696)."},
      {1'000, "holds 1000 records, more than a transfer of 1 equation(s) needs (at most 100)."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Rows);
    {
      QFile file(Path("forge/Transfer2.cds"));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      QDataStream out(&file);
      out.setVersion(QDataStream::Qt_6_0);
      const QVector<TFieldDef> fields = Variables::Fields();
      out << TableFileMagic << TableFileVersion << static_cast<qint32>(fields.size());
      for (const TFieldDef& f : fields)
        out << f.Name << static_cast<qint32>(f.DataType) << static_cast<qint32>(f.Size)
            << static_cast<qint32>(f.Precision);
      out << qint32(1) << c.Rows;
      const QByteArray absent(static_cast<qsizetype>(fields.size()) * 1000, '\0');
      for (qint32 r = 0; r < c.Rows / 1000; ++r)
        out.writeRawData(absent.constData(), absent.size());
      ASSERT_EQ(out.status(), QDataStream::Ok);
    }
    const qint64 peakBefore = PeakMemoryBytes();
    Receive({"Transfer.cds", "Transfer2.cds"});
    EXPECT_LT(PeakMemoryBytes() - peakBefore, 64 * 1024 * 1024);
    const auto shown = TakeDialogs();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].Text,
              "The data sent by QuillferApp1:Ann 2 was not added: its Transfer2.cds " +
                  (c.Why.contains("%1") ? c.Why.arg(QFileInfo(Path("forge/Transfer2.cds")).size())
                                        : c.Why));
    EXPECT_FALSE(Names(ReadTable(Path(Header::File))).contains("Sent"));
    EXPECT_EQ(FolderBytes(Path("RecdFiles")), 0);
  }
}

// An entry that belongs to no equation is never unpacked, and while the notices after the
// merge wait for the user the arrival holds no more than its archive.
TEST_F(LanPeerDataTest, WhileItsNoticesWaitAnArrivalHoldsItsArchiveOnly) {
  Start();
  WriteTable(Path("forge/Transfer.cds"), Header::Fields(), {EquationRecord(1, "Good", "x")});
  {
    QFile stray(Path("forge/Stray.cds"));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    const QByteArray zeros(1024 * 1024, '\0');
    for (int i = 0; i < 20; ++i) stray.write(zeros);
  }
  ZipFiles(Path("forge"), {"Transfer.cds", "Stray.cds"}, Path("forge.zip"));
  const qint64 archive = QFileInfo(Path("forge.zip")).size();
  std::vector<qint64> held;  // what the received folder held while each message was open
  Dialogs.WhileShown = [&](const QString&) { held.push_back(FolderBytes(Path("RecdFiles"))); };
  Dialogs.Answers = {TModalResult::mrYes};
  HandArrival(*Window, Path("forge.zip"), "QuillferApp1:Ann 2", "m-ann");
  ASSERT_TRUE(WaitFor([&] { return Dialogs.Answers.empty(); }));
  QTest::qWait(50);
  Dialogs.WhileShown = nullptr;
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].Text,
            "These were not added: \"Stray.cds\" (it belongs to no equation that was sent).");
  ASSERT_EQ(held.size(), 2u);
  for (const qint64 bytes : held) EXPECT_LE(bytes, archive + 4096);
  EXPECT_TRUE(Names(ReadTable(Path(Header::File))).contains("Good"));
}

// A comment of one line of 200,000 characters arrives cut, and the memos show what is kept in
// lines short enough to lay out at once.
TEST_F(LanPeerDataTest, AReceivedCommentOfOneEndlessLineIsCutAndShownInShortLines) {
  Start();
  QString endless(200'000, Qt::Uninitialized);
  for (qsizetype i = 0; i < endless.size(); ++i)
    endless[i] = QChar(static_cast<char16_t>(u'a' + i % 26));
  WriteTable(Path("forge/Transfer.cds"), Header::Fields(),
             {EquationRecord(1, "Long", "x", 0, {{Header::EqtnComt, endless}})});
  Receive({"Transfer.cds"});
  TakeDialogs();
  const QString stored = Find(ReadTable(Path(Header::File)), Header::FileName, "Long")
                             .value(Header::EqtnComt)
                             .toString();
  EXPECT_EQ(stored, endless.left(TLanMerge::kCommentLength));
  ClickEquation(*Window, "Long");
  EXPECT_LE(LongestLine(*Window->Memo1), kMemoLineLength);
  EXPECT_EQ(Window->Memo1->toPlainText().remove(u'\n'), stored);
}

// A record file of this peer's own that holds such a comment: the window starts and shows it
// in short lines, the tree the start of it, and looking at it changes nothing in the file.
TEST_F(LanPeerDataTest, AnEndlessCommentInTheRecordsIsShownInShortLinesAndKeptAsItIs) {
  QString endless(200'000, Qt::Uninitialized);
  for (qsizetype i = 0; i < endless.size(); ++i)
    endless[i] = QChar(static_cast<char16_t>(u'a' + i % 26));
  TSeed seed = ReceiverSeed();
  seed.Headers[2][Header::EqtnComt] = endless;  // Zeta
  Start(seed);
  ClickEquation(*Window, "Zeta");
  EXPECT_LE(LongestLine(*Window->Memo1), kMemoLineLength);
  for (int i = 0; i < Window->TreeView1->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = Window->TreeView1->topLevelItem(i);
    auto* parts = qobject_cast<TEquationItemWidget*>(Window->TreeView1->itemWidget(item, 0));
    if (parts && parts->CommentMemo) {
      EXPECT_LE(parts->CommentMemo->toPlainText().size(), 4100);
      EXPECT_LE(LongestLine(*parts->CommentMemo), kMemoLineLength);
    }
  }
  // The memo is entered and left without a change.
  QTest::mouseClick(Window->Memo1->viewport(), Qt::LeftButton);
  ClickEquation(*Window, "Area");
  QTest::mouseClick(Window->SaveBtn, Qt::LeftButton);
  TakeDialogs();
  EXPECT_EQ(Find(ReadTable(Path(Header::File)), Header::FileName, "Zeta").value(Header::EqtnComt),
            endless);
}

}  // namespace
}  // namespace quillfer
