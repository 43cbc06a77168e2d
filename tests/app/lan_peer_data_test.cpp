// What a paired peer sends, made to harm the receiver: texts with markup, tables of millions of
// empty records, entries that belong to nothing, comments of one endless line. Each is shown
// as the text it is, refused or cut before it costs memory or time, and leaves on disk only
// the archive while the user is asked.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QChartView>
#include <QDataStream>
#include <QDateTime>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QtEndian>
#include <algorithm>

#include "app/core/equations/equation_picture.h"
#include "app/core/sharing/lan_merge.h"
#include "app/core/sharing/transfer_tables.h"
#include "app/platform/gui/field_binding.h"
#include "app/platform/table_file_format.h"
#include "appended_changes_support.h"
#include "drivers/equations_tab_driver.h"
#include "drivers/graphs_tab_driver.h"
#include "drivers/lan_driver.h"
#include "drivers/share_page_driver.h"
#include "drivers/window_shell_driver.h"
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

// A PNG of one bit a pixel, all white: a few kilobytes for millions of pixels.
QByteArray BlankPng(int side) {
  QImage picture(side, side, QImage::Format_Mono);
  picture.fill(1);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return bytes;
}

// The same PNG declaring another size in its header (its pixels no longer match): what a
// reader learns of a picture before decoding it.
QByteArray PngDeclaring(QByteArray png, quint32 width, quint32 height) {
  // The header chunk follows the 8-byte signature: length, "IHDR", width, height, ..., CRC.
  qToBigEndian(width, png.data() + 16);
  qToBigEndian(height, png.data() + 20);
  quint32 crc = 0xFFFFFFFFu;
  for (int i = 12; i < 29; ++i) {
    crc ^= static_cast<quint8>(png[i]);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  qToBigEndian(~crc, png.data() + 29);
  return png;
}

QSize DeclaredSize(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  return QImageReader(&buffer).size();
}

QPixmap TreePicture(TQuillfer1& w, const QString& name) {
  for (int i = 0; i < EquationsTab(w).TreeView1()->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = EquationsTab(w).TreeView1()->topLevelItem(i);
    if (tree_item::Name(item) != name) continue;
    if (auto* parts =
            qobject_cast<TEquationItemWidget*>(EquationsTab(w).TreeView1()->itemWidget(item, 0)))
      return parts->Picture->pixmap();
  }
  ADD_FAILURE() << "no equation " << name.toStdString() << " in the tree";
  return QPixmap();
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
    MakeWindow();
    Lan(*Window).LanSettings().Endpoint.DiscoveryPort = FreeLoopbackPort();
    Lan(*Window).LanSettings().Endpoint.DiscoveryTimeoutMs = 200;
    Window->show();
    ASSERT_TRUE(WaitFor([&] { return Shell(*Window).Painted(); }));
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
  TypeInto(EquationsTab(*Window).Edit3(), "busy");
  Arrive({"Transfer.cds"}, "QuillferApp1:" + Markup);
  ASSERT_TRUE(
      WaitFor([&] { return Shell(*Window).Label9()->text().startsWith("Equations sent by"); }));
  EXPECT_TRUE(Shell(*Window).Label9()->text().contains(Markup))
      << Shell(*Window).Label9()->text().toStdString();
  ExpectPlain(*Shell(*Window).Label9());
  Dialogs.Answers = {TModalResult::mrNo};
  QTest::mouseClick(EquationsTab(*Window).SaveBtn(), Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return Dialogs.Answers.empty(); }));
  TakeDialogs();
}

