// The translator's line interpreter: one command line is a formula to calculate, an
// assignment or removal of a variable or array item, a user-function definition or removal,
// or one of the statements IF, FOR, DERIVATIVE, INTEGRAL, EVALUATE and PRINT. Every outcome is
// a Boolean and a message; nothing escapes Run.
#include <cstdint>
#include <exception>

#include "engine/expressions/functional_context.h"
#include "engine/expressions/translator.h"
#include "engine/foundation/builder.h"
#include "engine/foundation/formulae.h"
#include "engine/foundation/messages.h"
#include "engine/foundation/parser.h"
#include "engine/foundation/utilities.h"
#include "engine/foundation/variable_set.h"
#include "engine/foundation/variables.h"
#include "engine/foundation/work_bounds.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/exceptions.h"

namespace engine {

namespace {

constexpr char16_t CR = u'\r';
constexpr char16_t NullCommand[] = u"NULL";

// An empty line would otherwise reach Calculate's bare NULL-argument error.
constexpr UStringView MsgEmptyCommand = u"Empty command line.";
// A FOR loop runs at most this many times: every pass runs a whole command line, and a
// 32-bit range could otherwise keep the caller busy for hours.
constexpr std::int64_t MaxForIterations = 1000000;
constexpr UStringView MsgRangeTooLarge =
    u"Range %s:%s has too many values; at most %s are allowed.";
// The passes of all FOR loops of one command line together, nested loops included: each loop
// books its whole range when it starts, so that a loop inside a loop is refused before it runs
// rather than after hours.
constexpr UStringView MsgTooManyIterations =
    u"Too many loop passes: more than %s for one command line.";
// The loop variable was removed by the loop's own statement.
constexpr UStringView MsgLoopVariableRemoved = u"Loop variable removed: %s.";

// The levels of IF and FOR statements running inside one another on this thread.
thread_local int StatementDepth = 0;
// The loop passes booked so far by the command line running on this thread.
thread_local std::int64_t LinePasses = 0;

UString Joined(UStringView message, const UString& item) { return UString(message) + u" " + item; }

UString TypeText(PTypeInfo t) { return TUtilities::TypeToString(t); }

bool IsBlankLine(const UString& s) {
  for (char16_t c : s)
    if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n') return false;
  return true;
}

// The steps of Run: each works on one translator through its public parts.
class TInterpreter {
 public:
  explicit TInterpreter(TTranslator& t) : T(t) {}

  bool Line(const UString& command, UString& msg) {
    UString sName, left, right;
    TStringArray prms, args;
    if (TParser::IsStatement(command, sName, prms, args))
      return Statement(command, sName, prms, args, msg);
    if (TParser::IsAssignment(command, left, right)) {
      UString name;
      TStringArray parameters, arguments, indexes;
      if (TParser::IsFunction(left, name, parameters, arguments)) {
        if (!parameters.empty()) {
          msg = Joined(MsgParametersNotAllowed, TBuilder::BuildFunctionParameters(parameters));
          return false;
        }
        return FunctionDefinition(name, arguments, right, msg);
      }
      if (TParser::IsArrayItem(left, name, indexes))
        return Assignment(name, indexes, left, right, msg);
      if (TParser::IsValidName(left)) {
        // e=2 would make a variable that e, read as Euler's number, never reaches
        if (!CheckVariableName(left, msg)) return false;
        return Assignment(left, {}, left, right, msg);
      }
      msg = Joined(MsgUnknownAssignment, left);
      return false;
    }
    T.CheckSyntax(command);
    std::unique_ptr<TFormula> f = T.BuildFormula(command);
    if (!f) {
      msg = FormatMsg(MsgCannotBuildFormula, {command});
      return false;
    }
    msg = command + u"=" + TUtilities::SafeToString(f->Calculate());
    return true;
  }

 private:
  TTranslator& T;

