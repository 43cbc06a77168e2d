/*
 * Returns memory the heap has freed to the system, on glibc only.
 */
#include "app/platform/memory_release.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace quillfer {

void ReleaseFreedMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

}  // namespace quillfer
