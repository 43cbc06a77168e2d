// The tree builder as it read texts before it learned to read a text's structure once: every
// part asked the recognisers of TParser in the grammar's order, with the part's own text. Kept
// for the tests that compare the trees and errors of the present builder with it.
#include "engine/expressions/reference_builder.h"

#include <cstdint>
#include <unordered_map>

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

// The formula tree built first for each user function during the outermost Build on this
// thread: later calls of the function copy it instead of reading its formula again. The trees
// belong to the tree being built, which frees none of its parts before it is done.
thread_local std::unordered_map<const TFunctionalData*, const TBaseExpression*>* BuiltBodies =
    nullptr;

// Holds the map of built formula trees for the outermost Build.
class TBuiltBodies {
 public:
  TBuiltBodies() {
    if (BuiltBodies == nullptr) BuiltBodies = &FBodies;
  }
  ~TBuiltBodies() {
    if (BuiltBodies == &FBodies) BuiltBodies = nullptr;
  }
  TBuiltBodies(const TBuiltBodies&) = delete;
  TBuiltBodies& operator=(const TBuiltBodies&) = delete;

 private:
  std::unordered_map<const TFunctionalData*, const TBaseExpression*> FBodies;
};

TValue IntValue(std::int64_t n) { return TValue::From<std::int32_t>(static_cast<std::int32_t>(n)); }
TValue TextValue(const UString& s) { return TValue::From<UString>(s); }

// Throws ENULLArgument(method, argument) when some entry is null.
void CheckEntries(const TExpressionList& l, const char16_t* method, const char16_t* argument) {
  for (const auto& e : l) {
    if (!e) throw ENULLArgument(method, argument);
  }
}

// vector: "[" item { " " item } "]"; matrix: "[" vector { " " vector } "]";
// block: "[" matrix { " " matrix } "]"
PExpression BuildArrayLiteral(TExpressionContext* context, const UString& value, const UString& s) {
  // Every array literal opens with the array bracket: other texts need no recogniser.
  if (s.empty() || s.front() != ArrayPair.FOpening) return nullptr;
  std::vector<std::vector<TStringArray>> block;
  std::vector<TStringArray> matrix;
  TStringArray vector;
  if (TParser::IsBlockExpression(s, block)) {
    const std::size_t d = block.size();
    if (d == 0) throw ENULLArgument(u"Block Expression", u"Depthes");
    const std::size_t m = block[0].size();
    if (m == 0) throw ENULLArgument(u"Block Expression", u"Rows");
    const std::size_t n = block[0][0].size();
    if (n == 0) throw ENULLArgument(u"Block Expression", u"Columns");
    TStringArray texts;
    for (std::size_t p = 0; p < d; ++p) {
      if (p > 0 && block[p].size() != m) {
        throw EWrongArgument(u"Block Expression must have rectangular structure", IntValue(m),
                             IntValue(block[p].size()));
      }
      for (const auto& row : block[p]) {
        if (row.size() != n) {
          throw EWrongArgument(u"Block Expression must have rectangular structure", IntValue(n),
                               IntValue(row.size()));
        }
        texts.insert(texts.end(), row.begin(), row.end());
      }
    }
    TExpressionList items = ReferenceBuildList(context, texts);
    if (items.empty()) throw ENULLArgument(u"Block Expression", u"Items");
    return std::make_unique<TBlockExpression>(value, std::move(items), static_cast<int>(d),
                                              static_cast<int>(m), static_cast<int>(n));
  }
  if (TParser::IsMatrixExpression(s, matrix)) {
    const std::size_t m = matrix.size();
    if (m == 0) throw ENULLArgument(u"Matrix Expression", u"Rows");
    const std::size_t n = matrix[0].size();
    if (n == 0) throw ENULLArgument(u"Matrix Expression", u"Columns");
    TStringArray texts;
    for (std::size_t i = 0; i < m; ++i) {
      if (matrix[i].size() != n) {
        throw EWrongArgument(u"Matrix Expression must have rectangular structure", IntValue(n),
                             IntValue(matrix[i].size()));
      }
      texts.insert(texts.end(), matrix[i].begin(), matrix[i].end());
    }
    TExpressionList items = ReferenceBuildList(context, texts);
    if (items.empty()) throw ENULLArgument(u"Matrix Expression", u"Items");
    return std::make_unique<TMatrixExpression>(value, std::move(items), static_cast<int>(m),
                                               static_cast<int>(n));
  }
  if (TParser::IsVectorExpression(s, vector)) {
    TExpressionList items = ReferenceBuildList(context, vector);
    if (items.empty()) throw ENULLArgument(u"Vector Expression", u"Items");
    return std::make_unique<TVectorExpression>(value, std::move(items));
  }
  return nullptr;
}

