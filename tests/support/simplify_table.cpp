#include "support/simplify_table.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/runtime/ustring.h"
#include "support/trees.h"

namespace engine::test_kit {

namespace {

// The text read in `context` and simplified once, written back; `again` gets the text after a
// second Simplify of the same tree.
UString Simplified(const UString& text, TExpressionContext* context, UString& again) {
  PExpression e = Parse(text, context);
  if (!e) throw std::logic_error("no tree for " + ToUtf8(text));
  e->Simplify();
  const UString once = e->Reconstruct();
  e->Simplify();
  again = e->Reconstruct();
  return once;
}

}  // namespace

void ExpectSimplifiedFixedPoints(const std::vector<TSimplifyCase>& cases,
                                 TExpressionContext* context) {
  for (const TSimplifyCase& c : cases) {
    UString again;
    EXPECT_EQ(Simplified(c.text, context, again), c.simplified) << ToUtf8(c.text);
    EXPECT_EQ(again, c.simplified) << "second Simplify of " << ToUtf8(c.text);
  }
}

}  // namespace engine::test_kit
