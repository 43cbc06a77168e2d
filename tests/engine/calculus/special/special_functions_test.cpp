// The special functions as function objects: signatures and names, forwarding to the right
// numerics, known values, the Legendre degree/order checks, and their place in discovery.
#include "engine/calculus/special/special_functions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/calculus/special/bessel.h"
#include "engine/calculus/special/error.h"
#include "engine/calculus/special/gamma.h"
#include "engine/calculus/special/special_literals.h"
#include "engine/foundation/class_finder.h"
#include "engine/foundation/real_functions.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/class_list.h"
#include "engine/runtime/exceptions.h"

namespace engine {
namespace {

// Used both as the expected value at poles and as a degree that is not a finite integer.
constexpr TFloat kInf = std::numeric_limits<TFloat>::infinity();

// Builds the function object for class c through TFunction::CreateFunction. A null result is
// recorded as a failure but still returned, so a caller that goes on to use it must check it
// first, as the signature test does with ASSERT_TRUE.
std::unique_ptr<TFunction> Make(TClass c) {
  std::unique_ptr<TFunction> f = TFunction::CreateFunction(c);
  if (!f) ADD_FAILURE() << "no function made for " << ToUtf8(c->Name);
  return f;
}

// Wraps each parameter and x as TFloat values: the parameters fill the braces and x is the single
// argument. The result's type is checked with EXPECT, so a wrong type is reported and the test
// continues.
TFloat Call(const TFunction& f, const std::vector<TFloat>& parameters, TFloat x) {
  TValueArray p;
  for (TFloat v : parameters) p.push_back(TValue::From<TFloat>(v));
  TValue r = f.Calculate(p, {TValue::From<TFloat>(x)});
  EXPECT_TRUE(r.IsType<TFloat>());
  return r.AsType<TFloat>();
}

// Only the name and parameter count vary between the classes; the argument count is one and every
// type is real for all of them, so those are not stored.
struct Signature {
  TClass cls;
  UString name;
  int parameters;
};

// P and ψ each appear twice and differ only in parameter count. That count is what separates
// TLegendrePn from TLegendrePnm and TDigammaFunction from TPolygammaFunction.
std::vector<Signature> Signatures() {
  return {{TBesselJ0::StaticClass(), u"J\u2080", 0},
          {TBesselJ1::StaticClass(), u"J\u2081", 0},
          {TBesselY0::StaticClass(), u"Y\u2080", 0},
          {TBesselY1::StaticClass(), u"Y\u2081", 0},
          {TBesselI0::StaticClass(), u"I\u2080", 0},
          {TBesselI1::StaticClass(), u"I\u2081", 0},
          {TBesselK0::StaticClass(), u"K\u2080", 0},
          {TBesselK1::StaticClass(), u"K\u2081", 0},
          {TLegendrePn::StaticClass(), u"P", 1},
          {TLegendrePnm::StaticClass(), u"P", 2},
          {TErrorFunction::StaticClass(), u"erf", 0},
          {TErrorComplementaryFunction::StaticClass(), u"erfc", 0},
          {TErrorInversedFunction::StaticClass(), u"erfi", 0},
          {TGammaFunction::StaticClass(), u"\u0393", 0},
          {TGammaLogFunction::StaticClass(), u"\u0393log", 0},
          {TDigammaFunction::StaticClass(), u"\u03C8", 0},
          {TPolygammaFunction::StaticClass(), u"\u03C8", 1}};
}

TEST(SpecialFunctionsTest, EachClassAnswersItsNameCountsAndRealTypes) {
  const PTypeInfo real = TypeInfoOf<TFloat>();
  for (const Signature& s : Signatures()) {
    SCOPED_TRACE(ToUtf8(s.cls->Name));
    auto f = Make(s.cls);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Name(), s.name);
    EXPECT_EQ(f->ParameterCount(), s.parameters);
    EXPECT_EQ(f->ArgumentCount(), 1);
    // TTypeArray(n, real) holds n copies of the real type, so it is empty for the functions
    // without parameters.
    EXPECT_EQ(f->ParameterTypes(), TTypeArray(s.parameters, real));
    EXPECT_EQ(f->ArgumentTypes(), TTypeArray{real});
    EXPECT_EQ(f->ResultType(), real);
    // The class operation IsRealized must exist and answer true; discovery drops classes for which
    // TClassFinder::IsAbstract reports it abstract.
    const TClassOperation* realized = s.cls->FindOperation(u"IsRealized");
    ASSERT_NE(realized, nullptr);
    EXPECT_TRUE(realized->Call());
  }
}

TEST(SpecialFunctionsTest, SignatureTextsShowTheParameterPlaces) {
  // The text lists parameter types in braces, separated by a space, then argument types in
  // parentheses, then the result type. The braces are absent when there are no parameters.
  EXPECT_EQ(Make(TLegendrePnm::StaticClass())->ToString(), u"P{TFloat TFloat}(TFloat)->(TFloat)");
  EXPECT_EQ(Make(TBesselJ0::StaticClass())->ToString(), u"J\u2080(TFloat)->(TFloat)");
}

// Every simple function hands x to its own numeric routine (a mix-up of, say, J1 and Y1 shows
// at any ordinary argument).
TEST(SpecialFunctionsTest, SimpleFunctionsForwardToTheirNumerics) {
  // std::function holds the static numeric routines of TBessel, TError and TGamma alike.
  struct Case {
    TClass cls;
    std::function<TFloat(TFloat)> numeric;
  };
  const Case cases[] = {
      {TBesselJ0::StaticClass(), TBessel::J0},
      {TBesselJ1::StaticClass(), TBessel::J1},
      {TBesselY0::StaticClass(), TBessel::Y0},
      {TBesselY1::StaticClass(), TBessel::Y1},
      {TBesselI0::StaticClass(), TBessel::I0},
      {TBesselI1::StaticClass(), TBessel::I1},
      {TBesselK0::StaticClass(), TBessel::K0},
      {TBesselK1::StaticClass(), TBessel::K1},
      {TErrorFunction::StaticClass(), TError::Erf},
      {TErrorComplementaryFunction::StaticClass(), TError::Erfc},
      {TErrorInversedFunction::StaticClass(), TError::Erfi},
      {TGammaFunction::StaticClass(), TGamma::Gamma},
      {TGammaLogFunction::StaticClass(), TGamma::GammaLog},
      {TDigammaFunction::StaticClass(), TGamma::Digamma},
  };
  for (const Case& c : cases) {
    auto f = Make(c.cls);
    // Exact equality is required, since the function object must return just what its routine
    // returns for the same x.
    for (TFloat x : {0.37, 1.7, 9.25}) {
      SCOPED_TRACE(ToUtf8(c.cls->Name) + " at " + std::to_string(x));
      EXPECT_EQ(Call(*f, {}, x), c.numeric(x));
    }
  }
}

TEST(SpecialFunctionsTest, KnownValues) {
  struct Case {
    TClass cls;
    std::vector<TFloat> parameters;
    TFloat x;
    TFloat expected;
  };
  // The degree -0.0 counts as nonnegative and is taken as degree 0, giving P_0 = 1.
  const Case cases[] = {
      {TErrorFunction::StaticClass(), {}, 1, 0.8427007929497149},
      {TErrorFunction::StaticClass(), {}, 10, 1},
      // 0 only where the double underflows (erfc(30) is 2.6e-393)
      {TErrorComplementaryFunction::StaticClass(), {}, 30, 0},
      {TErrorInversedFunction::StaticClass(), {}, 1, kInf},
      {TErrorInversedFunction::StaticClass(), {}, 0, 0},
      {TGammaFunction::StaticClass(), {}, 5, 24},
      {TGammaFunction::StaticClass(), {}, 0, kInf},
      {TBesselJ0::StaticClass(), {}, 1, 0.7651976865579665},
      {TBesselJ0::StaticClass(), {}, 0, 1},
      {TBesselI0::StaticClass(), {}, 0, 1},
      {TBesselK0::StaticClass(), {}, 0, kInf},
      {TLegendrePn::StaticClass(), {2}, 0.5, -0.125},
      {TLegendrePn::StaticClass(), {0}, 0.3, 1},
      {TLegendrePn::StaticClass(), {-0.0}, 0.3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.cls->Name) + " at " + std::to_string(c.x));
    EXPECT_EQ(Call(*Make(c.cls), c.parameters, c.x), c.expected);
  }
  // The sign of gamma is dropped: Γ(-0.5) = -2√π.
  EXPECT_NEAR(Call(*Make(TGammaLogFunction::StaticClass()), {}, 5), std::log(24.0), 1e-14);
  // Γ(-0.5) is about -3.5449, so the expected value is the log of its magnitude.
  EXPECT_NEAR(Call(*Make(TGammaLogFunction::StaticClass()), {}, -0.5), std::log(3.5449077018110318),
              1e-14);
  // At 0, Y1 and K1 give NaN, unlike K0, which gives positive infinity.
  EXPECT_TRUE(std::isnan(Call(*Make(TBesselY1::StaticClass()), {}, 0)));
  EXPECT_TRUE(std::isnan(Call(*Make(TBesselK1::StaticClass()), {}, 0)));
}

