// Large blocks freed in a row are kept for the next ones (a printout's pages each take and free
// them), and ReleaseFreedMemory gives what is kept back to the system.
#include "app/platform/gui/memory_release.h"

#include <gtest/gtest.h>

#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace quillfer {
namespace {

#ifdef __GLIBC__
TEST(MemoryRelease, FreedLargeBlocksAreKeptUntilReleased) {
  KeepLargeBlocksForReuse();
  constexpr size_t kBlock = 16 * 1024 * 1024;
  // Two blocks the heap serves; freed, they join its free top.
  void* first = std::malloc(kBlock);
  void* second = std::malloc(kBlock);
  ASSERT_TRUE(first && second);
  std::free(second);
  std::free(first);
  EXPECT_GE(mallinfo2().keepcost, 2 * kBlock) << "kept for the next blocks";
  ReleaseFreedMemory();
  EXPECT_LT(mallinfo2().keepcost, kBlock / 16) << "given back to the system";
}
#endif

}  // namespace
}  // namespace quillfer