  bool Statement(const UString& command, const UString& sName, const TStringArray& prms,
                 const TStringArray& args, UString& msg) {
    UString a, b, c, d;
    TStringArray items;
    if (TParser::IsIFStatement(sName, prms, args, a, b, c)) return If(a, b, c, msg);
    if (TParser::IsForStatement(sName, prms, args, a, b, c, d)) return For(a, b, c, d, msg);
    if (TParser::IsDerivativeStatement(sName, prms, args, a, b)) {
      if (!CheckVariableName(a, msg)) return false;
      T.CheckSyntax(b);
      msg = T.Derivative(b, a);
      return true;
    }
    if (TParser::IsIntegralStatement(sName, prms, args, a, b)) {
      if (!CheckVariableName(a, msg)) return false;
      T.CheckSyntax(b);
      msg = T.Integral(b, a);
      return true;
    }
    if (TParser::IsEvaluateStatement(sName, prms, args, items, a)) return Evaluate(items, a, msg);
    if (TParser::IsPrintStatement(sName, prms, args, a, items)) return Print(a, msg);
    msg = Joined(MsgUnknownStatement, command);
    return false;
  }

  static bool CheckName(const UString& name, UString& msg) {
    if (TParser::IsValidName(name)) return true;
    msg = FormatMsg(MsgInvalidName, {name});
    return false;
  }

  // A name a variable can have: valid, not read as a constant and not the word that removes
  // a variable.
  static bool CheckVariableName(const UString& name, UString& msg) {
    if (TParser::IsVariableName(name) && name != NullCommand) return true;
    msg = FormatMsg(MsgInvalidName, {name});
    return false;
  }

  // The compiled text; nullptr (and msg set) when the text gives no formula.
  std::unique_ptr<TFormula> Build(const UString& text, UString& msg) {
    std::unique_ptr<TFormula> f = T.BuildFormula(text);
    if (!f) msg = FormatMsg(MsgCannotBuildFormula, {text});
    return f;
  }

  bool If(const UString& condition, const UString& whenTrue, const UString& whenFalse,
          UString& msg) {
    std::unique_ptr<TFormula> f = Build(condition, msg);
    if (!f) return false;
    if (!TUtilities::TypeCompatible(TypeInfoOf<bool>(), f->ResultType())) {
      msg = FormatMsg(MsgIfConditionType, {condition, TypeText(f->ResultType())});
      return false;
    }
    const bool value = f->Calculate().AsBoolean();
    f.reset();
    const UString& chosen = value ? whenTrue : whenFalse;
    msg = FormatMsg(MsgIfRunning, {condition, TParser::BooleanToString(value), chosen});
    UString sub;
    TNestingLevel level(StatementDepth);
    const bool result = T.Run(chosen, sub);
    msg += UString(1, CR) + sub;
    return result;
  }

  bool RangeValue(const UString& text, std::int32_t& value, UString& msg) {
    std::unique_ptr<TFormula> f = Build(text, msg);
    if (!f) return false;
    if (!TUtilities::TypeCompatible(TypeInfoOf<TFloat>(), f->ResultType())) {
      msg = FormatMsg(MsgRangeValueType, {text, TypeText(f->ResultType())});
      return false;
    }
    if (!TUtilities::IsInteger(f->Calculate().AsFloat(), value)) {
      msg = FormatMsg(MsgIntegerValue, {text});
      return false;
    }
    return true;
  }