// derivative: "∂" [order] operand "/" "∂" name [order] { "∂" name [order] }
PExpression BuildDerivativeNotation(TExpressionContext* context, const UString& value,
                                    const UString& operand, int order, const TStringArray& vars,
                                    const std::vector<int>& orders) {
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < vars.size(); ++i) {
    if (!TParser::IsVariableName(vars[i])) throw EInvalidName(vars[i]);
    if (i < orders.size()) sum += orders[i];
  }
  if (sum != order) {
    throw EWrongArgument(u"Derivative expression order mismatch", IntValue(order), IntValue(sum));
  }
  if (context == nullptr) throw ENULLArgument(u"Build derivative expression", u"Context");
  PExpression opnd = ReferenceBuild(context, operand);
  if (!opnd) throw ENULLArgument(u"Build derivative expression", u"Operand");
  return std::make_unique<TDerivativeExpression>(context, value, std::move(opnd), vars, orders);
}

// integral: "∫" [operand] "∂" name ["{" lim1 " " lim2 "}"]
PExpression BuildIntegralNotation(TExpressionContext* context, const UString& value,
                                  const UString& operand, const UString& ivar, const UString& lim1,
                                  const UString& lim2) {
  if (!TParser::IsVariableName(ivar)) throw EInvalidName(ivar);
  PExpression opnd = ReferenceBuild(context, operand);
  PExpression l1, l2;
  if (!lim1.empty() && !lim2.empty()) {
    l1 = ReferenceBuild(context, lim1);
    if (l1 && l1->DependsOn(ivar)) {
      throw EWrongArgument(u"Integral limit MUST NOT depend on the variable", TextValue(u"const"),
                           TextValue(lim1));
    }
    l2 = ReferenceBuild(context, lim2);
    if (l2 && l2->DependsOn(ivar)) {
      throw EWrongArgument(u"Integral limit MUST NOT depend on the variable", TextValue(u"const"),
                           TextValue(lim2));
    }
  } else if (!lim2.empty()) {
    throw ENULLArgument(u"Build integral expression", u"Limit 1");
  } else if (!lim1.empty()) {
    throw ENULLArgument(u"Build integral expression", u"Limit 2");
  }
  return std::make_unique<TIntegralExpression>(context, value, std::move(opnd), std::move(l1),
                                               std::move(l2), ivar);
}

// sequence: ("∑" | "∏") operand "{" name "=" min ":" max "}"
PExpression BuildSequenceNotation(TExpressionContext* context, const UString& value,
                                  const TStringArray& names, const UString& sname,
                                  const UString& soperand, const UString& svar, const UString& min,
                                  const UString& max) {
  bool known = false;
  for (const auto& n : names) known = known || n == sname;
  if (!known) {
    throw EWrongArgument(u"Unsupported sequence", TextValue(u"Sequence"), TextValue(sname));
  }
  if (!TParser::IsVariableName(svar)) throw EInvalidName(svar);
  PExpression opnd = ReferenceBuild(context, soperand);
  if (!opnd) throw ENULLArgument(u"Build Sequence expression", u"Operand");
  if (min.empty()) throw ENULLArgument(u"Build Sequence expression", u"Limit 1");
  if (max.empty()) throw ENULLArgument(u"Build Sequence expression", u"Limit 2");
  PExpression l1 = ReferenceBuild(context, min);
  if (l1 && l1->DependsOn(svar)) {
    throw EWrongArgument(u"Sequence limit MUST NOT depend on the variable", TextValue(u"const"),
                         TextValue(min));
  }
  PExpression l2 = ReferenceBuild(context, max);
  if (l2 && l2->DependsOn(svar)) {
    throw EWrongArgument(u"Sequence limit MUST NOT depend on the variable", TextValue(u"const"),
                         TextValue(max));
  }
  // the sign table: "∑" sums, "∏" multiplies
  if (sname == u"\u2211") {
    return std::make_unique<TImplicitSumExpression>(context, value, std::move(opnd), std::move(l1),
                                                    std::move(l2), svar);
  }
  return std::make_unique<TImplicitProductExpression>(context, value, std::move(opnd),
                                                      std::move(l1), std::move(l2), svar);
}

