// The translator facade: its variables, the application's road (Add, CheckSyntax, Calculate),
// the symbolic text operations, user functions and the shared variable fallback.
#include "engine/expressions/translator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/expressions/base_expression.h"
#include "engine/expressions/expression_context.h"
#include "engine/expressions/functional_context.h"
#include "engine/foundation/operation_registries.h"
#include "engine/foundation/standard_variables.h"
#include "engine/foundation/utilities.h"
#include "engine/foundation/value_model.h"
#include "engine/foundation/variable_set.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "support/raised.h"

namespace engine {
namespace {

using namespace test_kit;

// Reads a calculation result as a floating value for the numeric comparisons below.
TFloat Real(const TValue& v) { return v.AsFloat(); }

// --- the application's road ---

TEST(TranslatorRoad, CalculatesWithAddedVariables) {
  TTranslator t;
  ASSERT_TRUE(t.Add(u"a", 2.0));
  ASSERT_TRUE(t.Add(u"b", 3.0));
  ASSERT_TRUE(t.CheckSyntax(u"2*a+sin(b)"));
  // With a = 2 and b = 3 this is 2*2 + sin(3).
  EXPECT_DOUBLE_EQ(Real(t.Calculate(u"2*a+sin(b)")), 4 + std::sin(3.0));
}

TEST(TranslatorRoad, ResultTextIsWhatTheApplicationShows) {
  TTranslator t;
  const TValue v = t.Calculate(u"2+3");
  EXPECT_DOUBLE_EQ(Real(v), 5);
  // SafeToString writes the whole number 5.0 as "5", with no decimal part.
  EXPECT_EQ(TUtilities::SafeToString(v), u"5");
}

TEST(TranslatorRoad, EmptyTextIsRefused) {
  TTranslator t;
  // An empty text is refused as a null argument named "value". The tree overload given nullptr
  // names its argument "expr" instead.
  const Raised r = RaisedBy([&] { t.Calculate(u""); });
  EXPECT_EQ(r.kind, u"ENULLArgument");
  EXPECT_EQ(r.message, u"NULL argument not allowed. Method - Calculate, argument - value.");
  EXPECT_EQ(RaisedBy([&] { t.Calculate(static_cast<const TBaseExpression*>(nullptr)); }).message,
            u"NULL argument not allowed. Method - Calculate, argument - expr.");
}

TEST(TranslatorRoad, SyntaxErrorsRaiseAndNeverAnswerFalse) {
  TTranslator t;
  const Raised r = RaisedBy([&] { t.CheckSyntax(u"(a+b"); });
  EXPECT_EQ(r.kind, u"ESyntax");
  // rfind with position 0 only matches at the start, so this checks that the message begins with
  // "Syntax error.".
  EXPECT_EQ(r.message.rfind(u"Syntax error.", 0), 0u) << ToUtf8(r.message);
}

TEST(TranslatorRoad, EachTranslatorHasItsOwnVariables) {
  TTranslator first;
  first.Add(u"a", 1.0);
  TTranslator second;
  // A variable added to one translator is not visible to another one.
  EXPECT_EQ(RaisedBy([&] { second.Calculate(u"a"); }).kind, u"EVariableNotFound");
  EXPECT_DOUBLE_EQ(Real(first.Calculate(u"a")), 1);
}

TEST(TranslatorRoad, FailedCalculationLeavesVariablesAsTheyWere) {
  TTranslator t;
  t.Add(u"a", 1.0);
  // The failed lookup of zz neither adds a variable nor removes a; afterwards the translator
  // calculates normally.
  EXPECT_EQ(RaisedBy([&] { t.Calculate(u"a+zz"); }).kind, u"EVariableNotFound");
  EXPECT_EQ(t.VariableCount(), 1);
  EXPECT_DOUBLE_EQ(Real(t.Calculate(u"a+1")), 2);
}

// --- variables ---

TEST(TranslatorVariables, ExistingNameIsRefusedAndKeepsItsValue) {
  TTranslator t;
  EXPECT_TRUE(t.Add(u"a", 1.0));
  // Re-adding an existing name is refused whether the new value has the same kind or another. The
  // first value and its type stay.
  EXPECT_FALSE(t.Add(u"a", 2.0));
  EXPECT_FALSE(t.Add(u"a", TArray<TFloat>{1, 2}));
  EXPECT_DOUBLE_EQ(Real(t.Get(u"a")->Value()), 1);
  EXPECT_EQ(t.Get(u"a")->ValueType(), RealType);
  EXPECT_TRUE(t.Add(u"A", 3.0)) << "names are case-sensitive";
  EXPECT_EQ(t.VariableCount(), 2);
}

TEST(TranslatorVariables, EachAddMakesTheKindOfItsValue) {
  TTranslator t;
  ASSERT_TRUE(t.Add(u"s", 1.5));
  ASSERT_TRUE(t.Add(u"v", TArray<TFloat>{1, 2, 3}));
  ASSERT_TRUE(t.Add(u"m", TArray<TArray<TFloat>>{{1, 2}, {3, 4}}));
  // A block is a three-level array, next to the vector (one level) and the matrix (two levels).
  ASSERT_TRUE(t.Add(u"k", TArray<TArray<TArray<TFloat>>>{{{1, 2}}, {{3, 4}}}));
  const struct {
    const char16_t* name;
    TClass kind;
    PTypeInfo type;
  } cases[] = {
      {u"s", TRealVariable::StaticClass(), RealType},
      {u"v", TRealArrayVariable::StaticClass(), RealArrayType},
      {u"m", TRealMatrixVariable::StaticClass(), RealMatrixType},
      {u"k", TRealBlockVariable::StaticClass(), RealBlockType},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.name));
    TVariable* v = t.Get(c.name);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->ClassType(), c.kind);
    EXPECT_EQ(v->ValueType(), c.type);
  }
  // Indices count from zero: m[1][0] is 3 and k[1][0][1] is 4, so the sum is 7.
  EXPECT_DOUBLE_EQ(Real(t.Calculate(u"m[1][0]+k[1][0][1]")), 7);
}

