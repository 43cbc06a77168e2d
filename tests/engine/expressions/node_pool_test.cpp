#include "engine/expressions/node_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <latch>
#include <thread>
#include <vector>

#include "engine/expressions/literal_expression.h"
#include "engine/expressions/variable_expression.h"

namespace engine {
namespace {

// The pool is off under AddressSanitizer: there every block goes to the global allocator.
#define SKIP_WITHOUT_POOL() \
  if (!TNodePool::Enabled()) GTEST_SKIP() << "nodes use the global allocator"

// Empties the calling thread's list for the size class of size into the global allocator, so
// that a test starts from a known count whatever ran before it on this thread.
void DrainClass(std::size_t size) {
  std::vector<void*> taken;
  while (TNodePool::KeptBlocks(size) > 0) taken.push_back(TNodePool::Allocate(size));
  for (void* b : taken) ::operator delete(b);
}

TEST(NodePool, FreedBlockIsHandedOutAgainWithinItsSizeClass) {
  SKIP_WITHOUT_POOL();
  struct Case {
    std::size_t freed;
    std::size_t asked;
    bool same;
  };
  const Case cases[] = {
      {72, 72, true},  {72, 80, true},    {65, 66, true},   {1, 16, true},   {80, 81, false},
      {96, 80, false}, {208, 224, false}, {512, 497, true}, {17, 16, false}, {224, 209, true},
  };
  for (const Case& c : cases) {
    DrainClass(c.freed);
    DrainClass(c.asked);
    void* block = TNodePool::Allocate(c.freed);
    TNodePool::Release(block, c.freed);
    EXPECT_EQ(TNodePool::KeptBlocks(c.freed), 1u) << c.freed;
    void* again = TNodePool::Allocate(c.asked);
    EXPECT_EQ(again == block, c.same) << c.freed << " then " << c.asked;
    TNodePool::Release(again, c.asked);
    if (!c.same) {
      DrainClass(c.freed);
      DrainClass(c.asked);
    }
  }
}

TEST(NodePool, BlocksOfEveryPooledSizeHoldTheirWholeSize) {
  // A block taken again by a larger request of its class must have room for it.
  for (std::size_t size = 1; size <= TNodePool::MaxPooledSize + 40; size += 7) {
    auto* b = static_cast<unsigned char*>(TNodePool::Allocate(size));
    // (the whole class's size only where the pool keeps blocks)
    const std::size_t room =
        TNodePool::Enabled() && size <= TNodePool::MaxPooledSize
            ? (size + TNodePool::Granule - 1) / TNodePool::Granule * TNodePool::Granule
            : size;
    for (std::size_t i = 0; i < room; ++i) b[i] = static_cast<unsigned char>(i);
    TNodePool::Release(b, size);
    auto* again = static_cast<unsigned char*>(TNodePool::Allocate(room));
    for (std::size_t i = 0; i < room; ++i) again[i] = 0;
    TNodePool::Release(again, room);
  }
}

TEST(NodePool, LargeBlocksAreNotKeptAndKeptBlocksAreBounded) {
  SKIP_WITHOUT_POOL();
  const std::size_t large = TNodePool::MaxPooledSize + 1;
  TNodePool::Release(TNodePool::Allocate(large), large);
  EXPECT_EQ(TNodePool::KeptBlocks(large), 0u);

  DrainClass(48);
  std::vector<void*> blocks;
  for (std::size_t i = 0; i < TNodePool::MaxKeptPerClass + 10; ++i) {
    blocks.push_back(TNodePool::Allocate(48));
  }
  for (void* b : blocks) TNodePool::Release(b, 48);
  EXPECT_EQ(TNodePool::KeptBlocks(48), TNodePool::MaxKeptPerClass);
  DrainClass(48);
}

TEST(NodePool, NodesFreedTakeTheirBlocksBackForNodesOfAnotherKind) {
  SKIP_WITHOUT_POOL();
  // A variable and a literal share a size class: a node freed is where the next one is made.
  static_assert((sizeof(TVariableExpression) - 1) / TNodePool::Granule ==
                (sizeof(TLiteralExpression) - 1) / TNodePool::Granule);
  DrainClass(sizeof(TLiteralExpression));
  auto v = TVariableExpression::Create(u"x");
  const void* at = v.get();
  v.reset();
  EXPECT_EQ(TNodePool::KeptBlocks(sizeof(TVariableExpression)), 1u);
  auto l = TLiteralExpression::Create(u"2.5");
  EXPECT_EQ(static_cast<const void*>(l.get()), at);
  EXPECT_EQ(l->Reconstruct(), u"2.5");
}

TEST(NodePool, NodeFreedOnAnotherThreadGoesToThatThreadsList) {
  SKIP_WITHOUT_POOL();
  const std::size_t size = sizeof(TVariableExpression);
  DrainClass(size);
  std::vector<std::unique_ptr<TVariableExpression>> made;
  for (int i = 0; i < 50; ++i) made.push_back(TVariableExpression::Create(u"y"));

  std::vector<const void*> blocks;
  for (const auto& v : made) blocks.push_back(v.get());

  std::size_t keptThere = 0;
  std::size_t keptAfterReuse = 0;
  const void* reused = nullptr;
  std::thread other([&] {
    made.clear();
    keptThere = TNodePool::KeptBlocks(size);
    auto again = TVariableExpression::Create(u"z");
    reused = again.get();
    keptAfterReuse = TNodePool::KeptBlocks(size);
  });
  other.join();
  EXPECT_EQ(keptThere, 50u);
  EXPECT_EQ(keptAfterReuse, 49u);
  EXPECT_NE(std::find(blocks.begin(), blocks.end(), reused), blocks.end());
  EXPECT_EQ(TNodePool::KeptBlocks(size), 0u);
}

TEST(NodePool, ThreadGivesItsListsBackWhenItEndsAndLaterFreesBypassThem) {
  SKIP_WITHOUT_POOL();
  // Made before the thread's lists (so destroyed after them at thread exit): its node is
  // freed when the lists are already gone.
  struct LateOwner {
    PExpression node;
    std::size_t* keptAfter = nullptr;
    ~LateOwner() {
      node.reset();
      auto fresh = TVariableExpression::Create(u"late");
      fresh.reset();
      if (keptAfter) *keptAfter = TNodePool::KeptBlocks(sizeof(TVariableExpression));
    }
  };
  const std::size_t before = TNodePool::ThreadsWithLists();
  std::size_t during = 0;
  std::size_t keptAfter = 99;
  std::latch counted(1);
  std::latch release(1);
  std::thread worker([&] {
    thread_local LateOwner owner;
    owner.keptAfter = &keptAfter;
    owner.node = TVariableExpression::Create(u"kept");
    for (int i = 0; i < 20; ++i) TVariableExpression::Create(u"t").reset();
    during = TNodePool::ThreadsWithLists();
    counted.count_down();
    release.wait();
  });
  counted.wait();
  EXPECT_EQ(during, before + 1);
  release.count_down();
  worker.join();
  EXPECT_EQ(TNodePool::ThreadsWithLists(), before);
  EXPECT_EQ(keptAfter, 0u);
}

}  // namespace
}  // namespace engine
