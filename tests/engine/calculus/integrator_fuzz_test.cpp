// Random integrands through the translator: each ends in a primitive, "no result" or an engine
// exception within a time budget, and every primitive found differentiates back to its
// integrand wherever both can be evaluated.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <vector>

#include "engine/expressions/translator.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "support/primitive_check.h"

namespace engine {
namespace {

using namespace test_kit;

// Integrand text over functions, sums, products, powers, quotients and constants, nested at
// most `depth` levels; seeded, so every run meets the same integrands.
class TIntegrandGenerator {
 public:
  explicit TIntegrandGenerator(unsigned seed) : FRandom(seed) {}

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
    switch (pick) {
      case 1:
        return left + u"+" + Next(depth - 1);
      case 2:
        return left + u"-" + Next(depth - 1);
      case 3:
      case 4:
        return Bracket(left) + u"*" + Bracket(Next(depth - 1));
      case 5:
        return Bracket(left) + u"/" + Bracket(Next(depth - 1));
      default:
        return Bracket(left) + u"^" + Exponent();
    }
  }

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(FRandom); }
  static UString Bracket(const UString& s) { return u"(" + s + u")"; }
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
  std::mt19937 FRandom;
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

}  // namespace
}  // namespace engine
