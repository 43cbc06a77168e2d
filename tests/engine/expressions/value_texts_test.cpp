// Results of complex and array formulas written by TUtilities::SafeToString read back as the
// same values.
#include <gtest/gtest.h>

#include "engine/expressions/translator.h"
#include "engine/foundation/complex.h"
#include "engine/foundation/utilities.h"

namespace engine {
namespace {

// (1+2I)*(3-I) = 3-I+6I-2I² = 5+5I, so the product must come back written in the same complex
// literal form the translator reads.
TEST(ValueTextsTest, ComplexProductIsWrittenAsAComplexLiteral) {
  TTranslator t;
  EXPECT_EQ(TUtilities::SafeToString(t.Calculate(u"(1+2I)*(3-I)")), u"5+5I");
}

TEST(ValueTextsTest, ArrayResultsReadBack) {
  const UString literals[] = {u"[1 2 3]", u"[[1 2] [3 4]]", u"[[[1 2]] [[3 4]]]", u"[True False]",
                              u"[1+2I 3-1I]"};
  // Each literal is calculated, written, then calculated again from its own text, so the text and
  // the type info must both survive the round trip. A fresh translator per literal keeps earlier
  // results out. Each literal is already in the form the writer produces, so 3-1I keeps its 1.
  for (const UString& literal : literals) {
    TTranslator t;
    const TValue first = t.Calculate(literal);
    const UString text = TUtilities::SafeToString(first);
    EXPECT_EQ(text, literal);
    const TValue again = t.Calculate(text);
    EXPECT_EQ(again.TypeInfo(), first.TypeInfo()) << ToUtf8(literal);
    EXPECT_EQ(TUtilities::SafeToString(again), text);
  }
}

}  // namespace
}  // namespace engine
