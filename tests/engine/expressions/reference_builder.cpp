// The tree builder as it read texts before it learned to read a text's structure once: every
// part asked the recognisers of TParser in the grammar's order, with the part's own text. Kept
// for the tests that compare the trees and errors of the present builder with it.
#include "engine/expressions/reference_builder.h"

#include <cstdint>

#include "engine/expressions/array_expressions.h"
#include "engine/expressions/base_expression.h"
#include "engine/expressions/binary_expression.h"
#include "engine/expressions/derivative_expression.h"
#include "engine/expressions/expression_context.h"
#include "engine/expressions/function_expression.h"
#include "engine/expressions/functional_context.h"
#include "engine/expressions/implicit_function_expression.h"
#include "engine/expressions/indexing_expression.h"
#include "engine/expressions/integral_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/notation_builders.h"
#include "engine/expressions/power_expression.h"
#include "engine/expressions/product_expression.h"
#include "engine/expressions/sequence_expression.h"
#include "engine/expressions/sum_expression.h"
#include "engine/expressions/unary_expression.h"
#include "engine/expressions/variable_expression.h"
#include "engine/foundation/operator_catalogue.h"
#include "engine/foundation/parser.h"
#include "engine/foundation/work_bounds.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/exceptions.h"
#include "engine/runtime/value.h"

