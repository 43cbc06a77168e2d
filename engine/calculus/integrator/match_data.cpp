/*
 * Implements the match records. The constructors store borrowed node pointers and take ownership
 * of sub-results, the rebuild operations turn a stored exponent or operation code into a fresh
 * tree, and the in-place negations flip a power's sign or fold an operation code. A power record
 * keeps either an integer exponent or a symbolic one with a sign flag. A linear record is built
 * either directly or by absorbing a plainer record: it takes over the plainer record's owned parts
 * and lets it be freed. Operation codes other than otUnknown, otDivide and otMinus are refused
 * before any copy is made.
 */
#include "engine/calculus/integrator/match_data.h"

#include <limits>

#include "engine/expressions/linear_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/product_expression.h"
#include "engine/expressions/unary_expression.h"
#include "engine/foundation/utilities.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/class_list.h"
#include "engine/runtime/exceptions.h"
#include "engine/runtime/value.h"

namespace engine {

ZV_CLASS_DEF(TPowerMatchData, TMatchData)
ZV_CLASS_DEF(TFunctionMatchData, TMatchData)
ZV_CLASS_DEF(TUnaryOperatorMatchData, TMatchData)
ZV_CLASS_DEF(TFunctionPowerMatchData, TPowerMatchData)
ZV_CLASS_DEF(TLinearFunctionPowerMatchData, TFunctionPowerMatchData)
ZV_CLASS_DEF(TUnaryPowerMatchData, TPowerMatchData)
ZV_CLASS_DEF(TUnaryMatchData, TMatchData)
ZV_CLASS_DEF(TBinaryMatchData, TUnaryMatchData)
ZV_CLASS_DEF(TLinearBinaryMatchData, TBinaryMatchData)
ZV_CLASS_DEF(TOwnedSecondMatchData, TBinaryMatchData)
ZV_CLASS_DEF(TBinaryPowerMatchData, TBinaryMatchData)
ZV_CLASS_DEF(TLinearBinaryPowerMatchData, TBinaryPowerMatchData)

// --- powers ---

TPowerMatchData::TPowerMatchData(std::int32_t p) : PowerValue(p) {}

// In the symbolic form the flag is set to -1 for a negated exponent and to 0 otherwise; 1 is never
// set here.
TPowerMatchData::TPowerMatchData(const TBaseExpression* b, const TBaseExpression* p, bool negate)
    : Base(b), Power(p), PowerValue(negate ? -1 : 0) {}

PExpression TPowerMatchData::GetPowerCopy() const {
  // In the integer form the literal is built from PowerValue, so -2 becomes the literal -2.
  if (Power == nullptr) return TLiteralExpression::Make(static_cast<std::int64_t>(PowerValue));
  PExpression c = Power->Copy(false);
  if (PowerValue == -1) return TUnaryOperatorExpression::Negate(std::move(c));
  return c;
}

// In the symbolic form the flag toggles between -1 and 1, so a flag of 0 becomes -1 on the first
// call and 1 on the second; both 0 and 1 read as a positive exponent in GetPowerCopy.
void TPowerMatchData::InversePower() {
  if (Power != nullptr) {
    PowerValue = PowerValue == -1 ? 1 : -1;
    return;
  }
  // The minimum 32-bit value is checked because negating it would overflow.
  if (PowerValue == std::numeric_limits<std::int32_t>::min())
    throw EIntOverflow(u"Power match data: the exponent " + IntToStr(PowerValue) +
                       u" has no 32-bit negation");
  PowerValue = -PowerValue;
}

TFunctionPowerMatchData::TFunctionPowerMatchData(std::int32_t p,
                                                 std::unique_ptr<TFunctionMatchData> f)
    : TPowerMatchData(p), Func(std::move(f)) {}

TFunctionPowerMatchData::TFunctionPowerMatchData(const TBaseExpression* b, const TBaseExpression* p,
                                                 bool negate, std::unique_ptr<TFunctionMatchData> f)
    : TPowerMatchData(b, p, negate), Func(std::move(f)) {}

TFunctionPowerMatchData::~TFunctionPowerMatchData() = default;

TLinearFunctionPowerMatchData::TLinearFunctionPowerMatchData(std::int32_t p,
                                                             std::unique_ptr<TFunctionMatchData> f,
                                                             std::unique_ptr<TLinearExpression> le)
    : TFunctionPowerMatchData(p, std::move(f)), Arg(std::move(le)) {}

TLinearFunctionPowerMatchData::TLinearFunctionPowerMatchData(const TBaseExpression* b,
                                                             const TBaseExpression* p, bool negate,
                                                             std::unique_ptr<TFunctionMatchData> f,
                                                             std::unique_ptr<TLinearExpression> le)
    : TFunctionPowerMatchData(b, p, negate, std::move(f)), Arg(std::move(le)) {}

// The base is first initialised with data's integer exponent and a null call. For a symbolic
// power, Base and Power are then copied and the flag is normalised so that 1 becomes 0. Base and
// Power point into the integrand, so they stay valid after data is reset.
TLinearFunctionPowerMatchData::TLinearFunctionPowerMatchData(
    std::unique_ptr<TFunctionPowerMatchData>& data, std::unique_ptr<TLinearExpression> le)
    : TFunctionPowerMatchData(data->PowerValue, nullptr), Arg(std::move(le)) {
  if (data->Power != nullptr) {
    Base = data->Base;
    Power = data->Power;
    PowerValue = data->PowerValue == -1 ? -1 : 0;
  }
  Func = std::move(data->Func);
  data.reset();
}

TLinearFunctionPowerMatchData::~TLinearFunctionPowerMatchData() = default;

TUnaryPowerMatchData::TUnaryPowerMatchData(std::int32_t p,
                                           std::unique_ptr<TUnaryOperatorMatchData> u)
    : TPowerMatchData(p), Operation(std::move(u)) {}

TUnaryPowerMatchData::TUnaryPowerMatchData(const TBaseExpression* b, const TBaseExpression* p,
                                           bool negate, std::unique_ptr<TUnaryOperatorMatchData> u)
    : TPowerMatchData(b, p, negate), Operation(std::move(u)) {}

TUnaryPowerMatchData::~TUnaryPowerMatchData() = default;

// --- one or two expressions ---

namespace {

// These three codes are the only ones the unary operations accept.
bool IsMatchOperation(TOperatorType op) {
  return op == otUnknown || op == otDivide || op == otMinus;
}

[[noreturn]] void RaiseInvalidOperation(TOperatorType op, const char16_t* data) {
  throw EOperationNotApplicable(TValue::From<UString>(TUtilities::GetOperatorSign(op)),
                                TValue::From<UString>(UString(data)));
}

}  // namespace

// The code is validated first, so a refused code throws before anything is copied.
PExpression TUnaryMatchData::GetExprCopy(const TBaseExpression* e, TOperatorType op) {
  if (!IsMatchOperation(op)) RaiseInvalidOperation(op, u"Unary match data");
  PExpression c = e->Copy(false);
  switch (op) {
    case otDivide:
      // The reciprocal is built as 1/e.
      return TProductExpression::MakeDivision(TLiteralExpression::MakeUnit(), std::move(c));
    case otMinus:
      return TUnaryOperatorExpression::Negate(std::move(c));
    default:
      return c;
  }
}

// Only op is checked, not r. Example: with op = otDivide, the reciprocal of a reciprocal gives
// back the expression itself, so op becomes otUnknown.
void TUnaryMatchData::InverseOp(TOperatorType r, TOperatorType& op) {
  if (!IsMatchOperation(op)) RaiseInvalidOperation(op, u"Unary match data inverse");
  op = op == otUnknown ? r : otUnknown;
}

TLinearBinaryMatchData::TLinearBinaryMatchData(const TBaseExpression* e1, const TBaseExpression* e2,
                                               TOperatorType op1, TOperatorType op2,
                                               std::unique_ptr<TLinearExpression> le)
    : TBinaryMatchData(e1, e2, op1, op2), Arg(std::move(le)) {}

// Only pointers and codes are copied from bmd, so the nodes they refer to stay in the integrand.
// bmd itself is freed when its parameter is destroyed.
TLinearBinaryMatchData::TLinearBinaryMatchData(std::unique_ptr<TBinaryMatchData> bmd,
                                               std::unique_ptr<TLinearExpression> le)
    : TBinaryMatchData(bmd->Expr1, bmd->Expr2, bmd->Operation1, bmd->Operation2),
      Arg(std::move(le)) {
  // InverseOrder is not a parameter of the base constructor, so it is copied here.
  InverseOrder = bmd->InverseOrder;
}

TLinearBinaryMatchData::~TLinearBinaryMatchData() = default;

// e2.get() is read while initialising the base, which the language does before the member Owned
// takes e2, so Expr2 points at the tree that Owned keeps alive.
TOwnedSecondMatchData::TOwnedSecondMatchData(const TBaseExpression* e1, PExpression e2,
                                             TOperatorType op1, TOperatorType op2)
    : TBinaryMatchData(e1, e2.get(), op1, op2), Owned(std::move(e2)) {}

TOwnedSecondMatchData::~TOwnedSecondMatchData() = default;

TBinaryPowerMatchData::TBinaryPowerMatchData(const TBaseExpression* e1, const TBaseExpression* e2,
                                             TOperatorType op1, TOperatorType op2,
                                             std::unique_ptr<TPowerMatchData> pd1,
                                             std::unique_ptr<TPowerMatchData> pd2)
    : TBinaryMatchData(e1, e2, op1, op2), Power1(std::move(pd1)), Power2(std::move(pd2)) {}

TBinaryPowerMatchData::~TBinaryPowerMatchData() = default;

TLinearBinaryPowerMatchData::TLinearBinaryPowerMatchData(const TBaseExpression* e1,
                                                         const TBaseExpression* e2,
                                                         TOperatorType op1, TOperatorType op2,
                                                         std::unique_ptr<TPowerMatchData> pd1,
                                                         std::unique_ptr<TPowerMatchData> pd2,
                                                         std::unique_ptr<TLinearExpression> le)
    : TBinaryPowerMatchData(e1, e2, op1, op2, std::move(pd1), std::move(pd2)), Arg(std::move(le)) {}

// The powers are moved out of bpmd, which leaves bpmd's Power1 and Power2 null before it is freed.
TLinearBinaryPowerMatchData::TLinearBinaryPowerMatchData(
    std::unique_ptr<TBinaryPowerMatchData> bpmd, std::unique_ptr<TLinearExpression> le)
    : TBinaryPowerMatchData(bpmd->Expr1, bpmd->Expr2, bpmd->Operation1, bpmd->Operation2,
                            std::move(bpmd->Power1), std::move(bpmd->Power2)),
      Arg(std::move(le)) {
  InverseOrder = bpmd->InverseOrder;
}

TLinearBinaryPowerMatchData::~TLinearBinaryPowerMatchData() = default;

// Each class defined above by ZV_CLASS_DEF is registered here, all twelve of them.
void RegisterMatchDataClasses() {
  for (TClass c :
       {TPowerMatchData::StaticClass(), TFunctionPowerMatchData::StaticClass(),
        TLinearFunctionPowerMatchData::StaticClass(), TUnaryPowerMatchData::StaticClass(),
        TFunctionMatchData::StaticClass(), TUnaryOperatorMatchData::StaticClass(),
        TUnaryMatchData::StaticClass(), TBinaryMatchData::StaticClass(),
        TLinearBinaryMatchData::StaticClass(), TOwnedSecondMatchData::StaticClass(),
        TBinaryPowerMatchData::StaticClass(), TLinearBinaryPowerMatchData::StaticClass()})
    RegisterProgramClass(c);
}

}  // namespace engine