  bool For(const UString& name, const UString& minText, const UString& maxText,
           const UString& statement, UString& msg) {
    if (!CheckVariableName(name, msg)) return false;
    if (TVariable* v = T.Get(name);
        v && !TUtilities::TypeCompatible(TypeInfoOf<TFloat>(), v->ValueType())) {
      msg = FormatMsg(MsgVariableTypeMismatch,
                      {TypeText(TypeInfoOf<TFloat>()), TypeText(v->ValueType())});
      return false;
    }
    std::int32_t lo = 0, hi = 0;
    if (!RangeValue(minText, lo, msg) || !RangeValue(maxText, hi, msg)) return false;
    if (hi < lo) {
      msg = FormatMsg(MsgRangeOrder, {IntToStr(lo), IntToStr(hi)});
      return false;
    }
    // 64-bit counting: the last pass of a range ending at the 32-bit maximum must not wrap.
    const std::int64_t first = lo, last = hi;
    const std::int64_t count = last - first + 1;
    if (count > MaxForIterations) {
      msg = FormatMsg(MsgRangeTooLarge, {IntToStr(lo), IntToStr(hi), IntToStr(MaxForIterations)});
      return false;
    }
    if (LinePasses + count > MaxForIterations) {
      msg = FormatMsg(MsgTooManyIterations, {IntToStr(MaxForIterations)});
      return false;
    }
    LinePasses += count;
    if (!T.VariableExists(name)) T.Add(name, static_cast<TFloat>(lo));
    msg.clear();
    bool result = true;
    for (std::int64_t i = first; i <= last; ++i) {
      // Looked up on every pass: the statement may have removed or replaced the variable.
      TVariable* v = T.Get(name);
      if (!v || !TUtilities::TypeCompatible(TypeInfoOf<TFloat>(), v->ValueType())) {
        if (!msg.empty()) msg += CR;
        msg += FormatMsg(MsgLoopVariableRemoved, {name});
        return false;
      }
      v->SetValue(TValue::From<TFloat>(static_cast<TFloat>(i)));
      UString sub;
      TNestingLevel level(StatementDepth);
      result = T.Run(statement, sub);
      if (count <= 10 || i == first || i == last || !result) {
        if (!msg.empty()) msg += CR;
        msg += name + u"=" + IntToStr(i) + u": " + sub;
      } else if (i == first + 1) {
        msg += UString(1, CR) + u"...";
      }
      if (!result) break;
    }
    return result;
  }

  bool Evaluate(const TStringArray& items, const UString& formula, UString& msg) {
    T.CheckSyntax(formula);
    if (items.size() == 1 && items[0] == u"EXPLICIT") {
      msg = T.Explicit(formula);
      return true;
    }
    if (items.size() == 1 && items[0] == u"SIMPLIFY") {
      msg = T.Simplify(formula);
      return true;
    }
    std::vector<TVariable*> values;
    for (const UString& item : items) {
      TVariable* v = T.Get(item);
      if (!v) {
        msg = Joined(MsgVariableNotFound, item);
        return false;
      }
      values.push_back(v);
    }
    msg = TTranslator::Evaluate(values, T.Context(), formula);
    return true;
  }

  bool Print(const UString& item, UString& msg) {
    if (item == u"VARIABLES")
      msg = T.PrintVariables();
    else if (item == u"OPERATORS")
      msg = T.PrintOperators();
    else if (item == u"FUNCTIONS")
      msg = T.PrintFunctions();
    else if (item == u"USERFUNCTIONS")
      msg = T.PrintUserFunctions();
    else if (item == u"DERIVATIVES")
      msg = T.PrintDerivatives();
    else {
      msg = Joined(MsgUnknownItem, item);
      return false;
    }
    return true;
  }

  bool FunctionDefinition(const UString& name, const TStringArray& variables, const UString& right,
                          UString& msg) {
    if (!CheckName(name, msg)) return false;
    if (right != NullCommand) {
      T.AddFunction(name, right, variables);
      const TFunctionalData* data = T.Functions() ? T.Functions()->GetData(name) : nullptr;
      msg = Joined(MsgFunctionCreated, data ? data->ToString() : name);
      return true;
    }
    const TFunctionalData* data = T.Functions() ? T.Functions()->GetData(name) : nullptr;
    if (!data) {
      msg = UString(MsgFunctionNotFound);
      return true;
    }
    const UString text = data->ToString();
    if (!data->CheckVariables(variables)) {
      msg = Joined(MsgFunctionVariablesMismatch, text);
      return false;
    }
    T.RemoveFunction(name);
    msg = Joined(MsgFunctionRemoved, text);
    return true;
  }

