#include "engine/runtime/class_list.h"

#include <algorithm>

namespace engine {

namespace {
TClassArray& List() {
  static TClassArray list;
  return list;
}
}  // namespace

void RegisterProgramClass(TClass c) {
  auto& l = List();
  if (c && std::find(l.begin(), l.end(), c) == l.end()) l.push_back(c);
}

const TClassArray& ProgramClasses() { return List(); }

void ClearProgramClasses() { List().clear(); }

}  // namespace engine
