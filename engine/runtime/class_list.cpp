/*
 * Keeps the class list in a function-local static created on first use, together with a counter
 * bumped on each change.
 */
#include "engine/runtime/class_list.h"

#include <algorithm>

namespace engine {

namespace {
TClassArray& List() {
  static TClassArray list;
  return list;
}
unsigned gVersion = 0;
}  // namespace

void RegisterProgramClass(TClass c) {
  auto& l = List();
  // A null or already listed class changes neither the list nor the version.
  if (c && std::find(l.begin(), l.end(), c) == l.end()) {
    l.push_back(c);
    ++gVersion;
  }
}

const TClassArray& ProgramClasses() { return List(); }

void ClearProgramClasses() {
  List().clear();
  // The version is bumped even when the list was already empty.
  ++gVersion;
}

unsigned ProgramClassesVersion() { return gVersion; }

}  // namespace engine