TEST(SpecialFunctionsTest, LegendreValuesAndTolerantDegrees) {
  auto pn = Make(TLegendrePn::StaticClass());
  auto pnm = Make(TLegendrePnm::StaticClass());
  // Within the integer tolerance the degree is rounded and accepted.
  EXPECT_DOUBLE_EQ(Call(*pn, {2.000000001}, 0.5), -0.125);
  // 1.999999999 is as close below 2 as the previous case is above, and both round to degree 2.
  EXPECT_DOUBLE_EQ(Call(*pn, {1.999999999}, 0.5), -0.125);
  // P_1^1(x) = sqrt(1 - x^2): no Condon-Shortley phase.
  EXPECT_NEAR(Call(*pnm, {1, 1}, 0.6), 0.8, 1e-15);
  // P_2^1(x) = 3x sqrt(1 - x^2)
  EXPECT_NEAR(Call(*pnm, {2, 1}, 0.6), 3 * 0.6 * 0.8, 1e-14);
  // With order 0 the associated function must match P_n at each x, including 0 and the end point
  // 1.
  for (TFloat x : {-0.9, -0.2, 0.0, 0.45, 1.0}) {
    SCOPED_TRACE(x);
    EXPECT_NEAR(Call(*pnm, {2, 0}, x), Call(*pn, {2}, x), 1e-15);
  }
  // An order above the degree: the m-th derivative of P_n vanishes.
  EXPECT_EQ(Call(*pnm, {2, 3}, 0.4), 0);
}

