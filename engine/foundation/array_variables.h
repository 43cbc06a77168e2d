// Vector, matrix and block variables of one element type (TFloat, TComplex, Boolean). Arrays
// are shared by reference: storing one keeps the caller's elements, and an element written in
// place through SetItemValue is seen by every holder. Every slice handed out is a new array.
// An index outside an extent raises EWrongArgument "Array index out of range."; a slice value
// of the wrong length raises EIndexCount before anything is written.
#pragma once

#include <memory>

#include "engine/foundation/variables.h"

namespace engine {

namespace array_variables_detail {
// SetValue's check: raises EArgumentException "Value is not an array." unless the value is
// empty or of a type compatible with `arrayType`.
void CheckArrayValue(PTypeInfo arrayType, const TValue& value);
// Raises EWrongArgument unless 0 <= index < extent.
void CheckIndex(std::int64_t index, std::size_t extent);
// Raises EIndexCount unless count >= expected (too few index entries).
void CheckIndexEntries(std::size_t count, int expected);
// Raises EIndexCount(expected, got) when they differ.
void CheckLength(std::size_t expected, std::size_t got);
// The extents written as array indexes: [2][3].
UString ExtentsText(const TIntArray& extents);
}  // namespace array_variables_detail

template <class E>
class TBaseArrayVariable : public TIndexedVariable {
  ZV_GENERIC_CLASS(TBaseArrayVariable, (TypeInfoOf<E>()), TIndexedVariable)
 public:
  using TIndexedVariable::Initialize;
  // The name (which stores Default), then the array itself, unchecked.
  virtual void Initialize(const UString& aName, TArray<E> aValue) {
    TIndexedVariable::Initialize(aName);
    FData = std::make_shared<TArray<E>>(std::move(aValue));
  }

  PTypeInfo GetValueType() const override { return TypeInfoOf<TArray<E>>(); }
  TValue GetValue() const override {
    return TValue::FromShared<E>(FData ? FData : std::make_shared<TArray<E>>());
  }
  // Shares the value's array; an empty value leaves no elements.
  void SetValue(const TValue& value) override {
    array_variables_detail::CheckArrayValue(GetValueType(), value);
    FData = value.IsEmpty() ? nullptr : value.template AsShared<E>();
  }
  bool GetIsSlicingImplemented() const override { return false; }

  // The stored array itself (shared, unchecked).
  const std::shared_ptr<TArray<E>>& Data() const { return FData; }
  void SetData(std::shared_ptr<TArray<E>> value) { FData = std::move(value); }

 protected:
  std::size_t Size() const { return FData ? FData->size() : 0; }
  const E& Item(std::int64_t i) const {
    array_variables_detail::CheckIndex(i, Size());
    return (*FData)[i];
  }
  E& Item(std::int64_t i) {
    array_variables_detail::CheckIndex(i, Size());
    return (*FData)[i];
  }

  std::shared_ptr<TArray<E>> FData;
};

template <class T>
class TArrayVariable : public TBaseArrayVariable<T> {
  ZV_GENERIC_CLASS(TArrayVariable, (TypeInfoOf<T>()), TBaseArrayVariable<T>)
 public:
  int Length() const { return static_cast<int>(this->Size()); }
  T Values(int index) const {
    array_variables_detail::CheckIndex(index, this->Size());
    return (*this->FData)[index];
  }

  PTypeInfo GetBaseType() const override { return TypeInfoOf<T>(); }
  int GetIndexCount() const override { return 1; }
  PTypeInfo GetItemType(const TIntArray&) const override { return GetBaseType(); }
  TValue GetItemValue(const TIntArray& indexes) const override {
    array_variables_detail::CheckIndexEntries(indexes.size(), 1);
    return TValue::From<T>(Values(indexes[0]));
  }
  void SetItemValue(const TIntArray& indexes, const TValue& v) override {
    array_variables_detail::CheckIndexEntries(indexes.size(), 1);
    array_variables_detail::CheckIndex(indexes[0], this->Size());
    (*this->FData)[indexes[0]] = v.template AsType<T>();
  }
  // "NULL" without elements, else the length as an array index: [3].
  UString ValueToString() const override {
    if (this->Size() == 0) return u"NULL";
    return array_variables_detail::ExtentsText({Length()});
  }
};

template <class T>
class TMatrixVariable : public TBaseArrayVariable<TArray<T>> {
  ZV_GENERIC_CLASS(TMatrixVariable, (TypeInfoOf<T>()), TBaseArrayVariable<TArray<T>>)
 public:
  int RowCount() const { return static_cast<int>(this->Size()); }
  // The length of the first row; 0 without rows.
  int ColumnCount() const { return RowCount() ? static_cast<int>((*this->FData)[0].size()) : 0; }
  T Values(int row, int column) const { return Cell(row, column); }

