/*
 * Implements the behaviour shared by every expression node: a lazily found context, unique text
 * stamps, deferred text for copies, the budgeted integral search, node copying, and static helpers
 * over node lists. Integrate opens a search budget and SearchIntegral tries, in order, the
 * constant rule, the node's own DirectIntegral, and the context's integrators in three passes.
 * Copy goes through CopyWithin, which skips degenerate wrappers, tries CopyNode and falls back to
 * parsing the reconstructed text. Structured nodes add degenerate-wrapper handling, merging of
 * inner nodes into lists, and variable replacement that rewrites the node's text.
 */
#include "engine/expressions/base_expression.h"

#include <algorithm>
#include <atomic>

#include "engine/expressions/expression_context.h"
#include "engine/expressions/integral_depth.h"
#include "engine/expressions/integral_rules.h"
#include "engine/expressions/integrator_bases.h"
#include "engine/expressions/product_expression.h"
#include "engine/expressions/variable_expression.h"
#include "engine/foundation/builder.h"
#include "engine/foundation/work_bounds.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/exceptions.h"

namespace engine {

ZV_CLASS_DEF(TBaseExpression, TObject)
ZV_CLASS_DEF(TSimpleExpression, TBaseExpression)
ZV_CLASS_DEF(TStructuredExpression, TBaseExpression)

TBaseExpression::TBaseExpression(UString aValue) : FValue(std::move(aValue)) {
  TRequestScope::CountNode();
}

// ---------------------------------------------------------------------------------------------
// context

TExpressionContext* TBaseExpression::GetContext() const {
  // The cache is filled only when a context is found: a null answer from the children leaves
  // FContext null, so the next call asks them again.
  if (FContext == nullptr) FContext = GetChildrenContext();
  return FContext;
}

void TBaseExpression::SetContext(TExpressionContext* ctx) {
  FContext = ctx;
  // The children are set after this node, so every node in the subtree ends with the same context,
  // replacing whatever each had cached.
  SetChildrenContext(ctx);
}

// ---------------------------------------------------------------------------------------------
// text and shape

std::uint64_t TBaseExpression::TextStamp() const { return NewTextStamp(); }

namespace {

// Stamps are handed to each thread in runs of this many, so that a stamp costs no atomic
// step; runs never overlap, so a stamp stays unique in the whole program.
constexpr std::uint64_t StampRun = 4096;
std::atomic<std::uint64_t> gLastStampRun{0};
constinit thread_local std::uint64_t tNextStamp = 0;
constinit thread_local std::uint64_t tStampRunEnd = 0;

}  // namespace

std::uint64_t TBaseExpression::NewTextStamp() {
  // Both values start at 0, so a thread's first call always takes a run. Example: the first run
  // taken answers 1 to 4096 with end 4097; the next run taken by any thread starts at 4097.
  if (tNextStamp == tStampRunEnd) {
    // 0 is never a stamp: the first run starts at 1.
    tNextStamp = gLastStampRun.fetch_add(StampRun, std::memory_order_relaxed) + 1;
    tStampRunEnd = tNextStamp + StampRun;
  }
  return tNextStamp++;
}

const UString& TBaseExpression::PrimaryValue() const {
  // A copy's text is written on the first read and stored, so later reads return FValue without
  // reconstructing.
  if (FTextPending) {
    FValue = Reconstruct();
    FTextPending = false;
  }
  return FValue;
}

UString TBaseExpression::GetText() const {
  // Unlike PrimaryValue, this never stores the reconstruction: a pending or NotDefinedText node
  // reconstructs its text at every call.
  if (FTextPending || FValue == NotDefinedText) return Reconstruct();
  return FValue;
}

TBaseExpression* TBaseExpression::GetThis() const { return const_cast<TBaseExpression*>(this); }

// ---------------------------------------------------------------------------------------------
// calculus

PExpression TBaseExpression::Derivative(const UString&) const {
  throw EDerivative(u"Derivative not defined for " + Reconstruct());
}

PExpression TBaseExpression::DirectIntegral(const UString&) const { return nullptr; }

PExpression TBaseExpression::Integrate(const UString& vName) const {
  TSearchBudget budget(MaxIntegralSearchNodes);
  // A nested call shares the outer budget and lets Exhausted pass upward, so only the outermost
  // call turns an exhausted search into null.
  if (!budget.Outermost()) return SearchIntegral(vName);
  // The outermost call of a search: one that reaches the budget has no result.
  try {
    return SearchIntegral(vName);
  } catch (const TSearchBudget::Exhausted&) {
    return nullptr;
  }
}

PExpression TBaseExpression::SearchIntegral(const UString& vName) const {
  const TBaseExpression* t = This();
  // This follows one degenerate level; a wrapper with no inner node stands for itself.
  if (t == nullptr) t = this;
  // The constant rule needs no context. Example: integrating 3 over x gives the product of a copy
  // of 3 and the variable x.
  if (!t->DependsOn(vName)) {
    // ∫c dx = c*x
    PExpression r =
        TProductExpression::MakeProduct(t->Copy(false), TVariableExpression::Create(vName));
    r->SetContext(GetContext());
    return r;
  }
  // The rule asked is the inner node's, so a wrapper integrates as the node it wraps.
  PExpression r = t->DirectIntegral(vName);
  if (r) return r;
  TExpressionContext* ctx = GetContext();
  // A context is required only once both the constant rule and the direct rule have failed.
  if (ctx == nullptr) {
    throw EIntegral(u"Expression context not assigned for integration: " + Reconstruct());
  }
  const TIntegralContext* integrals = ctx->Integrals();
  // With no integrators registered, the search answers null instead of raising.
  if (integrals == nullptr || integrals->IntegratorCount() == 0) return nullptr;
  // At the nesting limit no integrator is tried either: a direct integral that refused there
  // must not be rewritten and handed back again (x^-1 and 1/x, by parts and back).
  if (TIntegralDepthGuard::AtLimit()) return nullptr;
  // Templates first, then rewrites, then algorithms; registration order within each pass.
  const TClass passes[] = {TTemplateIntegrator::StaticClass(), TSimplifyIntegrator::StaticClass(),
                           TAlgorithmIntegrator::StaticClass()};
  // Each integrator is visited once per pass but tried only in the passes whose class it inherits
  // from; the first non-null result ends the whole search.
  for (TClass pass : passes) {
    for (int i = 0; i < integrals->IntegratorCount(); ++i) {
      const TIntegrator* integrator = integrals->GetIntegrators(i);
      if (integrator == nullptr || !integrator->InheritsFrom(pass)) continue;
      PExpression found = integrator->Integral(*t, vName);
      if (!found) continue;
      // The result keeps any context the integrator gave it; only one without a context gets the
      // searching context.
      if (found->GetContext() == nullptr) found->SetContext(ctx);
      return found;
    }
  }
  return nullptr;
}

PExpression TBaseExpression::Integral(const UString& vName) const {
  PExpression r = Integrate(vName);
  // A null from Integrate, including an exhausted budget at the outermost call, becomes the raise.
  if (!r) throw EExpressionIntegral(Reconstruct());
  return r;
}

// ---------------------------------------------------------------------------------------------
// copies

PExpression TBaseExpression::Copy(bool simplified) const {
  // The copy is placed in this tree's context, which may come from a child when this node has none
  // set.
  PExpression r = CopyWithin(GetContext());
  // The copy's own text, as a copy built from the text has it; the nodes below keep theirs.
  if (r && r->FValue == NotDefinedText) r->FTextPending = true;
  // Simplify runs after the pending mark, so the text written on a later read is the simplified
  // tree's.
  if (r && simplified) r->Simplify();
  return r;
}

PExpression TBaseExpression::CopyWithin(TExpressionContext* ctx) const {
  const TBaseExpression* t = this;
  // A wrapper's text is its inner node's text.
  while (auto s = NodeAs<TStructuredExpression>(t)) {
    if (!s->IsDegenerated() || s->Degenerated() == nullptr) break;
    t = s->Degenerated();
  }
  if (PExpression r = t->CopyNode(ctx)) return r;
  // Parsing is the fallback for the kinds whose CopyNode answers null.
  return Build(ctx, t->Reconstruct());
}

PExpression TBaseExpression::CopyNode(TExpressionContext*) const { return nullptr; }

PExpression TBaseExpression::ExplicitExpression(const TBaseExpression* expr, bool simplified) {
  if (expr == nullptr) return nullptr;
  // Structured nodes are copied through CopyExplicit and so get NotDefinedText as their text;
  // leaves use Copy.
  if (auto s = NodeAs<TStructuredExpression>(expr)) return s->CopyExplicit(simplified);
  return expr->Copy(simplified);
}

// ---------------------------------------------------------------------------------------------
// list helpers

void TBaseExpression::SimplifyList(TExpressionList& expressions, bool mergeDegenerated) {
  if (expressions.empty()) return;
  for (auto& e : expressions) {
    // The entries are simplified before the merge, so wrappers left by simplification are
    // unwrapped in the same call.
    if (e) e->Simplify();
  }
  if (mergeDegenerated) TStructuredExpression::MergeDegenerated(expressions);
}

TStringList TBaseExpression::GetPrimaries(const TExpressionList& expressions) {
  TStringList r;
  r.reserve(expressions.size());
  // A null entry gives an empty string, keeping indices aligned with the list.
  for (const auto& e : expressions) r.push_back(e ? e->PrimaryValue() : UString());
  return r;
}

TStringList TBaseExpression::GetReconstructed(const TExpressionList& expressions) {
  TStringList r;
  r.reserve(expressions.size());
  for (const auto& e : expressions) r.push_back(e ? e->Reconstruct() : UString());
  return r;
}

void TBaseExpression::GetVariableNames(const TBaseExpression* expr, TStringList& names) {
  if (expr != nullptr) expr->AddVariableNames(names);
}

void TBaseExpression::AddVariableName(TStringList& names, const UString& name) {
  // The search is linear, so collecting n names costs on the order of n squared comparisons.
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

bool TBaseExpression::IsDependant(const TExpressionList& expressions, const UString& vName) {
  for (const auto& e : expressions) {
    // A null entry never makes the list dependent.
    if (e && e->DependsOn(vName)) return true;
  }
  return false;
}

bool TBaseExpression::AreConstant(const TExpressionList& expressions) {
  for (const auto& e : expressions) {
    if (e && !e->IsConstant()) return false;
  }
  return true;
}

TExpressionList TBaseExpression::Derivatives(const TExpressionList& expressions,
                                             const UString& vName) {
  // A raise frees what was made so far with the list.
  TExpressionList r;
  r.reserve(expressions.size());
  // An entry whose kind has no derivative raises through the base Derivative.
  for (const auto& e : expressions) r.push_back(e ? e->Derivative(vName) : nullptr);
  return r;
}

std::optional<TExpressionList> TBaseExpression::Integrals(const TExpressionList& expressions,
                                                          const UString& vName) {
  TExpressionList r;
  r.reserve(expressions.size());
  for (const auto& e : expressions) {
    PExpression i = e ? e->Integrate(vName) : nullptr;
    // The first entry without an antiderivative ends the call, and the integrals made so far are
    // freed with r.
    if (!i) return std::nullopt;
    r.push_back(std::move(i));
  }
  return r;
}

namespace {

// Removes the sign that belongs to operand i of a chain: the one before it, or the first.
void RemoveSignOf(TStringList& signs, std::size_t i) {
  // Sign i-1 precedes operand i; operand 0 takes the first sign. Example: operands a, b, c with
  // signs [+, -]: removing b erases +, leaving [-] between a and c. Indices past the end remove
  // nothing.
  if (i > 0) {
    if (i - 1 < signs.size()) signs.erase(signs.begin() + static_cast<std::ptrdiff_t>(i - 1));
  } else if (!signs.empty()) {
    signs.erase(signs.begin());
  }
}

}  // namespace

int TBaseExpression::RemoveSame(TExpressionList& e1, TExpressionList& e2, TStringList& o1,
                                TStringList& o2) {
  // Operands are matched by reconstructed text, not by structure.
  TStringList t1 = GetReconstructed(e1);
  TStringList t2 = GetReconstructed(e2);
  int count = 0;
  // e2 is walked from the end, so erasing entry j never shifts an entry not yet visited. Each
  // match takes the last equal entry of e1, which is then erased, so it cancels at most once.
  // Example: e1 = [x, y, x], e2 = [x] removes e1[2] and answers 1.
  for (std::ptrdiff_t j = static_cast<std::ptrdiff_t>(e2.size()) - 1; j >= 0; --j) {
    if (static_cast<std::size_t>(j) >= e2.size()) continue;
    std::ptrdiff_t found = -1;
    for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(t1.size()) - 1; i >= 0; --i) {
      if (t1[i] == t2[j]) {
        found = i;
        break;
      }
    }
    if (found < 0) continue;
    e1.erase(e1.begin() + found);
    t1.erase(t1.begin() + found);
    RemoveSignOf(o1, static_cast<std::size_t>(found));
    e2.erase(e2.begin() + j);
    t2.erase(t2.begin() + j);
    RemoveSignOf(o2, static_cast<std::size_t>(j));
    ++count;
  }
  return count;
}

int TBaseExpression::FindCount(const TExpressionList& es, const TBaseExpression* item) {
  if (item == nullptr) return 0;
  // Entries are matched by text; null entries never match.
  const UString text = item->Reconstruct();
  int n = 0;
  for (const auto& e : es) {
    if (e && e->Reconstruct() == text) ++n;
  }
  return n;
}

int TBaseExpression::DestroyList(TExpressionList& el) {
  int n = 0;
  while (!el.empty()) {
    // Moving the entry out before popping frees the nodes from the last entry to the first.
    PExpression last = std::move(el.back());
    el.pop_back();
    last.reset();
    ++n;
  }
  return n;
}

TExpressionContext* TBaseExpression::GetDataContext(
    std::initializer_list<const TBaseExpression*> x) {
  for (const TBaseExpression* e : x) {
    if (e != nullptr) {
      // The first non-null node that yields a context wins, in argument order.
      if (TExpressionContext* c = e->GetContext()) return c;
    }
  }
  return nullptr;
}

TExpressionContext* TBaseExpression::GetDataContext(const TExpressionList& x) {
  for (const auto& e : x) {
    if (e) {
      if (TExpressionContext* c = e->GetContext()) return c;
    }
  }
  return nullptr;
}

void TBaseExpression::SetDataContext(std::initializer_list<TBaseExpression*> x,
                                     TExpressionContext* ctx) {
  for (TBaseExpression* e : x) {
    if (e != nullptr) e->SetContext(ctx);
  }
}

void TBaseExpression::SetDataContext(const TExpressionList& x, TExpressionContext* ctx) {
  for (const auto& e : x) {
    if (e) e->SetContext(ctx);
  }
}

// ---------------------------------------------------------------------------------------------
// structured nodes

int TStructuredExpression::GetPrecedence() const {
  if (IsDegenerated()) {
    // A wrapper without an inner node falls back to its own operation's precedence.
    if (const TBaseExpression* d = Degenerated()) return d->Precedence();
  }
  return GetOperationPrecedence();
}

TBaseExpression* TStructuredExpression::GetThis() const {
  if (IsDegenerated()) {
    if (TBaseExpression* d = Degenerated()) return d;
  }
  return TBaseExpression::GetThis();
}

PExpression TStructuredExpression::CopyExplicit(bool simplified) const {
  // A degenerate node's explicit copy is its inner node's, so the wrapper's own kind is dropped.
  if (IsDegenerated()) return ExplicitExpression(Degenerated(), simplified);
  PExpression r = CreateExplicit(simplified);
  if (r && simplified) r->Simplify();
  return r;
}

int TStructuredExpression::Replace(const UString& vName, const TBaseExpression& expr) {
  const int n = ReplaceInChildren(vName, expr);
  if (n > 0) {
    // Reading PrimaryValue first writes any pending text, so the old text inside the Replace call
    // is the node's real one.
    const UString p = vName + u"->" + expr.PrimaryValue();
    SetPrimaryValue(TBuilder::BuildFunction(u"Replace", {p}, {PrimaryValue()}));
  }
  return n;
}

TExpressionList TStructuredExpression::ReleaseList(TExpressionList& l) {
  TExpressionList r;
  // The swap hands the entries back and leaves l empty without freeing any node.
  r.swap(l);
  return r;
}

PExpression TStructuredExpression::TakeDegenerated(PExpression& wrapper) {
  auto s = NodeAs<TStructuredExpression>(wrapper.get());
  if (s == nullptr || !s->IsDegenerated()) return nullptr;
  TBaseExpression* inner = s->Degenerated();
  if (inner == nullptr) return nullptr;
  // Every child is detached; those other than the inner node are freed when children ends, and the
  // emptied wrapper stays in the caller's slot.
  TExpressionList children = s->Release();
  for (auto& c : children) {
    // The inner node is found by pointer identity among the released children.
    if (c.get() == inner) return std::move(c);
  }
  // The kind handed over another set of children than its inner node: nothing to merge.
  throw EInvalidOperation(u"Degenerate node did not release its inner node");
}

int TStructuredExpression::MergeDegenerated(TExpressionList& expressions) {
  int n = 0;
  for (auto& e : expressions) {
    if (PExpression inner = TakeDegenerated(e)) {
      // Assigning to the slot frees the emptied wrapper it held.
      e = std::move(inner);
      ++n;
    }
  }
  return n;
}

UString TBaseExpression::Indent(int level) {
  // Negative levels give an empty string.
  return UString(static_cast<std::size_t>(2 * std::max(level, 0)), u' ');
}

int TStructuredExpression::ReplaceInList(TExpressionList& expressions, const UString& vName,
                                         const TBaseExpression& expr) {
  int n = 0;
  for (auto& e : expressions) n += ReplaceInTree(e, vName, expr);
  return n;
}

int TStructuredExpression::ReplaceInTree(PExpression& tree, const UString& vName,
                                         const TBaseExpression& expr) {
  if (!tree) return 0;
  // A structured root is changed only inside; the slot keeps the same node.
  if (auto s = NodeAs<TStructuredExpression>(tree.get())) return s->Replace(vName, expr);
  if (auto v = NodeAs<TVariableExpression>(tree.get()); v && v->Name() == vName) {
    // The old variable node is freed; the replacement is an unsimplified copy placed in expr's
    // context, not the tree's.
    tree = expr.Copy(false);
    return 1;
  }
  return 0;
}

}  // namespace engine