// A paired peer whose profile text holds markup announces a transfer above the cap: the
// refusal in the status bar names it as plain text.
TEST_F(LanPeerDataTest, ARefusedSenderIsShownAsPlainTextInTheStatusBar) {
  Start();
  QTcpSocket pairing;
  ASSERT_TRUE(ConnectFrom(pairing, QHostAddress(QHostAddress::LocalHost),
                          Lan(*Window).TethMangr1()->StreamPort()));
  const TRawPairing mallory = PairRaw(pairing, "m-mallory", "QuillferApp1:" + Markup);
  ASSERT_FALSE(mallory.isEmpty());
  ASSERT_TRUE(WaitFor([&] { return Lan(*Window).TethMangr1()->IsPaired("m-mallory"); }));
  QTcpSocket s;
  ASSERT_TRUE(ConnectFrom(s, QHostAddress(QHostAddress::LocalHost),
                          Lan(*Window).TethMangr1()->StreamPort()));
  TRawSealed sealed(s);
  EXPECT_NE(Announce(sealed, mallory, Lan(*Window).TetheringAppProfile1()->Identifier(),
                     Lan(*Window).LanSettings().MaxBytes + 1)
                .value("type"),
            "accepted");
  ASSERT_TRUE(
      WaitFor([&] { return Shell(*Window).Label9()->text().startsWith("A transfer from"); }));
  EXPECT_TRUE(Shell(*Window).Label9()->text().contains(Markup))
      << Shell(*Window).Label9()->text().toStdString();
  ExpectPlain(*Shell(*Window).Label9());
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
  TypeInto(EquationsTab(*WindowB).Edit3(), "busy");
  ASSERT_NO_FATAL_FAILURE(Tick({"Area"}));
  Dialogs.Answers = {TModalResult::mrYes};
  QTest::mouseClick(SharePage(*Window)->SendBtn, Qt::LeftButton);
  ASSERT_TRUE(
      WaitFor([&] { return Shell(*Window).Label9()->text().contains("has the Equations"); }));
  EXPECT_TRUE(Shell(*Window).Label9()->text().contains(markup))
      << Shell(*Window).Label9()->text().toStdString();
  ExpectPlain(*Shell(*Window).Label9());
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
  EXPECT_LE(LongestLine(*EquationsTab(*Window).Memo1()), kMemoLineLength);
  EXPECT_EQ(EquationsTab(*Window).Memo1()->toPlainText().remove(u'\n'), stored);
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
  EXPECT_LE(LongestLine(*EquationsTab(*Window).Memo1()), kMemoLineLength);
  for (int i = 0; i < EquationsTab(*Window).TreeView1()->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = EquationsTab(*Window).TreeView1()->topLevelItem(i);
    auto* parts =
        qobject_cast<TEquationItemWidget*>(EquationsTab(*Window).TreeView1()->itemWidget(item, 0));
    if (parts && parts->CommentMemo) {
      EXPECT_LE(parts->CommentMemo->toPlainText().size(), 4100);
      EXPECT_LE(LongestLine(*parts->CommentMemo), kMemoLineLength);
    }
  }
  // The memo is entered and left without a change.
  QTest::mouseClick(EquationsTab(*Window).Memo1()->viewport(), Qt::LeftButton);
  ClickEquation(*Window, "Area");
  QTest::mouseClick(EquationsTab(*Window).SaveBtn(), Qt::LeftButton);
  TakeDialogs();
  EXPECT_EQ(Find(ReadTable(Path(Header::File)), Header::FileName, "Zeta").value(Header::EqtnComt),
            endless);
}

