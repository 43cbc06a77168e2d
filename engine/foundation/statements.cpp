/*
 * Recognises statement lines and splits them into their pieces. A caller runs IsStatement once per
 * line, then hands its name, parameters and arguments to the keyword tests in turn until one
 * accepts them. Each keyword test matches its keyword and piece counts through IsTheStatement and
 * copies the pieces out. IsForStatement alone parses further, splitting its one parameter through
 * TParser into an assignment and a range.
 */
#include "engine/foundation/statements.h"

#include <algorithm>

#include "engine/foundation/char_categories.h"
#include "engine/foundation/parser.h"

namespace engine {

bool TParserStatements::IsStatement(const UString& value, UString& sName, TStringArray& prms,
                                    TStringArray& args) {
  sName.clear();
  prms.clear();
  args.clear();
  // The length test rejects without calling TParser; "IF{}" has four characters and fails here,
  // while "A{b}()" has six and goes on to IsFunction.
  if (value.size() <= 4) return false;
  // The pieces are parsed into locals and moved to the outputs only after every test passes, so
  // each failure path leaves the outputs as cleared above.
  UString name;
  TStringArray parameters, arguments;
  if (!TParser::IsFunction(value, name, parameters, arguments) || parameters.empty()) return false;
  // Every character of the name must pass IsUnicodeUpperCase, so "If{x}(a b)" is not a statement.
  if (!std::all_of(name.begin(), name.end(), IsUnicodeUpperCase)) return false;
  sName = std::move(name);
  prms = std::move(parameters);
  args = std::move(arguments);
  return true;
}

bool TParserStatements::IsTheStatement(const UString& sName, const TStringArray& prms,
                                       const TStringArray& args, const UString& expected,
                                       int pCount, int aCount) {
  // A negative count skips its test. For example, "EVALUATE" with pCount -1 and aCount 1 accepts
  // any number of parameters but exactly one argument.
  return sName == expected && (pCount < 0 || static_cast<int>(prms.size()) == pCount) &&
         (aCount < 0 || static_cast<int>(args.size()) == aCount);
}

bool TParserStatements::IsIFStatement(const UString& sName, const TStringArray& parameters,
                                      const TStringArray& arguments, UString& condition,
                                      UString& true_statement, UString& false_statement) {
  condition.clear();
  true_statement.clear();
  false_statement.clear();
  // IF needs exactly one parameter and two arguments; with three arguments the call returns false
  // and all three outputs stay empty. This count check is what makes parameters[0] and
  // arguments[1] valid indexes below.
  if (!IsTheStatement(sName, parameters, arguments, u"IF", 1, 2)) return false;
  condition = parameters[0];
  true_statement = arguments[0];
  false_statement = arguments[1];
  return true;
}

bool TParserStatements::IsForStatement(const UString& sName, const TStringArray& parameters,
                                       const TStringArray& arguments, UString& vname,
                                       UString& min_expr, UString& max_expr,
                                       UString& loop_statement) {
  vname.clear();
  min_expr.clear();
  max_expr.clear();
  loop_statement.clear();
  if (!IsTheStatement(sName, parameters, arguments, u"FOR", 1, 1)) return false;
  UString left, right, low, high;
  // The one parameter must be an assignment whose right side is a range. For "i=1:n" this gives
  // left "i", low "1" and high "n". If either test fails, false is returned with the four outputs
  // still cleared.
  if (!TParser::IsAssignment(parameters[0], left, right) || !TParser::IsRange(right, low, high))
    return false;
  vname = left;
  min_expr = low;
  max_expr = high;
  loop_statement = arguments[0];
  return true;
}

bool TParserStatements::IsDerivativeStatement(const UString& sName, const TStringArray& parameters,
                                              const TStringArray& arguments, UString& vname,
                                              UString& f_expr) {
  vname.clear();
  f_expr.clear();
  if (!IsTheStatement(sName, parameters, arguments, u"DERIVATIVE", 1, 1)) return false;
  vname = parameters[0];
  f_expr = arguments[0];
  return true;
}

bool TParserStatements::IsIntegralStatement(const UString& sName, const TStringArray& parameters,
                                            const TStringArray& arguments, UString& vname,
                                            UString& f_expr) {
  vname.clear();
  f_expr.clear();
  // This is the same shape as DERIVATIVE, one parameter naming the variable and one argument; only
  // the keyword differs.
  if (!IsTheStatement(sName, parameters, arguments, u"INTEGRAL", 1, 1)) return false;
  vname = parameters[0];
  f_expr = arguments[0];
  return true;
}

bool TParserStatements::IsEvaluateStatement(const UString& sName, const TStringArray& parameters,
                                            const TStringArray& arguments, TStringArray& items,
                                            UString& expr) {
  items.clear();
  expr.clear();
  // Any parameter count is accepted, but a list from IsStatement always holds at least one
  // parameter.
  if (!IsTheStatement(sName, parameters, arguments, u"EVALUATE", -1, 1)) return false;
  items = parameters;
  expr = arguments[0];
  return true;
}

bool TParserStatements::IsPrintStatement(const UString& sName, const TStringArray& parameters,
                                         const TStringArray& arguments, UString& item,
                                         TStringArray& args) {
  item.clear();
  args.clear();
  // Exactly one parameter is required, and any number of arguments is copied to args, possibly
  // none.
  if (!IsTheStatement(sName, parameters, arguments, u"PRINT", 1, -1)) return false;
  item = parameters[0];
  args = arguments;
  return true;
}

}  // namespace engine
