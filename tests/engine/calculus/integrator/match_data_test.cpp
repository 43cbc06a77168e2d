// Match data: the exponent in its two forms, the rebuilt expressions and the hand-over of
// owned sub-results.
#include "engine/calculus/integrator/match_data.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/expressions/base_expression.h"
#include "engine/expressions/function_expression.h"
#include "engine/expressions/linear_expression.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/exceptions.h"
#include "support/trees.h"

namespace engine {
namespace {

using namespace test_kit;

// 0 stays 0 when negated, and 2147483647 negates to -2147483647, which still fits in 32 bits.
TEST(PowerMatchData, IntegerFormCopiesAndNegatesItsValue) {
  for (std::int32_t p : {0, 1, -3, 2147483647}) {
    TPowerMatchData d(p);
    EXPECT_EQ(d.GetPowerCopy()->Reconstruct(), IntToStr(p));
    d.InversePower();
    EXPECT_EQ(d.PowerValue, -p);
    d.InversePower();
    EXPECT_EQ(d.PowerValue, p);
  }
  // The negation of the lowest 32-bit value has no 32-bit result, so InversePower throws and
  // leaves the value as it was.
  TPowerMatchData lowest(std::numeric_limits<std::int32_t>::min());
  EXPECT_THROW(lowest.InversePower(), EIntOverflow);
  EXPECT_EQ(lowest.PowerValue, std::numeric_limits<std::int32_t>::min());
}

// With a symbolic exponent, Power holds the exponent expression and PowerValue holds only the
// sign: -1 means negated.
TEST(PowerMatchData, SymbolicFormCarriesTheSignAsAFlag) {
  PExpression power = Parse(u"sin(x)^(a+1)");
  auto& chain = static_cast<const TBinaryOperationsExpression&>(*power);
  // Operand 0 is the base sin(x) and operand 1 is the exponent a+1.
  TPowerMatchData d(chain.Operands()[0]->This(), chain.Operands()[1]->This(), false);
  EXPECT_EQ(d.GetPowerCopy()->Reconstruct(), u"a+1");
  d.InversePower();
  EXPECT_EQ(d.PowerValue, -1);
  EXPECT_EQ(d.GetPowerCopy()->Reconstruct(), u"-(a+1)");
  d.InversePower();
  EXPECT_EQ(d.PowerValue, 1);  // 1 and 0 both mean "not negated"
  EXPECT_EQ(d.GetPowerCopy()->Reconstruct(), u"a+1");
}

// otUnknown copies the expression, otDivide makes its reciprocal and otMinus negates it; negating
// -u removes the minus instead of adding a second one.
TEST(UnaryMatchData, RebuildsTheExpressionAsItEntersTheIntegrand) {
  PExpression x = Parse(u"x");
  PExpression negated = Parse(u"-u");
  EXPECT_EQ(TUnaryMatchData::GetExprCopy(x.get(), otUnknown)->Reconstruct(), u"x");
  EXPECT_EQ(TUnaryMatchData::GetExprCopy(x.get(), otDivide)->Reconstruct(), u"1/x");
  EXPECT_EQ(TUnaryMatchData::GetExprCopy(x.get(), otMinus)->Reconstruct(), u"-x");
  EXPECT_EQ(TUnaryMatchData::GetExprCopy(negated.get(), otMinus)->Reconstruct(), u"u");
  try {
    // otAdd has no meaning here, so it must throw with a message naming the data type and the +
    // sign.
    TUnaryMatchData::GetExprCopy(x.get(), otAdd);
    ADD_FAILURE() << "otAdd accepted";
  } catch (const EOperationNotApplicable& e) {
    EXPECT_NE(e.Message().find(u"Unary match data"), UString::npos) << e.what();
    EXPECT_NE(e.Message().find(u"+"), UString::npos) << e.what();
  }
}

// With otMinus, otUnknown becomes otMinus, and otMinus and otDivide both become otUnknown; the
// same rule applies to both operations of a binary datum.
TEST(UnaryMatchData, InverseFoldsANegationOrDivision) {
  struct {
    TOperatorType before, after;
  } const cases[] = {{otUnknown, otMinus}, {otMinus, otUnknown}, {otDivide, otUnknown}};
  PExpression x = Parse(u"x");
  for (const auto& c : cases) {
    TBinaryMatchData d(x.get(), x.get(), c.before, c.before);
    d.InverseOp1(otMinus);
    d.InverseOp2(otMinus);
    EXPECT_EQ(d.Operation1, c.after);
    EXPECT_EQ(d.Operation2, c.after);
  }
  // otMultiply is refused both by the inversion, which leaves Operation1 unchanged, and by the
  // rebuild.
  TUnaryMatchData bad(x.get(), otMultiply);
  try {
    bad.InverseOp1(otMinus);
    ADD_FAILURE() << "otMultiply accepted";
  } catch (const EOperationNotApplicable& e) {
    EXPECT_NE(e.Message().find(u"Unary match data inverse"), UString::npos) << e.what();
  }
  EXPECT_EQ(bad.Operation1, otMultiply);
  EXPECT_THROW(bad.GetExpr1Copy(), EOperationNotApplicable);
}

// A power datum that counts its destruction.
class TCountedPower : public TPowerMatchData {
 public:
  TCountedPower(std::int32_t p, int* freed) : TPowerMatchData(p), FFreed(freed) {}
  ~TCountedPower() override { ++*FFreed; }

