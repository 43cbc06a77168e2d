// Randomised consistency of simplification: over random formulas of sums, products, powers and
// negations, the simplified tree has the value of the tree it came from and its text reads back.
// (One pass is not always a fixed point on such mixed trees: the fold can leave a 0*y that only
// the next reduce removes; the fixed point is checked on the known-answer tables.)
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/expressions/literal_expression.h"
#include "engine/expressions/power_expression.h"
#include "engine/expressions/product_expression.h"
#include "engine/expressions/sum_expression.h"
#include "engine/expressions/unary_expression.h"
#include "engine/expressions/variable_expression.h"
#include "engine/foundation/numeric.h"
#include "engine/runtime/exceptions.h"

namespace engine {
namespace {

// The value of a tree of the kinds the generator makes, at x and y.
TFloat Value(const TBaseExpression* e, TFloat x, TFloat y) {
  while (e->This() != e) e = e->This();
  TFloat v = 0;
  if (dynamic_cast<const TLiteralExpression*>(e) != nullptr) {
    return TLiteralExpression::GetRealValue(e, v) ? v : std::nan("");
  }
  if (auto var = dynamic_cast<const TVariableExpression*>(e)) return var->Name() == u"x" ? x : y;
  if (auto u = dynamic_cast<const TUnaryOperatorExpression*>(e)) {
    const TFloat o = Value(u->Operand(), x, y);
    if (u->OperatorType() == otMinus) return -o;
    if (u->OperatorType() == otSquareRoot) return std::sqrt(o);
    if (u->OperatorType() == otAbsolute) return std::fabs(o);
    ADD_FAILURE() << "unexpected unary node " << u->Reconstruct();
    return std::nan("");
  }
  auto chain = dynamic_cast<const TBinaryOperationsExpression*>(e);
  if (chain == nullptr) {
    ADD_FAILURE() << "unexpected node " << e->Reconstruct();
    return std::nan("");
  }
  const auto& ops = chain->Operands();
  TFloat r = Value(ops[0].get(), x, y);
  for (std::size_t i = 1; i < ops.size(); ++i) {
    const TFloat o = Value(ops[i].get(), x, y);
    const UString& s = chain->Operators()[i - 1];
    if (s == u"+")
      r += o;
    else if (s == u"-")
      r -= o;
    else if (s == u"*")
      r *= o;
    else if (s == u"/")
      r /= o;
    else if (s == u"^")
      r = SafePower(r, o);
    else
      ADD_FAILURE() << "unexpected sign " << s;
  }
  return r;
}

class TGenerator {
 public:
  explicit TGenerator(unsigned seed) : FRng(seed) {}

  UString Expression(int depth) {
    switch (depth <= 0 ? Pick(3) : Pick(9)) {
      case 0:
        return Pick({u"x", u"y", u"x", u"y"});
      case 1:
        return Pick({u"2", u"3", u"0.5", u"1", u"0"});
      case 2:
        return Pick({u"x", u"(-2)", u"0.25"});
      case 3:
        return u"-(" + Expression(depth - 1) + u")";
      case 4:
        return u"(" + Expression(depth - 1) + u")^" + Pick({u"2", u"3", u"(-1)", u"(-2)", u"0"});
      case 5:
        return u"\u221A(" + Expression(depth - 1) + u")";
      default: {
        const UString signs[] = {u"+", u"-", u"*", u"/"};
        UString s = u"(" + Expression(depth - 1) + u")";
        const int n = 1 + Pick(3);
        for (int i = 0; i < n; ++i) s += signs[Pick(4)] + u"(" + Expression(depth - 1) + u")";
        return s;
      }
    }
  }

 private:
  int Pick(int n) { return static_cast<int>(FRng() % static_cast<unsigned>(n)); }
  UString Pick(std::initializer_list<const char16_t*> items) {
    return items.begin()[Pick(static_cast<int>(items.size()))];
  }
  std::mt19937 FRng;
};

bool Close(TFloat a, TFloat b) {
  return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

TEST(SimplifyRandom, KeepsTheValueAndTheTextReadsBack) {
  TGenerator gen(20261214);
  const TFloat points[][2] = {{1.3, -0.7}, {2.9, 0.45}};
  int compared = 0;
  for (int i = 0; i < 2000; ++i) {
    const UString text = gen.Expression(3);
    PExpression e = TBaseExpression::Build(nullptr, text);
    ASSERT_NE(e, nullptr) << ToUtf8(text);
    TFloat before[2];
    bool usable = true;
    for (int p = 0; p < 2; ++p) {
      before[p] = Value(e.get(), points[p][0], points[p][1]);
      // cancelling x/x or x^0 may define a value the original lacks
      if (!std::isfinite(before[p]) || std::fabs(before[p]) > 1e12) usable = false;
    }
    try {
      e->Simplify();
    } catch (const Exception& ex) {
      ADD_FAILURE() << ToUtf8(text) << ": " << ex.what();
      continue;
    }
    const UString once = e->Reconstruct();
    if (usable) {
      for (int p = 0; p < 2; ++p) {
        EXPECT_TRUE(Close(Value(e.get(), points[p][0], points[p][1]), before[p]))
            << ToUtf8(text) << " simplified to " << ToUtf8(once);
      }
      ++compared;
    }
    // the written text reads back as a tree of the same value
    PExpression again;
    try {
      again = TBaseExpression::Build(nullptr, once);
    } catch (const Exception& ex) {
      ADD_FAILURE() << ToUtf8(text) << " simplified to " << ToUtf8(once) << ": " << ex.what();
      continue;
    }
    ASSERT_NE(again, nullptr) << ToUtf8(once);
    if (usable) {
      EXPECT_TRUE(Close(Value(again.get(), points[0][0], points[0][1]), before[0]))
          << ToUtf8(once) << " read back";
    }
  }
  EXPECT_GT(compared, 500);
}

}  // namespace
}  // namespace engine
