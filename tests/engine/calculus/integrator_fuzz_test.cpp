// Random integrands through the translator: each ends in a primitive, "no result" or an engine
// exception within a time budget, and every primitive found differentiates back to its
// integrand wherever both can be evaluated.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/expressions/translator.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "support/primitive_check.h"
#include "support/random_formula.h"

namespace engine {
namespace {

using namespace test_kit;

// Integrand text over functions, sums, products, powers, quotients and constants, nested at
// most `depth` levels; seeded, so every run meets the same integrands.
class TIntegrandGenerator : TRandomFormulaBase {
 public:
  explicit TIntegrandGenerator(unsigned seed) : TRandomFormulaBase(seed) {}

  UString Next(int depth) {
    if (depth <= 0) return Leaf();
    // every draw is a statement of its own: the order in which an operator's operands are
    // evaluated is unspecified, and the integrands must not change with it
    const int pick = Pick(10);
    if (pick == 0) return Leaf();
    if (pick == 8 || pick == 9) {
      const UString f = Function();
      return f + u"(" + Next(depth - 1) + u")";
    }
    if (pick == 7) {
      const UString c = Constant();
      return c + u"*" + Bracket(Next(depth - 1));
    }
    const UString left = Next(depth - 1);
    return Binary(
        pick - 1, left, [&] { return Next(depth - 1); }, [&] { return Exponent(); });
  }

 private:
  UString Leaf() {
    switch (Pick(6)) {
      case 0:
      case 1:
      case 2:
        return u"x";
      case 3:
        return Function() + u"(x)";
      case 4:
        return u"a";
      default:
        return Constant();
    }
  }
  UString Constant() {
    static const char16_t* constants[] = {u"2", u"3", u"0.5", u"(-1)", u"e", u"\u03C0", u"(1/3)"};
    return constants[Pick(7)];
  }
  UString Exponent() {
    static const char16_t* exponents[] = {u"2",     u"3", u"(-1)", u"(-2)", u"0.5",
                                          u"(1/3)", u"a", u"x",    u"7",    u"0"};
    return exponents[Pick(10)];
  }
  UString Function() {
    static const char16_t* names[] = {u"sin",  u"cos",  u"tan",   u"exp",  u"ln",
                                      u"sqrt", u"sinh", u"cosh",  u"tanh", u"arctan",
                                      u"abs",  u"sec",  u"cotan", u"lg"};
    return names[Pick(14)];
  }
};

// Points tried in turn for the numeric check; the first where the check is defined decides.
const TFloat kPoints[] = {0.37, 1.41, 0.83, 2.2, -0.61, -1.7};

// A case beyond this has run away (a search that grows without bound). The sanitizer build
// is unoptimised and instrumented and runs such searches some fifty times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kCaseBudgetSeconds = 60.0;
#else
constexpr double kCaseBudgetSeconds = 3.0;
#endif

TEST(IntegratorFuzz, RandomIntegrandsEndInACheckedPrimitiveOrAnEngineError) {
  TTranslator t;
  t.Add(u"a", 1.3);
  TPrimitiveCheck check(t);
  TIntegrandGenerator gen(1214);
  int solved = 0, checked = 0;
  for (int i = 0; i < 250; ++i) {
    const UString text = gen.Next(3);
    SCOPED_TRACE("integrand " + ToUtf8(text));
    UString primitive;
    bool found = false;
    const auto start = std::chrono::steady_clock::now();
    try {
      primitive = t.Integral(text, u"x");
      found = true;
    } catch (const Exception&) {
      // "no result" or another engine error is a valid answer
    } catch (const std::exception& e) {
      ADD_FAILURE() << "non-engine exception: " << e.what();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, kCaseBudgetSeconds);
    if (!found) continue;
    ++solved;
    SCOPED_TRACE("primitive " + ToUtf8(primitive));
    PExpression f = check.Tree(text);
    PExpression F;
    ASSERT_NO_THROW(F = check.Tree(primitive)) << "the primitive's text does not read back";
    ASSERT_TRUE(F);
    for (TFloat x : kPoints) {
      const TComparison c = check.Compare(*f, *F, x);
      if (c.Agreement == TAgreement::Undefined) continue;
      ++checked;
      EXPECT_EQ(c.Agreement, TAgreement::Agrees)
          << "at x = " << x << ": derivative " << c.Derivative << ", integrand " << c.Expected;
      break;
    }
  }
  // The run must reach the integrators and their primitives, not stop at errors.
  EXPECT_GT(solved, 50);
  EXPECT_GT(checked, 40);
}

// Whether the text divides by a literal zero: "/" followed (after any opening brackets and a
// sign) by a number whose value is 0, as in a^(-4*x+4*x)/0 or sin(x)/(-0.0).
bool DividesByLiteralZero(const UString& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'/') continue;
    std::size_t k = i + 1;
    while (k < text.size() && (text[k] == u'(' || text[k] == u'-' || text[k] == u'+')) ++k;
    std::string number;
    while (k < text.size() && ((text[k] >= u'0' && text[k] <= u'9') || text[k] == u'.')) {
      number += static_cast<char>(text[k++]);
    }
    if (number.empty()) continue;
    if (k < text.size() && (text[k] == u'E' || text[k] == u'e')) {
      number += 'e';
      ++k;
      if (k < text.size() && (text[k] == u'-' || text[k] == u'+'))
        number += static_cast<char>(text[k++]);
      while (k < text.size() && text[k] >= u'0' && text[k] <= u'9')
        number += static_cast<char>(text[k++]);
    }
    if (std::strtod(number.c_str(), nullptr) == 0) return true;
  }
  return false;
}