TEST(TranslatorVariables, AddTakesAVariableOnlyWhenItsNameIsNew) {
  TTranslator t;
  // On success the translator takes ownership of the variable.
  EXPECT_TRUE(t.Add(std::make_unique<TRealVariable>(u"x", 1.0)));
  std::unique_ptr<TVariable> second = std::make_unique<TRealVariable>(u"x", 2.0);
  EXPECT_FALSE(t.Add(std::move(second)));
  // On refusal the unique_ptr is left unmoved, so the caller still owns and destroys it. An empty
  // pointer is refused as well.
  ASSERT_NE(second, nullptr) << "a refused variable stays the caller's";
  EXPECT_FALSE(t.Add(std::unique_ptr<TVariable>()));
  EXPECT_EQ(t.VariableCount(), 1);
}

TEST(TranslatorVariables, LookUpByNameAndPosition) {
  TTranslator t;
  t.Add(u"a", 1.0);
  t.Add(u"b", 2.0);
  EXPECT_EQ(t.Get(0)->Name(), u"a");
  EXPECT_EQ(t.Get(1)->Name(), u"b");
  // Positions equal to the count or below zero give nullptr rather than raising.
  EXPECT_EQ(t.Get(t.VariableCount()), nullptr);
  EXPECT_EQ(t.Get(-1), nullptr);
  EXPECT_EQ(t.Get(u"B"), nullptr);
  EXPECT_TRUE(t.VariableExists(u"b"));
  EXPECT_FALSE(t.VariableExists(u"c"));
}