  PTypeInfo GetBaseType() const override { return TypeInfoOf<T>(); }
  int GetIndexCount() const override { return 2; }
  bool GetIsSlicingImplemented() const override { return true; }
  // A row or a column (exactly one entry negative) is a vector; anything else an element.
  PTypeInfo GetItemType(const TIntArray& indexes) const override {
    array_variables_detail::CheckIndexEntries(indexes.size(), 2);
    if ((indexes[0] < 0) != (indexes[1] < 0)) return TypeInfoOf<TArray<T>>();
    return GetBaseType();
  }
  TValue GetItemValue(const TIntArray& indexes) const override {
    array_variables_detail::CheckIndexEntries(indexes.size(), 2);
    const int r = indexes[0], c = indexes[1];
    if (r >= 0 && c < 0) return TValue::From<TArray<T>>(this->Item(r));
    if (r < 0 && c >= 0) {
      TArray<T> column;
      for (int i = 0; i < RowCount(); ++i) column.push_back(Cell(i, c));
      return TValue::From<TArray<T>>(column);
    }
    return TValue::From<T>(Cell(r, c));
  }
  void SetItemValue(const TIntArray& indexes, const TValue& v) override {
    array_variables_detail::CheckIndexEntries(indexes.size(), 2);
    const int r = indexes[0], c = indexes[1];
    if (r >= 0 && c < 0) {
      TArray<T> row = v.template AsType<TArray<T>>();
      array_variables_detail::CheckLength(ColumnCount(), row.size());
      this->Item(r) = std::move(row);
    } else if (r < 0 && c >= 0) {
      TArray<T> column = v.template AsType<TArray<T>>();
      array_variables_detail::CheckLength(RowCount(), column.size());
      for (int i = 0; i < RowCount(); ++i) Cell(i, c);
      for (int i = 0; i < RowCount(); ++i) CellRef(i, c) = column[i];
    } else {
      CellRef(r, c) = v.template AsType<T>();
    }
  }
  // "NULL" without rows, else [rows][columns].
  UString ValueToString() const override {
    if (this->Size() == 0) return u"NULL";
    return array_variables_detail::ExtentsText({RowCount(), ColumnCount()});
  }

 private:
  T Cell(std::int64_t r, std::int64_t c) const {
    const TArray<T>& row = this->Item(r);
    array_variables_detail::CheckIndex(c, row.size());
    return row[c];
  }
  typename TArray<T>::reference CellRef(std::int64_t r, std::int64_t c) {
    TArray<T>& row = this->Item(r);
    array_variables_detail::CheckIndex(c, row.size());
    return row[c];
  }
};

template <class T>
class TBlockVariable : public TBaseArrayVariable<TArray<TArray<T>>> {
  ZV_GENERIC_CLASS(TBlockVariable, (TypeInfoOf<T>()), TBaseArrayVariable<TArray<TArray<T>>>)
 public:
  int RowCount() const { return static_cast<int>(this->Size()); }
  int ColumnCount() const { return RowCount() ? static_cast<int>((*this->FData)[0].size()) : 0; }
  // The length of the first column of the first row; 0 when either is missing.
  int DepthCount() const {
    return ColumnCount() ? static_cast<int>((*this->FData)[0][0].size()) : 0;
  }
  T Values(int row, int column, int depth) const { return Cell(row, column, depth); }

  PTypeInfo GetBaseType() const override { return TypeInfoOf<T>(); }
  int GetIndexCount() const override { return 3; }
  bool GetIsSlicingImplemented() const override { return true; }
  // One negative entry: a vector; two: a matrix; none or three: an element.
  PTypeInfo GetItemType(const TIntArray& indexes) const override {
    array_variables_detail::CheckIndexEntries(indexes.size(), 3);
    const int open = (indexes[0] < 0) + (indexes[1] < 0) + (indexes[2] < 0);
    if (open == 1) return TypeInfoOf<TArray<T>>();
    if (open == 2) return TypeInfoOf<TArray<TArray<T>>>();
    return GetBaseType();
  }

