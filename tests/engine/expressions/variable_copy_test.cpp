// A variable keeps whether its name reads back as a variable, and its copies take that over:
// for names of every shape, under both separators, in copies of copies, a variable must be
// copied node by node exactly where a name that is valid and no literal stands.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/expressions/variable_expression.h"
#include "engine/foundation/parser.h"
#include "engine/runtime/format_settings.h"

namespace engine {
namespace {

bool ReadsBackAsVariable(const UString& name) {
  return TParser::IsValidName(name) && !TParser::IsLiteral(name);
}

std::vector<UString> Names() {
  std::vector<UString> names = {u"x",   u"y1",  u"e",     u"Pi",  u"\u03C0", u"True", u"False",
                                u"I",   u"Inf", u"NaN",   u"E5",  u"e5",     u"1e5",  u"2",
                                u"_a",  u"a_b", u"1,5",   u"1.5", u"\u221E", u"",     u"a b",
                                u"NAN", u"INF", u"alpha", u"x'",  u"2I",     u"sin",  u"\u03B1"};
  std::mt19937 random(20261215);
  const UString letters = u"xyzeEIiPpN015.,_\u03B1";
  for (int i = 0; i < 500; ++i) {
    UString n;
    const int length = static_cast<int>(random() % 4) + 1;
    for (int k = 0; k < length; ++k) n += letters[random() % letters.size()];
    names.push_back(n);
  }
  return names;
}

TEST(VariableCopy, CopiedNodeByNodeExactlyWhereTheNameReadsBackAsAVariable) {
  int asNodes = 0, refused = 0;
  for (const UString& name : Names()) {
    auto v = TVariableExpression::Create(name);
    for (const char16_t separator : {u'.', u',', u'.'}) {
      SetDecimalSeparator(separator);
      const bool expected = ReadsBackAsVariable(name);
      PExpression copy = v->CopyNode(nullptr);
      ASSERT_EQ(copy != nullptr, expected) << ToUtf8(name) << " under " << char(separator);
      (expected ? asNodes : refused) += 1;
      if (!copy) continue;
      EXPECT_EQ(copy->Reconstruct(), name);
      // the copy answers as the original did, and again under the other separator
      EXPECT_NE(copy->CopyNode(nullptr), nullptr);
      SetDecimalSeparator(separator == u'.' ? u',' : u'.');
      EXPECT_EQ(copy->CopyNode(nullptr) != nullptr, ReadsBackAsVariable(name)) << ToUtf8(name);
      SetDecimalSeparator(separator);
    }
  }
  SetDecimalSeparator(u'.');
  EXPECT_GT(asNodes, 100);
  EXPECT_GT(refused, 100);
}

}  // namespace
}  // namespace engine