TEST(TranslatorVariables, ConstantNamesAreTheNamesTextReadsAsConstants) {
  // The constant names include several spellings of the truth values, while near misses such as
  // "E" and "pi" appear in the list below that is not constant.
  for (const UString name :
       {u"e", u"I", u"Pi", u"\u03C0", u"Inf", u"Infinity", u"True", u"false", u"TRUE", u"NaN"}) {
    SCOPED_TRACE(ToUtf8(name));
    EXPECT_TRUE(TTranslator::IsConstantName(name));
    // Added under that name, the variable is not what the text means.
    TTranslator t;
    ASSERT_TRUE(t.Add(name, 8.0));
    // Adding a variable under a constant's name succeeds, but Calculate still reads the constant,
    // so the result is not 8.
    EXPECT_NE(TUtilities::SafeToString(t.Calculate(name)), u"8");
  }
  // Names, numbers and texts that are no name at all.
  for (const UString name :
       {u"x", u"E", u"pi", u"Ix", u"e2", u"True1", u"", u"2", u"2I", u"1e5", u"\u221E", u"a+b"}) {
    SCOPED_TRACE(ToUtf8(name));
    EXPECT_FALSE(TTranslator::IsConstantName(name));
  }
}

TEST(TranslatorVariables, DeleteHandsTheVariableBack) {
  TTranslator t;
  t.Add(u"a", 1.0);
  t.Add(u"b", 2.0);
  // An unknown name or position gives nullptr and leaves the set as it was.
  EXPECT_EQ(t.Delete(u"c"), nullptr);
  EXPECT_EQ(t.Delete(7), nullptr);
  // Delete hands ownership of the removed variable back to the caller.
  std::unique_ptr<TVariable> a = t.Delete(u"a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Name(), u"a");
  EXPECT_EQ(t.VariableCount(), 1);
  EXPECT_EQ(RaisedBy([&] { t.Calculate(u"a"); }).kind, u"EVariableNotFound");
  // After a was removed, b has moved to position 0.
  std::unique_ptr<TVariable> b = t.Delete(0);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Name(), u"b");
  EXPECT_EQ(t.VariableCount(), 0);
}

TEST(TranslatorVariables, DeleteAllLeavesAUsableEmptySet) {
  TTranslator t;
  t.Add(u"a", 1.0);
  t.Add(u"b", 2.0);
  t.DeleteAll();
  EXPECT_EQ(t.VariableCount(), 0);
  ASSERT_NE(t.Variables(), nullptr);
  // DeleteAll replaces the set with a fresh one rather than leaving it null, so Add and Calculate
  // keep working.
  EXPECT_EQ(t.Variables()->Creators().size(), 12u) << "the new set knows the creators again";
  EXPECT_TRUE(t.Add(u"a", 5.0));
  EXPECT_DOUBLE_EQ(Real(t.Calculate(u"a")), 5);
}

// Puts a variable into the shared set for one test and takes it out again.
class SharedVariable {
 public:
  // Adds the variable to the process-wide shared set. The destructor removes it by name, which
  // also runs when an ASSERT leaves the test early, so the name cannot leak into other tests.
  SharedVariable(const UString& name, TFloat value) : FName(name) {
    SharedVariables()->Add(std::make_unique<TRealVariable>(name, value));
  }
  ~SharedVariable() { SharedVariables()->Delete(FName); }

 private:
  UString FName;
};

TEST(TranslatorVariables, SharedSetIsTheFallbackForNamesTheTranslatorLacks) {
  ASSERT_NE(SharedVariables(), nullptr);
  SharedVariable s(u"shared_s", 10.0);
  TTranslator t;
  // The translator has no shared_s, so the shared value 10 is used and the result is 20.
  EXPECT_DOUBLE_EQ(Real(t.Calculate(u"shared_s*2")), 20);
  t.Add(u"shared_s", 1.0);
  // Once the translator has its own shared_s = 1, that value shadows the shared one and the result
  // is 2.
  EXPECT_DOUBLE_EQ(Real(t.Calculate(u"shared_s*2")), 2) << "the translator's own variable wins";
}

// --- symbolic operations on text ---