// Pictures of 5,700 x 5,700 pixels in a few kilobytes of PNG each (each 128 MB once decoded):
// they are stored small, as a picked picture is, and the tree and the equation show them small;
// a picture that declares more than can be decoded is not stored at all. Memory hardly moves.
TEST_F(LanPeerDataTest, ReceivedPicturesAreStoredSmallAndOnesTooLargeToDecodeAreDropped) {
  Start();
  const QByteArray bomb = BlankPng(5700);
  ASSERT_LT(bomb.size(), 64 * 1024);
  const QByteArray absurd = PngDeclaring(BlankPng(16), 20000, 20000);
  ASSERT_EQ(DeclaredSize(absurd), QSize(20000, 20000));
  WriteTable(Path("forge/Transfer.cds"), Header::Fields(),
             {EquationRecord(1, "Bomb1", "x", 0, {{Header::EqtnIcon, bomb}}),
              EquationRecord(2, "Bomb2", "x", 0, {{Header::EqtnIcon, bomb}}),
              EquationRecord(3, "Absurd", "x", 0, {{Header::EqtnIcon, absurd}}),
              EquationRecord(4, "NoPicture", "x", 0, {{Header::EqtnIcon, QByteArray("junk")}})});
  const qint64 peakBefore = PeakMemoryBytes();
  Receive({"Transfer.cds"});
  TakeDialogs();
  const QList<QVariantMap> stored = ReadTable(Path(Header::File));
  for (const QString name : {"Bomb1", "Bomb2"}) {
    SCOPED_TRACE(name.toStdString());
    const QByteArray icon =
        Find(stored, Header::FileName, name).value(Header::EqtnIcon).toByteArray();
    EXPECT_EQ(DeclaredSize(icon), QSize(StoredPictureSide, StoredPictureSide));
    EXPECT_LE(TreePicture(*Window, name).width(), 48);
  }
  EXPECT_TRUE(
      Find(stored, Header::FileName, "Absurd").value(Header::EqtnIcon).toByteArray().isEmpty());
  EXPECT_TRUE(
      Find(stored, Header::FileName, "NoPicture").value(Header::EqtnIcon).toByteArray().isEmpty());
  ClickEquation(*Window, "Bomb1");
  EXPECT_EQ(EquationsTab(*Window).Image1()->pixmap().size(),
            QSize(StoredPictureSide, StoredPictureSide));
  EXPECT_LT(PeakMemoryBytes() - peakBefore, 64 * 1024 * 1024);
}

// A huge picture already in the records (stored before received pictures were made small):
// the window starts, the tree and the equation show it small, in little memory.
TEST_F(LanPeerDataTest, AHugeStoredPictureIsShownSmallInLittleMemory) {
  TSeed seed = ReceiverSeed();
  seed.Headers[2][Header::EqtnIcon] = BlankPng(5700);  // Zeta
  const qint64 peakBefore = PeakMemoryBytes();
  Start(seed);
  EXPECT_LE(TreePicture(*Window, "Zeta").width(), 48);
  ClickEquation(*Window, "Zeta");
  EXPECT_EQ(EquationsTab(*Window).Image1()->pixmap().size(),
            QSize(StoredPictureSide, StoredPictureSide));
  EXPECT_LT(PeakMemoryBytes() - peakBefore, 64 * 1024 * 1024);
}

// Received variable names are stored as every peer text is shown: without line breaks or
// direction overrides, and cut to their field; two that are one name once cut are not both
// stored, and the user is told. A group that is no group here is not taken.
TEST_F(LanPeerDataTest, ReceivedVariableAndGroupNamesAreCleanedAndCutNamesKeptOnce) {
  Start();
  WriteTable(Path("forge/Transfer.cds"), Header::Fields(),
             {EquationRecord(1, "Names", "x", 0, {{Header::GroupName, "<i>grp</i>"}}),
              EquationRecord(2, "Grouped", "y", 0, {{Header::GroupName, "Physics"}})});
  const QString override = QString(QChar(0x202E));
  WriteTable(Path("forge/Transfer2.cds"), Variables::Fields(),
             {VariableRecord(1, "Names", "abcdefghijklmnopqrst1", 1),
              VariableRecord(1, "Names", "abcdefghijklmnopqrst2", 2),
              VariableRecord(1, "Names", "q" + override + "\r\nevil", 3),
              VariableRecord(1, "Names", override, 4), VariableRecord(2, "Grouped", "y", 5)});
  Receive({"Transfer.cds", "Transfer2.cds"});
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].Text,
            "2 received variable(s) were not added: each name, without the characters that "
            "cannot be shown and cut to 20 characters, is empty or repeats another of its "
            "equation.");
  QStringList names;
  QList<double> values;
  for (const QVariantMap& v : ReadTable(Path(Variables::File)))
    if (v.value(Variables::FileName) == "Names") {
      names << v.value(Variables::VarName).toString();
      values << v.value(Variables::VarValue).toDouble();
    }
  EXPECT_EQ(names, QStringList({"abcdefghijklmnopqrst", "q  evil"}));
  EXPECT_EQ(values, QList<double>({1, 3}));
  const QList<QVariantMap> headers = ReadTable(Path(Header::File));
  EXPECT_EQ(Find(headers, Header::FileName, "Names").value(Header::GroupName).toString(), "");
  EXPECT_EQ(Find(headers, Header::FileName, "Grouped").value(Header::GroupName).toString(),
            "Physics");
  ClickEquation(*Window, "Names");
  EXPECT_EQ(EquationsTab(*Window).CMBGROUP()->findText("<i>grp</i>"), -1);
}

