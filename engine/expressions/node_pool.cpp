#include "engine/expressions/node_pool.h"

#include <array>
#include <atomic>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define QF_NODE_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QF_NODE_POOL_OFF 1
#endif
#endif

namespace engine {

#ifdef QF_NODE_POOL_OFF

// Under AddressSanitizer every node goes to the global allocator, so that a use after free is
// still caught.
void* TNodePool::Allocate(std::size_t size) { return ::operator new(size); }
void TNodePool::Release(void* block, std::size_t) noexcept { ::operator delete(block); }
std::size_t TNodePool::KeptBlocks(std::size_t) noexcept { return 0; }
std::size_t TNodePool::ThreadsWithLists() noexcept { return 0; }
bool TNodePool::Enabled() noexcept { return false; }

#else

namespace {

constexpr std::size_t ClassCount = TNodePool::MaxPooledSize / TNodePool::Granule;

// Size class of a pooled size: 1..Granule -> 0, Granule+1..2*Granule -> 1, ...
constexpr std::size_t ClassOf(std::size_t size) { return (size - 1) / TNodePool::Granule; }
constexpr std::size_t BlockSize(std::size_t sizeClass) {
  return (sizeClass + 1) * TNodePool::Granule;
}
bool Pooled(std::size_t size) { return size != 0 && size <= TNodePool::MaxPooledSize; }

// A kept block holds the link to the next one.
struct TFreeBlock {
  TFreeBlock* Next;
};

std::atomic<std::size_t> gThreadsWithLists{0};

struct TFreeLists {
  std::array<TFreeBlock*, ClassCount> Heads{};
  std::array<std::size_t, ClassCount> Counts{};

  TFreeLists() { gThreadsWithLists.fetch_add(1, std::memory_order_relaxed); }
  TFreeLists(const TFreeLists&) = delete;
  TFreeLists& operator=(const TFreeLists&) = delete;
  ~TFreeLists();
};

// The calling thread's lists. Plain thread-locals without destructors, so that reaching them
// costs no initialization check; the owning object below is made on first use.
constinit thread_local TFreeLists* tLists = nullptr;
// Set once the thread's lists are gone (thread exit, or static destruction on the main
// thread): from then on blocks go straight to the global allocator.
constinit thread_local bool tListsGone = false;

TFreeLists::~TFreeLists() {
  tLists = nullptr;
  tListsGone = true;
  for (TFreeBlock*& head : Heads) {
    while (head != nullptr) {
      TFreeBlock* next = head->Next;
      ::operator delete(head);
      head = next;
    }
  }
  gThreadsWithLists.fetch_sub(1, std::memory_order_relaxed);
}

[[gnu::noinline]] TFreeLists* AttachLists() {
  if (tListsGone) return nullptr;
  thread_local TFreeLists owner;
  tLists = &owner;
  return tLists;
}

}  // namespace

void* TNodePool::Allocate(std::size_t size) {
  if (!Pooled(size)) return ::operator new(size);
  const std::size_t c = ClassOf(size);
  if (TFreeLists* lists = tLists) {
    if (TFreeBlock* block = lists->Heads[c]) {
      lists->Heads[c] = block->Next;
      --lists->Counts[c];
      return block;
    }
  }
  // Every pooled block has its class's full size, so that any request of the class can
  // take it again.
  return ::operator new(BlockSize(c));
}

void TNodePool::Release(void* block, std::size_t size) noexcept {
  if (block == nullptr) return;
  if (Pooled(size)) {
    const std::size_t c = ClassOf(size);
    TFreeLists* lists = tLists;
    if (lists == nullptr) lists = AttachLists();
    if (lists != nullptr && lists->Counts[c] < MaxKeptPerClass) {
      auto* b = static_cast<TFreeBlock*>(block);
      b->Next = lists->Heads[c];
      lists->Heads[c] = b;
      ++lists->Counts[c];
      return;
    }
  }
  ::operator delete(block);
}

std::size_t TNodePool::KeptBlocks(std::size_t size) noexcept {
  const TFreeLists* lists = tLists;
  if (lists == nullptr || !Pooled(size)) return 0;
  return lists->Counts[ClassOf(size)];
}

std::size_t TNodePool::ThreadsWithLists() noexcept {
  return gThreadsWithLists.load(std::memory_order_relaxed);
}

bool TNodePool::Enabled() noexcept { return true; }

#endif

}  // namespace engine
