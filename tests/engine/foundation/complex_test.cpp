/*
 * Tests TComplex, the engine's complex number record. It covers construction that rounds tiny
 * parts to zero, queries, text output, tolerant equality, the arithmetic operators with real
 * operands on either side, and the elementary and inverse functions. Singular points must give NaN
 * pairs or signed infinities, and division by a near-zero modulus must raise EZeroDivide. Function
 * results are compared with std::complex at points off the branch cuts. The record's type
 * information must list its operators in declaration order, and those operators must compute
 * through dynamic TValue calls.
 */
#include "engine/foundation/complex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>

#include "engine/runtime/exceptions.h"
#include "engine/runtime/value.h"

namespace engine {
namespace {

const TFloat kInf = std::numeric_limits<TFloat>::infinity();
const TFloat kPi = M_PI;

// The default tolerance is an absolute 1e-12, and callers pass 0 where a result must be exact. The
// message shows the whole number so a failure names it.
void ExpectNear(const TComplex& z, TFloat re, TFloat im, TFloat tol = 1e-12) {
  EXPECT_NEAR(z.Re, re, tol) << "real part of " << z.ToString();
  EXPECT_NEAR(z.Im, im, tol) << "imaginary part of " << z.ToString();
}

// Both parts must be NaN, which is what the singular-point tests expect.
bool IsNaNPair(const TComplex& z) { return std::isnan(z.Re) && std::isnan(z.Im); }

// Parts of magnitude 1e-13 and 1e-12 are zeroed while 1e-11 is kept, so the rounding threshold
// lies between 1e-12 inclusive and 1e-11.
TEST(Complex, CreateSnapsTinyPartsToZero) {
  const TComplex a = TComplex::Create(1e-13, 5);
  EXPECT_EQ(a.Re, 0);
  EXPECT_EQ(a.Im, 5);
  EXPECT_EQ(TComplex::Create(1e-11, 0).Re, 1e-11);
  const TComplex b = TComplex::Create(0.5, -1e-12);
  EXPECT_EQ(b.Im, 0);
  EXPECT_EQ(TComplex::Create(3).Im, 0);
  // Polar(1, pi) has a sine of about 1.2e-16, snapped
  const TComplex p = TComplex::Polar(1, kPi);
  // Polar goes through the same rounding, so the result is exactly -1 and 0.
  EXPECT_EQ(p.Re, -1);
  EXPECT_EQ(p.Im, 0);
  // 2cos(pi/6) is the square root of 3 and 2sin(pi/6) is 1.
  ExpectNear(TComplex::Polar(2, kPi / 6), std::sqrt(3.0), 1);
}

// The modulus of 3-4I is sqrt(9+16)=5, and AbsSqr gives 25 without the root. Phase is compared
// exactly with atan2 taking the imaginary part first.
TEST(Complex, Queries) {
  const TComplex z{3, -4};
  EXPECT_EQ(z.Modulus(), 5);
  EXPECT_EQ(TComplex::AbsSqr(z), 25);
  EXPECT_EQ(z.Phase(), std::atan2(-4.0, 3.0));
  // IsZero uses the same threshold as Create: 1e-13 and -1e-12 count as zero, and 1e-11 does not.
  // IsInfinite holds when either part is infinite.
  EXPECT_TRUE((TComplex{1e-13, -1e-12}).IsZero());
  EXPECT_FALSE((TComplex{1e-11, 0}).IsZero());
  EXPECT_TRUE((TComplex{1, kInf}).IsInfinite());
  EXPECT_TRUE(TComplex::NaN().IsNaN());
  EXPECT_FALSE(z.IsNaN());
  // Conjugate negates even a zero imaginary part, giving -0.0, which signbit detects.
  const TComplex c = TComplex::Conjugate(TComplex{2, 0});
  EXPECT_TRUE(std::signbit(c.Im));
}

// The text is the real part, then the sign and magnitude of the imaginary part, then the symbol. A
// zero imaginary part writes "+0I".
TEST(Complex, ToStringWritesRealTextsAndTheImaginarySymbol) {
  EXPECT_EQ(ImaginarySymbol, u"I");
  EXPECT_EQ((TComplex{3, -4}).ToString(), u"3-4I");
  EXPECT_EQ((TComplex{0, 1}).ToString(), u"0+1I");
  EXPECT_EQ((TComplex{2.5, 0}).ToString(), u"2.5+0I");
  EXPECT_EQ((TComplex{-1.5, 2}).ToString(), u"-1.5+2I");
  // A negative zero imaginary part is still written with "+".
  EXPECT_EQ((TComplex{0, -0.0}).ToString(), u"0+0I");
  EXPECT_EQ(TComplex::NaN().ToString(), u"NAN+NANI");
  EXPECT_EQ(TComplex::NegativeInfinity().ToString(), u"-INF+0I");
  TFormatSettings comma;
  comma.DecimalSeparator = u',';
  // The decimal separator comes from the settings, and the exponent is written with an uppercase
  // E.
  EXPECT_EQ((TComplex{0.5, -1e-7}).ToString(comma), u"0,5-1E-7I");
}

TEST(Complex, EqualityUsesTheDefaultTolerance) {
  // Equal within the default tolerance: a 1e-13 difference is equal, and 1e-4 is not. != is the
  // negation, and NaN never equals itself. At 1e6 a difference of 1e-7 is a relative 1e-13, so the
  // tolerance scales with magnitude.
  EXPECT_TRUE(TComplex::Create(1, 2) == TComplex::Create(1 + 1e-13, 2));
  EXPECT_FALSE(TComplex::Create(1, 2) == TComplex::Create(1.0001, 2));
  EXPECT_TRUE(TComplex::Create(1, 2) != TComplex::Create(1.0001, 2));
  EXPECT_FALSE(TComplex::NaN() == TComplex::NaN());
  // relative tolerance for large magnitudes
  EXPECT_TRUE((TComplex{1e6, 0}) == (TComplex{1e6 + 1e-7, 0}));
}

// A tolerance of 0 demands exact results. Each operator is checked with a real on the left and on
// the right as well as with two complex operands.
TEST(Complex, ArithmeticOperators) {
  const TComplex a{1, 2}, b{3, -1};
  ExpectNear(a + b, 4, 1, 0);
  ExpectNear(2.0 + b, 5, -1, 0);
  ExpectNear(a + 2.0, 3, 2, 0);
  ExpectNear(a - b, -2, 3, 0);
  ExpectNear(2.0 - b, -1, 1, 0);
  ExpectNear(a - 2.0, -1, 2, 0);
  // (1+2I)(3-I) = 3-I+6I+2 = 5+5I.
  ExpectNear(a * b, 5, 5, 0);
  ExpectNear(2.0 * b, 6, -2, 0);
  ExpectNear(a * 2.0, 2, 4, 0);
  // (1+2I)(3+I)/10 = (1+7I)/10. 0.1 and 0.7 are not exact in binary, hence 1e-15; likewise
  // 2(3+I)/10 = 0.6+0.2I.
  ExpectNear(a / b, 0.1, 0.7, 1e-15);
  ExpectNear(2.0 / b, 0.6, 0.2, 1e-15);
  ExpectNear(a / 2.0, 0.5, 1, 0);
  ExpectNear(-a, -1, -2, 0);
}

// Divisors of modulus 1e-7 and 1e-13 raise while 2e-6 divides normally. The division threshold
// therefore lies between 1e-7 and 2e-6, looser than the one Create uses.
TEST(Complex, DivisionByAZeroModulusRaises) {
  const TComplex one = TComplex::Unity();
  EXPECT_THROW(TComplex::Inverse(TComplex::Create(0, 1e-7)), EZeroDivide);
  EXPECT_THROW(one / TComplex::Create(0, 1e-7), EZeroDivide);
  EXPECT_THROW(2.0 / TComplex::Zero(), EZeroDivide);
  EXPECT_THROW(one / 1e-13, EZeroDivide);
  try {
    (void)(one / TComplex::Zero());
    FAIL();
  } catch (const EZeroDivide& e) {
    EXPECT_EQ(e.Message(), u"Division by zero");
  }
  // 1/2e-6 = 5e5, checked to 1e-6.
  ExpectNear(one / TComplex::Create(2e-6), 5e5, 0, 1e-6);
  // 1/(2I) = -I/2, exactly.
  ExpectNear(TComplex::Inverse(TComplex{0, 2}), 0, -0.5, 0);
}

TEST(Complex, SqrtLnExpAndPower) {
  ExpectNear(TComplex::Sqrt(TComplex::Create(-4)), 0, 2);
  EXPECT_LT(TComplex::Sqrt(TComplex::Create(0, -4)).Im, 0);
  ExpectNear(TComplex::Sqrt(TComplex::Create(0, -4)), std::sqrt(2.0), -std::sqrt(2.0));
  ExpectNear(TComplex::Sqrt(TComplex{3, 4}), 2, 1);
  EXPECT_EQ(TComplex::Sqrt(TComplex::Zero()).Re, 0);
  EXPECT_EQ(TComplex::Sqrt(TComplex::Zero()).Im, 0);

  // Ln of zero does not raise: it gives a real part of minus infinity and a zero imaginary part.
  // Ln(-1) is pi I.
  const TComplex lnZero = TComplex::Ln(TComplex::Zero());
  EXPECT_EQ(lnZero.Re, -kInf);
  EXPECT_EQ(lnZero.Im, 0);
  ExpectNear(TComplex::Ln(TComplex::Create(-1)), 0, kPi);
  ExpectNear(TComplex::Log10(TComplex::Create(1000)), 3, 0);
  // log2(8I) = 3 + I(pi/2)/ln 2. LogN takes the base first, so log base 3 of 81 is 4.
  ExpectNear(TComplex::Log2(TComplex::Create(0, 8)), 3, kPi / 2 / std::log(2.0));
  ExpectNear(TComplex::LogN(3, TComplex::Create(81)), 4, 0);
  EXPECT_EQ(TComplex::LogN(3, TComplex::Zero()).Re, -kInf);
  ExpectNear(TComplex::Exp(TComplex{0, kPi}), -1, 0);
  ExpectNear(TComplex::Sqr(TComplex{1, 2}), -3, 4, 0);

  // 0^0 is defined as 1 and 0^2 is exactly 0. Power accepts a real on either side.
  ExpectNear(TComplex::Power(TComplex::Zero(), TComplex::Zero()), 1, 0, 0);
  ExpectNear(TComplex::Power(TComplex::Zero(), TComplex::Create(2)), 0, 0, 0);
  ExpectNear(TComplex::Power(TComplex::I(), 2.0), -1, 0);
  ExpectNear(TComplex::Power(2.0, TComplex::Create(3)), 8, 0, 1e-12);
  // Root takes the degree first: the cube root of 8 is 2, and the square roots of -4 and 9 are 2I
  // and 3.
  ExpectNear(TComplex::Root(3.0, TComplex::Create(8)), 2, 0);
  ExpectNear(TComplex::Root(TComplex::Create(2), TComplex::Create(-4)), 0, 2);
  ExpectNear(TComplex::Root(TComplex::Create(2), 9.0), 3, 0);
}

// At poles the functions return NaN pairs instead of raising.
TEST(Complex, SingularPointsGiveNamedValues) {
  EXPECT_TRUE(IsNaNPair(TComplex::Tan(TComplex::HalfPi())));
  EXPECT_TRUE(IsNaNPair(TComplex::Sec(TComplex::HalfPi())));
  EXPECT_TRUE(IsNaNPair(TComplex::Cot(TComplex::Zero())));
  EXPECT_TRUE(IsNaNPair(TComplex::Csc(TComplex::Zero())));
  EXPECT_TRUE(IsNaNPair(TComplex::ArcCsc(TComplex::Zero())));
  EXPECT_TRUE(IsNaNPair(TComplex::ArcSec(TComplex::Zero())));
  EXPECT_TRUE(IsNaNPair(TComplex::CotH(TComplex::Zero())));
  EXPECT_TRUE(IsNaNPair(TComplex::CscH(TComplex::Zero())));
  EXPECT_TRUE(IsNaNPair(TComplex::ArcCscH(TComplex::Zero())));
  // At the branch points +1 and -1, ArcTanH and ArcCotH give infinities of matching sign with a
  // zero imaginary part. ArcSecH(0) gives plus infinity, and TanH(0) gives an exact zero.
  const TComplex t = TComplex::ArcTanH(TComplex::Unity());
  EXPECT_EQ(t.Re, kInf);
  EXPECT_EQ(t.Im, 0);
  EXPECT_EQ(TComplex::ArcTanH(TComplex::NegativeUnity()).Re, -kInf);
  EXPECT_EQ(TComplex::ArcCotH(TComplex::Unity()).Re, kInf);
  EXPECT_EQ(TComplex::ArcCotH(TComplex::NegativeUnity()).Re, -kInf);
  EXPECT_EQ(TComplex::ArcSecH(TComplex::Zero()).Re, kInf);
  const TComplex th = TComplex::TanH(TComplex::Zero());
  EXPECT_EQ(th.Re, 0);
  EXPECT_EQ(th.Im, 0);
}

TEST(Complex, InverseTrigonometricKnownValues) {
  // Principal values at real points, within the default 1e-12.
  ExpectNear(TComplex::ArcTan(TComplex::Create(1)), kPi / 4, 0);
  ExpectNear(TComplex::ArcSin(TComplex::Create(0.5)), kPi / 6, 0);
  ExpectNear(TComplex::ArcCos(TComplex::Create(0.5)), kPi / 3, 0);
  ExpectNear(TComplex::ArcCot(TComplex::Create(1)), kPi / 4, 0);
  // the cotangent is zero at pi/2, so its inverse at 0 is pi/2 rather than a division error
  ExpectNear(TComplex::ArcCot(TComplex::Zero()), kPi / 2, 0);
}

// The elementary functions agree with the standard library on points off the branch cuts.
TEST(Complex, FunctionsAgreeWithStdComplex) {
  using C = std::complex<TFloat>;
  // Each entry pairs a name, the TComplex function and its std::complex counterpart. The
  // reciprocal functions have no std form, so they are written as 1 over the std function or its
  // inverse.
  struct Fn {
    const char* name;
    TComplex (*ours)(const TComplex&);
    C (*theirs)(const C&);
  };
  const Fn fns[] = {
      {"Exp", TComplex::Exp, [](const C& z) { return std::exp(z); }},
      {"Ln", TComplex::Ln, [](const C& z) { return std::log(z); }},
      {"Log10", TComplex::Log10, [](const C& z) { return std::log10(z); }},
      {"Sqrt", TComplex::Sqrt, [](const C& z) { return std::sqrt(z); }},
      {"Sin", TComplex::Sin, [](const C& z) { return std::sin(z); }},
      {"Cos", TComplex::Cos, [](const C& z) { return std::cos(z); }},
      {"Tan", TComplex::Tan, [](const C& z) { return std::tan(z); }},
      {"Cot", TComplex::Cot, [](const C& z) { return 1.0 / std::tan(z); }},
      {"Sec", TComplex::Sec, [](const C& z) { return 1.0 / std::cos(z); }},
      {"Csc", TComplex::Csc, [](const C& z) { return 1.0 / std::sin(z); }},
      {"SinH", TComplex::SinH, [](const C& z) { return std::sinh(z); }},
      {"CosH", TComplex::CosH, [](const C& z) { return std::cosh(z); }},
      {"TanH", TComplex::TanH, [](const C& z) { return std::tanh(z); }},
      {"CotH", TComplex::CotH, [](const C& z) { return 1.0 / std::tanh(z); }},
      {"SecH", TComplex::SecH, [](const C& z) { return 1.0 / std::cosh(z); }},
      {"CscH", TComplex::CscH, [](const C& z) { return 1.0 / std::sinh(z); }},
      {"ArcSin", TComplex::ArcSin, [](const C& z) { return std::asin(z); }},
      {"ArcCos", TComplex::ArcCos, [](const C& z) { return std::acos(z); }},
      {"ArcTan", TComplex::ArcTan, [](const C& z) { return std::atan(z); }},
      {"ArcCot", TComplex::ArcCot, [](const C& z) { return std::atan(1.0 / z); }},
      {"ArcCsc", TComplex::ArcCsc, [](const C& z) { return std::asin(1.0 / z); }},
      {"ArcSec", TComplex::ArcSec, [](const C& z) { return std::acos(1.0 / z); }},
      {"ArcSinH", TComplex::ArcSinH, [](const C& z) { return std::asinh(z); }},
      {"ArcCosH", TComplex::ArcCosH, [](const C& z) { return std::acosh(z); }},
      {"ArcTanH", TComplex::ArcTanH, [](const C& z) { return std::atanh(z); }},
      {"ArcCotH", TComplex::ArcCotH, [](const C& z) { return std::atanh(1.0 / z); }},
      {"ArcCscH", TComplex::ArcCscH, [](const C& z) { return std::asinh(1.0 / z); }},
      {"ArcSecH", TComplex::ArcSecH, [](const C& z) { return std::acosh(1.0 / z); }},
  };
  // Every point has nonzero real and imaginary parts. All branch cuts of the std functions used
  // here lie on the axes, and so do those of their reciprocal arguments, so each point is off
  // every cut.
  const C points[] = {{0.3, 0.4}, {-0.7, 0.2}, {1.5, -0.8}, {-2.1, -1.3}, {0.25, 2.5}};
  for (const auto& f : fns)
    for (const C& p : points) {
      const TComplex ours = f.ours(TComplex{p.real(), p.imag()});
      const C theirs = f.theirs(p);
      // The tolerance is 1e-12 absolute up to modulus 1 and relative above it, so large results
      // such as cosh values are judged proportionally.
      const TFloat tol = 1e-12 * std::max(1.0, std::abs(theirs));
      EXPECT_NEAR(ours.Re, theirs.real(), tol) << f.name << p;
      EXPECT_NEAR(ours.Im, theirs.imag(), tol) << f.name << p;
    }
}

// The expected table is in declaration order. Each binary arithmetic operator appears three times:
// complex-complex, real-complex and complex-real.
TEST(Complex, TypeHandleListsTheDeclaredOperatorsInOrder) {
  const PTypeInfo c = TypeOf<TComplex>::Get();
  const PTypeInfo r = TypeOf<TFloat>::Get();
  const PTypeInfo b = TypeOf<bool>::Get();
  ASSERT_EQ(c->Name, u"TComplex");
  ASSERT_EQ(c->Kind, TTypeKind::tkRecord);
  struct Expected {
    const char16_t* name;
    PTypeInfo p1, p2, result;
  };
  const Expected expected[] = {
      {u"&op_Equality", c, c, b},
      {u"&op_Inequality", c, c, b},
      {u"&op_Addition", c, c, c},
      {u"&op_Addition", r, c, c},
      {u"&op_Addition", c, r, c},
      {u"&op_Subtraction", c, c, c},
      {u"&op_Subtraction", r, c, c},
      {u"&op_Subtraction", c, r, c},
      {u"&op_Multiply", c, c, c},
      {u"&op_Multiply", r, c, c},
      {u"&op_Multiply", c, r, c},
      {u"&op_Division", c, c, c},
      {u"&op_Division", r, c, c},
      {u"&op_Division", c, r, c},
      {u"&op_UnaryNegation", c, nullptr, c},
  };
  ASSERT_EQ(c->Operators.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const TRecordOperator& op = c->Operators[i];
    EXPECT_EQ(op.Name, expected[i].name) << i;
    // A null second type in the table marks the one-parameter negation.
    const std::size_t arity = expected[i].p2 ? 2 : 1;
    ASSERT_EQ(op.Parameters.size(), arity) << i;
    EXPECT_EQ(op.Parameters[0], expected[i].p1) << i;
    if (arity == 2) {
      EXPECT_EQ(op.Parameters[1], expected[i].p2) << i;
    }
    EXPECT_EQ(op.Result, expected[i].result) << i;
  }
}

// Invoke takes the operands as TValues and returns a TValue. Index 12 is the real-by-complex
// division, so 2/I = -2I. Index 0 is equality, so a 1e-13 difference is equal, and the last entry
// negates.
TEST(Complex, DeclaredOperatorsComputeThroughDynamicValues) {
  const PTypeInfo c = TypeOf<TComplex>::Get();
  const TValue a = TValue::From(TComplex{1, 2});
  const TValue two = TValue::From(TFloat(2));
  // real divided by complex: the 13th declaration
  const TValue q = c->Operators[12].Invoke({two, TValue::From(TComplex{0, 1})});
  ASSERT_TRUE(q.IsType<TComplex>());
  ExpectNear(q.AsType<TComplex>(), 0, -2, 0);
  const TValue eq = c->Operators[0].Invoke({a, TValue::From(TComplex{1, 2 + 1e-13})});
  EXPECT_TRUE(eq.AsBoolean());
  ExpectNear(c->Operators.back().Invoke({a}).AsType<TComplex>(), -1, -2, 0);
  // wrong operand types or counts raise engine exceptions, never undefined behaviour
  EXPECT_THROW(c->Operators[2].Invoke({a, two}), EInvalidCast);
  // Index 2 is complex plus complex: a real second operand raises EInvalidCast and a missing
  // operand raises EArgumentException.
  EXPECT_THROW(c->Operators[2].Invoke({a}), EArgumentException);
  // Index 11 divides complex by complex, so a zero divisor raises EZeroDivide through the dynamic
  // call.
  EXPECT_THROW(c->Operators[11].Invoke({a, TValue::From(TComplex::Zero())}), EZeroDivide);
}

}  // namespace
}  // namespace engine
