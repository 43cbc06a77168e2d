// Every shape an integrator recognises, with varied powers and coefficients, integrated through
// the translator: the derivative of the primitive it writes must be the integrand.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <tuple>
#include <vector>

#include "engine/expressions/integral_rules.h"
#include "engine/expressions/integrator_bases.h"
#include "engine/expressions/translator.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "support/primitive_check.h"
#include "support/solved_integrals.h"

namespace engine {
namespace {

using namespace test_kit;

// Seeded choices, so that every run meets the same integrands.
class TPicker {
 public:
  explicit TPicker(unsigned seed) : FRandom(seed) {}
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(FRandom); }
  template <class T>
  T Of(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(Int(0, static_cast<int>(items.size()) - 1))];
  }
  // An integer in [lo, hi] other than the values in `skip`.
  int Power(int lo, int hi, const std::vector<int>& skip = {}) {
    for (;;) {
      const int n = Int(lo, hi);
      if (std::find(skip.begin(), skip.end(), n) == skip.end()) return n;
    }
  }

 private:
  std::mt19937 FRandom;
};

// An exponent as formula text, bracketed when negative.
UString Exponent(int n) { return n < 0 ? u"(" + IntToStr(n) + u")" : IntToStr(n); }
UString Exponent(const UString& e) { return e.starts_with(u"-") ? u"(" + e + u")" : e; }

// One family of integrands. `make` draws the integrand's powers and forms, each draw in a
// statement of its own: the order in which an operator's operands are evaluated is
// unspecified, and the integrands must not change with it.
struct TShape {
  const char* name;
  std::function<UString(TPicker&)> make;
  std::vector<TFloat> points;  // where the integrand and its primitive are real
};

const std::vector<TFloat> kTrig = {0.4, 1.1};
const std::vector<TFloat> kPositive = {0.6, 1.7};
const std::vector<TFloat> kWide = {-1.3, -0.6, 0.7, 1.6};

