// Statement lines of the line interpreter: a call whose name is an upper-case keyword, e.g.
// IF{x>0}(a b). These are operations of TParser (TParser derives from this class; call them
// as TParser::); each clears its out-parameters and fills them only on success.
#pragma once

#include "engine/runtime/base_types.h"

namespace engine {

class TParserStatements {
 public:
  TParserStatements() = delete;

  // statement: NAME "{" parameters "}" "(" [arguments] ")", NAME all upper-case letters,
  // at least one parameter, more than four characters in all
  static bool IsStatement(const UString& value, UString& sName, TStringArray& prms,
                          TStringArray& args);
  // sName = expected, with pCount parameters and aCount arguments (a negative count: any)
  static bool IsTheStatement(const UString& sName, const TStringArray& prms,
                             const TStringArray& args, const UString& expected, int pCount,
                             int aCount);
  // IF{condition}(true_statement false_statement)
  static bool IsIFStatement(const UString& sName, const TStringArray& parameters,
                            const TStringArray& arguments, UString& condition,
                            UString& true_statement, UString& false_statement);
  // FOR{vname=min_expr:max_expr}(loop_statement)
  static bool IsForStatement(const UString& sName, const TStringArray& parameters,
                             const TStringArray& arguments, UString& vname, UString& min_expr,
                             UString& max_expr, UString& loop_statement);
  // DERIVATIVE{vname}(f_expr)
  static bool IsDerivativeStatement(const UString& sName, const TStringArray& parameters,
                                    const TStringArray& arguments, UString& vname, UString& f_expr);
  // INTEGRAL{vname}(f_expr)
  static bool IsIntegralStatement(const UString& sName, const TStringArray& parameters,
                                  const TStringArray& arguments, UString& vname, UString& f_expr);
  // EVALUATE{items...}(expr)
  static bool IsEvaluateStatement(const UString& sName, const TStringArray& parameters,
                                  const TStringArray& arguments, TStringArray& items,
                                  UString& expr);
  // PRINT{item}(args...)
  static bool IsPrintStatement(const UString& sName, const TStringArray& parameters,
                               const TStringArray& arguments, UString& item, TStringArray& args);
};

}  // namespace engine