// A picture value larger than any received value may be refuses the transfer with a message that
// names the file as it was sent, never the copy unpacked here; the sender is told the same.
TEST_F(LanPeerDataTest, ARefusalNamesTheFileSentNotTheCopyUnpackedHere) {
  Start();
  WriteTable(
      Path("forge/Transfer.cds"), Header::Fields(),
      {EquationRecord(1, "Huge", "x", 0,
                      {{Header::EqtnIcon, QByteArray(TLanMerge::kMaxValueBytes + 1, 'p')}})});
  Receive({"Transfer.cds"});
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 2u);  // the question, then why nothing was added
  const QString told = shown[1].Text;
  EXPECT_FALSE(shown[1].IsException);
  EXPECT_TRUE(told.startsWith("The data sent by QuillferApp1:Ann 2 was not added: "))
      << told.toStdString();
  EXPECT_TRUE(told.contains("\"Transfer.cds\"")) << told.toStdString();
  for (const char* internal : {"Extracted", ".entry", "/"})
    EXPECT_FALSE(told.contains(internal)) << told.toStdString();
  EXPECT_EQ(Find(ReadTable(Path(Header::File)), Header::FileName, "Huge"), QVariantMap());
}

// Every received text is stored cleaned as names are: a right-to-left override that would show
// "gnp.exe" as "exe.png", direction marks, isolates and control characters go from the
// description, equation, comment (its line breaks kept), date, variable descriptions and the
// link's variable, and the tree shows the description as it was written.
TEST_F(LanPeerDataTest, EveryReceivedTextIsStoredWithoutHiddenOrReversingCharacters) {
  Start();
  const QString rlo(QChar(0x202E)), rlm(QChar(0x200F)), lri(QChar(0x2066)), esc(QChar(0x1B));
  WriteTable(Path("forge/Transfer.cds"), Header::Fields(),
             {EquationRecord(1, "Pic", "x" + rlm + "+1", 0,
                             {{Header::FileDesc, rlo + "gnp.exe"},
                              {Header::EqtnComt, "a" + rlo + "b" + esc + "\r\nsecond" + lri},
                              {Header::DateCreated, lri + "2026" + rlm}}),
              EquationRecord(2, "Feeds", "y", 0)});
  QVariantMap variable = VariableRecord(1, "Pic", "x", 1);
  variable[Variables::VarDesc] = "len" + esc + "[31m" + rlo + "gth";
  WriteTable(Path("forge/Transfer2.cds"), Variables::Fields(),
             {variable, VariableRecord(2, "Feeds", "y", 2)});
  WriteTable(Path("forge/Transfer3.cds"), transfer::LinkFields(),
             {{{transfer::PrimaryName, "Pic"},
               {transfer::SecondaryName, "Feeds"},
               {Links::ComFieldNam, "x" + rlm},
               {Links::TreeLevel, 1}}});
  Receive({"Transfer.cds", "Transfer2.cds", "Transfer3.cds"});
  TakeDialogs();
  const QVariantMap pic = Find(ReadTable(Path(Header::File)), Header::FileName, "Pic");
  EXPECT_EQ(pic.value(Header::FileDesc).toString(), "gnp.exe");
  EXPECT_EQ(pic.value(Header::Equation).toString(), "x+1");
  EXPECT_EQ(pic.value(Header::EqtnComt).toString(), "ab \nsecond");
  EXPECT_EQ(pic.value(Header::DateCreated).toString(), "2026");
  const QVariantMap x = Find(ReadTable(Path(Variables::File)), Variables::FileName, "Pic");
  EXPECT_EQ(x.value(Variables::VarDesc).toString(), "len [31mgth");
  const QList<QVariantMap> links = ReadTable(Path(Links::File));
  ASSERT_EQ(links.size(), 1);
  EXPECT_EQ(links[0].value(Links::ComFieldNam).toString(), "x");
  bool shown = false;
  for (const auto* item : EquationsTab(*Window).TreeView1()->findChildren<TEquationItemWidget*>())
    if (item->NameLabel->text() == "Pic") {
      shown = true;
      EXPECT_EQ(item->DescriptionLabel->text(), "gnp.exe");
    }
  EXPECT_TRUE(shown);
}