// The primitive divides by no literal zero and differentiates back to the integrand at the
// first point where both are defined.
void ExpectCheckedWithoutZeroDivisor(TPrimitiveCheck& check, const UString& text,
                                     const UString& primitive) {
  SCOPED_TRACE("primitive " + ToUtf8(primitive));
  EXPECT_FALSE(DividesByLiteralZero(primitive));
  PExpression f = check.Tree(text);
  PExpression F = check.Tree(primitive);
  ASSERT_TRUE(F);
  for (TFloat x : kPoints) {
    const TComparison c = check.Compare(*f, *F, x);
    if (c.Agreement == TAgreement::Undefined) continue;
    EXPECT_EQ(c.Agreement, TAgreement::Agrees)
        << "at x = " << x << ": derivative " << c.Derivative << ", integrand " << c.Expected;
    return;
  }
}

TEST(IntegratorFuzz, DivisionByALiteralZeroIsSeen) {
  for (const char16_t* text : {u"a^(-4*x+4*x)/0", u"-cos(0)/0", u"x/(0)", u"x/(-0.0)", u"x/0E5"}) {
    EXPECT_TRUE(DividesByLiteralZero(text)) << ToUtf8(text);
  }
  for (const char16_t* text : {u"x/0.5", u"x/10", u"x/(0.01*a)", u"x/a0", u"x^0/2", u"1/2E-3"}) {
    EXPECT_FALSE(DividesByLiteralZero(text)) << ToUtf8(text);
  }
}

// Sums, products, quotients and powers of exponentials a^(p*x) and e^(p*x), with exponents
// written so that their coefficients may cancel (p*x+q*x with q = -p).
class TExponentialGenerator : TRandomFormulaBase {
 public:
  explicit TExponentialGenerator(unsigned seed) : TRandomFormulaBase(seed) {}

  UString Next() {
    const UString t1 = Term();
    const UString t2 = Term();
    switch (Pick(7)) {
      case 0:
        return t1;
      case 1:
        return t1 + u"+" + t2;
      case 2:
        return t1 + u"-" + t2;
      case 3:
        return t1 + u"*" + t2;
      case 4:
        return t1 + u"/" + t2;
      case 5:
        return u"(" + t1 + u"+" + t2 + u")^" + IntToStr(2 + Pick(2));
      default:
        return u"(" + t1 + u"-" + t2 + u")^2";
    }
  }

 private:
  // -4 to 4; a negative one bracketed, as it follows an operator
  static UString Written(int c) { return c < 0 ? u"(" + IntToStr(c) + u")" : IntToStr(c); }
  UString Exponent() {
    const int p = Pick(9) - 4;
    switch (Pick(5)) {
      case 0:
        return Written(p) + u"*x";
      case 1:
        return u"x*" + Written(p);
      case 2: {
        // q = -p half of the time
        const int q = Pick(2) == 0 ? -p : Pick(9) - 4;
        return Written(p) + u"*x+" + Written(q) + u"*x";
      }
      case 3:
        return Written(p) + u"*x-" + Written(p) + u"*x";
      default:
        return Written(p) + u"*x+" + IntToStr(Pick(3));
    }
  }
  UString Term() {
    const UString base = Pick(3) == 0 ? u"e" : Pick(2) == 0 ? u"a" : u"2";
    return base + u"^(" + Exponent() + u")";
  }
};

// No primitive divides by a literal zero, and every primitive found differentiates back to its
// integrand. Coefficients that cancel gave a^(-4*x+4*x)/0.
TEST(IntegratorFuzz, ExponentialsWithCancellingExponentsNeverDivideByZero) {
  TTranslator t;
  t.Add(u"a", 1.3);
  TPrimitiveCheck check(t);
  TExponentialGenerator gen(2417);
  int solved = 0;
  for (int i = 0; i < 300; ++i) {
    const UString text = gen.Next();
    SCOPED_TRACE("integrand " + ToUtf8(text));
    UString primitive;
    try {
      primitive = t.Integral(text, u"x");
    } catch (const Exception&) {
      continue;
    }
    ++solved;
    ExpectCheckedWithoutZeroDivisor(check, text, primitive);
  }
  EXPECT_GT(solved, 200);
}

// The integrands of the report and their relatives: each ends in a primitive that checks and
// divides by no zero, or in "no result".
TEST(IntegratorFuzz, CancellingCoefficientsOfTheReport) {
  TTranslator t;
  t.Add(u"a", 1.3);
  TPrimitiveCheck check(t);
  for (const char16_t* text :
       {u"(a^(2*x)+a^(-2*x))^2", u"a^(-4*x+4*x)", u"a^(4*x)*a^(-4*x)", u"(e^(3*x)-e^(-3*x))^2",
        u"a^(4*x)/a^(4*x)", u"a^(2*x-x-x)", u"a^(2*x-3*x+x)", u"sin(2*x-3*x+x)", u"1/(2*x-3*x+x+1)",
        u"(2*x-3*x+x+1)^3", u"e^(x/2-x*0.5)", u"sqrt(x+x-2*x+1)"}) {
    SCOPED_TRACE("integrand " + ToUtf8(UString(text)));
    UString primitive;
    try {
      primitive = t.Integral(text, u"x");
    } catch (const EExpressionIntegral&) {
      continue;
    }
    ExpectCheckedWithoutZeroDivisor(check, text, primitive);
  }
}

}  // namespace
}  // namespace engine
