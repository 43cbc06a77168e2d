// Large page backing for the columns of tables with millions of records.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillfer {

// A column of many records is backed by large pages where the system offers them: filling it
// then takes a fault per 2 MB instead of one per 4 KB, which on a virtual machine costs as much
// as reading the records.
template <typename T>
void AdviseLarge(std::vector<T>& v) {
#ifdef MADV_HUGEPAGE
  constexpr size_t kLarge = size_t(2) << 20;
  const size_t bytes = v.capacity() * sizeof(T);
  if (bytes < 2 * kLarge) return;
  const auto begin = reinterpret_cast<uintptr_t>(v.data());
  const uintptr_t from = (begin + kLarge - 1) & ~(kLarge - 1);
  const uintptr_t to = (begin + bytes) & ~(kLarge - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
  (void)v;
#endif
}

}  // namespace quillfer
