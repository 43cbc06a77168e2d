/*
 * Checks the operators a TAutoOperations registry returns for real and Boolean operands. It covers
 * IEEE arithmetic, the sign rules of power, bit-exact small integral powers, signed zero in minus,
 * square root and absolute value, factorial limits and errors, the total order used by
 * comparisons, approximate equality, logic and conversions, how operands are read and the operator
 * texts. Operators are found by operator type and the runtime types of the operand values, then
 * called with those values. One registry is shared across the suite through a static pointer.
 */
#include "engine/foundation/real_operators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "engine/foundation/numeric.h"
#include "engine/foundation/operation_registries.h"
#include "engine/foundation/utilities.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/exceptions.h"
#include "support/type_handles.h"

using namespace engine;
using namespace engine::test_kit;

namespace {
const TFloat kNaN = std::numeric_limits<TFloat>::quiet_NaN();
const TFloat kInf = std::numeric_limits<TFloat>::infinity();

class RealOperators : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ops = new TAutoOperations(); }
  static void TearDownTestSuite() {
    delete ops;
    ops = nullptr;
  }
  // Looks the operator up from the types the operand values actually carry. So TValue::From(1.0)
  // and an integer value can reach different operators.
  static TValue Binary(TOperatorType t, TValue a, TValue b) {
    TBinaryOperator* op = ops->Operators()->FindBinary(t, a.TypeInfo(), b.TypeInfo());
    EXPECT_NE(op, nullptr);
    return op->Calculate({a, b});
  }
  static TFloat Real2(TOperatorType t, TFloat a, TFloat b) {
    return Binary(t, TValue::From(a), TValue::From(b)).AsFloat();
  }
  static bool Compare(TOperatorType t, TFloat a, TFloat b) {
    return Binary(t, TValue::From(a), TValue::From(b)).AsBoolean();
  }
  static TValue Unary(TOperatorType t, TValue x) {
    TUnaryOperator* op = ops->Operators()->FindUnary(t, x.TypeInfo());
    EXPECT_NE(op, nullptr);
    return op->Calculate({x});
  }
  static TAutoOperations* ops;
};
TAutoOperations* RealOperators::ops = nullptr;
}  // namespace

TEST_F(RealOperators, ArithmeticFollowsIeee) {
  EXPECT_EQ(Real2(otAdd, 0.5, 0.25), 0.75);
  EXPECT_EQ(Real2(otSubtract, 1, 3), -2);
  EXPECT_EQ(Real2(otMultiply, -1.5, 4), -6);
  EXPECT_EQ(Real2(otDivide, 1, 0), kInf);
  EXPECT_EQ(Real2(otDivide, -1, 0), -kInf);
  // 0/0 must give NaN rather than throw, in line with the division-by-zero rows above.
  EXPECT_TRUE(std::isnan(Real2(otDivide, 0, 0)));
}

TEST_F(RealOperators, PowerIsExactInSignForNegativeBases) {
  struct Case {
    TFloat a, b, expected;
  };
  // A negative base with an integral exponent keeps its exact sign, as (-2)^3 = -8. Any base to
  // the power 0 is 1, including 0^0, and 0^-2 is +INF.
  for (const Case& c : {Case{-2, 3, -8}, Case{-2, -2, 0.25}, Case{-8, 0, 1}, Case{0, 0, 1},
                        Case{-2, 0, 1}, Case{0, -2, kInf}, Case{2, 0.5, std::sqrt(2.0)}})
    EXPECT_EQ(Real2(otPower, c.a, c.b), c.expected) << c.a << "^" << c.b;
  // 1.0/3 is not integral, so a negative base yields NaN instead of a real cube root.
  EXPECT_TRUE(std::isnan(Real2(otPower, -8, 1.0 / 3)));
}

