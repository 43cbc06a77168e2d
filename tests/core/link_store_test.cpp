// Links made, listed and deleted by key, each change written to the link file at once.
#include "app/core/equations/link_store.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTemporaryDir>
#include <QThread>

#include "app/core/equations/record_layouts.h"
#include "app/core/workspace/workspace.h"
#include "app/platform/table_file_format.h"
#include "app/platform/table_store.h"

namespace quillfer {
namespace {

using namespace records;

class LinkStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Folder.isValid());
    Work.SetRoot(Folder.path());
  }
  // The link file as a later start reads it: primary<-secondary field, in the file's order.
  QStringList StoredLinks() const {
    QStringList links;
    const TTableFileContent file = ReadTableFile(Work.RecordFilePath(Links::File));
    const auto at = [&file](const QString& field) {
      for (int f = 0; f < file.FieldDefs.size(); ++f)
        if (file.FieldDefs[f].Name == field) return f;
      return -1;
    };
    for (const auto& row : file.Rows)
      links << QStringLiteral("%1<-%2 %3")
                   .arg(row[at(Links::PrimaryID)].toLongLong())
                   .arg(row[at(Links::SecondaryID)].toLongLong())
                   .arg(row[at(Links::ComFieldNam)].toString());
    return links;
  }
  static QStringList Texts(const std::vector<TStoredLink>& links) {
    QStringList texts;
    for (const TStoredLink& l : links)
      texts << QStringLiteral("%1<-%2 %3").arg(l.PrimaryID).arg(l.SecondaryID).arg(l.Field);
    return texts;
  }

  QTemporaryDir Folder;
  TWorkspace Work;
  TLinkStore Links{Work};
};

TEST_F(LinkStoreTest, MatchingALinkAgainUpdatesItsOneRecordAndAnyOtherFieldOrWayIsAnother) {
  Links.Match(1, 2, "r", 1, 4);
  const QDateTime first =
      Work.Links().ValueWhere(Links::PrimaryID, 1, Links::LastUpDated)->toDateTime();
  QThread::msleep(5);
  Links.Match(1, 2, "r", 1, 7);
  EXPECT_EQ(StoredLinks(), QStringList({"1<-2 r"}));
  EXPECT_GT(Work.Links().ValueWhere(Links::PrimaryID, 1, Links::LastUpDated)->toDateTime(), first)
      << "the link takes the time it was matched again";
  EXPECT_EQ(Work.Links().ValueWhere(Links::PrimaryID, 1, Links::TreeIndex)->toLongLong(), 7);

  Links.Match(1, 2, "k", 1, 0);
  Links.Match(2, 1, "r", 1, 0);
  EXPECT_EQ(StoredLinks(), QStringList({"1<-2 r", "1<-2 k", "2<-1 r"}));
}

TEST_F(LinkStoreTest, UnlinkDeletesOnlyTheLinkOfItsFieldAndWritesTheFile) {
  Links.Match(1, 2, "r", 1, 0);
  Links.Match(1, 2, "k", 1, 0);
  Links.Match(3, 2, "k", 1, 0);
  EXPECT_TRUE(Links.Unlink(1, 2, "k"));
  EXPECT_EQ(StoredLinks(), QStringList({"1<-2 r", "3<-2 k"}));
  EXPECT_FALSE(Links.Unlink(1, 2, "k")) << "gone already";
  EXPECT_FALSE(Links.Unlink(2, 1, "r")) << "the other way round is no link";
  EXPECT_EQ(StoredLinks(), QStringList({"1<-2 r", "3<-2 k"}));
}

TEST_F(LinkStoreTest, LinksAreListedByPrimaryThenSecondaryWhateverTheTablesFilterAndCursor) {
  for (const auto& [p, s, f] : {std::tuple{3, 1, "a"}, {1, 5, "b"}, {1, 2, "c"}, {3, 1, "d"}})
    Links.Match(p, s, f, 1, 0);
  // Someone else's view of the table shows one equation's links only.
  TTableStore& table = Work.Links();
  table.SetFilter(QStringLiteral("[PrimaryID] = '3'"));
  table.Last();
  const int at = table.RecNo();

  EXPECT_EQ(Texts(Links.All()), QStringList({"1<-2 c", "1<-5 b", "3<-1 a", "3<-1 d"}));
  EXPECT_EQ(Texts(Links.Of(1)), QStringList({"1<-2 c", "1<-5 b"}));
  EXPECT_TRUE(Links.Of(4).empty());
  EXPECT_TRUE(Links.Supplies(5));
  EXPECT_FALSE(Links.Supplies(3)) << "3 only receives";
  EXPECT_TRUE(Links.Unlink(1, 5, "b"));
  EXPECT_EQ(table.RecNo(), at) << "the view stays on its record";
  Links.Match(1, 4, "e", 1, 0);
  Links.Match(1, 2, "c", 1, 3);
  EXPECT_EQ(Texts(Links.Of(1)), QStringList({"1<-2 c", "1<-4 e"}));
  EXPECT_EQ(table.Filter(), QStringLiteral("[PrimaryID] = '3'"));
  EXPECT_EQ(StoredLinks().size(), 4);
}

}  // namespace
}  // namespace quillfer
