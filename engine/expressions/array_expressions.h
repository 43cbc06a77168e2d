// Vector, matrix and block literals ([1 2 3], [[1 2] [3 4]], [[[a b] [c d]] [[e f] [g h]]]):
// one family of nodes holding any expressions as items, in row-major order, with the sizes of
// their one, two or three dimensions. Every tree operation works item by item and rebuilds a
// node of the same kind and sizes. The Make factories turn computed arrays back into nodes.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/expressions/base_expression.h"
#include "engine/runtime/type_info.h"

namespace engine {

struct TComplex;

namespace detail {
// EWrongArgument(message, expected, found) with both counts as integers.
[[noreturn]] void RaiseRaggedArray(UStringView message, std::size_t expected, std::size_t found);
}  // namespace detail

using TArraySizes = std::vector<int>;

class TArrayExpression : public TStructuredExpression {
  ZV_CLASS_DECL(TArrayExpression)
 public:
  // Raises EArgumentException, leaving both with the caller, for no items ("Array expression
  // items"), no sizes or a size below 1 ("Array expression sizes"), or a product of the sizes
  // other than the number of items ("Array expression items count").
  TArrayExpression(UString aValue, TExpressionList&& items, TArraySizes sizes);

  // The items in row-major order (the last index runs fastest).
  const TExpressionList& Data() const { return FData; }
  int Dimension() const { return GetDimension(); }
  int Length() const { return static_cast<int>(FData.size()); }
  // Size of dimension `dim`, counted from 1; 0 outside the dimensions.
  int GetSize(int dim) const;
  const TArraySizes& Sizes() const { return FSize; }

  // --- base slots ---
  TExpressionContext* GetChildrenContext() const override;
  void SetChildrenContext(TExpressionContext* ctx) override;
  bool IsConstant() const override;
  bool DependsOn(const UString& vName) const override;
  void AddVariableNames(TStringList& names) const override;

  // --- calculus: item by item, into a node of the same kind and sizes ---
  // The derivative of every item, unsimplified; an item's exception passes on.
  PExpression Derivative(const UString& vName) const override;
  // The antiderivative of every item; null as soon as one item has none.
  PExpression DirectIntegral(const UString& vName) const override;

  // Items are simplified in place and not unwrapped.
  void Simplify() override;
  // Kind name + " expression: " + sizes.
  UString ToString() const override;
  UString Print(int level) const override;

  // --- structured slots ---
  // Array items never need brackets.
  int GetOperationPrecedence() const override;
  TExpressionList Release() override;
  PExpression CreateExplicit(bool simplified) const override;
  int ReplaceInChildren(const UString& vName, const TBaseExpression& expr) override;

  // --- array slots ---
  virtual int GetDimension() const { return static_cast<int>(FSize.size()); }
  virtual void SimplifyData();
  // The Derivative of every item in order, each item whether or not it depends on vName.
  virtual TExpressionList DataDerivatives(const UString& vName) const;
  // New node of this kind and these sizes over `items`, text NOT_DEFINED.
  virtual PExpression CreateArray(TExpressionList&& items) const = 0;
  // Reconstruct text of every item.
  virtual TStringList ReconstructData() const;
  // The sizes joined by "x": 2x3.
  virtual UString SizeToString() const;
  virtual UString GetKindName() const = 0;

 protected:
  TExpressionList FData;
  TArraySizes FSize;
};

class TVectorExpression : public TArrayExpression {
  ZV_CLASS_DECL(TVectorExpression)
 public:
  TVectorExpression(UString aValue, TExpressionList&& items);

  UString Reconstruct() const override;
  PExpression CreateArray(TExpressionList&& items) const override;
  UString GetKindName() const override { return u"Vector"; }

  // A vector of one literal per value; null for no values.
  static std::unique_ptr<TVectorExpression> Make(const std::vector<TFloat>& values);
  static std::unique_ptr<TVectorExpression> Make(const std::vector<TComplex>& values);
  static std::unique_ptr<TVectorExpression> Make(const std::vector<bool>& values);

  // A vector of converter(value) for every value, text NOT_DEFINED; null for no values.
  template <class T>
  static std::unique_ptr<TVectorExpression> MakeFrom(
      const std::vector<T>& values, const std::function<PExpression(const T&)>& converter);
};

class TMatrixExpression : public TArrayExpression {
  ZV_CLASS_DECL(TMatrixExpression)
 public:
  // m rows of n items.
  TMatrixExpression(UString aValue, TExpressionList&& items, int m, int n);

