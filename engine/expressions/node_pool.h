// Storage of expression nodes: every request makes and frees some hundreds of small nodes of a
// handful of sizes, so the freed blocks are kept per thread and handed out again instead of
// going back to the global allocator each time.
#pragma once

#include <cstddef>

namespace engine {

class TNodePool {
 public:
  // Blocks are kept per size class of Granule bytes, up to MaxPooledSize; larger requests
  // go to the global allocator.
  static constexpr std::size_t Granule = 16;
  static constexpr std::size_t MaxPooledSize = 512;
  // The most blocks one thread keeps per size class; further frees go to the global allocator.
  static constexpr std::size_t MaxKeptPerClass = 1024;

  // A block of at least size bytes, aligned for any node.
  static void* Allocate(std::size_t size);
  // Gives back a block that Allocate handed out with the same size. Any thread may free it.
  static void Release(void* block, std::size_t size) noexcept;

  // The blocks the calling thread keeps for requests of that size (0 when the pool is off or
  // the size is not pooled).
  static std::size_t KeptBlocks(std::size_t size) noexcept;
  // Threads whose lists are in use now: a thread's lists are made on its first free and given
  // back, with every block they keep, when it ends.
  static std::size_t ThreadsWithLists() noexcept;
  // False when nodes go straight to the global allocator (sanitizer builds).
  static bool Enabled() noexcept;
};

}  // namespace engine
