// Texts that build into trees and are written back unchanged: the bracket rules of the nodes
// must agree with the splits of the parser.
#include <gtest/gtest.h>

#include "engine/expressions/base_expression.h"

namespace engine {
namespace {

TEST(BuildRoundTrip, TextsAreWrittenBackUnchanged) {
  const char16_t* texts[] = {
      // chains inside chains
      u"2*(a+b)",
      u"a+2*b",
      u"a-(b-c)",
      u"(a^b)^c",
      u"a^(b^c)",
      u"a&(b\\c)",
      u"a+b\u2265c",
      u"a*b/c",
      u"a/(b*c)",
      u"a\u2192(b\u2190c)",
      // negative operands
      u"a*(-2)",
      u"a-(-b)",
      u"a+(-2*b)",
      u"x^-2",
      u"-2*x",
      u"-a+b",
      u"x^-a",
      u"-x^2",
      // unary operators
      u"-(-x)",
      u"-(-2)",
      u"-x!",
      u"(-x)!",
      u"\u221A(x+1)",
      u"|x+1|",
      u"\u2016v\u2016",
      u"-(a+b)",
      u"\u00ACp&q",
      u"\u00AC(p&q)",
      u"n!*2",
      u"-sin(x)",
      // calls, items and literals
      u"sin(x)",
      u"log{2}(x)",
      u"f{a b}(x y)",
      u"g()",
      u"m[i][j+1]",
      u"sin(x+y)*cos(x)",
      u"2.5",
      u"\u03C0",
      u"True",
      u"1+2I",
      u"x\u2081",
      u"1E-5*x",
      u"[1 2 3]",
      u"[[a b] [c d]]",
      u"[[[1 2] [3 4]] [[5 6] [7 8]]]",
      u"[x+1 -y]",
  };
  for (const char16_t* t : texts) {
    PExpression e = TBaseExpression::Build(nullptr, t);
    ASSERT_NE(e, nullptr) << UString(t);
    EXPECT_EQ(e->Reconstruct(), t) << "built from " << UString(t);
  }
}

TEST(BuildRoundTrip, RedundantBracketsAreDropped) {
  struct Case {
    const char16_t* text;
    const char16_t* written;
  } cases[] = {
      {u"((x))", u"x"},   {u"(a*b)+c", u"a*b+c"}, {u"a+(b*c)", u"a+b*c"},
      {u"-(x)", u"-x"},   {u"(-x)+1", u"-x+1"},   {u"sin((x))", u"sin(x)"},
      {u"a*(2)", u"a*2"}, {u"(a<b)&c", u"a<b&c"}, {u"2^(-x)", u"2^-x"},
  };
  for (const auto& c : cases) {
    PExpression e = TBaseExpression::Build(nullptr, c.text);
    ASSERT_NE(e, nullptr) << UString(c.text);
    EXPECT_EQ(e->Reconstruct(), c.written) << "built from " << UString(c.text);
  }
}

}  // namespace
}  // namespace engine
