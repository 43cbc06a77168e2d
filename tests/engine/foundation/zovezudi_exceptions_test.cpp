// The engine's exceptions: the message each class composes from the table and its details,
// the family tree callers catch by, and the syntax error that ESyntax owns.
#include "engine/foundation/zovezudi_exceptions.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/foundation/complex.h"
#include "engine/foundation/syntax_errors.h"
#include "engine/runtime/value.h"
#include "support/type_handles.h"

using namespace engine;
using namespace engine::test_kit;

namespace {

// Local handle for the complex type, used beside the other type handles in the cases below.
PTypeInfo Complex() { return TypeInfoOf<TComplex>(); }

// One row of the message table. name labels a failure, raise throws the exception under test, and
// message is the full text expected from both Message and what.
struct MessageCase {
  const char* name;
  std::function<void()> raise;
  const char16_t* message;
};

// Second line that ends every function derivative or integral message. "\r" separates the lines of
// an engine message.
const UString kDerivativeTail =
    u"\rDerivative can be calculated for the argument(s) not depending on the variable.";
const UString kIntegralTail =
    u"\rIntegral can be calculated for the argument(s) not depending on the variable.";

// Each message is built from a fixed phrase plus details. Counts and type handles fill "Expected …
// got …", and both a null type handle and an empty value print as NULL. A value argument prints as
// its own text, so a real 2.5 appears as 2.5 and the string Expand appears unquoted.
TEST(ZovezudiExceptions, MessagesFromTableAndDetails) {
  const MessageCase cases[] = {
      {"EZovezudi", [] { throw EZovezudi(u"plain"); }, u"plain"},
      {"EWrongArgument values",
       [] {
         // The two integer values follow the phrase directly, giving "... structure Expected 3 got
         // 2."
         throw EWrongArgument(u"Data for Matrix expression must have rectangular structure",
                              TValue::From<std::int32_t>(3), TValue::From<std::int32_t>(2));
       },
       u"Data for Matrix expression must have rectangular structure Expected 3 got 2."},
      {"EWrongArgument empty values",
       [] { throw EWrongArgument(u"Bad", TValue(), TValue::From<TFloat>(2.5)); },
       u"Bad Expected NULL got 2.5."},
      {"ENULLArgument", [] { throw ENULLArgument(u"Calculate", u"x"); },
       u"NULL argument not allowed. Method - Calculate, argument - x."},
      {"EOperationNotApplicable",
       [] { throw EOperationNotApplicable(TValue::From<UString>(u"Expand"), TValue::From(true)); },
       u"Operation Expand not applicable for True."},
      {"EIntegerValue", [] { throw EIntegerValue(u"factorial"); },
       u"Argument value must be integer for factorial."},
      {"ENonnegativeValue", [] { throw ENonnegativeValue(u"sqrt"); },
       u"Argument value must be nonnegative for sqrt."},
      {"EInvalidName", [] { throw EInvalidName(u"1x"); }, u"Invalid name - 1x."},
      {"EIndexCount", [] { throw EIndexCount(2, 3); }, u"Error of index count. Expected 2 got 3."},
      {"EIndexType", [] { throw EIndexType(Real(), nullptr); },
       u"Error of index type. Expected TFloat got NULL."},
      {"EIndexValue", [] { throw EIndexValue(); }, u"Index value is not Integer."},
      {"EParameterCount", [] { throw EParameterCount(1, -1); },
       u"Error of parameter count. Expected 1 got -1."},
      {"EParameterType", [] { throw EParameterType(Real(), Bool()); },
       u"Error of parameter type. Expected TFloat got Boolean."},
      {"EArgumentCount", [] { throw EArgumentCount(0, 2); },
       u"Error of argument count. Expected 0 got 2."},
      {"EArgumentType", [] { throw EArgumentType(RealVector(), Bool()); },
       u"Error of argument type. Expected TArray<TFloat> got Boolean."},
      {"EArgumentType none", [] { throw EArgumentType(nullptr, Real()); },
       u"Error of argument type. Expected NULL got TFloat."},
      {"EOperandCount", [] { throw EOperandCount(2, 1); },
       u"Error of operand count. Expected 2 got 1."},
      {"EUnknownLiteral", [] { throw EUnknownLiteral(u"12x"); }, u"Unknown literal \"12x\"."},
      {"EUnknownExpression", [] { throw EUnknownExpression(u"a$b"); }, u"Unknown expression a$b."},
      {"EUnsupportedExpressionType type", [] { throw EUnsupportedExpressionType(Complex()); },
       u"Unsupported expression type \"TComplex\"."},
      {"EUnsupportedExpressionType none",
       [] { throw EUnsupportedExpressionType(PTypeInfo(nullptr)); },
       u"Unsupported expression type \"NULL\"."},
      {"EUnsupportedExpressionType value",
       [] { throw EUnsupportedExpressionType(TValue::From<TFloat>(2.5)); },
       u"Unsupported expression type \"2.5\"."},
      {"EVariableNotFound", [] { throw EVariableNotFound(u"x"); }, u"Variable NOT found \"x\"."},
      {"EUnknownOperator", [] { throw EUnknownOperator(u"\u00A7"); },
       u"Unknown operator \"\u00A7\"."},
      {"EUnaryOperatorNotFound", [] { throw EUnaryOperatorNotFound(u"\u00AC", nullptr); },
       u"Unary operator \u00AC not found for operand type NULL."},
      {"EBinaryOperatorNotFound", [] { throw EBinaryOperatorNotFound(u"+", Real(), Bool()); },
       u"Binary operator + not found for operand types TFloat and Boolean."},
      {"EFunctionNotFound", [] { throw EFunctionNotFound(u"sin(Boolean)"); },
       u"Function not found \"sin(Boolean)\"."},
      {"ESlicingNotImplemented", [] { throw ESlicingNotImplemented(u"a"); },
       u"Slicing not implemented for a."},
      {"EDerivative", [] { throw EDerivative(u"d"); }, u"d"},
      {"EOperationForbidden one type",
       [] { throw EOperationForbidden(u"\u2022", Real(), nullptr); },
       u"Operation \u2022 FORBIDDEN for TFloat type."},
      {"EOperationForbidden two types",
       [] { throw EOperationForbidden(u"\u00D7", RealVector(), Complex()); },
       u"Operation \u00D7 FORBIDDEN for TArray<TFloat> and TComplex types."},
      {"EIntegral", [] { throw EIntegral(u"i"); }, u"i"},
      {"EExpressionIntegral", [] { throw EExpressionIntegral(u"x^x"); },
       u"Integral cannot be evaluated for \"x^x\" expression."},
      {"EExpressionTypeIntegral", [] { throw EExpressionTypeIntegral(u"TSumExpression", u"a+b"); },
       u"Integral not defined for TSumExpression expression type (a+b)."},
      {"EFunctionDerivativeParameter", [] { throw EFunctionDerivativeParameter::Build(u"log"); },
       u"Function log parameter(s) must not depend on variable for derivation."},
      {"EFunctionIntegralParameter", [] { throw EFunctionIntegralParameter::Build(u"log"); },
       u"Function log parameter(s) must not depend on variable for integration."},
  };
  // Every case is caught as EZovezudi, which also checks that each class descends from it. A case
  // that raises nothing is reported, but the loop goes on to the next row.
  for (const MessageCase& c : cases) {
    try {
      c.raise();
      ADD_FAILURE() << c.name << " raised nothing";
    } catch (const EZovezudi& e) {
      EXPECT_EQ(UString(c.message), e.Message()) << c.name;
      // what() must carry the same text in UTF-8, so both forms are compared.
      EXPECT_EQ(ToUtf8(c.message), e.what()) << c.name;
    }
  }
}

// An operator kind prints as its sign, as factorial does with "!", while a binary operation kind
// prints as its enumerator name, botLogical.
TEST(ZovezudiExceptions, DerivativeAndIntegralOfOperatorsAndFunctions) {
  EXPECT_EQ(
      u"Derivative not defined for ! operator.\rDerivative can be calculated for the "
      u"operand(s) not depending on the variable.",
      EOperatorDerivative(otFactorial).Message());
  EXPECT_EQ(
      u"Derivative not defined for botLogical operations.\rDerivative can be calculated "
      u"for the operations not depending on the variable.",
      EOperationsDerivative(botLogical).Message());
  // The call template names the counts in the places of parameters and arguments.
  EXPECT_EQ(u"Derivative not defined for function f(1)." + kDerivativeTail,
            EFunctionDerivative::Build(u"f", 0, 1).Message());
  // The traced forms are: f with 0 parameters and 1 argument gives f(1); log with 1 and 1 gives
  // log{1}(1); rand with 2 and 0 gives rand{2}(); g with 0 and 0 gives g(). A count of zero
  // parameters drops the braces, while zero arguments still leaves empty parentheses.
  EXPECT_EQ(u"Derivative not defined for function log{1}(1)." + kDerivativeTail,
            EFunctionDerivative::Build(u"log", 1, 1).Message());
  EXPECT_EQ(u"Integral not defined for function rand{2}()." + kIntegralTail,
            EFunctionIntegral::Build(u"rand", 2, 0).Message());
  EXPECT_EQ(u"Integral not defined for function g()." + kIntegralTail,
            EFunctionIntegral::Build(u"g", 0, 0).Message());
}

// Building a message never raises, even for a kind that has no sign.
TEST(ZovezudiExceptions, OperatorDerivativeOfKindWithoutSign) {
  // A kind with no sign falls back to its enumerator name, otUnknown, in the message.
  EXPECT_NO_THROW({
    EOperatorDerivative e(otUnknown);
    EXPECT_NE(UString::npos, e.Message().find(u"otUnknown"));
  });
}

// Callers can catch by family. Index count and argument type errors are EWrongArgument, function
// and operator derivative errors are EDerivative, and function and expression integral errors are
// EIntegral. ClassName reports the most derived class even when read through an Exception
// reference.
TEST(ZovezudiExceptions, FamilyTreeAndClassNames) {
  EXPECT_THROW(throw EIndexCount(1, 2), EWrongArgument);
  EXPECT_THROW(throw EArgumentType(nullptr, nullptr), EWrongArgument);
  EXPECT_THROW(throw EFunctionDerivative::Build(u"f", 0, 1), EDerivative);
  EXPECT_THROW(throw EOperatorDerivative(otAdd), EDerivative);
  EXPECT_THROW(throw EFunctionIntegral::Build(u"f", 0, 1), EIntegral);
  EXPECT_THROW(throw EExpressionIntegral(u"x"), EIntegral);
  EXPECT_THROW(throw EVariableNotFound(u"x"), Exception);
  EXPECT_EQ(UString(u"EIndexCount"), EIndexCount(1, 2).ClassName());
  EXPECT_EQ(UString(u"EFunctionIntegralParameter"),
            EFunctionIntegralParameter::Build(u"f").ClassName());
  const Exception& base = EUnknownOperator(u"$");
  EXPECT_EQ(UString(u"EUnknownOperator"), base.ClassName());
}

// A syntax error that reports when it is freed.
class TrackedSyntaxError : public TInvalidBeginSymbolError {
 public:
  // A concrete syntax error with the text "*x" and the symbol '*'. It records its destruction
  // through a flag that the test owns.
  TrackedSyntaxError(bool* freed) : TInvalidBeginSymbolError(u"*x", 1, u'*'), FFreed(freed) {}
  // The flag must outlive the error. Both tests keep it on the stack around the whole life of the
  // exception.
  ~TrackedSyntaxError() override { *FFreed = true; }

