/*
 * The real, boolean and complex array variables of one, two and three dimensions are driven
 * through their item access. Single elements and slices are read and written by index lists in
 * which -1 stands for a whole dimension. The tests also cover the shape text that ValueToString
 * gives, and the refusal of wrong types, lengths and positions. An array set into a variable is
 * shared with the TValue it came from, while slices read out are copies. Every refused write
 * leaves the held value as it was.
 */
#include <gtest/gtest.h>

#include "engine/foundation/standard_variables.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/exceptions.h"
#include "support/type_handles.h"

using namespace engine;
using namespace engine::test_kit;

namespace {
using Vec = TArray<TFloat>;
using Mat = TArray<TArray<TFloat>>;
using Blk = TArray<TArray<TArray<TFloat>>>;

// Type handles compared with what GetItemType answers for slices one or two dimensions down.
PTypeInfo VecType() { return TypeInfoOf<Vec>(); }
PTypeInfo MatType() { return TypeInfoOf<Mat>(); }

Vec AsVec(const TValue& v) { return v.AsType<Vec>(); }
Mat AsMat(const TValue& v) { return v.AsType<Mat>(); }

// 2 rows x 3 columns x 2 depth: element (r, c, d) = 100r + 10c + d
Blk SampleBlock() {
  // Blk(2, Mat(3, Vec(2))) makes 2 rows of 3 columns of 2 elements. For example, (1,2,1) holds
  // 100+20+1=121, the value read back in BlockReadsEverySlice.
  Blk b(2, Mat(3, Vec(2)));
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c)
      for (int d = 0; d < 2; ++d) b[r][c][d] = 100 * r + 10 * c + d;
  return b;
}
}  // namespace

TEST(ArrayVariables, VectorElementsAndText) {
  TRealArrayVariable v(u"v", Vec{1, 2, 3});
  // The text gives the extents in brackets, not the elements. A null value gives "NULL" and Length
  // 0.
  EXPECT_EQ(v.ValueToString(), u"[3]");
  EXPECT_EQ(v.Length(), 3);
  EXPECT_EQ(v.GetItemValue({1}).AsFloat(), 2);
  v.SetItemValue({2}, TValue::From(9.0));
  EXPECT_EQ(v.Values(2), 9);
  // GetItemType answers Real for index -1, though GetItemValue with -1 alone raises, as the last
  // test of positions shows.
  EXPECT_EQ(v.GetItemType({-1}), Real());
  EXPECT_FALSE(v.IsSlicingImplemented());
  v.SetValue(TValue());
  EXPECT_EQ(v.ValueToString(), u"NULL");
  EXPECT_EQ(v.Length(), 0);
  EXPECT_EQ(TRealArrayVariable(u"e").ValueToString(), u"NULL");
}

TEST(ArrayVariables, StoredArraysAreSharedWithTheirHolders) {
  TValue value = TValue::From(Vec{1, 2});
  TRealArrayVariable v(u"v");
  v.SetValue(value);
  // Writing one element through the variable changes the TValue it was set from, so SetValue holds
  // the same array rather than a copy.
  v.SetItemValue({0}, TValue::From(5.0));
  EXPECT_EQ(AsVec(value)[0], 5);
  EXPECT_EQ(AsVec(v.Value())[0], 5);
}

TEST(ArrayVariables, SetValueRefusesOtherTypes) {
  TRealArrayVariable v(u"v", Vec{1});
  // A boolean array, a scalar and a real matrix are each refused with the same message.
  for (const TValue& bad :
       {TValue::From(TArray<bool>{true}), TValue::From(1.0), TValue::From(Mat{{1}})}) {
    try {
      v.SetValue(bad);
      FAIL() << "no exception";
    } catch (const EArgumentException& e) {
      EXPECT_EQ(e.Message(), u"Value is not an array.");
    }
  }
  EXPECT_EQ(v.Values(0), 1);  // unchanged
}

TEST(ArrayVariables, MatrixShapesAndText) {
  // Mat(3) has three empty rows and writes as "[3][0]". An empty matrix is NULL rather than
  // "[0][0]", with both counts 0.
  EXPECT_EQ(TRealMatrixVariable(u"m", Mat(3)).ValueToString(), u"[3][0]");
  TRealMatrixVariable none(u"n", Mat{});
  EXPECT_EQ(none.ValueToString(), u"NULL");
  EXPECT_EQ(none.RowCount(), 0);
  EXPECT_EQ(none.ColumnCount(), 0);
  TRealMatrixVariable m(u"m", Mat{{1, 2, 3}, {4, 5, 6}});
  EXPECT_EQ(m.ValueToString(), u"[2][3]");
  // With one index fixed and the other -1, the item is a row or column vector. With both -1, the
  // expected type is Real, as with both fixed.
  EXPECT_EQ(m.GetItemType({1, -1}), VecType());
  EXPECT_EQ(m.GetItemType({-1, 1}), VecType());
  EXPECT_EQ(m.GetItemType({1, 1}), Real());
  EXPECT_EQ(m.GetItemType({-1, -1}), Real());
}