std::vector<TShape> TemplateShapes() {
  std::vector<TShape> shapes;
  struct TReduced {
    const char16_t* name;
    std::vector<TFloat> points;
  };
  const std::vector<TFloat> hyperbolic = {-0.9, 0.6, 1.7};
  for (const TReduced& r : std::vector<TReduced>{{u"sin", kTrig},
                                                 {u"cos", kTrig},
                                                 {u"tan", kTrig},
                                                 {u"cotan", kTrig},
                                                 {u"sec", kTrig},
                                                 {u"cosec", kTrig},
                                                 {u"sinh", hyperbolic},
                                                 {u"cosh", hyperbolic},
                                                 {u"tanh", hyperbolic},
                                                 {u"coth", kPositive},
                                                 {u"sech", hyperbolic},
                                                 {u"cosech", kPositive},
                                                 {u"ln", {0.5, 2.5}}}) {
    const UString name = r.name;
    shapes.push_back({"reduction",
                      [name](TPicker& p) { return name + u"(x)^" + IntToStr(p.Int(2, 9)); },
                      r.points});
  }
  shapes.push_back({"exp power",
                    [](TPicker& p) {
                      const int n = p.Power(-5, 6, {0, 1});
                      if (n < 0 && p.Int(0, 1) == 0) return u"1/exp(x)^" + IntToStr(-n);
                      return u"exp(x)^" + Exponent(n);
                    },
                    {-0.7, 0.8}});
  struct TPair {
    const char16_t* bare;
    const char16_t* powered;
    std::vector<TFloat> points;
  };
  for (const TPair& q : std::vector<TPair>{{u"sin", u"cos", {0.3, 1.0}},
                                           {u"cos", u"sin", {0.3, 1.0}},
                                           {u"sinh", u"cosh", {-0.8, 0.5, 1.3}},
                                           {u"cosh", u"sinh", {0.5, 1.3}}}) {
    const UString f = UString(q.bare) + u"(x)", g = UString(q.powered) + u"(x)^";
    shapes.push_back(
        {"function times power",
         [f, g](TPicker& p) {
           const UString n = IntToStr(p.Power(-5, 6, {0}));
           const UString m = Exponent(p.Of<UString>({n, u"-1", u"1.5", u"-2.5", u"0.5"}));
           return p.Of<UString>({f + u"*" + g + m, g + m + u"*" + f, f + u"/" + g + m});
         },
         q.points});
  }
  for (const auto& [f, g, points] : std::vector<std::tuple<UString, UString, std::vector<TFloat>>>{
           {u"sin(x)", u"cos(x)", kTrig}, {u"sinh(x)", u"cosh(x)", kPositive}}) {
    const UString a = f, b = g;
    shapes.push_back({"function pair",
                      [a, b](TPicker& p) {
                        return p.Of<UString>({a + u"*" + b, b + u"*" + a, a + u"/" + b,
                                              b + u"/" + a, u"1/" + a + u"*" + b,
                                              u"1/" + b + u"*" + a, u"1/" + a + u"/" + b});
                      },
                      points});
  }
  shapes.push_back(
      {"abs power",
       [](TPicker& p) {
         const UString n = IntToStr(p.Power(-5, 6, {0, 1}));
         return u"abs(x)^" + Exponent(p.Of<UString>({n, u"-1", u"0.5", u"1.5", u"-0.5", u"2.5"}));
       },
       kWide});
  shapes.push_back({"sgn power",
                    [](TPicker& p) {
                      return u"sgn(x)^" + Exponent(p.Power(-4, 5, {0, 1}));
                    },
                    kWide});
  shapes.push_back({"H power", [](TPicker& p) { return u"H(x)^" + IntToStr(p.Int(2, 5)); }, kWide});
  shapes.push_back(
      {"delta power", [](TPicker& p) { return u"delta(x)^" + IntToStr(p.Int(2, 5)); }, kWide});
  // The unary minus binds before the power (-x^2 is (-x)^2): a negated square is -(x^2).
  // b is negative: the squares hide the sign of their base.
  shapes.push_back({"inverse sum of squares",
                    [](TPicker& p) {
                      return p.Of<UString>({u"1/(x^2+a^2)", u"1/(a^2+x^2)", u"1/(-(x^2)-a^2)",
                                            u"(x^2+a^2)^(-1)", u"1/(x^2+b^2)"});
                    },
                    kWide});
  shapes.push_back({"inverse difference of squares",
                    [](TPicker& p) {
                      return p.Of<UString>({u"1/(x^2-a^2)", u"1/(a^2-x^2)", u"(a^2-x^2)^(-1)",
                                            u"1/(-(a^2)+x^2)", u"1/(b^2-x^2)"});
                    },
                    {-2.5, 1.9, 3.0}});
  shapes.push_back({"inverse root of a sum",
                    [](TPicker& p) {
                      return p.Of<UString>({u"1/\u221A(x^2+c)", u"1/\u221A(x^2+a^2)"});
                    },
                    kWide});
  shapes.push_back({"inverse root of a difference",
                    [](TPicker& p) {
                      return p.Of<UString>({u"1/\u221A(x^2-c)", u"1/\u221A(x^2-a^2)"});
                    },
                    {1.9, 3.0}});
  shapes.push_back({"inverse root under a square",
                    [](TPicker& p) {
                      return p.Of<UString>({u"1/\u221A(a^2-x^2)", u"1/\u221A(c-x^2)"});
                    },
                    {-0.8, 0.3, 1.1}});
  // b is negative: arcsin needs |b| under x
  shapes.push_back({"inverse root under a negative square",
                    [](TPicker&) { return UString(u"1/\u221A(b^2-x^2)"); },
                    {-0.5, 0.3}});
  shapes.push_back(
      {"power times ln",
       [](TPicker& p) {
         const UString n = IntToStr(p.Power(-5, 6, {0, 1}));
         const UString a = Exponent(p.Of<UString>({n, u"-1", u"0.5", u"-1.5", u"k"}));
         return p.Of<UString>({u"x^" + a + u"*ln(x)", u"ln(x)*x^" + a, u"ln(x)/x^" + a});
       },
       {0.5, 2.0}});
  shapes.push_back({"ln over x",
                    [](TPicker& p) {
                      return p.Of<UString>({u"ln(x)/x", u"1/x*ln(x)"});
                    },
                    {0.5, 2.0}});
  shapes.push_back(
      {"ln power over x",
       [](TPicker& p) {
         const UString n = IntToStr(p.Power(-4, 5, {0, 1}));
         const UString m = Exponent(p.Of<UString>({n, u"-1", u"0.5", u"k"}));
         return p.Of<UString>({u"ln(x)^" + m + u"/x", u"1/x*ln(x)^" + m, u"1/x/ln(x)"});
       },
       {1.5, 3.0}});
  shapes.push_back({"e power times sin or cos",
                    [](TPicker& p) {
                      const UString f = p.Of<UString>({u"sin(x)", u"cos(x)"});
                      return p.Of<UString>({u"e^x*" + f, f + u"*e^x", f + u"/e^x", u"1/e^x*" + f});
                    },
                    {-0.5, 0.9, 2.2}});
  return shapes;
}

