/*
 * Function-call nodes of expression trees: a name with an owned list of parameters and an owned
 * list of arguments. Text caches the call's text in FText together with the child held in each
 * slot, and rewrites it when the slots no longer match; Reconstruct and TextStamp both go through
 * Text. The node takes its context from its children, and a context set on the node is passed down
 * to both lists. Copying, explicit forms, replacement, simplification and release handle
 * parameters and arguments as separate lists. Factories build calls whose value text is
 * NotDefinedText, and shape tests match a node against a name, a parameter count and variable
 * arguments.
 */
#include "engine/expressions/function_expression.h"

#include <algorithm>

#include "engine/expressions/expression_context.h"
#include "engine/expressions/functional_context.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/product_expression.h"
#include "engine/expressions/scratch_lists.h"
#include "engine/expressions/variable_expression.h"
#include "engine/foundation/builder.h"
#include "engine/foundation/utilities.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/exceptions.h"

namespace engine {

ZV_CLASS_DEF(TFunctionExpression, TStructuredExpression)

namespace {

TExpressionList ListOf(PExpression a) {
  TExpressionList l;
  l.push_back(std::move(a));
  return l;
}

TExpressionList ListOf(PExpression a, PExpression b) {
  TExpressionList l;
  l.push_back(std::move(a));
  l.push_back(std::move(b));
  return l;
}

// Item i of the result is the explicit form of item i of l, so the parameter and argument counts
// of the new call match the old.
TExpressionList ExplicitList(const TExpressionList& l, bool simplified) {
  TExpressionList r;
  r.reserve(l.size());
  for (const auto& e : l) r.push_back(TBaseExpression::ExplicitExpression(e.get(), simplified));
  return r;
}

// The call's text from the children's kept texts, read in place: a call's text is written
// again whenever a child changed.
UString WriteCall(const UString& name, const TExpressionList& parameters,
                  const TExpressionList& arguments) {
  // Parameters go into p and arguments into a, each in order, so BuildFunction receives the two
  // groups separately.
  TTextViews kept(parameters.size() + arguments.size());
  TScratchList<UStringView, 8> p(parameters.size());
  TScratchList<UStringView, 8> a(arguments.size());
  for (const auto& e : parameters) p.push_back(kept.Add(e.get()));
  for (const auto& e : arguments) a.push_back(kept.Add(e.get()));
  return TBuilder::BuildFunction(name, {p.begin(), p.size()}, {a.begin(), a.size()});
}

}  // namespace

TFunctionExpression::TFunctionExpression(UString aValue, UString aName,
                                         TExpressionList theParameters,
                                         TExpressionList theArguments)
    : TStructuredExpression(std::move(aValue)),
      FName(std::move(aName)),
      FParameters(std::move(theParameters)),
      FArguments(std::move(theArguments)) {
  // Read after the member initializers have moved the children in, since the context comes from
  // them.
  FContext = GetChildrenContext();
}

// ---------------------------------------------------------------------------------------------
// base slots

TExpressionContext* TFunctionExpression::GetChildrenContext() const {
  // Arguments are asked first, and parameters only when no argument has a context; e.g. in
  // f{p}(x), a context on x wins over one on p.
  if (TExpressionContext* c = GetDataContext(FArguments)) return c;
  return GetDataContext(FParameters);
}

// Both lists get the same ctx, so children that had different contexts end up sharing one.
void TFunctionExpression::SetChildrenContext(TExpressionContext* ctx) {
  SetDataContext(FArguments, ctx);
  SetDataContext(FParameters, ctx);
}

UString TFunctionExpression::Reconstruct() const { return Text(); }

// Text is called for its side effect: it rewrites FText if stale, so the stamp read next belongs
// to the current text.
std::uint64_t TFunctionExpression::TextStamp() const {
  Text();
  return FText.Stamp();
}

const UString& TFunctionExpression::Text() const {
  // The cache holds only if it was written, the parameter/argument split is unchanged, the child
  // count matches and each slot holds the same child; e.g. f{a}(b) rebuilt as f(a, b) has two
  // children either way, but FTextParameters goes from 1 to 0, so the text is rewritten.
  bool valid = FText.Written() && FTextParameters == FParameters.size() &&
               FText.ChildCount() == FParameters.size() + FArguments.size();
  for (std::size_t i = 0; valid && i < FParameters.size(); ++i) {
    valid = FText.Holds(i, FParameters[i].get());
  }
  for (std::size_t i = 0; valid && i < FArguments.size(); ++i) {
    valid = FText.Holds(FParameters.size() + i, FArguments[i].get());
  }
  if (!valid) {
    // Cleared, then refilled in the same slot order the check above reads: parameters first, then
    // arguments.
    FText.Clear();
    UString text = WriteCall(FName, FParameters, FArguments);
    FText.Reserve(FParameters.size() + FArguments.size());
    for (const auto& p : FParameters) FText.AddChild(p.get());
    for (const auto& a : FArguments) FText.AddChild(a.get());
    FTextParameters = FParameters.size();
    // The text is kept last, after the children it was written from are recorded.
    FText.Keep(std::move(text));
  }
  return FText.Text();
}

// Judged only from the children: the called function itself is not looked at.
bool TFunctionExpression::IsConstant() const {
  return AreConstant(FArguments) && AreConstant(FParameters);
}

// A dependence found only in the parameters also counts; derivative and integral code reject that
// case through CheckParametersDependency.
bool TFunctionExpression::DependsOn(const UString& vName) const {
  return IsDependant(FArguments, vName) || IsDependant(FParameters, vName);
}

void TFunctionExpression::AddVariableNames(TStringList& names) const {
  for (const auto& p : FParameters) GetVariableNames(p.get(), names);
  for (const auto& a : FArguments) GetVariableNames(a.get(), names);
}

// If simplifying replaces a child, the slot check in Text sees a different child and rewrites the
// text.
void TFunctionExpression::Simplify() {
  SimplifyList(FParameters, true);
  SimplifyList(FArguments, true);
}

// A one-line description, unlike Text: the name, then each list's count and its children's
// reconstructed texts.
UString TFunctionExpression::ToString() const {
  return u"Function: " + FName + u" Parameters: " + IntToStr(ParameterCount()) + u" " +
         TBuilder::BuildFunctionParameters(GetReconstructed(FParameters)) + u" Arguments: " +
         IntToStr(ArgumentCount()) + u" " +
         TBuilder::BuildFunctionArguments(GetReconstructed(FArguments));
}

// Lines are separated by \r, each child is printed one level deeper, and a null child prints as an
// empty line.
UString TFunctionExpression::Print(int level) const {
  const UString b = Indent(level);
  UString s = b + u"Function: " + FName + u"\r" + b + u"Parameter Count: " +
              IntToStr(ParameterCount()) + u"\r" + b + u"Parameters: ";
  for (const auto& p : FParameters) s += u"\r" + (p ? p->Print(level + 1) : UString());
  s += u"\r" + b + u"Argument count: " + IntToStr(ArgumentCount()) + u"\r" + b + u"Arguments: ";
  for (const auto& a : FArguments) s += u"\r" + (a ? a->Print(level + 1) : UString());
  return s;
}

// ---------------------------------------------------------------------------------------------
// structured slots

int TFunctionExpression::GetOperationPrecedence() const {
  return TUtilities::GetFunctionPrecedence();
}

// The result holds parameters then arguments with no marker between them, and the node is left
// with no children and an empty name.
TExpressionList TFunctionExpression::Release() {
  TExpressionList r = ReleaseList(FParameters);
  for (auto& a : FArguments) r.push_back(std::move(a));
  FArguments.clear();
  FName.clear();
  return r;
}

// A new call of the same name over the explicit form of each child; its value text is
// NotDefinedText, and Text writes the real text from the children.
PExpression TFunctionExpression::CreateExplicit(bool simplified) const {
  TExpressionList p = ExplicitList(FParameters, simplified);
  TExpressionList a = ExplicitList(FArguments, simplified);
  return std::make_unique<TFunctionExpression>(UString(NotDefinedText), FName, std::move(p),
                                               std::move(a));
}

PExpression TFunctionExpression::CopyNode(TExpressionContext* ctx) const {
  // Returns null instead of a copy when ctx has user-function data under this name, the call has
  // no parameters, and the data's variable count equals the argument count; e.g. with f defined
  // over (x, y), f(a, b) gives null, while f(a) and f{p}(a, b) are copied.
  if (ctx != nullptr && ctx->Functions() != nullptr && FParameters.empty()) {
    const TFunctionalData* data = ctx->Functions()->GetData(FName);
    if (data != nullptr && data->Variables().size() == FArguments.size()) return nullptr;
  }
  TExpressionList p;
  p.reserve(FParameters.size());
  // Null children stay null in the copy; the others are copied within ctx.
  for (const auto& e : FParameters) p.push_back(e ? e->CopyWithin(ctx) : nullptr);
  TExpressionList a;
  a.reserve(FArguments.size());
  for (const auto& e : FArguments) a.push_back(e ? e->CopyWithin(ctx) : nullptr);
  PExpression r = std::make_unique<TFunctionExpression>(UString(NotDefinedText), FName,
                                                        std::move(p), std::move(a));
  // The copy first takes its context from its children, and ctx is set only when none of them had
  // one.
  if (r->GetContext() == nullptr) r->SetContext(ctx);
  return r;
}

// The count of replacements made in both lists, summed.
int TFunctionExpression::ReplaceInChildren(const UString& vName, const TBaseExpression& expr) {
  const int n = ReplaceInList(FParameters, vName, expr);
  return n + ReplaceInList(FArguments, vName, expr);
}

void TFunctionExpression::CheckParametersDependency(const UString& vName, int op) const {
  if (!IsDependant(FParameters, vName)) return;
  // An op of 2 selects the integral error; any other op selects the derivative error.
  if (op == 2) throw EFunctionIntegralParameter::Build(FName);
  throw EFunctionDerivativeParameter::Build(FName);
}

// D(f(u)) = f'(u) * D(u)
PExpression TFunctionExpression::ChainRule(const TFunctionExpression* f, int argument,
                                           const TFuncDiff& diff, const UString& vName) {
  if (f == nullptr) return nullptr;
  // A null call gives null, and an index outside 0 to ArgumentCount() - 1 throws.
  if (argument < 0 || argument >= f->ArgumentCount()) {
    throw EArgumentOutOfRangeException(u"Argument index out of range: " + IntToStr(argument));
  }
  const TBaseExpression* a = f->Arguments()[static_cast<std::size_t>(argument)].get();
  // A missing, constant or independent argument gives 0 without calling diff.
  if (a == nullptr || a->IsConstant() || !a->DependsOn(vName)) {
    return TLiteralExpression::MakeZero();
  }
  // diff gives the outer derivative at the call's argument, so with diff mapping sin(u) to cos(u),
  // sin(2*x) yields cos(2*x) times the derivative of 2*x.
  PExpression outer = diff(*f);
  PExpression inner = a->Derivative(vName);
  return TProductExpression::MakeProduct(std::move(outer), std::move(inner));
}

// ---------------------------------------------------------------------------------------------
// factories

std::unique_ptr<TFunctionExpression> TFunctionExpression::CreateSimple(const UString& func,
                                                                       PExpression argument) {
  // No parameters and one argument; every factory below leaves the value text as NotDefinedText.
  return std::make_unique<TFunctionExpression>(UString(NotDefinedText), func, TExpressionList(),
                                               ListOf(std::move(argument)));
}

std::unique_ptr<TFunctionExpression> TFunctionExpression::CreateBinary(const UString& func,
                                                                       PExpression a1,
                                                                       PExpression a2) {
  return std::make_unique<TFunctionExpression>(UString(NotDefinedText), func, TExpressionList(),
                                               ListOf(std::move(a1), std::move(a2)));
}

// One parameter and one argument: func{parameter}(argument).
std::unique_ptr<TFunctionExpression> TFunctionExpression::CreateParametric(const UString& func,
                                                                           PExpression parameter,
                                                                           PExpression argument) {
  return std::make_unique<TFunctionExpression>(
      UString(NotDefinedText), func, ListOf(std::move(parameter)), ListOf(std::move(argument)));
}

// Two parameters and one argument: func{p1, p2}(argument).
std::unique_ptr<TFunctionExpression> TFunctionExpression::CreateBiparametric(const UString& func,
                                                                             PExpression p1,
                                                                             PExpression p2,
                                                                             PExpression argument) {
  return std::make_unique<TFunctionExpression>(UString(NotDefinedText), func,
                                               ListOf(std::move(p1), std::move(p2)),
                                               ListOf(std::move(argument)));
}

// One parameter and two arguments: func{p}(argument1, argument2).
std::unique_ptr<TFunctionExpression> TFunctionExpression::CreateBinaryparametric(
    const UString& func, PExpression p, PExpression argument1, PExpression argument2) {
  return std::make_unique<TFunctionExpression>(UString(NotDefinedText), func, ListOf(std::move(p)),
                                               ListOf(std::move(argument1), std::move(argument2)));
}

// ---------------------------------------------------------------------------------------------
// shape tests

bool TFunctionExpression::IsFunction(const TBaseExpression* expr, const UString& fName,
                                     const UString& vName, int pcount) {
  // Matches a call with exactly pcount parameters and one argument. An empty fName matches any
  // name and an empty vName any argument; otherwise the argument must be the variable vName. E.g.
  // (e, "sin", "x", 0) holds for sin(x) but not for sin(2*x) or sin{1}(x).
  if (expr == nullptr) return false;
  auto f = NodeAs<TFunctionExpression>(expr->This());
  if (f == nullptr) return false;
  if (!fName.empty() && f->Name() != fName) return false;
  if (f->ParameterCount() != pcount || f->ArgumentCount() != 1) return false;
  return vName.empty() || TVariableExpression::IsVariable(f->Arguments()[0].get(), vName);
}

bool TFunctionExpression::IsFunction(const TBaseExpression* expr, const UString& fName,
                                     const UString& vName1, const UString& vName2, int pcount) {
  // Same test for calls with two arguments, where vName1 and vName2 are each checked only when
  // non-empty.
  if (expr == nullptr) return false;
  auto f = NodeAs<TFunctionExpression>(expr->This());
  if (f == nullptr) return false;
  if (!fName.empty() && f->Name() != fName) return false;
  if (f->ParameterCount() != pcount || f->ArgumentCount() != 2) return false;
  if (!vName1.empty() && !TVariableExpression::IsVariable(f->Arguments()[0].get(), vName1)) {
    return false;
  }
  return vName2.empty() || TVariableExpression::IsVariable(f->Arguments()[1].get(), vName2);
}

}  // namespace engine