TEST(ArrayVariables, MatrixRowsColumnsAndElements) {
  TRealMatrixVariable m(u"m", Mat{{1, 2, 3}, {4, 5, 6}});
  // {1,-1} is row 1. {-1,2} is column 2 gathered down the rows: 3 from row 0 and 6 from row 1.
  EXPECT_EQ(AsVec(m.GetItemValue({1, -1})), (Vec{4, 5, 6}));
  EXPECT_EQ(AsVec(m.GetItemValue({-1, 2})), (Vec{3, 6}));
  EXPECT_EQ(m.GetItemValue({0, 1}).AsFloat(), 2);

  // a slice is a copy
  TValue row = m.GetItemValue({0, -1});
  (*row.AsShared<TFloat>())[0] = 99;
  EXPECT_EQ(m.Values(0, 0), 1);

  // The order matters: row 0 becomes 7 8 9, then the column write replaces its 7 with -1 and the 4
  // with -4, then (1,2) becomes 0.5.
  m.SetItemValue({0, -1}, TValue::From(Vec{7, 8, 9}));
  m.SetItemValue({-1, 0}, TValue::From(Vec{-1, -4}));
  m.SetItemValue({1, 2}, TValue::From(0.5));
  EXPECT_EQ(AsMat(m.Value()), (Mat{{-1, 8, 9}, {-4, 5, 0.5}}));
}

TEST(ArrayVariables, SliceWritesOfTheWrongLengthChangeNothing) {
  TRealMatrixVariable m(u"m", Mat{{1, 2, 3}, {4, 5, 6}});
  try {
    // Rows have 3 columns, so a 2-vector is refused with "Expected 3 got 2". A 3-vector for a
    // 2-row column is refused too.
    m.SetItemValue({0, -1}, TValue::From(Vec{7, 8}));
    FAIL() << "no exception";
  } catch (const EIndexCount& e) {
    EXPECT_EQ(e.Message(), u"Error of index count. Expected 3 got 2.");
  }
  EXPECT_THROW(m.SetItemValue({-1, 0}, TValue::From(Vec{1, 2, 3})), EIndexCount);
  EXPECT_EQ(AsMat(m.Value()), (Mat{{1, 2, 3}, {4, 5, 6}}));
}

TEST(ArrayVariables, PositionsOutsideTheExtentsRaise) {
  TRealArrayVariable v(u"v", Vec{1, 2});
  EXPECT_THROW(v.GetItemValue({2}), EWrongArgument);
  EXPECT_THROW(v.SetItemValue({5}, TValue::From(1.0)), EWrongArgument);
  // Row 1 holds one element, so (1,2) and column 2 fall outside it although row 0 is long enough.
  // Whole-matrix reads of a ragged matrix raise as well.
  TRealMatrixVariable m(u"m", Mat{{1, 2, 3}, {4}});  // a ragged second row
  EXPECT_THROW(m.GetItemValue({1, 2}), EWrongArgument);
  EXPECT_THROW(m.GetItemValue({-1, 2}), EWrongArgument);
  EXPECT_THROW(m.GetItemValue({-1, -1}), EWrongArgument);
  EXPECT_THROW(m.SetItemValue({-1, 2}, TValue::From(Vec{0, 0})), EWrongArgument);
  EXPECT_EQ(m.Values(0, 2), 3);  // the column write stopped before its first element
  // Too few indices raise EIndexCount, not EWrongArgument.
  EXPECT_THROW(m.GetItemValue({0}), EIndexCount);
  try {
    v.GetItemValue({-1});
    FAIL() << "no exception";
  } catch (const EWrongArgument& e) {
    // The message gives the valid range 0 to Length-1.
    EXPECT_EQ(e.Message(), u"Array index out of range. Expected 0 to 1 got -1.");
  }
}

TEST(ArrayVariables, BlockShapesAndText) {
  TRealBlockVariable b(u"b", SampleBlock());
  // Fixing two indices gives a vector, fixing one gives a matrix, and all three -1 gives Real.
  EXPECT_EQ(b.ValueToString(), u"[2][3][2]");
  EXPECT_EQ(b.GetItemType({1, -1, 0}), VecType());
  EXPECT_EQ(b.GetItemType({-1, -1, 0}), MatType());
  EXPECT_EQ(b.GetItemType({0, 0, 0}), Real());
  EXPECT_EQ(b.GetItemType({-1, -1, -1}), Real());
  // Blk(2) has two rows without columns. It writes as "[2][0][0]" rather than NULL, unlike the
  // empty matrix.
  TRealBlockVariable noColumns(u"e", Blk(2));
  EXPECT_EQ(noColumns.DepthCount(), 0);
  EXPECT_EQ(noColumns.ValueToString(), u"[2][0][0]");
}