// One object serves a whole calculation: a high degree lengthens its work arrays, a low degree
// afterwards must not see stale entries.
TEST(SpecialFunctionsTest, LegendreObjectKeepsGivingFreshValues) {
  auto pn = Make(TLegendrePn::StaticClass());
  const TFloat x = 0.3;
  // At x = 0.3, P_3 = (0.135 - 0.9) / 2 = -0.3825.
  const TFloat p3 = (5 * x * x * x - 3 * x) / 2;
  EXPECT_NEAR(Call(*pn, {3}, x), p3, 1e-15);
  // The result is discarded; this call exists only to make the same object work at degree 40
  // before the low degrees are asked again.
  Call(*pn, {40}, 0.9);
  EXPECT_NEAR(Call(*pn, {3}, x), p3, 1e-15);
  // P_2(0.3) = (0.27 - 1) / 2 = -0.365, computed after degree 3, so a shorter degree follows a
  // longer one.
  EXPECT_NEAR(Call(*pn, {2}, x), (3 * x * x - 1) / 2, 1e-15);
}

// Names the exception each case expects. Range stands for EArgumentOutOfRangeException, whose
// message is not compared.
enum class Fault { Nonnegative, Integer, Range };

TEST(SpecialFunctionsTest, LegendreIndexChecksInTheirOrder) {
  const TFloat nan = std::numeric_limits<TFloat>::quiet_NaN();
  struct Case {
    std::vector<TFloat> parameters;
    Fault fault;
  };
  // NaN and infinity fail the integer test. 1e10 is a nonnegative integer but too large. In the
  // last case the order's sign is reported, so the degree's range test comes after the order's
  // checks.
  const Case cases[] = {
      {{2.5}, Fault::Integer},
      {{-1}, Fault::Nonnegative},
      // the sign test comes first, so a negative non-integer is reported as negative
      {{-1.5}, Fault::Nonnegative},
      {{nan}, Fault::Integer},
      {{kInf}, Fault::Integer},
      {{1e10}, Fault::Range},
      {{2, -1}, Fault::Nonnegative},
      {{2, 0.5}, Fault::Integer},
      // the degree is checked completely before the order
      {{2.5, -1}, Fault::Integer},
      {{-2, 0.5}, Fault::Nonnegative},
      {{1e10, -1}, Fault::Nonnegative},
  };
  auto pn = Make(TLegendrePn::StaticClass());
  auto pnm = Make(TLegendrePnm::StaticClass());
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.parameters));
    // One parameter selects P{n}, two select P{n m}.
    const TFunction& f = c.parameters.size() == 1 ? *pn : *pnm;
    // Each catch checks that its exception matches the case. An exception of any other type
    // escapes the loop and fails the test.
    try {
      Call(f, c.parameters, 0.5);
      ADD_FAILURE() << "nothing raised";
    } catch (const ENonnegativeValue& e) {
      EXPECT_EQ(c.fault, Fault::Nonnegative);
      EXPECT_EQ(e.Message(), u"Argument value must be nonnegative for P.");
    } catch (const EIntegerValue& e) {
      EXPECT_EQ(c.fault, Fault::Integer);
      EXPECT_EQ(e.Message(), u"Argument value must be integer for P.");
    } catch (const EArgumentOutOfRangeException&) {
      EXPECT_EQ(c.fault, Fault::Range);
    }
  }
}

