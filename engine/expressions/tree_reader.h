// Building a tree from a text whose bracket structure was found already (by the syntax check
// of the same text), so that the text is not scanned for it again.
#pragma once

#include "engine/expressions/base_expression.h"
#include "engine/foundation/text_structure.h"

namespace engine {

// TBaseExpression::Build with the structure of `value` given; `structure` must be that of
// `value`.
PExpression BuildFromStructure(TExpressionContext* context, const UString& value,
                               const TTextStructure& structure);

}  // namespace engine
