// The list a backup keeps of its copies is read back as written, whatever the copies are named,
// and a list damaged anywhere is refused rather than read in part.
#include "app/core/backup/backup_list.h"

#include <gtest/gtest.h>

namespace quillfer {
namespace {

TEST(BackupListTest, NamesWithTabsLineBreaksAndPercentSignsReadBackAsWritten) {
  const TBackupList list = {
      {"EqtnHdr.cds", {120, "aa"}},
      {"Tables/Tank\t2.cds", {0, "bb"}},
      {"Tables/Two\nlines.cds", {7, "cc"}},
      {"Tables/100%25 sure é.cds", {9, "dd"}},
  };
  TBackupList read;
  ASSERT_TRUE(DecodeBackupList(EncodeBackupList(list), read));
  EXPECT_EQ(read, list);
}

TEST(BackupListTest, AListWithAnyByteChangedOrCutShortIsRefused) {
  const QByteArray bytes =
      EncodeBackupList({{"EqtnHdr.cds", {120, "aa"}}, {"Tables/Area.cds", {64, "bb"}}});
  for (qsizetype at = 0; at < bytes.size(); ++at) {
    QByteArray damaged = bytes;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x04);
    TBackupList read = {{"kept", {1, "x"}}};
    EXPECT_FALSE(DecodeBackupList(damaged, read)) << "byte " << at;
    EXPECT_EQ(read.size(), 1) << "a refused list changes nothing";
  }
  TBackupList read;
  for (qsizetype cut = 0; cut < bytes.size(); ++cut)
    EXPECT_FALSE(DecodeBackupList(bytes.left(cut), read)) << "cut at " << cut;
}

}  // namespace
}  // namespace quillfer