  bool Assignment(const UString& name, const TStringArray& indexes, const UString& left,
                  const UString& right, UString& msg) {
    if (indexes.empty()) return ScalarAssignment(name, right, msg);
    if (right == NullCommand) {
      msg = Joined(MsgNullIndexingAssignment, left);
      return false;
    }
    TVariable* found = T.Get(name);
    if (!found) {
      msg = Joined(MsgVariableNotFound, name);
      return false;
    }
    auto* v = dynamic_cast<TIndexedVariable*>(found);
    if (!v) {
      msg = Joined(MsgIndexedVariableExpected, name);
      return false;
    }
    TIntArray at = IndexValues(indexes);
    if (static_cast<int>(at.size()) > v->IndexCount())
      throw EIndexCount(v->IndexCount(), static_cast<std::int32_t>(at.size()));
    while (static_cast<int>(at.size()) < v->IndexCount()) at.push_back(-1);
    bool slice = false;
    for (int i : at) slice = slice || i == -1;
    if (slice && !v->IsSlicingImplemented()) {
      msg = FormatMsg(MsgSlicingNotImplemented, {v->ToString()});
      return false;
    }
    std::unique_ptr<TFormula> f = Build(right, msg);
    if (!f) return false;
    const PTypeInfo itemType = v->GetItemType(at);
    if (!TUtilities::TypeCompatible(itemType, f->ResultType())) {
      msg = FormatMsg(MsgVariableTypeMismatch, {TypeText(itemType), TypeText(f->ResultType())});
      return false;
    }
    const TValue value = f->Calculate();
    v->SetItemValue(at, value);
    msg = FormatMsg(MsgVariableAssigned, {left, TUtilities::SafeToString(value)});
    return true;
  }

  bool ScalarAssignment(const UString& name, const UString& right, UString& msg) {
    if (right == NullCommand) {
      msg = T.Delete(name) ? Joined(MsgVariableRemoved, name) : Joined(MsgVariableNotFound, name);
      return true;
    }
    T.CheckSyntax(right);
    std::unique_ptr<TFormula> f = Build(right, msg);
    if (!f) return false;
    if (TVariable* v = T.Get(name)) {
      if (!TUtilities::TypeCompatible(v->ValueType(), f->ResultType())) {
        msg = FormatMsg(MsgVariableTypeMismatch,
                        {TypeText(v->ValueType()), TypeText(f->ResultType())});
        return false;
      }
      const TValue value = f->Calculate();
      v->SetValue(value);
      msg = FormatMsg(MsgVariableAssigned, {name, TUtilities::SafeToString(value)});
      return true;
    }
    const TVariableCreatorClass creator =
        T.Variables() ? T.Variables()->FindCreator(f->ResultType()) : nullptr;
    if (!creator) {
      msg = FormatMsg(MsgCannotCreateVariable, {TypeText(f->ResultType())});
      return false;
    }
    const TValue value = f->Calculate();
    T.Add(creator->CreateVariable(name, value));
    msg = Joined(MsgVariableCreated, name + u"=" + TUtilities::SafeToString(value));
    return true;
  }

  // Each index text's integer value; a text that gives no formula is -1 (the whole range).
  TIntArray IndexValues(const TStringArray& indexes) {
    TIntArray at;
    for (const UString& text : indexes) {
      std::unique_ptr<TFormula> f = T.BuildFormula(text);
      if (!f) {
        at.push_back(-1);
        continue;
      }
      if (!TUtilities::TypeCompatible(TypeInfoOf<TFloat>(), f->ResultType())) throw EIndexValue();
      at.push_back(TUtilities::IndexValue(f->Calculate().AsFloat()));
    }
    return at;
  }
};

}  // namespace

bool TTranslator::Run(const UString& command, UString& msg) {
  msg.clear();
  if (command == NullCommand) return true;
  // Every line is a request of its own, also each pass of a FOR loop.
  TRequestScope request(true);
  try {
    if (IsBlankLine(command)) {
      msg = UString(MsgEmptyCommand);
      return false;
    }
    // A statement nests one bracket level per IF or FOR inside it, so the whole line is
    // measured once, before any level runs: a refusal is one plain message, not one line per
    // level.
    if (StatementDepth == 0) {
      CheckBracketNesting(command);
      LinePasses = 0;
    }
    return TInterpreter(*this).Line(command, msg);
  } catch (const Exception& e) {
    msg = e.Message();
  } catch (const std::exception& e) {
    // Not an engine failure, but Run still reports rather than raises.
    msg = FromUtf8(e.what());
  }
  return false;
}

}  // namespace engine