// Each of the seven index patterns reads the right elements.
TEST(ArrayVariables, BlockReadsEverySlice) {
  TRealBlockVariable b(u"b", SampleBlock());
  // Traced example: {-1,2,-1} takes column 2 of each row, giving 20 and 21 from row 0, then 120
  // and 121 from row 1.
  EXPECT_EQ(AsMat(b.GetItemValue({1, -1, -1})), (Mat{{100, 101}, {110, 111}, {120, 121}}));
  EXPECT_EQ(AsMat(b.GetItemValue({-1, 2, -1})), (Mat{{20, 21}, {120, 121}}));
  EXPECT_EQ(AsMat(b.GetItemValue({-1, -1, 1})), (Mat{{1, 11, 21}, {101, 111, 121}}));
  EXPECT_EQ(AsVec(b.GetItemValue({-1, 1, 0})), (Vec{10, 110}));
  EXPECT_EQ(AsVec(b.GetItemValue({1, -1, 1})), (Vec{101, 111, 121}));
  EXPECT_EQ(AsVec(b.GetItemValue({0, 2, -1})), (Vec{20, 21}));
  EXPECT_EQ(b.GetItemValue({1, 2, 1}).AsFloat(), 121);
}

TEST(ArrayVariables, BlockWritesEverySlice) {
  TRealBlockVariable b(u"b", SampleBlock());
  // Each slice is read back through the same index pattern it was written by, so reads and writes
  // must map a slice's rows and columns into the block alike.
  b.SetItemValue({0, -1, -1}, TValue::From(Mat{{-1, -2}, {-3, -4}, {-5, -6}}));
  EXPECT_EQ(AsMat(b.GetItemValue({0, -1, -1})), (Mat{{-1, -2}, {-3, -4}, {-5, -6}}));
  b.SetItemValue({-1, 1, -1}, TValue::From(Mat{{7, 8}, {9, 10}}));
  EXPECT_EQ(AsMat(b.GetItemValue({-1, 1, -1})), (Mat{{7, 8}, {9, 10}}));
  b.SetItemValue({-1, -1, 0}, TValue::From(Mat{{1, 2, 3}, {4, 5, 6}}));
  EXPECT_EQ(AsMat(b.GetItemValue({-1, -1, 0})), (Mat{{1, 2, 3}, {4, 5, 6}}));
  b.SetItemValue({-1, 2, 1}, TValue::From(Vec{50, 60}));
  EXPECT_EQ(AsVec(b.GetItemValue({-1, 2, 1})), (Vec{50, 60}));
  b.SetItemValue({1, -1, 1}, TValue::From(Vec{70, 80, 90}));
  EXPECT_EQ(AsVec(b.GetItemValue({1, -1, 1})), (Vec{70, 80, 90}));
  b.SetItemValue({1, 0, -1}, TValue::From(Vec{0.5, 0.25}));
  EXPECT_EQ(AsVec(b.GetItemValue({1, 0, -1})), (Vec{0.5, 0.25}));
  b.SetItemValue({0, 0, 0}, TValue::From(42.0));
  EXPECT_EQ(b.Values(0, 0, 0), 42);
}

TEST(ArrayVariables, BlockSliceWritesCheckEveryLengthFirst) {
  TRealBlockVariable b(u"b", SampleBlock());
  // right row count, second row too short
  try {
    // The second row has 1 element where the depth needs 2. Nothing is written, not even the first
    // row, as the final compare with a fresh SampleBlock shows.
    b.SetItemValue({0, -1, -1}, TValue::From(Mat{{1, 2}, {3}, {5, 6}}));
    FAIL() << "no exception";
  } catch (const EIndexCount& e) {
    EXPECT_EQ(e.Message(), u"Error of index count. Expected 2 got 1.");
  }
  // A 1-row matrix for a slice spanning 2 rows and a 3-vector for depth 2 are both refused.
  EXPECT_THROW(b.SetItemValue({-1, 0, -1}, TValue::From(Mat{{1, 2}})), EIndexCount);
  EXPECT_THROW(b.SetItemValue({0, 0, -1}, TValue::From(Vec{1, 2, 3})), EIndexCount);
  EXPECT_EQ(b.Value().AsType<Blk>(), SampleBlock());
}

TEST(ArrayVariables, BooleanAndComplexKinds) {
  // Boolean and complex elements take the same item access. After the write, column 1 reads false,
  // true.
  TBooleanMatrixVariable m(u"m", TArray<TArray<bool>>{{true, false}, {false, false}});
  m.SetItemValue({1, 1}, TValue::From(true));
  EXPECT_TRUE(m.Values(1, 1));
  EXPECT_EQ(m.GetItemValue({-1, 1}).AsType<TArray<bool>>(), (TArray<bool>{false, true}));
  TComplexArrayVariable z(u"z", TArray<TComplex>{{1, 2}});
  EXPECT_EQ(z.GetItemValue({0}).AsType<TComplex>().Im, 2);
  EXPECT_EQ(z.ValueType(), TypeInfoOf<TArray<TComplex>>());
  EXPECT_EQ(TBooleanBlockVariable(u"b").ValueToString(), u"NULL");
}