TEST(TranslatorSymbolic, EmptyFormulaGivesEmptyText) {
  TTranslator t;
  // Each symbolic operation answers an empty formula with empty text instead of raising.
  EXPECT_EQ(t.Simplify(u""), u"");
  EXPECT_EQ(t.Explicit(u""), u"");
  EXPECT_EQ(t.Derivative(u"", u"x"), u"");
  EXPECT_EQ(t.Derivative(u"", u"x", 2), u"");
  EXPECT_EQ(t.Derivative(u"", TStringArray{u"x"}), u"");
  EXPECT_EQ(t.Integral(u"", u"x"), u"");
  EXPECT_EQ(t.Integral(u"", u"x", u"0", u"1"), u"");
}

TEST(TranslatorSymbolic, NegativeOrderIsRefusedBeforeAnythingIsBuilt) {
  TTranslator t;
  // The order is checked before any parsing, so even "((" and the empty text raise the order error
  // rather than a syntax error.
  for (const char16_t* formula : {u"", u"x", u"(("}) {
    const Raised r = RaisedBy([&] { t.Derivative(formula, u"x", -1); });
    EXPECT_EQ(r.kind, u"ENonnegativeValue");
    EXPECT_EQ(r.message, u"Argument value must be nonnegative for N-th derivative.");
  }
}

TEST(TranslatorSymbolic, DerivativesOfEveryOrder) {
  TTranslator t;
  EXPECT_EQ(t.Derivative(u"x", u"x"), u"1");
  EXPECT_EQ(t.Derivative(u"y", u"x"), u"0");
  // Order 0 returns the formula itself. An empty list of variables behaves the same way.
  EXPECT_EQ(t.Derivative(u"x", u"x", 0), u"x");
  EXPECT_EQ(t.Derivative(u"x", u"x", 1), u"1");
  EXPECT_EQ(t.Derivative(u"x", u"x", 2), u"0");
  EXPECT_EQ(t.Derivative(u"x", TStringArray{}), u"x");
  EXPECT_EQ(t.Derivative(u"x", TStringArray{u"x"}), u"1");
  // The list is applied in turn: d/dy of x is 0, and d/dx of 0 stays 0.
  EXPECT_EQ(t.Derivative(u"x", TStringArray{u"y", u"x"}), u"0");
}

TEST(TranslatorSymbolic, DerivativeOfATreeLeavesTheTreeAlone) {
  TTranslator t;
  PExpression tree = TBaseExpression::Build(t.Context(), u"x");
  // The derivative is a new tree, the built tree reconstructs unchanged afterwards, and a null
  // tree gives a null result.
  PExpression d = t.Derivative(tree.get(), u"x");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Reconstruct(), u"1");
  EXPECT_EQ(tree->Reconstruct(), u"x");
  EXPECT_EQ(t.Derivative(static_cast<const TBaseExpression*>(nullptr), u"x"), nullptr);
}

// The integrals are checked by value: the text's form is the trees' business.
TEST(TranslatorSymbolic, IntegralTextCalculatesToThePrimitive) {
  TTranslator t;
  t.Add(u"x", 4.0);
  const UString primitive = t.Integral(u"x", u"x");
  // At x = 4 the primitive of x evaluates to 8, matching x²/2. The primitive of 3 evaluates to 12,
  // matching 3x.
  EXPECT_DOUBLE_EQ(Real(t.Calculate(primitive)), 8) << ToUtf8(primitive);
  const UString constant = t.Integral(u"3", u"x");
  EXPECT_DOUBLE_EQ(Real(t.Calculate(constant)), 12) << ToUtf8(constant);
}

TEST(TranslatorSymbolic, DefiniteIntegralIsTheDifferenceAtTheLimits) {
  TTranslator t;
  t.Add(u"b", 3.0);
  const UString text = t.Integral(u"x", u"x", u"0", u"b");
  // The text for the integral from 0 to b of x, with b = 3, evaluates to 9/2 = 4.5. Integrate
  // gives (9-1)/2 = 4 for x from 1 to 3, and 2*(3-1) = 4 for the constant 2.
  EXPECT_DOUBLE_EQ(Real(t.Calculate(text)), 4.5) << ToUtf8(text);
  EXPECT_DOUBLE_EQ(Real(t.Integrate(u"x", u"x", u"1", u"b")), 4);
  EXPECT_DOUBLE_EQ(Real(t.Integrate(u"2", u"x", u"1", u"b")), 4);
}

