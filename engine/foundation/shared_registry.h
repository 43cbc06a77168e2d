// What discovery finds is the same for every registry made while the program's class list is
// unchanged, so it is built once and shared read-only: a registry holds the shared contents
// until it is changed, and then first takes a copy of its own, made by the same discovery
// (copy on write). A registry that was changed owns its contents as before.
#pragma once

#include <memory>
#include <utility>

#include "engine/runtime/class_list.h"

namespace engine {

// The process-wide result of one discovery, rebuilt when the class list has changed since it
// was made; Reset drops it (at shut-down), and the next request builds it again.
template <class TData>
class TDiscoveryCache {
 public:
  using TMaker = TData (*)();
  explicit TDiscoveryCache(TMaker maker) : FMaker(maker) {}

  std::shared_ptr<TData> Get() {
    const unsigned version = ProgramClassesVersion();
    // The version is taken before discovery: a class registered while discovering is found
    // by the next discovery, as a new registry would have found it.
    if (!FData || FVersion != version) {
      FData = std::make_shared<TData>(FMaker());
      FVersion = version;
    }
    return FData;
  }
  TMaker Maker() const { return FMaker; }
  void Reset() { FData.reset(); }

 private:
  TMaker FMaker;
  std::shared_ptr<TData> FData;
  unsigned FVersion = 0;
};

// One registry's contents: absent, shared with other registries, or its own.
template <class TData>
class TSharedData {
 public:
  using TMaker = TData (*)();

  // nullptr when there are no contents.
  const TData* Get() const { return FData.get(); }
  bool Shared() const { return FShared; }

  // Takes shared contents; maker makes an equal copy of them on the first change.
  void Share(std::shared_ptr<TData> data, TMaker maker) {
    Retire();
    FData = std::move(data);
    FMaker = maker;
    FShared = FData != nullptr;
  }
  // Contents of its own.
  void Own(TData data) {
    Retire();
    FData = std::make_shared<TData>(std::move(data));
  }
  // The contents to change: made empty when absent, copied first when shared.
  TData& Write() {
    if (!FData) {
      FData = std::make_shared<TData>();
    } else if (FShared) {
      auto own = std::make_shared<TData>(FMaker());
      Retire();
      FData = std::move(own);
    }
    return *FData;
  }
  // No contents.
  void Reset() {
    Retire();
    FData.reset();
  }

 private:
  // Shared contents this registry leaves stay alive while it lives: formulas compiled before
  // the change may still refer to the operators in them.
  void Retire() {
    if (FShared) FRetired = std::move(FData);
    FShared = false;
  }

  std::shared_ptr<TData> FData;
  std::shared_ptr<TData> FRetired;
  TMaker FMaker = nullptr;
  bool FShared = false;
};

}  // namespace engine
