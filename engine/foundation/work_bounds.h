// The engine's bounds on the work of one request. Every bound is a count (levels, nodes,
// steps), never a time, so that an answer does not depend on the machine; reaching one raises
// EZovezudi with a message that names the bound.
#pragma once

#include <cstdint>

#include "engine/runtime/ustring.h"

namespace engine {

// Formulas and statements nest at most this deep: every level is a frame of a recursive
// builder, interpreter or rule, and deeper input would exhaust the stack.
inline constexpr int MaxNestingDepth = 200;
inline constexpr UStringView MsgNestingTooDeep =
    u"Expression nesting too deep: more than %s levels.";

// Raises EZovezudi with MsgNestingTooDeep.
[[noreturn]] void RaiseNestingTooDeep();

// The deepest nesting of the brackets "()", "[]" and "{}" in the text, in one pass; an
// unbalanced closing bracket does not lower it below 0.
int BracketNesting(const UString& text);
// Raises as RaiseNestingTooDeep when the brackets of the text nest beyond MaxNestingDepth:
// one pass, before any recursive work starts on the text.
void CheckBracketNesting(const UString& text);

// Counts the levels of one recursion on a counter of its own: a level beyond MaxNestingDepth
// raises before it is entered.
class TNestingLevel {
 public:
  explicit TNestingLevel(int& depth);
  ~TNestingLevel() { --FDepth; }
  TNestingLevel(const TNestingLevel&) = delete;
  TNestingLevel& operator=(const TNestingLevel&) = delete;

 private:
  int& FDepth;
};

// One request of the facade (a calculation, a simplification, a derivative, one line run by
// the interpreter...) makes at most this many expression nodes, copies and intermediate trees
// included: user functions that call each other twice per level, repeated derivatives and
// products of many factors would otherwise grow trees past any memory.
inline constexpr std::int64_t MaxRequestNodes = 500000;
inline constexpr UStringView MsgTooManyNodes =
    u"Expression too large: more than %s nodes made for one request.";

// The node count of the request running on this thread. The outermost scope starts the count;
// an inner one joins it, unless it is made `fresh` (each line the interpreter runs is a request
// of its own), and then the outer count goes on when it ends.
class TRequestScope {
 public:
  explicit TRequestScope(bool fresh = false);
  ~TRequestScope();
  TRequestScope(const TRequestScope&) = delete;
  TRequestScope& operator=(const TRequestScope&) = delete;

  // Counts one node made; beyond MaxRequestNodes within a scope raises EZovezudi with
  // MsgTooManyNodes. Nodes made outside every scope are not counted.
  static void CountNode();

 private:
  bool FOuterActive;
  bool FFresh;
  std::int64_t FOuter;
};

// The nodes one search may make, copies and intermediate trees included: the integrator's
// search tries rule after rule, and each may differentiate, expand or rewrite trees that grow
// with every nested step. A search with a budget that reaches its end stops at once, wherever
// it is, and answers "no result": the node beyond the budget raises TSearchBudget::Exhausted,
// which is no engine exception (no rule that turns an engine error into "no result" and tries
// something else can catch it), and only the scope that set the budget catches it.
class TSearchBudget {
 public:
  // Raised by the node beyond the budget of the search under way.
  struct Exhausted {};
  // Starts a budget of `limit` nodes unless a search is already under way on this thread; an
  // inner scope joins the outer search and its budget.
  explicit TSearchBudget(std::int64_t limit);
  ~TSearchBudget();
  TSearchBudget(const TSearchBudget&) = delete;
  TSearchBudget& operator=(const TSearchBudget&) = delete;

  // True for the scope that started the search (the one that must catch Exhausted).
  bool Outermost() const { return FOutermost; }
  // Nodes made so far by the search under way on this thread (0 when there is none).
  static std::int64_t Used();
  // Counts one node made; raises Exhausted beyond the budget. Nodes made outside every search
  // are not counted.
  static void CountNode();

 private:
  bool FOutermost;
};

}  // namespace engine