TEST(TranslatorSymbolic, IntegrateRefusesMissingTexts) {
  TTranslator t;
  const struct {
    const char16_t *formula, *x1, *x2, *argument;
  } cases[] = {
      {u"", u"0", u"1", u"expr"},
      {u"x", u"", u"1", u"x1"},
      {u"x", u"0", u"", u"x2"},
  };
  // Each empty text is named in the message by its own argument: "expr" for the formula, "x1" and
  // "x2" for the limits.
  for (const auto& c : cases) {
    const Raised r = RaisedBy([&] { t.Integrate(c.formula, u"x", c.x1, c.x2); });
    EXPECT_EQ(r.kind, u"ENULLArgument");
    EXPECT_EQ(r.message, u"NULL argument not allowed. Method - Integrate, argument - " +
                             UString(c.argument) + u".");
  }
  // With nullptr as the first three arguments the message names the argument "integral".
  EXPECT_EQ(RaisedBy([&] { t.Integrate(nullptr, nullptr, nullptr, u"x"); }).message,
            u"NULL argument not allowed. Method - Integrate, argument - integral.");
  // Integral refuses an empty limit just as Integrate does.
  EXPECT_EQ(RaisedBy([&] { t.Integral(u"x", u"x", u"", u"1"); }).kind, u"ENULLArgument");
}

TEST(TranslatorSymbolic, FormulaWithoutPrimitiveRaisesInsteadOfAnsweringText) {
  TTranslator t;
  // x^x has no primitive here, so Integral raises EExpressionIntegral instead of returning some
  // text.
  const Raised r = RaisedBy([&] { t.Integral(u"x^x", u"x"); });
  EXPECT_EQ(r.kind, u"EExpressionIntegral");
}

TEST(TranslatorSymbolic, SimplifyAndExplicitKeepAFormulaWithNothingToDo) {
  TTranslator t;
  EXPECT_EQ(t.Simplify(u"a+b"), u"a+b");
  EXPECT_EQ(t.Explicit(u"a+b"), u"a+b");
}

// --- class-level operations ---

TEST(TranslatorClassLevel, VariableNamesInTheOrderMet) {
  TTranslator t;
  // Names come in the order first met, each only once. Function names such as sin are not listed.
  EXPECT_EQ(TTranslator::VariableNames(t.Context(), u"b+a*b+sin(c)"),
            (TStringArray{u"b", u"a", u"c"}));
  EXPECT_TRUE(TTranslator::VariableNames(t.Context(), u"").empty());
  // A null tree gives an empty list.
  EXPECT_TRUE(TTranslator::VariableNames(nullptr).empty());
}

TEST(TranslatorClassLevel, EvaluatePutsCurrentValuesInPlace) {
  TRealVariable a(u"a", 2.0);
  TRealArrayVariable v(u"v", TArray<TFloat>{1, 2});
  // a becomes 2 and v becomes [1 2]. x has no variable in the list and stays as written.
  EXPECT_EQ(TTranslator::Evaluate({&a, &v}, nullptr, u"a*x+v"), u"2*x+[1 2]");
  EXPECT_EQ(TTranslator::Evaluate({&a}, nullptr, u"x+y"), u"x+y") << "nothing replaced";
  EXPECT_EQ(TTranslator::Evaluate({}, nullptr, u"a"), u"a");
}

TEST(TranslatorClassLevel, EvaluateRefusesValuesOutsideTheTwelveKinds) {
  TObjectVariable s(u"s", TValue::From<UString>(u"text"), TypeInfoOf<UString>());
  TRealVariable a(u"a", 2.0);
  PExpression tree = TBaseExpression::Build(nullptr, u"a+s");
  // The string-valued s is not one of the twelve kinds. Although a comes first, the call raises
  // before a is replaced, as the unchanged text below shows.
  const Raised r = RaisedBy([&] { TTranslator::Evaluate({&a, &s}, tree.get()); });
  EXPECT_EQ(r.kind, u"EWrongArgument");
  EXPECT_EQ(r.message,
            u"Evaluate supports Boolean/Real/Complex Scalar/Vector/Matrix/Block types Expected "
            u"TFloat got string.");
  EXPECT_EQ(tree->Reconstruct(), u"a+s") << "every variable is classified before any replacement";
}

