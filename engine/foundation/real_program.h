// A formula of reals laid out flat: postfix steps over a small stack of doubles, run by one
// loop instead of a virtual call per node. The steps call the very kernels the formula's nodes
// call, in the same order, so every result is the node road's to the bit. A variable or
// constant right operand rides in the operator's own step, and the arithmetic of the engine's
// own "+", "-", "*", "/", unary "-", "||" and "√" runs inline (the same IEEE operations their
// kernels perform).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/functions.h"
#include "engine/foundation/operators.h"
#include "engine/runtime/value.h"

namespace engine {

class TRealProgram {
 public:
  // The deepest stack a program may need; a deeper formula keeps its node road.
  static constexpr int MaxDepth = 64;

  // Building, in postfix order of the formula's nodes.
  void PushConstant(TFloat x);
  // A real variable's stored value, read at each run.
  void PushVariable(const TValue* slot);
  // The two values on top: the left one below, the right one on top. The operator must have
  // a real kernel; the same holds for ApplyUnary.
  void ApplyBinary(const TBinaryOperator& op);
  void ApplyUnary(const TUnaryOperator& op);
  // The last `parameters + arguments` values, parameters first; f must have a real kernel.
  void CallFunction(const TFunction& f, int parameters, int arguments);
  // True when the program is complete and within MaxDepth.
  bool IsRunnable() const { return FDepth == 1 && FMaxDepth <= MaxDepth; }

  // The formula's value. False, with nothing changed anywhere, when a variable holds a value
  // that reads as no real: the caller then takes the road of the dynamic value type, which
  // reads (and refuses) it where it always did.
  bool Run(TFloat& result) const;

 private:
  enum class TCode : std::uint8_t {
    Constant,
    Variable,
    // the right operand popped from the stack
    Add,
    Subtract,
    Multiply,
    Divide,
    Binary,
    // the right operand a constant
    AddConstant,
    SubtractConstant,
    MultiplyConstant,
    DivideConstant,
    BinaryConstant,
    // the engine's own "^" with the constant exponent 2, 3 or 4 (in Count)
    SmallPower,
    // the same of a variable's value, pushed
    VariableSmallPower,
    // the right operand a variable
    AddVariable,
    SubtractVariable,
    MultiplyVariable,
    DivideVariable,
    BinaryVariable,
    Negate,
    Absolute,
    SquareRoot,
    Unary,
    // one argument and no parameter
    Function1,
    // an elementary function of one real, called directly; of a variable's value, pushed
    Elementary,
    VariableElementary,
    Function,
  };

  struct TStep {
    TCode Code = TCode::Constant;
    std::int32_t Count = 0;       // Function: parameters + arguments; SmallPower: the exponent
    std::int32_t Parameters = 0;  // Function
    TFloat Constant = 0;
    const TValue* Slot = nullptr;
    TBinaryOperator::TRealKernel Binary = nullptr;
    TUnaryOperator::TRealKernel Unary = nullptr;
    const TFunction* Callee = nullptr;
    const TRealElementaryFunction* Elementary = nullptr;
  };

  // Folds a variable pushed just before the last step into it, as its operand: the last step
  // becomes `merged`.
  void TakeVariableOperand(TCode merged);
  void Push();
  void Pop(int n);
  // The code of a binary step whose right operand comes from the stack, a constant or a
  // variable: base is Add, AddConstant or AddVariable.
  static TCode BinaryCode(const TBinaryOperator& op, TCode base);

  std::vector<TStep> FSteps;
  int FDepth = 0;
  int FMaxDepth = 0;
};

}  // namespace engine