// Small integral exponents may be computed by multiplying, but never to another bit than the
// power of the written rule: doubles of every kind (random bit patterns, short mantissas that
// multiply exactly, integers, the edges) through the operator and through its real kernel.
TEST_F(RealOperators, SmallIntegralPowersAreBitIdenticalToTheRealPower) {
  TBinaryOperator* op = ops->Operators()->FindBinary(otPower, Real(), Real());
  ASSERT_NE(op, nullptr);
  // RealKernel exposes the calculation as a plain callable on two TFloat values. The loop below
  // checks that it agrees with the full operator.
  ASSERT_NE(op->RealKernel(), nullptr);
  // Compares raw bit patterns so that NaN equals the same NaN and -0 differs from +0, which a
  // floating-point == cannot show.
  const auto bits = [](TFloat x) {
    std::uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    return u;
  };
  // A fixed seed keeps the 30000 generated bases the same on every run, so a failure can be
  // reproduced.
  std::mt19937_64 rng(33);
  // Hand-picked edges: signed zeros, ones, infinities, NaN, small integers, and tiny and huge
  // magnitudes.
  std::vector<TFloat> bases{0.0,   -0.0,   1.0,  -1.0,       kInf,       -kInf,
                            kNaN,  3.0,    -3.0, 0x1p-485,   0x1p-323,   0x1p-1074,
                            1e154, -1e103, 0.1,  94906267.0, 94906297.0, 0x1.8p+511};
  for (int i = 0; i < 30000; ++i) {
    TFloat x = 0;
    switch (i % 3) {
      case 0: {
        // Any 64-bit pattern, so NaNs, infinities and subnormals can appear as well as ordinary
        // values.
        const std::uint64_t u = rng();
        std::memcpy(&x, &u, sizeof x);
        break;
      }
      case 1:  // at most 26 significant bits: squares are exact
        // rng() >> 38 leaves 26 random bits. ldexp then scales by 2 to a power between -1000 and
        // 999.
        x = std::ldexp(static_cast<TFloat>(rng() >> 38), static_cast<int>(rng() % 2000) - 1000);
        break;
      default:
        // rng() % 2000001 lies in 0..2000000, so after the shift the integer lies in
        // -1000000..1000000.
        x = static_cast<TFloat>(static_cast<std::int64_t>(rng() % 2000001) - 1000000);
    }
    // A random sign is applied to every kind, so negative bases meet odd and even exponents.
    bases.push_back(rng() % 2 ? -x : x);
  }
  for (TFloat n : {2.0, 3.0, 4.0}) {
    for (TFloat x : bases) {
      // SafePower is the reference for the written rule. Both the operator and its kernel must
      // match it bit for bit for exponents 2, 3 and 4 over all 30018 bases.
      const TFloat expected = SafePower(x, n);
      // ASSERT stops at the first differing base, which keeps tens of thousands of repeated
      // messages out of the log.
      ASSERT_EQ(bits(Real2(otPower, x, n)), bits(expected)) << std::hexfloat << x << "^" << n;
      ASSERT_EQ(bits(op->RealKernel()(x, n)), bits(expected)) << std::hexfloat << x << "^" << n;
    }
  }
}

TEST_F(RealOperators, UnaryMinusFlipsTheSignOfZeroToo) {
  const TFloat r = Unary(otMinus, TValue::From(0.0)).AsFloat();
  EXPECT_EQ(r, 0);
  // EXPECT_EQ cannot see the sign of zero, so signbit confirms that -(+0) gives -0.
  EXPECT_TRUE(std::signbit(r));
}

TEST_F(RealOperators, FactorialOfIntegralArgumentsWithinTolerance) {
  auto fact = [](TFloat x) { return Unary(otFactorial, TValue::From(x)).AsFloat(); };
  EXPECT_EQ(fact(5), 120);
  EXPECT_EQ(fact(0), 1);
  // An argument within a small distance of an integer counts as that integer, so 3.000000001! = 3!
  // = 6.
  EXPECT_EQ(fact(3.000000001), 6);
  EXPECT_EQ(fact(170), 7.257415615307994e306);
  // 170! is the last factorial below the largest double; from 171 on the result overflows to +INF.
  EXPECT_EQ(fact(171), kInf);
  // far beyond the 32-bit factor count
  EXPECT_EQ(fact(1e12), kInf);
}