// --- user functions ---

TEST(TranslatorFunctions, DefineRemoveAndClear) {
  TTranslator t;
  EXPECT_TRUE(t.AddFunction(u"f", u"x*y", {u"x", u"y"}));
  EXPECT_TRUE(t.AddFunction(u"g", u"2*x", {u"x"}));
  EXPECT_EQ(t.Functions()->Count(), 2);
  EXPECT_EQ(t.Functions()->GetData(u"f")->Formula(), u"x*y");
  EXPECT_TRUE(t.RemoveFunction(u"f"));
  EXPECT_FALSE(t.RemoveFunction(u"f"));
  t.ClearFunctions();
  EXPECT_EQ(t.Functions()->Count(), 0);
  // After ClearFunctions the name f is free and can be defined again.
  EXPECT_TRUE(t.AddFunction(u"f", u"x", {u"x"})) << "a removed name can be defined again";
}

TEST(TranslatorFunctions, RefusalsAndTheirMessages) {
  TTranslator t;
  t.AddFunction(u"f", u"x", {u"x"});
  // The order of the checks follows these cases: the function name, then the parameter names, then
  // duplicate parameters (found before the syntax), then the formula's syntax, then an existing
  // function name.
  const struct {
    const char16_t* name;
    const char16_t* formula;
    TStringArray vars;
    const char16_t* kind;
    const char16_t* message;
  } cases[] = {
      {u"1f", u"x", {u"x"}, u"EInvalidName", u"Invalid name - 1f."},
      {u"h", u"x", {u"x", u"2y"}, u"EInvalidName", u"Invalid name - 2y."},
      // the repeated name is found before the formula's syntax is checked
      {u"h", u"((x", {u"x", u"y", u"x"}, u"EZovezudi", u"Duplicated variable name: x."},
      {u"h", u"((x", {u"x"}, u"ESyntax", nullptr},
      {u"f", u"2*x", {u"x"}, u"EZovezudi", u"Function 'f' already exists."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.name));
    const Raised r = RaisedBy([&] { t.AddFunction(c.name, c.formula, c.vars); });
    EXPECT_EQ(r.kind, c.kind);
    if (c.message) {
      EXPECT_EQ(r.message, c.message);
    }
  }
  // None of the refused calls added or replaced a function, so only the first f with formula "x"
  // remains.
  EXPECT_EQ(t.Functions()->Count(), 1) << "a refused definition changes nothing";
  EXPECT_EQ(t.Functions()->GetData(u"f")->Formula(), u"x");
}

// --- parts ---

TEST(TranslatorParts, MadeByTheConstructorAndJoinedByTheContext) {
  TTranslator t;
  ASSERT_NE(t.Variables(), nullptr);
  ASSERT_NE(t.Operations(), nullptr);
  ASSERT_NE(t.Functions(), nullptr);
  ASSERT_NE(t.Context(), nullptr);
  EXPECT_TRUE(t.Variables()->InheritsFrom(TAutoVariableSet::StaticClass()));
  EXPECT_TRUE(t.Operations()->InheritsFrom(TAutoOperations::StaticClass()));
  // The context holds the translator's own function, derivative and integral objects, not copies.
  EXPECT_EQ(t.Context()->Functions(), t.Functions());
  EXPECT_EQ(t.Context()->Derivatives(), t.Derivatives());
  EXPECT_EQ(t.Context()->Integrals(), t.Integrals());
  PExpression tree = TBaseExpression::Build(t.Context(), u"a+1");
  // A tree built with the translator's context keeps that context.
  EXPECT_EQ(tree->GetContext(), t.Context());
}

}  // namespace
}  // namespace engine
