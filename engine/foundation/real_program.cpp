/*
 * Builds and runs a formula of reals as a flat list of postfix steps. The builder methods are
 * called in the postfix order of the formula's nodes, and each one appends or rewrites steps while
 * Push and Pop track the stack depth that IsRunnable checks. ApplyBinary and CallFunction fold a
 * constant or variable pushed just before them into their own step, and a power with the constant
 * exponent 2, 3 or 4 becomes a SmallPower step. Run walks the steps once, keeping the top value in
 * a local and the values below it in a fixed array. It stops with false as soon as a variable
 * reads as no real.
 */
#include "engine/foundation/real_program.h"

#include <cmath>

#include "engine/foundation/real_operators.h"
#include "engine/foundation/value_reading.h"

namespace engine {

namespace {
// A real variable's value as the real operators read it: an empty value and integers read as
// reals; false for anything else.
[[gnu::noinline]] bool ReadOther(const TValue& v, TFloat& x) {
  // Empty values and 32- and 64-bit integers are converted through ReadFloat. Any other type makes
  // Run return false.
  if (v.IsEmpty() || v.IsType<std::int32_t>() || v.IsType<std::int64_t>()) {
    x = ReadFloat(v);
    return true;
  }
  return false;
}

inline bool Read(const TValue* slot, TFloat& x) {
  // A slot that already holds a TFloat is read directly. Every other type goes through the
  // out-of-line ReadOther.
  if (const TFloat* p = slot->FloatPointer()) {
    x = *p;
    return true;
  }
  return ReadOther(*slot, x);
}

// The offset of an operator's code from the Add code of its group (Add, AddConstant or
// AddVariable); the groups list their codes in the same order.
int ArithmeticOffset(const TBinaryOperator& op) {
  // This works because each group lists Add, Subtract, Multiply, Divide and Binary in that order.
  // For example, TRealDivide with base AddVariable gives AddVariable + 3, which is DivideVariable.
  // TRealPower and any other operator map to 4.
  const TClass c = op.ClassType();
  if (c == TRealAdd::StaticClass()) return 0;
  if (c == TRealSubtract::StaticClass()) return 1;
  if (c == TRealMultiply::StaticClass()) return 2;
  if (c == TRealDivide::StaticClass()) return 3;
  return 4;  // Binary: the operator's kernel
}
}  // namespace

void TRealProgram::TakeVariableOperand(TCode merged) {
  const std::size_t n = FSteps.size();
  // This applies only when the step before last is a Variable step. For example, [Variable x,
  // SmallPower] becomes one VariableSmallPower step on x's slot, and at run time that step pushes
  // x's result itself.
  if (n < 2 || FSteps[n - 2].Code != TCode::Variable) return;
  FSteps[n - 1].Code = merged;
  FSteps[n - 1].Slot = FSteps[n - 2].Slot;
  FSteps.erase(FSteps.end() - 2);
}

// FMaxDepth keeps the deepest point the stack reaches, which IsRunnable compares with MaxDepth.
void TRealProgram::Push() {
  if (++FDepth > FMaxDepth) FMaxDepth = FDepth;
}

void TRealProgram::Pop(int n) { FDepth -= n; }

TRealProgram::TCode TRealProgram::BinaryCode(const TBinaryOperator& op, TCode base) {
  return static_cast<TCode>(static_cast<int>(base) + ArithmeticOffset(op));
}

void TRealProgram::PushConstant(TFloat x) {
  TStep s;
  s.Code = TCode::Constant;
  s.Constant = x;
  FSteps.push_back(s);
  Push();
}

void TRealProgram::PushVariable(const TValue* slot) {
  TStep s;
  s.Code = TCode::Variable;
  s.Slot = slot;
  FSteps.push_back(s);
  Push();
}

void TRealProgram::ApplyBinary(const TBinaryOperator& op) {
  TStep s;
  s.Binary = op.RealKernel();
  // A constant or variable pushed just before is the right operand: read it in this step.
  if (!FSteps.empty() && FSteps.back().Code == TCode::Constant) {
    // The Constant step is overwritten rather than followed, so the constant's push and the
    // operator's pop still net one pop through Pop(1).
    s.Code = BinaryCode(op, TCode::AddConstant);
    s.Constant = FSteps.back().Constant;
    // The constant stays in the step so that SmallPower can fall back to the pow kernel with it.
    // For example, Variable x, Constant 2, Power ends as a single VariableSmallPower step.
    if (op.ClassType() == TRealPower::StaticClass() &&
        (s.Constant == 2 || s.Constant == 3 || s.Constant == 4)) {
      s.Code = TCode::SmallPower;
      s.Count = static_cast<std::int32_t>(s.Constant);
      FSteps.back() = s;
      TakeVariableOperand(TCode::VariableSmallPower);
      Pop(1);
      return;
    }
    FSteps.back() = s;
  } else if (!FSteps.empty() && FSteps.back().Code == TCode::Variable) {
    // The Variable step becomes the operator step, which reads the slot at each run.
    s.Code = BinaryCode(op, TCode::AddVariable);
    s.Slot = FSteps.back().Slot;
    FSteps.back() = s;
  } else {
    // Neither operand was folded, so a new step pops the right operand from the stack.
    s.Code = BinaryCode(op, TCode::Add);
    FSteps.push_back(s);
  }
  Pop(1);
}

void TRealProgram::ApplyUnary(const TUnaryOperator& op) {
  TStep s;
  const TClass c = op.ClassType();
  if (c == TRealMinus::StaticClass())
    s.Code = TCode::Negate;
  else if (c == TRealAbsolute::StaticClass())
    s.Code = TCode::Absolute;
  else if (c == TRealSquareRoot::StaticClass())
    s.Code = TCode::SquareRoot;
  else
    s.Code = TCode::Unary;
  // The kernel is stored for every code, but Run calls it only for Unary. A unary step leaves the
  // depth unchanged.
  s.Unary = op.RealKernel();
  FSteps.push_back(s);
}

void TRealProgram::CallFunction(const TFunction& f, int parameters, int arguments) {
  TStep s;
  s.Code = parameters == 0 && arguments == 1 ? TCode::Function1 : TCode::Function;
  s.Count = parameters + arguments;
  s.Parameters = parameters;
  s.Callee = &f;
  // Run passes only the top value to an Elementary step's Evaluate.
  if (f.InheritsFrom(TRealElementaryFunction::StaticClass())) {
    s.Code = TCode::Elementary;
    s.Elementary = static_cast<const TRealElementaryFunction*>(&f);
  }
  FSteps.push_back(s);
  if (s.Code == TCode::Elementary) TakeVariableOperand(TCode::VariableElementary);
  // a call without values pushes its result
  if (s.Count == 0) Push();
  // The step consumes Count values and leaves one result. For example, 2 parameters and 1 argument
  // give Count 3, so the depth drops by 2. A call with Count 0 was pushed just above.
  Pop(s.Count - 1 > 0 ? s.Count - 1 : 0);
}

// The top of the stack lives in `top`; the values below it in stack[0 .. sp).
bool TRealProgram::Run(TFloat& result) const {
  // A runnable program never holds more than MaxDepth values. The extra slot takes the top that a
  // Function step stores in place at *sp.
  TFloat stack[MaxDepth + 1];
  TFloat* sp = stack;
  TFloat top = 0;
  TFloat x;
  const TStep* s = FSteps.data();
  const TStep* const end = s + FSteps.size();
  for (; s != end; ++s) {
    switch (s->Code) {
      case TCode::Constant:
        *sp++ = top;
        top = s->Constant;
        break;
      case TCode::Variable:
        // Nothing has been written to result yet, and the stack is local, so a false return
        // changes nothing.
        if (!Read(s->Slot, x)) return false;
        *sp++ = top;
        top = x;
        break;
      case TCode::Add:
        // The left operand is the one below top. For example, 7 then 3 with Subtract gives 7 - 3 =
        // 4.
        top = *--sp + top;
        break;
      case TCode::Subtract:
        top = *--sp - top;
        break;
      case TCode::Multiply:
        top = *--sp * top;
        break;
      case TCode::Divide:
        top = *--sp / top;
        break;
      case TCode::Binary:
        --sp;
        top = s->Binary(*sp, top);
        break;
      case TCode::AddConstant:
        top = top + s->Constant;
        break;
      case TCode::SubtractConstant:
        top = top - s->Constant;
        break;
      case TCode::MultiplyConstant:
        top = top * s->Constant;
        break;
      case TCode::DivideConstant:
        top = top / s->Constant;
        break;
      case TCode::BinaryConstant:
        top = s->Binary(top, s->Constant);
        break;
      case TCode::SmallPower:
        // When ExactSmallPower declines, the pow kernel gives the same result the node road would.
        if (!ExactSmallPower(top, s->Count, x)) x = s->Binary(top, s->Constant);
        top = x;
        break;
      case TCode::VariableSmallPower:
        if (!Read(s->Slot, x)) return false;
        *sp++ = top;
        if (!ExactSmallPower(x, s->Count, top)) top = s->Binary(x, s->Constant);
        break;
      case TCode::AddVariable:
        if (!Read(s->Slot, x)) return false;
        top = top + x;
        break;
      case TCode::SubtractVariable:
        if (!Read(s->Slot, x)) return false;
        top = top - x;
        break;
      case TCode::MultiplyVariable:
        if (!Read(s->Slot, x)) return false;
        top = top * x;
        break;
      case TCode::DivideVariable:
        if (!Read(s->Slot, x)) return false;
        top = top / x;
        break;
      case TCode::BinaryVariable:
        if (!Read(s->Slot, x)) return false;
        top = s->Binary(top, x);
        break;
      case TCode::Negate:
        top = -top;
        break;
      case TCode::Absolute:
        top = std::fabs(top);
        break;
      case TCode::SquareRoot:
        top = std::sqrt(top);
        break;
      case TCode::Unary:
        top = s->Unary(top);
        break;
      case TCode::Function1:
        x = top;
        // The single argument is passed as a one-element array, with no parameters.
        top = s->Callee->CalculateReals(nullptr, &x);
        break;
      case TCode::Elementary:
        top = s->Elementary->Evaluate(top);
        break;
      case TCode::VariableElementary:
        if (!Read(s->Slot, x)) return false;
        *sp++ = top;
        top = s->Elementary->Evaluate(x);
        break;
      case TCode::Function: {
        if (s->Count == 0) {
          *sp++ = top;
          top = s->Callee->CalculateReals(nullptr, nullptr);
          break;
        }
        *sp = top;
        TFloat* const base = sp - (s->Count - 1);
        top = s->Callee->CalculateReals(base, base + s->Parameters);
        sp = base;
        break;
      }
      default:
        __builtin_unreachable();  // every code is listed above: no range test before the jump
    }
  }
  // In a runnable program the depth is 1, so top is the whole formula's value.
  result = top;
  return true;
}

}  // namespace engine
