// The integrator's pattern tests, each over a table of shapes it takes and shapes it refuses.
#include "engine/calculus/integrator/matchers.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/expressions/base_expression.h"
#include "engine/expressions/function_expression.h"
#include "engine/expressions/linear_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/unary_expression.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "support/trees.h"

namespace engine {
namespace {

using namespace test_kit;

// A one-character tag for each operation code in the expected strings: = for a plain term, / for a
// divisor, - for a negated term, and ? for any other code.
std::string Op(TOperatorType op) {
  switch (op) {
    case otUnknown:
      return "=";
    case otDivide:
      return "/";
    case otMinus:
      return "-";
    default:
      return "?";
  }
}

// "nil", "int n" or "sym <exponent> <flag>", with the matched call for function powers.
std::string Describe(const TPowerMatchData* d) {
  if (d == nullptr) return "nil";
  std::string s =
      d->Power ? "sym " + ToUtf8(d->Power->Reconstruct()) + " " + std::to_string(d->PowerValue)
               : "int " + std::to_string(d->PowerValue);
  // Function power data also carry the matched call, which is printed after " of ".
  if (auto f = dynamic_cast<const TFunctionPowerMatchData*>(d))
    s += " of " + ToUtf8(f->Func->Func->Reconstruct());
  return s;
}

// Prints "expression tag"; binary data add the second part and an "inverse" flag when the parts
// were matched in reverse order.
std::string Describe(const TUnaryMatchData* d) {
  if (d == nullptr) return "nil";
  std::string s = ToUtf8(d->Expr1->Reconstruct()) + " " + Op(d->Operation1);
  if (auto b = dynamic_cast<const TBinaryMatchData*>(d)) {
    s += ", " + ToUtf8(b->Expr2->Reconstruct()) + " " + Op(b->Operation2);
    if (b->InverseOrder) s += ", inverse";
  }
  return s;
}

struct TCase {
  const char16_t* text;
  std::string expected;
};

// Matches each text and compares the description; it also checks that the expression's text is
// unchanged, so matchers must not alter what they inspect.
void Check(const std::vector<TCase>& cases,
           const std::function<std::string(const TBaseExpression*)>& match) {
  for (const TCase& c : cases) {
    PExpression e = Parse(c.text);
    const std::u16string before = e->Reconstruct();
    EXPECT_EQ(match(e.get()), c.expected) << ToUtf8(c.text);
    EXPECT_EQ(e->Reconstruct(), before);
  }
}

// The two flags control what is accepted: with (true, false), only integer exponents other than a
// bare call are taken, and a divisor negates the exponent (1/sin(x)^3 gives -3); with (false,
// true), symbolic exponents get a sign flag and a bare call counts as exponent 1.
TEST(FunctionPowerMatcher, ReadsIntegerAndSymbolicExponents) {
  auto match = [](const char16_t* f, const char16_t* v, bool intpower, bool acceptone) {
    return [=](const TBaseExpression* e) {
      return Describe(TFunctionPowerMatcher::Match(e, f, v, intpower, acceptone).get());
    };
  };
  Check({{u"sin(x)^3", "int 3 of sin(x)"},
         {u"1/sin(x)^3", "int -3 of sin(x)"},
         {u"sin(x)^a", "nil"},
         {u"sin(x)", "nil"},
         {u"2*sin(x)^2", "nil"},
         {u"sin(2*x)^2", "nil"},
         {u"cos(x)^2", "nil"},
         {u"sin(x)^2^3", "nil"}},
        match(u"sin", u"x", true, false));
  Check({{u"sin(x)^a", "sym a 0 of sin(x)"},
         {u"1/sin(x)^a", "sym a -1 of sin(x)"},
         {u"sin(x)", "int 1 of sin(x)"},
         {u"1/sin(x)", "int -1 of sin(x)"},
         {u"2*sin(x)", "nil"}},
        match(u"sin", u"x", false, true));
  // An empty function name and variable accept any call and any argument.
  Check({{u"sin(2*x)^2", "int 2 of sin(2*x)"}, {u"cos(y)^2", "int 2 of cos(y)"}},
        match(u"", u"", true, false));
}

// Exponents that do not fit in 32 bits, including 1e300, throw EIntegral instead of being
// truncated.
TEST(FunctionPowerMatcher, IntegerExponentsBeyondThirtyTwoBitsRaise) {
  for (const char16_t* text : {u"sin(x)^2147483648", u"1/sin(x)^2147483648", u"sin(x)^1e300"}) {
    PExpression e = Parse(text);
    EXPECT_THROW(TFunctionPowerMatcher::Match(e.get(), u"sin", u"x", true, false), EIntegral)
        << ToUtf8(text);
  }
  // The largest 32-bit value still fits once negated for the divisor.
  PExpression widest = Parse(u"1/sin(x)^2147483647");
  EXPECT_EQ(Describe(TFunctionPowerMatcher::Match(widest.get(), u"sin", u"x", true, false).get()),
            "int -2147483647 of sin(x)");
}

// The linear matcher also returns the call's linear argument and refuses a bare variable, an
// exponent that depends on x, a non-linear argument, and an argument without x.
TEST(OtherPowerMatchers, ParametricLinearAndUnaryBases) {
  Check({{u"sin(2*x+1)^2", "int 2 of sin(2*x+1) at 2*x+1"},
         {u"sin(x)^2", "nil"},
         {u"sin(2*x)^x", "nil"},
         {u"cos(x^2)^2", "nil"},
         {u"sin(2*y)^2", "nil"}},
        [](const TBaseExpression* e) {
          auto m = TLinearFunctionPowerMatcher::Match(e, u"", u"x", true, false);
          if (m && m->Arg) return Describe(m.get()) + " at " + ToUtf8(m->Arg->Reconstruct());
          return Describe(m.get());
        });
  PExpression lin = Parse(u"sin(2*x+1)^a");
  auto linearMatch = TLinearFunctionPowerMatcher::Match(lin.get(), u"sin", u"x", false, false);
  ASSERT_TRUE(linearMatch && linearMatch->Arg);
  EXPECT_EQ(Describe(linearMatch.get()), "sym a 0 of sin(2*x+1)");

  // A parametric call such as log{2} is matched by its name, while ln(x) is not.
  Check(
      {{u"log{2}(x)^3", "int 3 of log{2}(x)"}, {u"ln(x)^3", "nil"}}, [](const TBaseExpression* e) {
        return Describe(TParametricFunctionPowerMatcher::Match(e, u"log", u"x", true, false).get());
      });
  // The variable must be the first argument of the binary parametric call, so f{2}(y x) is
  // refused.
  Check({{u"f{2}(x y)^3", "int 3 of f{2}(x y)"}, {u"f{2}(y x)^3", "nil"}},
        [](const TBaseExpression* e) {
          return Describe(
              TParametricBinaryFunctionPowerMatcher1::Match(e, u"f", u"x", true, false).get());
        });
  // For the √ power matcher, the exponent is kept as an expression even when it is an integer, so
  // the lambda prints an integer exponent as "int n".
  Check({{u"(√x)^3", "int 3"}, {u"1/(√x)^a", "sym a -1"}, {u"(√y)^3", "nil"}},
        [](const TBaseExpression* e) {
          auto m = TBaseUnaryPowerMatcher::Match(e, u"√", u"x", false, false);
          if (m) {
            EXPECT_EQ(m->Operation->Operation->Reconstruct(), u"√x");
          }
          if (m && m->Power) {
            std::int64_t n = 0;
            if (TLiteralExpression::IsInteger(m->Power, n)) return "int " + std::to_string(n);
          }
          return Describe(m.get());
        });
}

// 1/x and x^(-1) count as the same inverse; √ is matched as an operator, but only the inverse
// square root matcher also accepts sqrt as a call; the power matchers report the exponent or base,
// with - for a reciprocal.
TEST(UnaryMatchers, ReportTheNamedPart) {
  Check({{u"1/x", "x ="}, {u"x^(-1)", "x ="}, {u"1/x^2", "nil"}, {u"1/y", "nil"}, {u"x", "nil"}},
        [](const TBaseExpression* e) { return Describe(TInverseMatcher::Match(e, u"x").get()); });
  Check({{u"x^2", "x ="}, {u"x^3", "nil"}, {u"y^2", "nil"}},
        [](const TBaseExpression* e) { return Describe(TSquareMatcher::Match(e, u"x").get()); });
  Check({{u"√(x+1)", "x+1 ="}, {u"√y", "nil"}, {u"sqrt(x)", "nil"}},
        [](const TBaseExpression* e) { return Describe(TSqrtMatcher::Match(e, u"x").get()); });
  Check(
      {{u"1/√(x+1)", "x+1 ="},
       {u"√(x+1)", "nil"},
       {u"1/sqrt(x+1)", "x+1 ="},
       {u"1/sqrt(y)", "nil"}},
      [](const TBaseExpression* e) { return Describe(TInverseSqrtMatcher::Match(e, u"x").get()); });
  Check({{u"x^3", "3 ="}, {u"1/x^3", "3 -"}, {u"x^a", "a ="}, {u"x^x", "nil"}, {u"2^x", "nil"}},
        [](const TBaseExpression* e) { return Describe(TPowerMatcher::Match(e, u"x").get()); });
  Check({{u"2^x", "2 ="}, {u"1/2^x", "2 -"}, {u"x^2", "nil"}, {u"x^x", "nil"}},
        [](const TBaseExpression* e) {
          return Describe(TGeneralExponentMatcher::Match(e, u"x").get());
        });
  Check({{u"e^x", "e ="}, {u"1/e^x", "e -"}, {u"2^x", "nil"}},
        [](const TBaseExpression* e) { return Describe(TExponentMatcher::Match(e, u"x").get()); });
}

// The sum matcher puts the term with x first, with its sign, and refuses sums where both terms
// contain x or neither does.
TEST(BinaryMatchers, SumsProductsAndTheirSigns) {
  Check({{u"3-x", "x -, 3 ="},
         {u"-x+3", "x -, 3 ="},
         {u"x+y", "x =, y ="},
         {u"y-x^2", "x^2 -, y ="},
         {u"x+x^2", "nil"},
         {u"y+z", "nil"}},
        [](const TBaseExpression* e) { return Describe(TSumMatcher::Match(e, u"x").get()); });
  // A positive constant is reported as its square root: 4 gives 2, 0.25 gives 0.5, 3 gives √3, and
  // 1/4 gives 1/2.
  Check({{u"1/(x^2+a^2)", "x =, a ="},
         {u"1/(x^2-a^2)", "x =, a -"},
         {u"1/(a^2-x^2)", "x -, a ="},
         // a positive number is the square of its root
         {u"1/(x^2+4)", "x =, 2 ="},
         {u"1/(x^2-0.25)", "x =, 0.5 -"},
         {u"1/(3+x^2)", "x =, √3 ="},
         {u"1/(x^2+1/4)", "x =, 1/2 ="},
         {u"1/(x^2+y)", "nil"}},
        [](const TBaseExpression* e) {
          return Describe(TInverseSumOfSquaresMatcher::Match(e, u"x").get());
        });
  Check({{u"1/√(c-x^2)", "x^2 -, c ="}, {u"1/√(x*y)", "nil"}}, [](const TBaseExpression* e) {
    return Describe(TInverseSqrtSumMatcher::Match(e, u"x").get());
  });
  // Only two factors are accepted, one with x and one with sin(x); a coefficient, a constant
  // factor or a longer product is refused.
  Check({{u"x*sin(x)", "x =, sin(x) ="},
         {u"sin(x)/x", "sin(x) =, x /"},
         {u"1/x*sin(x)", "x /, sin(x) ="},
         {u"1/x/sin(x)", "x /, sin(x) /"},
         {u"2*x*sin(x)", "nil"},
         {u"x*3", "nil"},
         {u"x*x*x*x", "nil"}},
        [](const TBaseExpression* e) { return Describe(TProductMatcher::Match(e, u"x").get()); });
}

// The named functions are reported in the order they appear, and reverse order is flagged as
// inverse.
TEST(FunctionProductMatchers, NamedFunctionsInEitherOrder) {
  Check({{u"sin(x)*cos(x)", "sin(x) =, cos(x) ="},
         {u"cos(x)*sin(x)", "cos(x) =, sin(x) =, inverse"},
         {u"sin(x)/cos(x)", "sin(x) =, cos(x) /"},
         {u"sin(2*x)*cos(x)", "nil"},
         {u"sin(x)*tan(x)", "nil"}},
        [](const TBaseExpression* e) {
          return Describe(TFunctionProductMatcher::Match(e, u"x", u"sin", u"cos", true).get());
        });
  // Reports the power datum of the second named function, with a divisor negating the exponent; a
  // divided first function is refused.
  Check({{u"sin(x)*cos(x)^3", "int 3 of cos(x)"},
         {u"sin(x)/cos(x)^3", "int -3 of cos(x)"},
         {u"cos(x)^3*sin(x)", "int 3 of cos(x)"},
         {u"sin(x)*cos(x)", "nil"},
         {u"cos(x)^3/sin(x)", "nil"}},
        [](const TBaseExpression* e) {
          return Describe(
              TFunctionProductPowerMatcher::Match(e, u"x", u"sin", u"cos", true, true).get());
        });
  // Both powers plus the order flag and the operation tags.
  auto powers = [](const TBaseExpression* e) {
    auto m = TFunctionPowerProductMatcher::Match(e, u"x", u"sin", u"cos", true, true, false);
    if (!m) return std::string("nil");
    return Describe(m->Power1.get()) + "; " + Describe(m->Power2.get()) +
           (m->InverseOrder ? "; inverse" : "") + "; " + Op(m->Operation1) + Op(m->Operation2);
  };
  // A divisor's sign moves into the exponent (cos(x)^3 as a divisor gives -3), so both operation
  // tags are =.
  Check({{u"sin(x)^2/cos(x)^3", "int 2 of sin(x); int -3 of cos(x); =="},
         {u"cos(x)^3*sin(x)^2", "int 3 of cos(x); int 2 of sin(x); inverse; =="},
         {u"sin(x)*cos(x)^2", "nil"}},
        powers);
}

// MatchLinear returns the shared linear argument of two calls, and nothing when the arguments
// differ or are the bare variable.
TEST(LinearFunctionMatchers, CommonLinearArgument) {
  auto linear = [](const char16_t* a, const char16_t* b) {
    PExpression f1 = Parse(a), f2 = Parse(b);
    auto le =
        TLinearFunctionMatcher::MatchLinear(static_cast<TFunctionExpression*>(f1->This()),
                                            static_cast<TFunctionExpression*>(f2->This()), u"x");
    return le ? ToUtf8(le->Reconstruct()) : std::string("nil");
  };
  EXPECT_EQ(linear(u"sin(2*x+1)", u"cos(2*x+1)"),
            ToUtf8(TLinearExpression::Extract(Parse(u"2*x+1").get(), u"x")->Reconstruct()));
  EXPECT_EQ(linear(u"sin(2*x+1)", u"cos(2*x)"), "nil");
  EXPECT_EQ(linear(u"sin(x)", u"cos(x)"), "nil");

  // Every matched product must carry its linear argument.
  Check({{u"sin(2*x+1)*cos(2*x+1)", "sin(2*x+1) =, cos(2*x+1) ="},
         {u"cos(3*x)/sin(3*x)", "cos(3*x) =, sin(3*x) /, inverse"},
         {u"sin(x)*cos(x)", "nil"},
         {u"sin(2*x)*cos(3*x)", "nil"}},
        [](const TBaseExpression* e) {
          auto m = TLinearFunctionProductMatcher::Match(e, u"x", u"sin", u"cos");
          if (m) {
            EXPECT_TRUE(m->Arg);
          }
          return Describe(m.get());
        });
  // A symbolic exponent gets sign flag 0; an exponent that contains x, or an argument that is the
  // bare variable, is refused.
  Check({{u"sin(2*x)^a*cos(2*x)^3", "sym a 0 of sin(2*x); int 3 of cos(2*x)"},
         {u"sin(2*x)^x*cos(2*x)^3", "nil"},
         {u"sin(x)^2*cos(x)^3", "nil"}},
        [](const TBaseExpression* e) {
          auto m = TLinearFunctionPowerProductMatcher::Match(e, u"x", u"sin", u"cos", false, false);
          if (!m) return std::string("nil");
          EXPECT_TRUE(m->Arg);
          std::int64_t n = 0;
          auto one = [&](const TPowerMatchData* p) {
            // An integer exponent stored as an expression with flag 0 is printed as "int n", so
            // either way of storing it produces the same text.
            if (p->Power && p->PowerValue == 0 && TLiteralExpression::IsInteger(p->Power, n))
              return "int " + std::to_string(n) + " of " +
                     ToUtf8(
                         static_cast<const TFunctionPowerMatchData*>(p)->Func->Func->Reconstruct());
            return Describe(p);
          };
          return one(m->Power1.get()) + "; " + one(m->Power2.get());
        });
}

}  // namespace
}  // namespace engine
