// Tables of simplifications: each text read, simplified and written back is the expected text,
// and simplifying the simplified tree again changes nothing (a fixed point).
#pragma once

#include <vector>

#include "engine/expressions/expression_context.h"

namespace engine::test_kit {

struct TSimplifyCase {
  const char16_t* text;
  const char16_t* simplified;
};

void ExpectSimplifiedFixedPoints(const std::vector<TSimplifyCase>& cases,
                                 TExpressionContext* context = nullptr);

}  // namespace engine::test_kit
