/*
 * Defines the array node family. The base constructor checks the shape and then takes the items.
 * Derivative, integral, explicit copy, replacement and simplification all run item by item over
 * FData. Where an operation builds a new node, it goes through the virtual CreateArray, so each
 * vector, matrix or block subclass rebuilds itself with its own sizes. The Make overloads each
 * pick a literal converter for the header's MakeFrom templates.
 */
#include "engine/expressions/array_expressions.h"

#include <cstdint>
#include <optional>

#include "engine/expressions/literal_expression.h"
#include "engine/foundation/builder.h"
#include "engine/foundation/complex.h"
#include "engine/foundation/utilities.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/exceptions.h"
#include "engine/runtime/value.h"

namespace engine {

ZV_CLASS_DEF(TArrayExpression, TStructuredExpression)
ZV_CLASS_DEF(TVectorExpression, TArrayExpression)
ZV_CLASS_DEF(TMatrixExpression, TArrayExpression)
ZV_CLASS_DEF(TBlockExpression, TArrayExpression)

namespace detail {
// Gives the MakeFrom templates one place to raise a ragged-data error, with both lengths stored as
// 32-bit integer values.
void RaiseRaggedArray(UStringView message, std::size_t expected, std::size_t found) {
  throw EWrongArgument(message, TValue::From<std::int32_t>(static_cast<std::int32_t>(expected)),
                       TValue::From<std::int32_t>(static_cast<std::int32_t>(found)));
}
}  // namespace detail

namespace {

// The sizes are checked before anything is taken, so a refused node leaves the caller its items.
void CheckArrayShape(const TExpressionList& items, const TArraySizes& sizes) {
  // Items are checked first, so an empty list with no sizes is reported as "Array expression
  // items".
  if (items.empty()) throw EArgumentException(u"Array expression items");
  if (sizes.empty()) throw EArgumentException(u"Array expression sizes");
  // Sizes below 1 would let a product of negative sizes match the count.
  std::int64_t product = 1;
  for (int s : sizes) {
    if (s < 1) throw EArgumentException(u"Array expression sizes");
    product *= s;
    // Every size is at least 1, so the product only grows. Stopping once it passes the item count
    // still fails the check below and keeps long size lists from overflowing. Example: 6 items and
    // sizes {2,5,7} give 2, then 10 > 6, stop, raise.
    if (product > static_cast<std::int64_t>(items.size())) break;
  }
  // Example: sizes {2,3} with 6 items give a product of 6, which is accepted; 5 items are refused.
  if (product != static_cast<std::int64_t>(items.size())) {
    throw EArgumentException(u"Array expression items count");
  }
}

// These are named functions whose parameters are const references, so each one converts to the
// std::function<PExpression(const T&)> that MakeFrom takes.
PExpression RealLiteral(const TFloat& x) { return TLiteralExpression::Make(x); }
PExpression ComplexLiteral(const TComplex& z) { return TLiteralExpression::Make(z); }
PExpression BooleanLiteral(const bool& b) { return TLiteralExpression::Make(b); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// TArrayExpression

TArrayExpression::TArrayExpression(UString aValue, TExpressionList&& items, TArraySizes sizes)
    : TStructuredExpression(std::move(aValue)) {
  CheckArrayShape(items, sizes);
  FData = std::move(items);
  FSize = std::move(sizes);
  // The node's context comes from its items, so this line must follow the move into FData.
  FContext = GetChildrenContext();
}

int TArrayExpression::GetSize(int dim) const {
  // Dimensions are counted from 1. Example: for sizes {2,3}, GetSize(1) is 2, GetSize(2) is 3, and
  // GetSize(0) and GetSize(3) are both 0.
  if (dim < 1 || static_cast<std::size_t>(dim) > FSize.size()) return 0;
  return FSize[static_cast<std::size_t>(dim - 1)];
}

TExpressionContext* TArrayExpression::GetChildrenContext() const { return GetDataContext(FData); }

void TArrayExpression::SetChildrenContext(TExpressionContext* ctx) { SetDataContext(FData, ctx); }

bool TArrayExpression::IsConstant() const { return AreConstant(FData); }

bool TArrayExpression::DependsOn(const UString& vName) const { return IsDependant(FData, vName); }

void TArrayExpression::AddVariableNames(TStringList& names) const {
  for (const auto& e : FData) GetVariableNames(e.get(), names);
}

PExpression TArrayExpression::Derivative(const UString& vName) const {
  // The derivatives keep the item order, and CreateArray gives the result this node's kind and
  // sizes.
  return CreateArray(DataDerivatives(vName));
}

TExpressionList TArrayExpression::DataDerivatives(const UString& vName) const {
  // A raise frees the derivatives made so far with the list.
  return Derivatives(FData, vName);
}

PExpression TArrayExpression::DirectIntegral(const UString& vName) const {
  std::optional<TExpressionList> integrals = Integrals(FData, vName);
  // Integrals yields no list as soon as one item fails, so a partly integrated array is never
  // built.
  if (!integrals) return nullptr;
  return CreateArray(std::move(*integrals));
}

void TArrayExpression::Simplify() {
  // The base step runs first; then every item is simplified where it stands, so the node keeps its
  // count and sizes.
  TStructuredExpression::Simplify();
  SimplifyData();
}

void TArrayExpression::SimplifyData() {
  for (auto& e : FData) {
    if (e) e->Simplify();
  }
}

UString TArrayExpression::ToString() const {
  return GetKindName() + u" expression: " + SizeToString();
}

UString TArrayExpression::Print(int level) const {
  const UString ind = Indent(level);
  UString r = ind + GetKindName() + u" expression: " + SizeToString();
  // Each item gets a line "Item i:" with a 0-based index. The item itself is printed one level
  // deeper, and a null item leaves only its label. Lines are separated by "\r".
  for (std::size_t i = 0; i < FData.size(); ++i) {
    r += u"\r" + ind + u"Item " + IntToStr(static_cast<std::int64_t>(i)) + u":" + u"\r";
    if (FData[i]) r += FData[i]->Print(level + 1);
  }
  return r;
}

int TArrayExpression::GetOperationPrecedence() const { return TUtilities::GetArrayPrecedence(); }

TExpressionList TArrayExpression::Release() {
  // After Release the node has no items and no sizes, so GetSize returns 0 for every dimension.
  FSize.clear();
  return ReleaseList(FData);
}

PExpression TArrayExpression::CreateExplicit(bool simplified) const {
  // A copy that raises frees the copies made so far with the list.
  TExpressionList items;
  items.reserve(FData.size());
  // Each copy is made with the same simplified flag, in the same order, so CreateArray's size
  // check still holds.
  for (const auto& e : FData) items.push_back(ExplicitExpression(e.get(), simplified));
  return CreateArray(std::move(items));
}

int TArrayExpression::ReplaceInChildren(const UString& vName, const TBaseExpression& expr) {
  return ReplaceInList(FData, vName, expr);
}

TStringList TArrayExpression::ReconstructData() const { return GetReconstructed(FData); }

UString TArrayExpression::SizeToString() const {
  UString r;
  // Example: sizes {2,3,4} give "2x3x4".
  for (std::size_t i = 0; i < FSize.size(); ++i) {
    if (i > 0) r += u"x";
    r += IntToStr(FSize[i]);
  }
  return r;
}

// ---------------------------------------------------------------------------------------------
// vectors

TVectorExpression::TVectorExpression(UString aValue, TExpressionList&& items)
    : TArrayExpression(std::move(aValue), std::move(items),
                       TArraySizes{static_cast<int>(items.size())}) {}

UString TVectorExpression::Reconstruct() const { return TBuilder::BuildVector(ReconstructData()); }

PExpression TVectorExpression::CreateArray(TExpressionList&& items) const {
  // The vector's size is read from the item count, so a derivative of a 3-item vector is again a
  // 3-item vector.
  return std::make_unique<TVectorExpression>(UString(NotDefinedText), std::move(items));
}

std::unique_ptr<TVectorExpression> TVectorExpression::Make(const std::vector<TFloat>& values) {
  // An empty value list gives null through MakeFrom, not an exception.
  return MakeFrom<TFloat>(values, RealLiteral);
}

std::unique_ptr<TVectorExpression> TVectorExpression::Make(const std::vector<TComplex>& values) {
  return MakeFrom<TComplex>(values, ComplexLiteral);
}

std::unique_ptr<TVectorExpression> TVectorExpression::Make(const std::vector<bool>& values) {
  return MakeFrom<bool>(values, BooleanLiteral);
}

// ---------------------------------------------------------------------------------------------
// matrices

TMatrixExpression::TMatrixExpression(UString aValue, TExpressionList&& items, int m, int n)
    : TArrayExpression(std::move(aValue), std::move(items), TArraySizes{m, n}) {}

UString TMatrixExpression::Reconstruct() const {
  // The builder gets the row count and column count from the sizes along with the row-major item
  // texts.
  return TBuilder::BuildMatrix(ReconstructData(), GetSize(1), GetSize(2));
}

PExpression TMatrixExpression::CreateArray(TExpressionList&& items) const {
  // The new items must number rows times columns, or the base constructor raises "Array expression
  // items count".
  return std::make_unique<TMatrixExpression>(UString(NotDefinedText), std::move(items), GetSize(1),
                                             GetSize(2));
}

std::unique_ptr<TMatrixExpression> TMatrixExpression::Make(
    const std::vector<std::vector<TFloat>>& values) {
  return MakeFrom<TFloat>(values, RealLiteral);
}

std::unique_ptr<TMatrixExpression> TMatrixExpression::Make(
    const std::vector<std::vector<TComplex>>& values) {
  return MakeFrom<TComplex>(values, ComplexLiteral);
}

std::unique_ptr<TMatrixExpression> TMatrixExpression::Make(
    const std::vector<std::vector<bool>>& values) {
  return MakeFrom<bool>(values, BooleanLiteral);
}

// ---------------------------------------------------------------------------------------------
// blocks

TBlockExpression::TBlockExpression(UString aValue, TExpressionList&& items, int m, int n, int k)
    : TArrayExpression(std::move(aValue), std::move(items), TArraySizes{m, n, k}) {}

UString TBlockExpression::Reconstruct() const {
  // The sizes are passed in order: matrices, rows, then items per row.
  return TBuilder::BuildBlock(ReconstructData(), GetSize(1), GetSize(2), GetSize(3));
}

PExpression TBlockExpression::CreateArray(TExpressionList&& items) const {
  // The sizes are copied from this node, so `items` must hold exactly their product.
  return std::make_unique<TBlockExpression>(UString(NotDefinedText), std::move(items), GetSize(1),
                                            GetSize(2), GetSize(3));
}

std::unique_ptr<TBlockExpression> TBlockExpression::Make(
    const std::vector<std::vector<std::vector<TFloat>>>& values) {
  // Null for no matrices or an empty first matrix or row; a ragged matrix or row raises
  // EWrongArgument.
  return MakeFrom<TFloat>(values, RealLiteral);
}

std::unique_ptr<TBlockExpression> TBlockExpression::Make(
    const std::vector<std::vector<std::vector<TComplex>>>& values) {
  return MakeFrom<TComplex>(values, ComplexLiteral);
}

std::unique_ptr<TBlockExpression> TBlockExpression::Make(
    const std::vector<std::vector<std::vector<bool>>>& values) {
  return MakeFrom<bool>(values, BooleanLiteral);
}

}  // namespace engine
