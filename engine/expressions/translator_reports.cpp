// The translator's plain-text reports: its sets, user functions, derivative rules and the
// catalogue of operator kinds.
#include <algorithm>
#include <utility>

#include "engine/expressions/derivative_rules.h"
#include "engine/expressions/functional_context.h"
#include "engine/expressions/translator.h"
#include "engine/foundation/base_utilities.h"
#include "engine/foundation/builder.h"
#include "engine/foundation/operation_registries.h"
#include "engine/foundation/operator_catalogue.h"
#include "engine/foundation/utilities.h"
#include "engine/foundation/variable_set.h"

namespace engine {

namespace {

// A bare carriage return, not CR LF, separates the sections that Print and PrintUserFunctions
// join.
constexpr char16_t CR = u'\r';

// The first `count` names of a fixed list of at most nine; a longer request gets the nine.
TStringArray FirstNames(const TStringArray& names, int count) {
  // The count is clamped into 0..names.size(), so a negative count gives an empty list; for
  // example, a count of 2 gives the first two names.
  const auto n = static_cast<std::size_t>(std::clamp(count, 0, static_cast<int>(names.size())));
  return TStringArray(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(n));
}

// The display name of an enumeration value; its ordinal as text when the type has no name
// for it.
UString EnumDisplayName(PTypeInfo enumType, int ordinal) {
  TStringArray names;
  GetEnumNames(enumType, true, names);
  // Any ordinal outside the returned names falls back to its digits; for example, ordinal 7 of a
  // type with five names prints "7".
  if (ordinal >= 0 && static_cast<std::size_t>(ordinal) < names.size()) return names[ordinal];
  return IntToStr(ordinal);
}

// Aligns the cells with their header, then appends both as one more column to headerLine and to
// every line, so the order of calls sets the column order from left to right.
void AddColumn(UString header, TStringArray cells, UString& headerLine, TStringArray& lines) {
  AlignColumn(0, header, cells);
  AppendColumn(header, cells, headerLine, lines);
}

}  // namespace

// Each section keeps its heading even when its registry is absent, and then has an empty body.
UString TTranslator::Print() const {
  UString s = UString(u"Translator: ") + CR + u"Operations: " + CR;
  if (FOperations) s += FOperations->Print();
  s += UString(1, CR) + u"Variables: " + CR;
  if (FVariables) s += FVariables->Print();
  return s;
}

UString TTranslator::PrintVariables() const { return FVariables ? FVariables->Print() : u""; }

UString TTranslator::PrintFunctions() const {
  return FOperations ? FOperations->PrintFunctions() : u"";
}

UString TTranslator::PrintOperators() const {
  return FOperations ? FOperations->PrintOperators() : u"";
}

UString TTranslator::PrintUserFunctions() const {
  UString s = UString(u"User Functions:") + CR;
  if (FFunctions) s += FFunctions->Print();
  return s;
}

// For each derivative rule, this writes a sample call from the rule's name, its first parameter
// names (a, b, ...) and its first argument names (x, y, ...), then differentiates that call in x.
// For example, a rule with one parameter and two arguments is called with a and with x, y. Without
// a list, only the header row is returned.
UString TTranslator::PrintDerivatives() {
  static const TStringArray parameterNames = {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i"};
  static const TStringArray argumentNames = {u"x", u"y", u"z", u"u", u"v", u"w", u"r", u"s", u"t"};
  TStringArray calls, derivatives;
  if (FDerivatives && FDerivatives->HasList()) {
    // Copy the keys first: differentiating may not change the list, but the walk stays safe
    // if it does.
    struct TKey {
      bool Present = false;
      UString Name;
      int Parameters = 0, Arguments = 0;
    };
    std::vector<TKey> keys;
    for (const auto& rule : std::as_const(*FDerivatives).FunctionDerivatives()) {
      if (rule)
        keys.push_back({true, rule->FunctionName(), rule->ParameterCount(), rule->ArgumentCount()});
      else
        keys.push_back({});
    }
    for (const TKey& key : keys) {
      // A null rule still gets an empty row, so the rows follow the list's order and length.
      if (!key.Present) {
        calls.emplace_back();
        derivatives.emplace_back();
        continue;
      }
      const UString call =
          TBuilder::BuildFunction(key.Name, FirstNames(parameterNames, key.Parameters),
                                  FirstNames(argumentNames, key.Arguments));
      calls.push_back(call);
      // The call's text is differentiated by name, always with respect to x, which is the first
      // argument name.
      derivatives.push_back(Derivative(call, u"x"));
    }
  }
  UString headerLine;
  TStringArray lines;
  AddColumn(u"Function", calls, headerLine, lines);
  AddColumn(u"Derivative", derivatives, headerLine, lines);
  return JoinLines(headerLine, lines);
}

UString TTranslator::PrintOperatorTypes() {
  TStringArray names, signs, arities, positions, derivatives;
  const PTypeInfo typeType = TypeOf<TOperatorType>::Get();
  const PTypeInfo arityType = TypeOf<TOperatorArity>::Get();
  const PTypeInfo positionType = TypeOf<TOperatorPosition>::Get();
  const PTypeInfo booleanType = TypeInfoOf<bool>();
  // Ordinals run from 1 to OperatorCount, so ordinal 0 never gets a row.
  for (int k = 1; k <= TUtilities::OperatorCount(); ++k) {
    const auto t = static_cast<TOperatorType>(k);
    names.push_back(EnumDisplayName(typeType, k));
    signs.push_back(TUtilities::GetOperatorSign(t));
    arities.push_back(
        EnumDisplayName(arityType, static_cast<int>(TUtilities::GetOperatorArity(t))));
    positions.push_back(
        EnumDisplayName(positionType, static_cast<int>(TUtilities::GetOperatorPosition(t))));
    // The flag is shown through the names of the bool type, with ordinal 1 for true, or as the
    // digit 0 or 1 when no name exists.
    derivatives.push_back(EnumDisplayName(booleanType, TUtilities::IsDerivativeDefined(t) ? 1 : 0));
  }
  UString headerLine;
  TStringArray lines;
  AddColumn(u"Operator", names, headerLine, lines);
  AddColumn(u"Symbol", signs, headerLine, lines);
  AddColumn(u"Type", arities, headerLine, lines);
  AddColumn(u"Position", positions, headerLine, lines);
  AddColumn(u"Derivative", derivatives, headerLine, lines);
  return JoinLines(headerLine, lines);
}

}  // namespace engine
