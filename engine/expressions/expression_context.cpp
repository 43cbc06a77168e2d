/*
 * Class definition of TExpressionContext, derived from TObject, through ZV_CLASS_DEF.
 */
#include "engine/expressions/expression_context.h"

namespace engine {

ZV_CLASS_DEF(TExpressionContext, TObject)

}  // namespace engine