// a*x+b with a random non-zero slope and offset.
UString LinearArgument(TPicker& p) {
  const UString slope = p.Of<UString>({u"2*x", u"3*x", u"0.5*x", u"(-1)*x", u"-x", u"x"});
  return slope + p.Of<UString>({u"+1", u"-2", u"+0.5", u""});
}

// x^n for n in [1, 4].
UString PowerOfX(TPicker& p) {
  const int n = p.Int(1, 4);
  return n == 1 ? UString(u"x") : u"x^" + IntToStr(n);
}

// Shapes taken by the rewriting integrators, integration by parts and linear substitution.
std::vector<TShape> OtherShapes() {
  std::vector<TShape> shapes;
  const std::vector<TFloat> anywhere = {-1.2, 0.3, 1.4};
  // by parts: a power of x times a function
  for (const UString f : {u"e^x", u"exp(x)", u"exp(-x)", u"sin(x)", u"cos(x)", u"sinh(x)",
                          u"cosh(x)", u"e^(2*x)", u"sin(3*x+1)"}) {
    shapes.push_back({"power of x times a function",
                      [f](TPicker& p) {
                        const UString xn = PowerOfX(p);
                        return p.Of<UString>({xn + u"*" + f, f + u"*" + xn});
                      },
                      anywhere});
  }
  shapes.push_back({"power of x times a power of ln",
                    [](TPicker& p) {
                      const UString xn = PowerOfX(p);
                      const UString l = p.Of<UString>({u"ln(x)", u"ln(x)^2"});
                      return p.Of<UString>({xn + u"*" + l, l + u"*" + xn});
                    },
                    {0.5, 2.0}});
  // linear substitution: a function of a*x+b to a power, and products of two such
  shapes.push_back({"power of a function of a linear argument",
                    [](TPicker& p) {
                      const UString f = p.Of<UString>({u"sin", u"cos", u"sinh", u"cosh", u"exp"});
                      const UString u = LinearArgument(p);
                      return f + u"(" + u + u")^" + IntToStr(p.Int(2, 5));
                    },
                    anywhere});
  shapes.push_back({"product of functions of a linear argument",
                    [](TPicker& p) {
                      const UString u = LinearArgument(p);
                      const UString m = IntToStr(p.Int(1, 4));
                      return p.Of<UString>({u"sin(" + u + u")*cos(" + u + u")^" + m,
                                            u"cos(" + u + u")*sin(" + u + u")^" + m,
                                            u"sinh(" + u + u")*cosh(" + u + u")^" + m});
                    },
                    anywhere});
  shapes.push_back({"power of ln of a linear argument",
                    [](TPicker& p) {
                      const UString u = p.Of<UString>({u"2*x+1", u"3*x", u"0.5*x+2"});
                      return u"ln(" + u + u")^" + IntToStr(p.Int(2, 4));
                    },
                    {0.5, 2.0}});
  // rewrites: expansion of powers and products of sums
  shapes.push_back({"powers of sums",
                    [](TPicker& p) {
                      const UString u = LinearArgument(p);
                      const UString sum = u"(" + u + u")^" + IntToStr(p.Int(2, 5));
                      const UString square = u"(x^2+1)^" + IntToStr(p.Int(2, 3));
                      return p.Of<UString>({sum, sum + u"*x", sum + u"*x^2", square});
                    },
                    anywhere});
  // rewrites: logarithms to other bases
  shapes.push_back({"power of a logarithm to a base",
                    [](TPicker& p) {
                      const UString f = p.Of<UString>({u"lg(x)", u"lb(x)", u"log{3}(x)"});
                      return f + u"^" + IntToStr(p.Int(2, 5));
                    },
                    {0.5, 2.5}});
  // rewrites: negative powers as powers of the reciprocal function
  struct TReciprocal {
    std::vector<UString> names;
    std::vector<TFloat> points;
  };
  for (const TReciprocal& r : std::vector<TReciprocal>{
           {{u"sin", u"cos", u"tan", u"cotan", u"sec", u"cosec"}, kTrig},
           {{u"sinh", u"cosh", u"tanh", u"coth", u"sech", u"cosech"}, kPositive}}) {
    const std::vector<UString> names = r.names;
    shapes.push_back({"negative power of a function",
                      [names](TPicker& p) {
                        const UString f = p.Of(names);
                        const UString n = IntToStr(p.Int(1, 5));
                        return p.Of<UString>({f + u"(x)^(-" + n + u")", u"1/" + f + u"(x)^" + n});
                      },
                      r.points});
  }
  // rewrites: powers moved inside roots, exp and the absolute value
  // (1/u^(-3) is left out: it simplifies to 1*u^3, which has no primitive)
  shapes.push_back({"power of a root or exp",
                    [](TPicker& p) {
                      const UString f = p.Of<UString>(
                          {u"sqrt(x)", u"exp(x)", u"root{3}(x)", u"pow{2}(x)", u"sqrt(2*x+1)"});
                      const UString q = p.Of<UString>({u"3", u"5", u"(-3)", u"0.5", u"k"});
                      if (q.starts_with(u"(-")) return f + u"^" + q;
                      return p.Of<UString>({f + u"^" + q, u"1/" + f + u"^" + q});
                    },
                    {0.5, 2.0}});
  shapes.push_back({"power of a conditional",
                    [](TPicker& p) { return u"if{x<0}(x x^2)^" + IntToStr(p.Int(2, 4)); }, kWide});
  shapes.push_back({"power of the absolute value",
                    [](TPicker& p) {
                      const UString n = IntToStr(p.Power(-4, 5, {0, 1}));
                      return u"|x|^" + Exponent(p.Of<UString>({n, u"-1", u"0.5", u"2.5"}));
                    },
                    kWide});
  return shapes;
}