// call: name ["{" parameters "}"] "(" [arguments] ")"
PExpression BuildCall(TExpressionContext* context, const UString& value, const UString& name,
                      const TStringArray& parameters, const TStringArray& arguments) {
  if (!TParser::IsValidName(name)) throw EInvalidName(name);
  if (context != nullptr && context->Functions() != nullptr && parameters.empty()) {
    const TFunctionalData* data = context->Functions()->GetData(name);
    if (data != nullptr && data->Variables().size() == arguments.size()) {
      TExpressionList args = ReferenceBuildList(context, arguments);
      CheckEntries(args, u"Build function", u"Argument");
      PExpression body;
      if (auto built = BuiltBodies->find(data); built != BuiltBodies->end()) {
        body = built->second->CopyWithin(context);
      } else {
        body = ReferenceBuild(context, data->Formula());
        if (body) BuiltBodies->emplace(data, body.get());
      }
      return std::make_unique<TImplicitFunctionExpression>(context, value, name, data->Variables(),
                                                           std::move(body), std::move(args));
    }
  }
  TExpressionList p = ReferenceBuildList(context, parameters);
  TExpressionList a = ReferenceBuildList(context, arguments);
  return std::make_unique<TFunctionExpression>(value, name, std::move(p), std::move(a));
}

// The node's context, when neither set nor found among its children, is the one built with.
PExpression WithContext(PExpression r, TExpressionContext* context) {
  if (r && r->GetContext() == nullptr) r->SetContext(context);
  return r;
}

}  // namespace

PExpression ReferenceBuild(TExpressionContext* context, const UString& value) {
  if (value.empty()) return nullptr;
  // The whole text is measured once, at the outer call: every recogniser below scans its own
  // part again, so a text nested beyond the limit would otherwise cost a scan per level.
  if (BuildDepth == 0) CheckBracketNesting(value);
  TNestingLevel level(BuildDepth);
  TBuiltBodies bodies;
  const UString s = TParser::RemoveSurrounders(value, ParenthesisPair, LevelPairs);

  if (PExpression r = BuildArrayLiteral(context, value, s)) return r;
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

  if (kind == botUnknown) {
    UString operand, ivar, lim1, lim2;
    int order = 0;
    TStringArray vars;
    std::vector<int> orders;
    if (TParser::IsDerivativeExpression(s, operand, order, vars, orders)) {
      return BuildDerivativeNotation(context, value, operand, order, vars, orders);
    }
    if (TParser::IsIntegralExpression(s, operand, ivar, lim1, lim2)) {
      return BuildIntegralNotation(context, value, operand, ivar, lim1, lim2);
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
    TExpressionList built = ReferenceBuildList(context, operands);
    CheckEntries(built, u"Binary Expression", u"Operand");
    return WithContext(TBaseExpression::CreateBinaryExpression(value, kind, std::move(operators),
                                                               std::move(built)),
                       context);
  }

  const TStringArray sequenceSigns{u"\u2211", u"\u220F"};
  UString sname, soperand, svar, smin, smax;
  if (TParser::IsSequenceExpression(s, sequenceSigns, sname, soperand, svar, smin, smax)) {
    return BuildSequenceNotation(context, value, sequenceSigns, sname, soperand, svar, smin, smax);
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
  if (!TParser::IsArrayItem(s, name, indexes)) throw EUnknownExpression(s);
  if (!TParser::IsValidName(name)) throw EInvalidName(name);
  TExpressionList built = ReferenceBuildList(context, indexes);
  return WithContext(std::make_unique<TIndexingExpression>(value, name, std::move(built)), context);
}

TExpressionList ReferenceBuildList(TExpressionContext* context, const TStringList& values) {
  TExpressionList r;
  r.reserve(values.size());
  for (const auto& v : values) r.push_back(ReferenceBuild(context, v));
  return r;
}

}  // namespace engine::test_kit