  TValue GetItemValue(const TIntArray& indexes) const override {
    array_variables_detail::CheckIndexEntries(indexes.size(), 3);
    const int r = indexes[0], c = indexes[1], d = indexes[2];
    if (r >= 0 && c < 0 && d < 0)
      return Plane(ColumnCount(), DepthCount(), [&](int i, int j) { return Cell(r, i, j); });
    if (c >= 0 && r < 0 && d < 0)
      return Plane(RowCount(), DepthCount(), [&](int i, int j) { return Cell(i, c, j); });
    if (d >= 0 && r < 0 && c < 0)
      return Plane(RowCount(), ColumnCount(), [&](int i, int j) { return Cell(i, j, d); });
    if (r < 0 && c >= 0 && d >= 0) return Line(RowCount(), [&](int i) { return Cell(i, c, d); });
    if (c < 0 && r >= 0 && d >= 0) return Line(ColumnCount(), [&](int i) { return Cell(r, i, d); });
    if (d < 0 && r >= 0 && c >= 0) return Line(DepthCount(), [&](int i) { return Cell(r, c, i); });
    return TValue::From<T>(Cell(r, c, d));
  }

  // All lengths and positions are checked before the first element is written.
  void SetItemValue(const TIntArray& indexes, const TValue& v) override {
    array_variables_detail::CheckIndexEntries(indexes.size(), 3);
    const int r = indexes[0], c = indexes[1], d = indexes[2];
    if (r >= 0 && c < 0 && d < 0)
      return SetPlane(v, ColumnCount(), DepthCount(), [&](int i, int j) { return Pos{r, i, j}; });
    if (c >= 0 && r < 0 && d < 0)
      return SetPlane(v, RowCount(), DepthCount(), [&](int i, int j) { return Pos{i, c, j}; });
    if (d >= 0 && r < 0 && c < 0)
      return SetPlane(v, RowCount(), ColumnCount(), [&](int i, int j) { return Pos{i, j, d}; });
    if (r < 0 && c >= 0 && d >= 0)
      return SetLine(v, RowCount(), [&](int i) { return Pos{i, c, d}; });
    if (c < 0 && r >= 0 && d >= 0)
      return SetLine(v, ColumnCount(), [&](int i) { return Pos{r, i, d}; });
    if (d < 0 && r >= 0 && c >= 0)
      return SetLine(v, DepthCount(), [&](int i) { return Pos{r, c, i}; });
    CellRef(r, c, d) = v.template AsType<T>();
  }

  // "NULL" without rows, else [rows][columns][depth].
  UString ValueToString() const override {
    if (this->Size() == 0) return u"NULL";
    return array_variables_detail::ExtentsText({RowCount(), ColumnCount(), DepthCount()});
  }

 private:
  struct Pos {
    int r, c, d;
  };

  T Cell(std::int64_t r, std::int64_t c, std::int64_t d) const {
    const TArray<TArray<T>>& row = this->Item(r);
    array_variables_detail::CheckIndex(c, row.size());
    array_variables_detail::CheckIndex(d, row[c].size());
    return row[c][d];
  }
  typename TArray<T>::reference CellRef(std::int64_t r, std::int64_t c, std::int64_t d) {
    TArray<TArray<T>>& row = this->Item(r);
    array_variables_detail::CheckIndex(c, row.size());
    array_variables_detail::CheckIndex(d, row[c].size());
    return row[c][d];
  }

  template <class F>
  static TValue Plane(int m, int n, F cell) {
    TArray<TArray<T>> result(m);
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < n; ++j) result[i].push_back(cell(i, j));
    return TValue::From<TArray<TArray<T>>>(result);
  }
  template <class F>
  static TValue Line(int m, F cell) {
    TArray<T> result;
    for (int i = 0; i < m; ++i) result.push_back(cell(i));
    return TValue::From<TArray<T>>(result);
  }
  // The value must have m rows of n elements (every row is checked).
  template <class F>
  void SetPlane(const TValue& v, int m, int n, F position) {
    const TArray<TArray<T>> plane = v.template AsType<TArray<TArray<T>>>();
    array_variables_detail::CheckLength(m, plane.size());
    for (const auto& row : plane) array_variables_detail::CheckLength(n, row.size());
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < n; ++j) Cell(position(i, j).r, position(i, j).c, position(i, j).d);
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < n; ++j) {
        const Pos p = position(i, j);
        CellRef(p.r, p.c, p.d) = plane[i][j];
      }
  }
  template <class F>
  void SetLine(const TValue& v, int m, F position) {
    const TArray<T> line = v.template AsType<TArray<T>>();
    array_variables_detail::CheckLength(m, line.size());
    for (int i = 0; i < m; ++i) Cell(position(i).r, position(i).c, position(i).d);
    for (int i = 0; i < m; ++i) {
      const Pos p = position(i);
      CellRef(p.r, p.c, p.d) = line[i];
    }
  }
};

}  // namespace engine