 private:
  bool* FFreed;
};

// ESyntax takes ownership of the error. Inside the handler the error is still alive and is the
// same object. Once the handler ends and the exception object is destroyed, the error is freed.
TEST(ZovezudiExceptions, SyntaxExceptionOwnsItsError) {
  bool freed = false;
  const TSyntaxError* raw = nullptr;
  try {
    auto error = std::make_unique<TrackedSyntaxError>(&freed);
    raw = error.get();
    // raw is kept only to compare identity, since error is empty after the move.
    throw ESyntax(std::move(error));
  } catch (const ESyntax& e) {
    EXPECT_EQ(raw, e.Error());
    EXPECT_FALSE(freed);
    // Message puts "Syntax error." before the error's own text.
    EXPECT_EQ(u"Syntax error. Symbol * cannot be the first symbol in an expression.", e.Message());
    EXPECT_EQ(u"*x", e.Error()->Primary());
  }
  EXPECT_TRUE(freed);
}

// A copy (as a rethrow or exception_ptr makes) shares the error; the last one frees it.
TEST(ZovezudiExceptions, SyntaxExceptionCopiesShareTheError) {
  bool freed = false;
  {
    ESyntax first(std::make_unique<TrackedSyntaxError>(&freed));
    {
      // The copy holds the same error object rather than a clone, so freed stays false until both
      // copies are gone.
      ESyntax copy = first;
      EXPECT_EQ(first.Error(), copy.Error());
    }
    EXPECT_FALSE(freed);
  }
  EXPECT_TRUE(freed);
  // With no error the message is just the prefix.
  EXPECT_EQ(u"Syntax error.", ESyntax(nullptr).Message());
}

}  // namespace
