// TBuilder: the writer of formula text. Every structure written back as text goes through it;
// what it writes, TParser reads back, provided callers ask for brackets where an operand would
// otherwise split differently. No blank is written except one between list items.
#pragma once

#include <span>
#include <vector>

#include "engine/foundation/syntactic_elements.h"
#include "engine/runtime/base_types.h"

namespace engine {

enum TOperatorPosition : int;

class TBuilder {
 public:
  TBuilder() = delete;

  // list helpers
  // OPEN value CLOSE, unless value is empty and `empty` is false
  static UString Surround(const UString& value, TSymbolPair bounds, bool empty);
  // v0 SEP v1 SEP ...
  static UString MakeList(const TStringArray& values, const UString& separator);
  // `count` copies of value joined by separator, copy i followed by i when addNumber
  static UString MakeList(const UString& value, const UString& separator, int count,
                          bool addNumber);
  // `count` entries: value, followed by i when addNumber
  static TStringArray MakeList(const UString& value, int count, bool addNumber);
  // OPEN v0 SEP v1 ... CLOSE (see Surround)
  static UString MakeList(const TStringArray& values, const UString& separator, TSymbolPair bounds,
                          bool empty);
  // OPEN v0 CLOSE OPEN v1 CLOSE ...
  static UString MakeMultilist(const TStringArray& values, TSymbolPair bounds);

  // calls and array items
  // "[" i0 "]" "[" i1 "]" ...
  static UString BuildArrayIndexes(const TStringArray& indexes);
  // "{" p0 " " p1 ... "}", or nothing when there are none
  static UString BuildFunctionParameters(const TStringArray& parameters);
  // "(" a0 " " a1 ... ")", "()" when there are none
  static UString BuildFunctionArguments(const TStringArray& arguments);
  // name "[" i0 "]" ...
  static UString BuildArrayItem(const UString& name, const TStringArray& indexes);
  // name ["{" parameters "}"] "(" arguments ")"
  static UString BuildFunction(const UString& name, const TStringArray& parameters,
                               const TStringArray& arguments);
  // The same over texts held elsewhere, written in one string of the right size: the tree
  // writes a call's text from its children's kept texts whenever a child changed.
  static UString BuildFunction(UStringView name, std::span<const UStringView> parameters,
                               std::span<const UStringView> arguments);

  // operations
  // op operand | operand op | bar operand bar; raises ENotImplemented for other positions
  static UString BuildUnaryOperation(const UString& op, UStringView operand,
                                     TOperatorPosition position, bool enclose);
  // operand0 op0 operand1 op1 ..., operand i in "()" when enclose[i]
  static UString BuildBinaryOperations(const TStringArray& operands, const TStringArray& operators,
                                       const std::vector<bool>& enclose);
  // The same over texts held elsewhere, in one string of the right size (see BuildFunction).
  static UString BuildBinaryOperations(std::span<const UStringView> operands,
                                       const TStringArray& operators,
                                       std::span<const bool> enclose);

  // array literals
  // "[" item0 " " item1 ... "]"
  static UString BuildVector(const TStringArray& items);
  // "[" row0 " " row1 ... "]" over m rows of n items
  static UString BuildMatrix(const TStringArray& items, int m, int n);
  // "[" matrix0 " " matrix1 ... "]" over m matrices of n rows of k items
  static UString BuildBlock(const TStringArray& items, int m, int n, int k);

  // calculus notations
  // "∂" [total order] operand "/" { "∂" var [order] }
  static UString BuildDerivative(const UString& operand, bool enclose, const TStringArray& vars,
                                 const std::vector<int>& orders);
  // "∫" operand ["∂" ivar] ["{" lim1 " " lim2 "}"]
  static UString BuildIntegral(const UString& operand, const UString& ivar, const UString& lim1,
                               const UString& lim2, bool enclose);
  // rvar "=" lim1 ":" lim2
  static UString BuildRangeAssignment(const UString& rvar, const UString& lim1,
                                      const UString& lim2);
  // sname operand "{" svar "=" lim1 ":" lim2 "}"
  static UString BuildSequence(const UString& sname, const UString& operand, const UString& svar,
                               const UString& lim1, const UString& lim2, bool enclose);
};

}  // namespace engine
