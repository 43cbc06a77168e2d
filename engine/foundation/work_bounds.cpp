#include "engine/foundation/work_bounds.h"

#include <algorithm>

#include "engine/foundation/messages.h"
#include "engine/foundation/zovezudi_exceptions.h"

namespace engine {

void RaiseNestingTooDeep() {
  throw EZovezudi(FormatMsg(MsgNestingTooDeep, {IntToStr(MaxNestingDepth)}));
}

int BracketNesting(const UString& text) {
  int depth = 0;
  int deepest = 0;
  for (char16_t c : text) {
    if (c == u'(' || c == u'[' || c == u'{') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == u')' || c == u']' || c == u'}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

void CheckBracketNesting(const UString& text) {
  if (BracketNesting(text) > MaxNestingDepth) RaiseNestingTooDeep();
}

TNestingLevel::TNestingLevel(int& depth) : FDepth(depth) {
  if (FDepth >= MaxNestingDepth) RaiseNestingTooDeep();
  ++FDepth;
}

}  // namespace engine
