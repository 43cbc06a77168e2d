/*
 * An array-item node holds a name and a list of index trees, taking its context from the indexes
 * and pushing new contexts down to them. Dependency, variable names, replacement and
 * simplification all walk the index list. The item can be differentiated only with respect to its
 * own reconstructed text, and direct integration always throws. Its explicit form is a new item
 * over the explicit trees of its indexes.
 */
#include "engine/expressions/indexing_expression.h"

#include <algorithm>

#include "engine/expressions/literal_expression.h"
#include "engine/foundation/builder.h"
#include "engine/foundation/utilities.h"
#include "engine/foundation/zovezudi_exceptions.h"

namespace engine {

ZV_CLASS_DEF(TIndexingExpression, TStructuredExpression)

TIndexingExpression::TIndexingExpression(UString aValue, UString aName, TExpressionList theIndexes)
    : TStructuredExpression(std::move(aValue)),
      FName(std::move(aName)),
      FIndexes(std::move(theIndexes)) {
  // FContext is set here from the indexes; SetChildrenContext below changes only the indexes.
  FContext = GetChildrenContext();
}

// ---------------------------------------------------------------------------------------------
// base slots

TExpressionContext* TIndexingExpression::GetChildrenContext() const {
  return GetDataContext(FIndexes);
}

void TIndexingExpression::SetChildrenContext(TExpressionContext* ctx) {
  SetDataContext(FIndexes, ctx);
}

PExpression TIndexingExpression::DirectIntegral(const UString&) const {
  // Always throws: an array item has no integral rule of its own.
  throw EExpressionTypeIntegral(u"Indexing", Reconstruct());
}

UString TIndexingExpression::Reconstruct() const {
  return TBuilder::BuildArrayItem(FName, GetReconstructed(FIndexes));
}

bool TIndexingExpression::DependsOn(const UString& vName) const {
  // For a[i+1], this is true for a and for i.
  return FValue == vName || FName == vName || IsDependant(FIndexes, vName);
}

void TIndexingExpression::AddVariableNames(TStringList& names) const {
  // The array name is listed before any name from the indexes.
  AddVariableName(names, FName);
  for (const auto& i : FIndexes) GetVariableNames(i.get(), names);
}

// D(a[i])/d(a[i]) = 1; an item is differentiated only by itself.
PExpression TIndexingExpression::Derivative(const UString& vName) const {
  // The whole text is compared, so a[i] taken with respect to a[i] gives 1. Taken with respect to
  // i it throws, and with respect to y it gives 0.
  if (Reconstruct() == vName) return TLiteralExpression::MakeUnit();
  if (DependsOn(vName)) {
    throw EDerivative(u"Indexing expression Derivative is defined by indexed variable only.");
  }
  return TLiteralExpression::MakeZero();
}

void TIndexingExpression::Simplify() { SimplifyList(FIndexes, true); }

UString TIndexingExpression::ToString() const {
  return u"Array Item: " + FName + u" Index Count: " + IntToStr(IndexCount()) + u" Indexes: " +
         TBuilder::BuildArrayIndexes(GetReconstructed(FIndexes));
}

UString TIndexingExpression::Print(int level) const {
  const UString b = Indent(level);
  UString s = b + u"Array Item: " + FName + u" Index Count: " + IntToStr(IndexCount()) + u"\r" + b +
              u" Indexes: ";
  // A null index prints as a NULL line instead of failing.
  for (const auto& i : FIndexes) s += u"\r" + (i ? i->Print(level + 1) : b + u"  NULL");
  return s;
}

// ---------------------------------------------------------------------------------------------
// structured slots

int TIndexingExpression::GetOperationPrecedence() const { return TUtilities::GetArrayPrecedence(); }

TExpressionList TIndexingExpression::Release() { return ReleaseList(FIndexes); }

PExpression TIndexingExpression::CreateExplicit(bool simplified) const {
  TExpressionList l;
  l.reserve(FIndexes.size());
  for (const auto& i : FIndexes) l.push_back(ExplicitExpression(i.get(), simplified));
  // The new item's context comes from the explicit index trees through the constructor.
  return std::make_unique<TIndexingExpression>(UString(NotDefinedText), FName, std::move(l));
}

int TIndexingExpression::ReplaceInChildren(const UString& vName, const TBaseExpression& expr) {
  return ReplaceInList(FIndexes, vName, expr);
}

}  // namespace engine
