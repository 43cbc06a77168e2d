#include "engine/foundation/work_bounds.h"

#include <algorithm>

#include "engine/foundation/messages.h"
#include "engine/foundation/syntactic_elements.h"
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

namespace {

bool IsOneOf(const TCharList& signs, char16_t c) {
  return std::find(signs.begin(), signs.end(), c) != signs.end();
}

// The longest run of prefix signs, and of bars counted as pairs: signs nest one level each when
// they follow one another (-(-(-x)) may be written ---x), bars one level per pair, as in ||x||.
int SignNesting(const UString& text) {
  int signs = 0, bars = 0, deepest = 0;
  for (char16_t c : text) {
    signs = IsOneOf(PrefixSigns, c) ? signs + 1 : 0;
    bars = IsOneOf(OutfixSigns, c) ? bars + 1 : 0;
    deepest = std::max({deepest, signs, bars / 2});
  }
  return deepest;
}

}  // namespace

void CheckBracketNesting(const UString& text) {
  // A long run of signs nests as deep as the brackets would, and every level of the builder
  // scans the whole rest of the text again: refused here in one pass.
  if (BracketNesting(text) > MaxNestingDepth || SignNesting(text) > MaxNestingDepth)
    RaiseNestingTooDeep();
}

namespace {

thread_local bool RequestActive = false;
thread_local std::int64_t RequestNodes = 0;

}  // namespace

TRequestScope::TRequestScope(bool fresh)
    : FOuterActive(RequestActive), FFresh(fresh), FOuter(RequestNodes) {
  if (!RequestActive || fresh) RequestNodes = 0;
  RequestActive = true;
}

TRequestScope::~TRequestScope() {
  RequestActive = FOuterActive;
  if (!FOuterActive) {
    RequestNodes = 0;
  } else if (FFresh) {
    RequestNodes = FOuter;
  }
}

namespace {

thread_local bool SearchActive = false;
thread_local std::int64_t SearchNodes = 0;
thread_local std::int64_t SearchLimit = 0;

}  // namespace

TSearchBudget::TSearchBudget(std::int64_t limit) : FOutermost(!SearchActive) {
  if (!FOutermost) return;
  SearchActive = true;
  SearchNodes = 0;
  SearchLimit = limit;
}

TSearchBudget::~TSearchBudget() {
  if (!FOutermost) return;
  SearchActive = false;
  SearchNodes = 0;
}

std::int64_t TSearchBudget::Used() { return SearchActive ? SearchNodes : 0; }

void TSearchBudget::CountNode() {
  if (SearchActive && ++SearchNodes > SearchLimit) throw Exhausted{};
}

void TRequestScope::CountNode() {
  TSearchBudget::CountNode();
  if (!RequestActive) return;
  if (++RequestNodes > MaxRequestNodes) {
    throw EZovezudi(FormatMsg(MsgTooManyNodes, {IntToStr(MaxRequestNodes)}));
  }
}

TNestingLevel::TNestingLevel(int& depth) : FDepth(depth) {
  if (FDepth >= MaxNestingDepth) RaiseNestingTooDeep();
  ++FDepth;
}

}  // namespace engine