TEST_F(RealOperators, FactorialRefusesNegativeAndFractionalArguments) {
  auto fact = [](TFloat x) { return Unary(otFactorial, TValue::From(x)); };
  try {
    fact(-1);
    FAIL() << "no exception";
  } catch (const ENonnegativeValue& e) {
    EXPECT_EQ(e.Message(), u"Argument value must be nonnegative for !.");
  }
  try {
    fact(2.5);
    FAIL() << "no exception";
  } catch (const EIntegerValue& e) {
    EXPECT_EQ(e.Message(), u"Argument value must be integer for !.");
  }
  // NaN passes the sign test and fails the integer test
  EXPECT_THROW(fact(kNaN), EIntegerValue);
  // INF is not negative, so it reaches the integer test and fails there.
  EXPECT_THROW(fact(kInf), EIntegerValue);
}

TEST_F(RealOperators, SquareRootAndAbsolute) {
  EXPECT_EQ(Unary(otSquareRoot, TValue::From(9.0)).AsFloat(), 3);
  EXPECT_TRUE(std::isnan(Unary(otSquareRoot, TValue::From(-4.0)).AsFloat()));
  // The square root of -0 keeps the negative sign, as IEEE sqrt does, while the absolute value of
  // -0 is +0.
  EXPECT_TRUE(std::signbit(Unary(otSquareRoot, TValue::From(-0.0)).AsFloat()));
  EXPECT_EQ(Unary(otSquareRoot, TValue::From(kInf)).AsFloat(), kInf);
  const TFloat a = Unary(otAbsolute, TValue::From(-0.0)).AsFloat();
  EXPECT_FALSE(std::signbit(a));
  EXPECT_EQ(Unary(otAbsolute, TValue::From(-2.5)).AsFloat(), 2.5);
}