// ψ{n}: the order is checked like a Legendre degree, under the name ψ, and capped.
TEST(SpecialFunctionsTest, PolygammaOrderChecks) {
  auto f = Make(TPolygammaFunction::StaticClass());
  // Order 0 must equal the digamma routine exactly, not merely closely.
  EXPECT_EQ(Call(*f, {0}, 2.5), TGamma::Digamma(2.5));
  // An order within the integer tolerance is rounded, here to 2.
  EXPECT_EQ(Call(*f, {2.000000001}, 2.5), TGamma::Polygamma(2, 2.5));
  try {
    Call(*f, {-1}, 0.5);
    ADD_FAILURE() << "a negative order was accepted";
  } catch (const ENonnegativeValue& e) {
    EXPECT_EQ(e.Message(), u"Argument value must be nonnegative for \u03C8.");
  }
  try {
    Call(*f, {1.5}, 0.5);
    ADD_FAILURE() << "a fractional order was accepted";
  } catch (const EIntegerValue& e) {
    EXPECT_EQ(e.Message(), u"Argument value must be integer for \u03C8.");
  }
  try {
    // The expected message names 101 and 100, so that text holds only while
    // TGamma::MaxPolygammaOrder is 100.
    Call(*f, {TGamma::MaxPolygammaOrder + 1}, 0.5);
    ADD_FAILURE() << "an order above the largest was accepted";
  } catch (const EArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.Message(), u"Polygamma order 101 exceeds the largest supported order 100.");
  }
}

TEST(SpecialFunctionsTest, HugeOrderBeyondEveryDegreeGivesZero) {
  // A huge order is not a range fault as a huge degree is: any order above the degree yields 0.
  EXPECT_EQ(Call(*Make(TLegendrePnm::StaticClass()), {3, 1e12}, 0.5), 0);
}

TEST(SpecialFunctionsTest, NamesFollowTheNameConstants) {
  EXPECT_EQ(Make(TBesselJ0::StaticClass())->Name(), BesselJ0Name);
  EXPECT_NE(Make(TBesselJ0::StaticClass())->Name(), u"J0");
  // Γ followed by the suffix log makes four UTF-16 code units, as the next line checks.
  EXPECT_EQ(Make(TGammaLogFunction::StaticClass())->Name(), GammaName + LogSuffixText);
  EXPECT_EQ(Make(TGammaLogFunction::StaticClass())->Name().size(), 4u);
}

// Discovery finds the seventeen in their fixed order, after any function bases and before the
// engine's real elementary functions; their generic bases are listed but never qualify.
TEST(SpecialFunctionsTest, DiscoveryOrder) {
  TClassArray all;
  // Collects every class descending from TFunction, in discovery order.
  TClassFinder::FindAllDescendants(TFunction::StaticClass(), all);
  std::vector<UString> realized;
  for (TClass c : all) {
    // Generic bases and abstract classes are skipped, leaving only classes the engine can
    // instantiate.
    if (TClassFinder::IsClassGeneric(c)) continue;
    if (TClassFinder::IsAbstract(c, u"IsRealized")) continue;
    realized.push_back(c->Name);
  }
  const std::vector<UString> expected = {u"TBesselJ0",
                                         u"TBesselJ1",
                                         u"TBesselY0",
                                         u"TBesselY1",
                                         u"TBesselI0",
                                         u"TBesselI1",
                                         u"TBesselK0",
                                         u"TBesselK1",
                                         u"TLegendrePn",
                                         u"TLegendrePnm",
                                         u"TErrorFunction",
                                         u"TErrorComplementaryFunction",
                                         u"TErrorInversedFunction",
                                         u"TGammaFunction",
                                         u"TGammaLogFunction",
                                         u"TDigammaFunction",
                                         u"TPolygammaFunction"};
  // Other realized functions may come before the special ones, so the block is located by its
  // first member.
  auto first = std::find(realized.begin(), realized.end(), expected.front());
  ASSERT_NE(first, realized.end());
  // Guards the slice below against running past the end when fewer classes follow.
  ASSERT_GE(realized.end() - first, static_cast<std::ptrdiff_t>(expected.size()));
  // The seventeen must be contiguous and in this order, with nothing between them.
  EXPECT_EQ(std::vector<UString>(first, first + expected.size()), expected);
  auto abs = std::find(realized.begin(), realized.end(), u"TAbsolute");
  ASSERT_NE(abs, realized.end());
  // TAbsolute, one of the real elementary functions, must come after the block.
  EXPECT_LT(first, abs);
  const UString simpleBase = TRealSimpleFunctionBase::StaticClass()->Name;
  // The base's name spells out its template arguments, and it is reported as generic, which is why
  // the loop above skips it.
  EXPECT_EQ(simpleBase, u"TGenericSimpleFunction<TFloat,TFloat>");
  EXPECT_TRUE(TClassFinder::IsClassGeneric(TRealSimpleFunctionBase::StaticClass()));
}

}  // namespace
}  // namespace engine