// Five integrands of every shape, each with a constant factor drawn before it (often none).
template <class TCheck>
void ForEachIntegrand(unsigned seed, const std::vector<TShape>& shapes, TCheck check) {
  TPicker picker(seed);
  for (const TShape& s : shapes) {
    SCOPED_TRACE(s.name);
    for (int i = 0; i < 5; ++i) {
      const UString factor = picker.Of<UString>({u"", u"", u"3*", u"0.5*", u"(-2)*", u"(2/3)*"});
      check(factor + s.make(picker), s.points);
    }
  }
}

class IntegratorConsistency : public ::testing::Test {
 protected:
  IntegratorConsistency() : FCheck(FTranslator) {
    FTranslator.Add(u"a", 1.3);
    FTranslator.Add(u"b", -0.7);
    FTranslator.Add(u"c", 2.0);
    FTranslator.Add(u"k", 0.4);
  }

  TTranslator FTranslator;
  TPrimitiveCheck FCheck;
};

TEST_F(IntegratorConsistency, TemplateShapesDifferentiateBackToTheIntegrand) {
  ForEachIntegrand(20261214, TemplateShapes(), [this](const UString& f, const auto& points) {
    ExpectSolved(FTranslator, FCheck, f, points);
  });
}

TEST_F(IntegratorConsistency, RewrittenAndAlgorithmShapesDifferentiateBackToTheIntegrand) {
  ForEachIntegrand(1315, OtherShapes(), [this](const UString& f, const auto& points) {
    ExpectSolved(FTranslator, FCheck, f, points);
  });
}

