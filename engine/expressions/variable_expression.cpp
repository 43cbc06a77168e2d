/*
 * Variable leaves, whose copies exist only while the name still parses as a variable.
 * NameReadsBack caches the parser's IsVariableName answer and keys it on the node's text stamp
 * FStamp and on the parser's current decimal separator; it asks the parser again when either
 * changes. CreateReadBack and CopyNode fill that cache directly, so a new node or a copy skips the
 * parse until the stamp or separator moves on. Integration and differentiation compare the name
 * with vName exactly.
 */
#include "engine/expressions/variable_expression.h"

#include <algorithm>

#include "engine/expressions/literal_expression.h"
#include "engine/expressions/power_expression.h"
#include "engine/expressions/product_expression.h"
#include "engine/foundation/literals.h"
#include "engine/foundation/parser.h"
#include "engine/foundation/utilities.h"
#include "engine/runtime/exceptions.h"

namespace engine {

ZV_CLASS_DEF(TVariableExpression, TSimpleExpression)

bool TVariableExpression::NameReadsBack() const {
  const char16_t separator = ParserFormatSettings().DecimalSeparator;
  // The separator is part of the key because the same name text can parse differently under
  // another decimal separator.
  if (FNameStamp != FStamp || FNameSeparator != separator) {
    FNameReadsBack = TParser::IsVariableName(FValue);
    FNameStamp = FStamp;
    FNameSeparator = separator;
  }
  return FNameReadsBack;
}

void TVariableExpression::KnowReadsBack(char16_t separator) const {
  FNameStamp = FStamp;
  FNameSeparator = separator;
  FNameReadsBack = true;
}

std::unique_ptr<TVariableExpression> TVariableExpression::CreateReadBack(UString aName) {
  auto r = std::make_unique<TVariableExpression>(std::move(aName));
  r->KnowReadsBack(ParserFormatSettings().DecimalSeparator);
  return r;
}

PExpression TVariableExpression::CopyNode(TExpressionContext* ctx) const {
  // Null, not a copy, when the name no longer reads back under the current separator.
  if (!NameReadsBack()) return nullptr;
  auto r = Create(FValue);
  // the same name under the same separator
  r->KnowReadsBack(FNameSeparator);
  r->SetContext(ctx);
  return r;
}

int TVariableExpression::GetPrecedence() const { return TUtilities::GetVariablePrecedence(); }

// ∫x dx = (1/2)*x^2; ∫y dx = y*x
PExpression TVariableExpression::DirectIntegral(const UString& vName) const {
  PExpression r;
  if (vName == FValue) {
    r = TProductExpression::MakeProduct(
        TProductExpression::MakeHalf(),
        TPowerExpression::MakePower(Create(vName), TLiteralExpression::Make(2)));
  } else {
    // Any other name is a constant factor, so y times x.
    r = TProductExpression::MakeProduct(Create(FValue), Create(vName));
  }
  r->SetContext(GetContext());
  return r;
}

void TVariableExpression::AddVariableNames(TStringList& names) const {
  AddVariableName(names, FValue);
}

// D(x)/dx = 1, D(y)/dx = 0
PExpression TVariableExpression::Derivative(const UString& vName) const {
  if (DependsOn(vName)) return TLiteralExpression::MakeUnit();
  return TLiteralExpression::MakeZero();
}

UString TVariableExpression::ToString() const { return u"Variable: " + FValue; }

UString TVariableExpression::Print(int level) const {
  // Two spaces per level and none for a negative level, e.g. level 2 gives four spaces before
  // "Variable: x".
  return UString(static_cast<std::size_t>(2 * std::max(level, 0)), u' ') + ToString();
}

bool TVariableExpression::IsVariable(const TBaseExpression* expr, const UString& vName) {
  if (expr == nullptr) return false;
  // Goes by expr->This() rather than expr itself. An empty vName accepts a variable of any name.
  auto v = NodeAs<TVariableExpression>(expr->This());
  return v != nullptr && (vName.empty() || v->Name() == vName);
}

}  // namespace engine