  UString Reconstruct() const override;
  PExpression CreateArray(TExpressionList&& items) const override;
  UString GetKindName() const override { return u"Matrix"; }

  // Rows of literals; null for no rows; EWrongArgument for rows of different lengths.
  static std::unique_ptr<TMatrixExpression> Make(const std::vector<std::vector<TFloat>>& values);
  static std::unique_ptr<TMatrixExpression> Make(const std::vector<std::vector<TComplex>>& values);
  static std::unique_ptr<TMatrixExpression> Make(const std::vector<std::vector<bool>>& values);

  // Items row by row (item i*n+j from row i, column j); null for no rows; every row must have
  // the length n of the first, else EWrongArgument (expected n, got the row's length).
  template <class T>
  static std::unique_ptr<TMatrixExpression> MakeFrom(
      const std::vector<std::vector<T>>& values,
      const std::function<PExpression(const T&)>& converter);
};

class TBlockExpression : public TArrayExpression {
  ZV_CLASS_DECL(TBlockExpression)
 public:
  // m matrices of n rows of k items.
  TBlockExpression(UString aValue, TExpressionList&& items, int m, int n, int k);

  UString Reconstruct() const override;
  PExpression CreateArray(TExpressionList&& items) const override;
  UString GetKindName() const override { return u"Block"; }

  static std::unique_ptr<TBlockExpression> Make(
      const std::vector<std::vector<std::vector<TFloat>>>& values);
  static std::unique_ptr<TBlockExpression> Make(
      const std::vector<std::vector<std::vector<TComplex>>>& values);
  static std::unique_ptr<TBlockExpression> Make(
      const std::vector<std::vector<std::vector<bool>>>& values);

  // Items matrix by matrix, row by row; null when there are no matrices or the first matrix or
  // its first row is empty; every matrix must have n rows and every row k items, else
  // EWrongArgument (expected, found).
  template <class T>
  static std::unique_ptr<TBlockExpression> MakeFrom(
      const std::vector<std::vector<std::vector<T>>>& values,
      const std::function<PExpression(const T&)>& converter);
};

// ---------------------------------------------------------------------------------------------
// generic factories

template <class T>
std::unique_ptr<TVectorExpression> TVectorExpression::MakeFrom(
    const std::vector<T>& values, const std::function<PExpression(const T&)>& converter) {
  if (values.empty()) return nullptr;
  TExpressionList items;
  items.reserve(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) items.push_back(converter(values[i]));
  return std::make_unique<TVectorExpression>(UString(NotDefinedText), std::move(items));
}

template <class T>
std::unique_ptr<TMatrixExpression> TMatrixExpression::MakeFrom(
    const std::vector<std::vector<T>>& values,
    const std::function<PExpression(const T&)>& converter) {
  if (values.empty()) return nullptr;
  const std::size_t n = values[0].size();
  for (const auto& row : values) {
    if (row.size() != n) {
      detail::RaiseRaggedArray(u"Data for Matrix expression must have rectangular structure", n,
                               row.size());
    }
  }
  TExpressionList items;
  items.reserve(values.size() * n);
  for (const auto& row : values) {
    for (std::size_t j = 0; j < n; ++j) items.push_back(converter(row[j]));
  }
  return std::make_unique<TMatrixExpression>(UString(NotDefinedText), std::move(items),
                                             static_cast<int>(values.size()), static_cast<int>(n));
}

template <class T>
std::unique_ptr<TBlockExpression> TBlockExpression::MakeFrom(
    const std::vector<std::vector<std::vector<T>>>& values,
    const std::function<PExpression(const T&)>& converter) {
  if (values.empty() || values[0].empty() || values[0][0].empty()) return nullptr;
  const std::size_t n = values[0].size();
  const std::size_t k = values[0][0].size();
  const UStringView ragged = u"Data for Block expression must have rectangular structure";
  for (const auto& matrix : values) {
    if (matrix.size() != n) detail::RaiseRaggedArray(ragged, n, matrix.size());
    for (const auto& row : matrix) {
      if (row.size() != k) detail::RaiseRaggedArray(ragged, k, row.size());
    }
  }
  TExpressionList items;
  items.reserve(values.size() * n * k);
  for (const auto& matrix : values) {
    for (const auto& row : matrix) {
      for (std::size_t j = 0; j < k; ++j) items.push_back(converter(row[j]));
    }
  }
  return std::make_unique<TBlockExpression>(UString(NotDefinedText), std::move(items),
                                            static_cast<int>(values.size()), static_cast<int>(n),
                                            static_cast<int>(k));
}

}  // namespace engine