namespace engine::test_kit {

namespace {

// The builder's recursion depth on this thread: every level is one call of Build.
thread_local int BuildDepth = 0;

// The pieces of a notation are read by this builder too.
const TPieceBuilder ReferencePieces{&ReferenceBuild, &ReferenceBuildList};

// call: name ["{" parameters "}"] "(" [arguments] ")"
PExpression BuildCall(TExpressionContext* context, const UString& value, const UString& name,
                      const TStringArray& parameters, const TStringArray& arguments) {
  // The name is validated before any lookup, so an invalid name throws EInvalidName even if a
  // function of that name is defined.
  if (!TParser::IsValidName(name)) throw EInvalidName(name);
  // The context's user function is chosen only when the call has no {parameters} and exactly as
  // many arguments as the function has variables. Any other call falls through to a generic
  // TFunctionExpression.
  if (context != nullptr && context->Functions() != nullptr && parameters.empty()) {
    const TFunctionalData* data = context->Functions()->GetData(name);
    if (data != nullptr && data->Variables().size() == arguments.size()) {
      TExpressionList args = ReferenceBuildList(context, arguments);
      CheckEntries(args, u"Build function", u"Argument");
      PExpression body;
      // The function's formula text is built once and kept in TBuiltBodies under its data. Later
      // calls copy that kept body into the current context instead of rebuilding it. An empty
      // formula builds to null and is not kept.
      if (const TBaseExpression* built = TBuiltBodies::Find(data)) {
        body = built->CopyWithin(context);
      } else {
        body = ReferenceBuild(context, data->Formula());
        if (body) TBuiltBodies::Keep(data, body.get());
      }
      return std::make_unique<TImplicitFunctionExpression>(context, value, name, data->Variables(),
                                                           std::move(body), std::move(args));
    }
  }
  // The fallback builds parameters and arguments separately and keeps the call's name and original
  // text.
  TExpressionList p = ReferenceBuildList(context, parameters);
  TExpressionList a = ReferenceBuildList(context, arguments);
  return std::make_unique<TFunctionExpression>(value, name, std::move(p), std::move(a));
}

}  // namespace

// An empty text gives null, not an error. The recognisers are tried in a fixed order: array
// literal, literal, name, then logical, relational and sum splits; then derivative, integral,
// product, power and arrow; then sequence, unary prefix/postfix/outfix, call and array item. The
// first one that matches decides the node, so a text matching several is built by the earliest.
PExpression ReferenceBuild(TExpressionContext* context, const UString& value) {
  if (value.empty()) return nullptr;
  // The whole text is measured once, at the outer call: every recogniser below scans its own
  // part again, so a text nested beyond the limit would otherwise cost a scan per level.
  if (BuildDepth == 0) CheckBracketNesting(value);
  // Counts this call in BuildDepth, so the nested calls below skip the bracket nesting check done
  // at depth 0.
  TNestingLevel level(BuildDepth);
  TBuiltBodies bodies;
  // The recognisers read s, which has the surrounding brackets removed, while every node keeps the
  // unstripped value as its own text.
  const UString s = TParser::RemoveSurrounders(value, ParenthesisPair, LevelPairs);

  if (PExpression r = BuildArrayLiteral(ReferencePieces, context, value, s)) return r;
  if (TParser::IsLiteral(s)) return WithContext(TLiteralExpression::Create(s), context);
  if (TParser::IsValidName(s)) return WithContext(TVariableExpression::Create(s), context);

  TStringArray operands, operators;
  TBinaryOperationType kind = botUnknown;
  if (TParser::IsLogicalExpression(s, operands, operators)) {
    kind = botLogical;
  } else if (TParser::IsRelationalExpression(s, operands, operators)) {
    kind = botRelational;
  } else if (TParser::IsSummExpression(s, operands, operators)) {
    kind = botSum;
  }

  // Derivative and integral notations are tried only after the logical, relational and sum splits
  // have failed, and before the product split.
  if (kind == botUnknown) {
    UString operand, ivar, lim1, lim2;
    int order = 0;
    TStringArray vars;
    std::vector<int> orders;
    if (TParser::IsDerivativeExpression(s, operand, order, vars, orders)) {
      return BuildDerivativeNotation(ReferencePieces, context, value, operand, order, vars, orders);
    }
    if (TParser::IsIntegralExpression(s, operand, ivar, lim1, lim2)) {
      return BuildIntegralNotation(ReferencePieces, context, value, operand, ivar, lim1, lim2);
    }
    if (TParser::IsProductExpression(s, operands, operators)) {
      kind = botProduct;
    } else if (TParser::IsPowerExpression(s, operands, operators)) {
      kind = botPower;
    } else if (TParser::IsArrowExpression(s, operands, operators)) {
      kind = botArrow;
    }
  }

  if (kind != botUnknown) {
    // Operands are built recursively and checked with CheckEntries before the binary node takes
    // both the operators and the built operands.
    TExpressionList built = ReferenceBuildList(context, operands);
    CheckEntries(built, u"Binary Expression", u"Operand");
    return WithContext(TBaseExpression::CreateBinaryExpression(value, kind, std::move(operators),
                                                               std::move(built)),
                       context);
  }

  // The same sign list goes to the recogniser and to the notation builder, so the sum and product
  // signs are the only sequence signs.
  const TStringArray sequenceSigns{u"\u2211", u"\u220F"};
  UString sname, soperand, svar, smin, smax;
  if (TParser::IsSequenceExpression(s, sequenceSigns, sname, soperand, svar, smin, smax)) {
    return BuildSequenceNotation(ReferencePieces, context, value, sequenceSigns, sname, soperand,
                                 svar, smin, smax);
  }

  UString operand, sign;
  TOperatorPosition position = opUnknown;
  if (TParser::IsPrefixExpression(s, operand, sign)) {
    position = opPrefix;
  } else if (TParser::IsPostfixExpression(s, operand, sign)) {
    position = opPostfix;
  } else if (TParser::IsOutfixExpression(s, operand, sign)) {
    position = opOutfix;
  }
  if (position != opUnknown) {
    // An empty operand builds to null, which is refused here with ENULLArgument.
    PExpression opnd = ReferenceBuild(context, operand);
    if (!opnd) throw ENULLArgument(u"Unary Expression", u"Operand");
    return WithContext(
        std::make_unique<TUnaryOperatorExpression>(value, sign, position, std::move(opnd)),
        context);
  }

  UString name;
  TStringArray parameters, arguments;
  if (TParser::IsFunction(s, name, parameters, arguments)) {
    return WithContext(BuildCall(context, value, name, parameters, arguments), context);
  }

  TStringArray indexes;
  // The array item is the last reading: a text no recogniser accepts throws EUnknownExpression
  // with the stripped text.
  if (!TParser::IsArrayItem(s, name, indexes)) throw EUnknownExpression(s);
  if (!TParser::IsValidName(name)) throw EInvalidName(name);
  TExpressionList built = ReferenceBuildList(context, indexes);
  return WithContext(std::make_unique<TIndexingExpression>(value, name, std::move(built)), context);
}

// Elements are built in order, and an empty string's null stays in its position, so the result
// lines up index for index with values.
TExpressionList ReferenceBuildList(TExpressionContext* context, const TStringList& values) {
  TExpressionList r;
  r.reserve(values.size());
  for (const auto& v : values) r.push_back(ReferenceBuild(context, v));
  return r;
}

}  // namespace engine::test_kit