 private:
  // The counter belongs to the test and must outlive this object.
  int* FFreed;
};

// The linear datum takes over the binary power datum by move, keeping its order flag, operations
// and both powers, and frees the powers once when it is destroyed; the parsed expression it refers
// to is left unchanged.
TEST(LinearMatchData, TakeOverTheirSourceAndFreeEverySubResultOnce) {
  PExpression f = Parse(u"sin(2*x+1)^2*cos(2*x+1)^3");
  const std::u16string before = f->Reconstruct();
  int freed = 0;
  {
    // Both expression pointers refer to f without owning it, which is why f must be intact after
    // the data are gone.
    auto bpmd = std::make_unique<TBinaryPowerMatchData>(f.get(), f.get(), otUnknown, otDivide,
                                                        std::make_unique<TCountedPower>(2, &freed),
                                                        std::make_unique<TCountedPower>(3, &freed));
    bpmd->InverseOrder = true;
    TLinearBinaryPowerMatchData d(std::move(bpmd),
                                  TLinearExpression::Extract(Parse(u"2*x+1").get(), u"x"));
    EXPECT_EQ(freed, 0);
    EXPECT_TRUE(d.InverseOrder);
    EXPECT_EQ(d.Operation2, otDivide);
    EXPECT_EQ(d.Power1->PowerValue, 2);
    EXPECT_EQ(d.Power2->PowerValue, 3);
    ASSERT_TRUE(d.Arg);
  }
  EXPECT_EQ(freed, 2);
  EXPECT_EQ(f->Reconstruct(), before);

  auto bmd = std::make_unique<TBinaryMatchData>(f.get(), f.get(), otDivide, otMinus);
  bmd->InverseOrder = true;
  // A null linear argument is accepted, and the operations and order flag still carry over.
  TLinearBinaryMatchData lb(std::move(bmd), nullptr);
  EXPECT_TRUE(lb.InverseOrder);
  EXPECT_EQ(lb.Operation1, otDivide);
  EXPECT_EQ(lb.Operation2, otMinus);
}

// The constructor takes the unique_ptr by reference and empties it; the call datum is handed over
// rather than copied, so its address is unchanged.
TEST(LinearMatchData, FunctionPowerKeepsTheSymbolicSignAndTakesTheCall) {
  PExpression f = Parse(u"sin(2*x)^a");
  auto& chain = static_cast<const TBinaryOperationsExpression&>(*f);
  auto call = std::make_unique<TFunctionMatchData>(
      static_cast<const TFunctionExpression*>(chain.Operands()[0]->This()));
  const TFunctionMatchData* callData = call.get();
  auto data = std::make_unique<TFunctionPowerMatchData>(
      chain.Operands()[0]->This(), chain.Operands()[1]->This(), false, std::move(call));
  data->InversePower();
  // Two inversions leave a sign flag of 1, which the linear datum stores as 0; both mean not
  // negated.
  data->InversePower();  // PowerValue 1: not negated
  TLinearFunctionPowerMatchData linear(data, nullptr);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(linear.PowerValue, 0);
  EXPECT_EQ(linear.Func.get(), callData);
  EXPECT_EQ(linear.GetPowerCopy()->Reconstruct(), u"a");

  // An integer exponent carries over as PowerValue with no exponent expression.
  auto integer = std::make_unique<TFunctionPowerMatchData>(-4, nullptr);
  TLinearFunctionPowerMatchData fromInteger(integer, nullptr);
  EXPECT_EQ(fromInteger.Power, nullptr);
  EXPECT_EQ(fromInteger.PowerValue, -4);
}

}  // namespace
}  // namespace engine