// The comparisons order -INF < NaN < finite < +INF with NaN equal to NaN.
TEST_F(RealOperators, ComparisonsUseTheTotalOrder) {
  struct Case {
    TOperatorType op;
    TFloat a, b;
    bool expected;
  };
  // Unlike IEEE comparison, NaN equals NaN and sorts below every finite value but above -INF. -0
  // and +0 are identical.
  const Case cases[] = {
      {otIdentically, kNaN, kNaN, true}, {otNotequal, kNaN, kNaN, false},
      {otLess, kNaN, 1, true},           {otGreater, kNaN, -kInf, true},
      {otIdentically, kInf, kInf, true}, {otIdentically, -0.0, 0.0, true},
      {otGreaterorequal, 2, 2, true},    {otGreaterorequal, 1, 2, false},
      {otLessorequal, 1, 2, true},       {otLessorequal, 3, 2, false},
      {otGreater, 3, 2, true},           {otLess, 3, 2, false},
      {otNotequal, 1, 2, true},          {otIdentically, 1, 2, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Compare(c.op, c.a, c.b), c.expected)
        << TUtilities::GetOperatorSign(c.op) << " " << c.a << " " << c.b;
}

TEST_F(RealOperators, ApproximatelyUsesAnAbsoluteTolerance) {
  // 0.1 + 0.2 differs from 0.3 by about 5.6e-17, which lies within the tolerance. A difference of
  // 1e-6 near one million does not, so the tolerance is absolute, not relative.
  EXPECT_TRUE(Compare(otApproximately, 0.1 + 0.2, 0.3));
  EXPECT_FALSE(Compare(otApproximately, 1000000, 1000000.000001));
  // Unlike otIdentically, approximate equality is false for NaN against NaN and for INF against
  // INF.
  EXPECT_FALSE(Compare(otApproximately, kNaN, kNaN));
  EXPECT_FALSE(Compare(otApproximately, kInf, kInf));
}

TEST_F(RealOperators, LogicAndConversions) {
  const TValue t = TValue::From(true), f = TValue::From(false);
  EXPECT_TRUE(Unary(otNot, f).AsBoolean());
  EXPECT_FALSE(Unary(otNot, t).AsBoolean());
  EXPECT_FALSE(Binary(otAnd, t, f).AsBoolean());
  EXPECT_TRUE(Binary(otAnd, t, t).AsBoolean());
  EXPECT_TRUE(Binary(otOr, f, t).AsBoolean());
  EXPECT_FALSE(Binary(otOr, f, f).AsBoolean());
  // otNumber turns true into 1 and false into 0.
  EXPECT_EQ(Unary(otNumber, t).AsFloat(), 1);
  EXPECT_EQ(Unary(otNumber, f).AsFloat(), 0);
  // otQuestion is true for any value other than zero, NaN included; -0 counts as zero.
  EXPECT_TRUE(Unary(otQuestion, TValue::From(kNaN)).AsBoolean());
  EXPECT_TRUE(Unary(otQuestion, TValue::From(-3.0)).AsBoolean());
  EXPECT_FALSE(Unary(otQuestion, TValue::From(-0.0)).AsBoolean());
}

TEST_F(RealOperators, OperandsAreReadByTheRuntimeConversion) {
  // add is found for Real operands but is called with values of other types, to show how it
  // converts them.
  TBinaryOperator* add = ops->Operators()->FindBinary(otAdd, Real(), Real());
  // an empty value reads as 0, an integer widens; a Boolean cannot be read as a real
  EXPECT_EQ(add->Calculate({TValue(), TValue::From(2.0)}).AsFloat(), 2);
  EXPECT_EQ(add->Calculate({TValue::From<std::int32_t>(3), TValue::From(2.0)}).AsFloat(), 5);
  EXPECT_THROW(add->Calculate({TValue::From(true), TValue::From(2.0)}), EInvalidCast);
  // the generic ones unwrap their declared type: an empty value is an invalid cast
  TUnaryOperator* sqrt = ops->Operators()->FindUnary(otSquareRoot, Real());
  // The square root operator does not turn an empty value into 0 as add does; it throws
  // EInvalidCast.
  EXPECT_THROW(sqrt->Calculate({TValue()}), EInvalidCast);
}

TEST_F(RealOperators, DeclaredTypesAndTexts) {
  struct Case {
    TOperator* op;
    const char16_t* text;
  };
  TOperatorSet& s = *ops->Operators();
  const Case cases[] = {
      {s.FindBinary(otAdd, Real(), Real()), u"Operator (TFloat)+(TFloat)=(TFloat)"},
      {s.FindUnary(otMinus, Real()), u"Operator -(TFloat)=(TFloat)"},
      {s.FindUnary(otFactorial, Real()), u"Operator (TFloat)!=(TFloat)"},
      {s.FindUnary(otAbsolute, Real()), u"Operator |(TFloat)|=(TFloat)"},
      {s.FindBinary(otLess, Real(), Real()), u"Operator (TFloat)<(TFloat)=(Boolean)"},
      {s.FindUnary(otNumber, Bool()), u"Operator #(Boolean)=(TFloat)"},
      {s.FindUnary(otQuestion, Real()), u"Operator ?(TFloat)=(Boolean)"},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.op, nullptr) << UString(c.text);
    // Unary and binary operators each have their own ToString, so the cast picks the right one.
    // Each row not unary is taken to be binary.
    if (auto* u = dynamic_cast<TUnaryOperator*>(c.op))
      EXPECT_EQ(u->ToString(), UString(c.text));
    else
      EXPECT_EQ(static_cast<TBinaryOperator*>(c.op)->ToString(), UString(c.text));
  }
}
