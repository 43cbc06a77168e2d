// Integrals through a translator checked by value: an integrand is solved when the translator
// gives a primitive that reads back and whose derivative is the integrand.
#pragma once

#include <vector>

#include "engine/expressions/translator.h"
#include "engine/runtime/type_info.h"
#include "engine/runtime/ustring.h"
#include "support/primitive_check.h"

namespace engine::test_kit {

// An integrand in x and the points where its primitive is checked.
struct TSolvedCase {
  UString integrand;
  std::vector<TFloat> points;
};

// `t` integrates the integrand in x, and the primitive agrees with it at every point (values
// taken through `check`). Answers the primitive's text, empty when none came.
UString ExpectSolved(TTranslator& t, TPrimitiveCheck& check, const UString& integrand,
                     const std::vector<TFloat>& points);

void ExpectAllSolved(TTranslator& t, TPrimitiveCheck& check, const std::vector<TSolvedCase>& cases);

// Either `t` raises an engine exception for the integrand ("no result" and the like are valid
// answers), or its primitive reads back and agrees with the integrand at every point where
// both are defined. Answers whether a primitive came.
bool ExpectSolvedOrRefused(TTranslator& t, TPrimitiveCheck& check, const UString& integrand,
                           const std::vector<TFloat>& points);

}  // namespace engine::test_kit
