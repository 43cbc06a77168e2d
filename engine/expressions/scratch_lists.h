// Short-lived lists of the simplification passes. The passes run at every level of every tree
// and most chains have a handful of operands, so the lists they need for one pass live on the
// stack; only a long chain takes its list from the heap.
#pragma once

#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/expressions/base_expression.h"

namespace engine {

// A list of at most the capacity given when made: N entries on the stack, a larger capacity on
// the heap. T is default constructible and cheap to copy (flags, numbers, pointers, views).
template <class T, std::size_t N>
class TScratchList {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  // Empty, room for `capacity` entries.
  explicit TScratchList(std::size_t capacity) {
    if (capacity > N) {
      FHeap = std::make_unique_for_overwrite<T[]>(capacity);
      FData = FHeap.get();
    }
    FCapacity = capacity;
  }
  // `size` entries, each `value`.
  TScratchList(std::size_t size, const T& value) : TScratchList(size) {
    for (std::size_t i = 0; i < size; ++i) FData[i] = value;
    FSize = size;
  }
  TScratchList(const TScratchList&) = delete;
  TScratchList& operator=(const TScratchList&) = delete;

  void push_back(const T& value) {
    assert(FSize < FCapacity);
    FData[FSize++] = value;
  }
  T& operator[](std::size_t i) { return FData[i]; }
  const T& operator[](std::size_t i) const { return FData[i]; }
  std::size_t size() const { return FSize; }
  bool empty() const { return FSize == 0; }
  T* begin() { return FData; }
  T* end() { return FData + FSize; }
  const T* begin() const { return FData; }
  const T* end() const { return FData + FSize; }

 private:
  // Left unset: only entries below the size are read, and clearing the buffer would cost
  // more than the pass's own work on a short chain.
  union TInline {
    TInline() {}
    T Items[N];
  } FInline;
  std::unique_ptr<T[]> FHeap;
  T* FData = FInline.Items;
  std::size_t FSize = 0;
  std::size_t FCapacity = 0;
};

// One entry per operand of a chain.
using TOperandFlags = TScratchList<bool, 16>;
using TOperandValues = TScratchList<TFloat, 16>;

// The texts of a few nodes, read where the nodes keep them. The text of a kind that keeps none
// is written once and held here. Every view stays valid while this list and the nodes live
// and the nodes do not change.
class TTextViews {
 public:
  // Room for the texts of `capacity` nodes that keep none, so that no view into them moves.
  explicit TTextViews(std::size_t capacity) : FCapacity(capacity) {}
  // An empty view for a missing node.
  UStringView Add(const TBaseExpression* e) {
    if (e == nullptr) return UStringView();
    const UString& text = e->KeptText(FScratch);
    if (&text != &FScratch) return text;
    if (FWritten.empty()) FWritten.reserve(FCapacity);
    assert(FWritten.size() < FCapacity);
    FWritten.push_back(std::move(FScratch));
    return FWritten.back();
  }

 private:
  std::size_t FCapacity;
  TStringList FWritten;
  UString FScratch;
};

}  // namespace engine