// A data table of 2,000,001 empty rows zips to a few kilobytes. The data tables of one transfer
// may hold 2,000,000 rows in all (the program is measured with tables of a million): the
// equation it belongs to is refused with the reason, the others are added.
TEST_F(LanPeerDataTest, DataTablesOfMoreRowsThanAnyTransferNeedsAreRefused) {
  Start();
  ASSERT_EQ(TLanMerge::kMaxDataRows, 2'000'000);
  WriteTable(Path("forge/Transfer.cds"), Header::Fields(),
             {EquationRecord(1, "Big", "x*y"), EquationRecord(2, "Small", "x*y")});
  WriteTable(Path("forge/Small.cds"), DataTable::Fields({"x", "y"}),
             {{{"x", 1.5}, {"y", 2.5}, {DataTable::Result, 3.75}}});
  {
    QFile file(Path("forge/Big.cds"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_6_0);
    const QVector<TFieldDef> fields = DataTable::Fields({"x", "y"});
    out << TableFileMagic << TableFileVersion << static_cast<qint32>(fields.size());
    for (const TFieldDef& f : fields)
      out << f.Name << static_cast<qint32>(f.DataType) << static_cast<qint32>(f.Size)
          << static_cast<qint32>(f.Precision);
    constexpr qint32 kRows = 2'000'001;
    out << qint32(1) << kRows;
    const QByteArray absent(static_cast<qsizetype>(fields.size()) * kRows, '\0');
    out.writeRawData(absent.constData(), absent.size());
    ASSERT_EQ(out.status(), QDataStream::Ok);
  }
  Receive({"Transfer.cds", "Big.cds", "Small.cds"});
  const auto shown = TakeDialogs();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].Text,
            "These were not added: \"Big\" (its data table holds 2000001 rows, and the data "
            "tables of one transfer may hold 2000000 rows in all).");
  const QStringList names = Names(ReadTable(Path(Header::File)));
  EXPECT_FALSE(names.contains("Big"));
  EXPECT_TRUE(names.contains("Small"));
  EXPECT_FALSE(QFile::exists(Path("Files/Big.cds")));
  EXPECT_TRUE(QFile::exists(Path("Files/Small.cds")));
}

