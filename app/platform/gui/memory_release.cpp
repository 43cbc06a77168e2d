#include "app/platform/gui/memory_release.h"

#include <cstdlib>  // defines __GLIBC__ on the GNU C library

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace quillfer {

void ReleaseFreedMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

void KeepLargeBlocksForReuse() {
#ifdef __GLIBC__
  // Blocks under 32 MB come from the heap, and up to 64 MB freed at its top stay there.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

}  // namespace quillfer
