// Appends a block of changes to a table file in the tests, as the program appends what changed.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include "app/platform/table_file_format.h"

namespace quillfer {

inline void AppendChanges(const QString& path, const TTableChanges& changes) {
  const TTableFileContent content = ReadTableFile(path);
  const TTableFileExtent extent = TableFileExtent(path);
  const QByteArray block =
      EncodeChangeBlock(content.FieldDefs, changes, extent.BaseEnd, extent.Size);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::Append));
  ASSERT_EQ(file.write(block), block.size());
}

}  // namespace quillfer
