// The tree builder as it was before it read a text's structure once (reference_builder.cpp),
// for comparison with TBaseExpression::Build.
#pragma once

#include "engine/expressions/base_expression.h"

namespace engine::test_kit {

PExpression ReferenceBuild(TExpressionContext* context, const UString& value);
TExpressionList ReferenceBuildList(TExpressionContext* context, const TStringList& values);

}  // namespace engine::test_kit