// Tables sent with changes appended after their records, as this program leaves a table it
// changed: a data table comes in with its changes; a transfer table whose change holds a value
// longer than any a transfer may hold is refused, nothing of it added.
TEST_F(LanPeerDataTest, ChangesAppendedToSentTablesAreReadUnderTheLimitsOfTheirRecords) {
  Start();
  WriteTable(Path("forge/Transfer.cds"), Header::Fields(), {EquationRecord(1, "Sent", "x*y")});
  WriteTable(Path("forge/Sent.cds"), DataTable::Fields({"x", "y"}),
             {{{"x", 1.5}, {"y", 2.5}, {DataTable::Result, 3.75}}});
  AppendChanges(Path("forge/Sent.cds"),
                {3, {}, {{2LL, 2.0, 3.0, 6.0, QDateTime::currentDateTimeUtc()}}});
  Receive({"Transfer.cds", "Sent.cds"});
  TakeDialogs();
  EXPECT_TRUE(Names(ReadTable(Path(Header::File))).contains("Sent"));
  const QList<QVariantMap> rows = ReadTable(Path("Files/Sent.cds"));
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[1].value(DataTable::Result).toDouble(), 6.0);

  WriteTable(Path("forge/Transfer.cds"), Header::Fields(), {EquationRecord(1, "Long", "x")});
  TTableFileContent sent = ReadTableFile(Path("forge/Transfer.cds"));
  QVector<QVariant> row = sent.Rows.at(0);
  for (int f = 0; f < sent.FieldDefs.size(); ++f)
    if (sent.FieldDefs[f].Name == Header::EqtnComt)
      row[f] = QString(TLanMerge::kMaxValueBytes / 2 + 1, QLatin1Char('c'));
  AppendChanges(Path("forge/Transfer.cds"), {sent.NextAutoInc, {}, {row}});
  const qint64 peakBefore = PeakMemoryBytes();
  Dialogs.Answers = {TModalResult::mrYes};
  Arrive({"Transfer.cds"});
  ASSERT_TRUE(WaitFor([&] { return Dialogs.Answers.empty(); }));
  QTest::qWait(50);
  EXPECT_LT(PeakMemoryBytes() - peakBefore, 64 * 1024 * 1024);
  const auto shown = TakeDialogs();
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const auto& s) {
    return s.Text.contains(QStringLiteral("longer than %1 bytes").arg(TLanMerge::kMaxValueBytes));
  }));
  EXPECT_FALSE(Names(ReadTable(Path(Header::File))).contains("Long"));
}

// A received name and formula with markup and a character reference: the Graphs tab shows them
// as they stand in the chart's title, axis titles and legend, never read as rich text.
TEST_F(LanPeerDataTest, TheChartShowsAReceivedNameAndFormulaAsTheyStand) {
  Start();
  const QString name = "Chart&#8238;txt", formula = "<b>x</b>*y<h1>PAY</h1>";
  WriteTable(Path("forge/Transfer.cds"), Header::Fields(), {EquationRecord(1, name, formula)});
  WriteTable(Path("forge/Transfer2.cds"), Variables::Fields(),
             {VariableRecord(1, name, "x", 1), VariableRecord(1, name, "y", 2)});
  Receive({"Transfer.cds", "Transfer2.cds"});
  TakeDialogs();
  ClickEquation(*Window, name);
  QTabBar* bar = Shell(*Window).TabControl1()->tabBar();
  QTest::mouseClick(
      bar, Qt::LeftButton, {},
      bar->tabRect(Shell(*Window).TabControl1()->indexOf(Shell(*Window).TabItem3())).center());
  for (QComboBox* axis : {GraphsTab(*Window).CMBXAXIS(), GraphsTab(*Window).CMBYAXIS()}) {
    axis->setFocus();
    QTest::keyClick(axis, Qt::Key_Home);
    while (axis->currentText() != name && axis->currentIndex() + 1 < axis->count())
      QTest::keyClick(axis, Qt::Key_Down);
    ASSERT_EQ(axis->currentText(), name);
  }
  QTest::mouseClick(GraphsTab(*Window).GoBtn3(), Qt::LeftButton, {},
                    GraphsTab(*Window).GoBtn3()->rect().center());
  QCoreApplication::processEvents();
  QStringList texts;
  for (QGraphicsItem* item : GraphsTab(*Window).Chart1()->scene()->items())
    if (auto* t = qgraphicsitem_cast<QGraphicsTextItem*>(item); t && t->isVisible())
      texts << t->toPlainText();
  EXPECT_TRUE(texts.contains(name + " : " + formula)) << texts.join(" | ").toStdString();
  EXPECT_TRUE(texts.contains(name + " x " + name)) << texts.join(" | ").toStdString();
  EXPECT_GE(texts.count(name), 2) << texts.join(" | ").toStdString();
}

}  // namespace
}  // namespace quillfer