// u(x)^(p+1)/(p+1) is a primitive of u(x)^p·u'(x) for a constant p only: no template takes
// an exponent that depends on the variable, and whatever the other integrators make of such
// an integrand must differentiate back to it.
TEST_F(IntegratorConsistency, ExponentsDependingOnTheVariableAreNoTemplateShape) {
  const std::vector<TFloat> positive = {0.7, 1.6}, trig = {0.4, 1.1}, log = {1.5, 2.5};
  const struct {
    const char16_t* integrand;
    const std::vector<TFloat>& points;
  } cases[] = {
      {u"abs(x)^x", positive},
      {u"1/abs(x)^x", positive},
      {u"abs(x)^(x^2)", positive},
      {u"|x|^x", positive},
      {u"sgn(x)^x", positive},
      {u"H(x)^x", positive},
      {u"delta(x)^(2*x)", positive},
      {u"sin(x)*cos(x)^x", trig},
      {u"sin(x)/cos(x)^x", trig},
      {u"cos(x)*sin(x)^(x+1)", trig},
      {u"sinh(x)*cosh(x)^x", positive},
      {u"cosh(x)*sinh(x)^x", positive},
      {u"ln(x)^x/x", log},
      {u"1/x*ln(x)^(2*x)", log},
  };
  const TIntegralContext* registry = FTranslator.Integrals();
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.integrand));
    PExpression f = FCheck.Tree(c.integrand);
    for (int i = 0; i < registry->IntegratorCount(); ++i) {
      const TIntegrator* integrator = registry->GetIntegrators(i);
      if (integrator->InheritsFrom(TTemplateIntegrator::StaticClass())) {
        EXPECT_FALSE(integrator->Integral(*f->This(), u"x")) << ToUtf8(integrator->ClassName());
      }
    }
    try {
      FTranslator.Integral(c.integrand, u"x");
    } catch (const EExpressionIntegral&) {
      continue;  // no result
    }
    ExpectSolved(FTranslator, FCheck, c.integrand, c.points);
  }
}

// A reduction is refused beyond its largest power, before it unrolls anything, and an exponent
// beyond 32 bits is never narrowed: each of these ends in an integration error.
TEST_F(IntegratorConsistency, OversizedPowersEndInAnIntegrationError) {
  for (const char16_t* text :
       {u"sin(x)^1000000", u"sin(x)^51", u"ln(x)^51", u"cosech(x)^999", u"sin(x)^2147483647",
        u"sin(x)^3000000000", u"ln(x)^4294967298", u"exp(x)^4294967298", u"1/exp(x)^2147483648",
        u"tan(x)^(-5000000000)", u"ln(x)^1e300", u"sin(x)^(2^40)",
        // the same powers reached through the rewrites, substitutions and by parts
        u"cos(2*x+1)^1000000", u"sin(3*x)^51", u"ln(2*x+1)^4294967298", u"sin(x)^(-1000000)",
        u"1/cosh(x)^4294967298", u"lg(x)^1000000", u"x*sin(x)^1000000", u"x^1000000*e^x",
        u"ln(x)^1000000*x"}) {
    SCOPED_TRACE(ToUtf8(text));
    EXPECT_THROW(FTranslator.Integral(text, u"x"), EIntegral);
  }
}

// Where the power itself is not unrolled, a wide exponent is carried whole into the primitive.
TEST_F(IntegratorConsistency, WideExponentsAreCarriedWhole) {
  const struct {
    const char16_t* integrand;
    const char16_t* primitive;
  } cases[] = {
      {u"exp(x)^2147483647", u"exp(2147483647*x)/2147483647"},
      {u"abs(x)^4294967297", u"sgn(x)*x^4294967298/4294967298"},
      {u"sin(x)*cos(x)^4294967297", u"-(cos(x)^4294967298)/4294967298"},
      {u"1/x*ln(x)^4294967297", u"ln(x)^4294967298/4294967298"},
      {u"sin(x)^1000000*cos(x)", u"sin(x)^1000001/1000001"},
      {u"sqrt(x)^4294967297", u"x^2147483649.5/2147483649.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.integrand));
    EXPECT_EQ(FTranslator.Integral(c.integrand, u"x"), c.primitive);
  }
  // the largest power a reduction unrolls still comes back through the translator
  ExpectSolved(FTranslator, FCheck, u"sin(x)^50", {0.4, 1.1});
}

}  // namespace
}  // namespace engine
