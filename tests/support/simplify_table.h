// Tables of simplifications: each text read, simplified and written back is the expected text,
// and simplifying the simplified tree again changes nothing (a fixed point).
#pragma once

#include <vector>

#include "engine/expressions/expression_context.h"
#include "engine/runtime/ustring.h"

namespace engine::test_kit {

struct TSimplifyCase {
  const char16_t* text;
  const char16_t* simplified;
};

// The text read in `context` and simplified once, written back; with `again`, the text after
// a second Simplify of the same tree.
UString Simplified(const UString& text, TExpressionContext* context = nullptr,
                   UString* again = nullptr);

void ExpectSimplifiedFixedPoints(const std::vector<TSimplifyCase>& cases,
                                 TExpressionContext* context = nullptr);

}  // namespace engine::test_kit
