/*
 * Exercises the formula tree the engine calculates. Literal, variable, operator-chain, function,
 * array, indexing and sequence formulas are built by hand from operators and functions looked up
 * in one shared set of operation registries, then calculated and compared with worked values.
 * Small helper formulas wrap an operand to record the values it yields, or replace it to fail on
 * demand, so the order of evaluation becomes visible. Construction checks are tested for their
 * exception types and messages, and for leaving the caller's child formulas in place when a check
 * fails.
 */
#include "engine/foundation/formulae.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/foundation/operation_registries.h"
#include "engine/foundation/real_operators.h"
#include "engine/foundation/standard_variables.h"
#include "engine/foundation/variable_set.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "support/type_handles.h"

using namespace engine;
using namespace engine::test_kit;

namespace {

// Builds a literal formula typed Real(), so it passes the real operand checks of operators and
// functions.
std::unique_ptr<TFormula> Lit(TFloat x) {
  return std::make_unique<TLiteralFormula>(Real(), TValue::From(x));
}
// The Boolean counterpart, used to provoke type errors and to feed logical operators and
// parameters.
std::unique_ptr<TFormula> Lit(bool b) {
  return std::make_unique<TLiteralFormula>(Bool(), TValue::From(b));
}

// std::initializer_list elements are const and cannot be moved from, so a fold expression moves
// each move-only formula into the list instead, in argument order.
template <class... F>
TFormulaList List(F&&... f) {
  TFormulaList l;
  (l.push_back(std::move(f)), ...);
  return l;
}

// Records every value it yields: the value of `inner`, or of the watched variable.
class TRecordingFormula : public TFormula {
 public:
  // The wrapper copies the inner result type so that it passes the same constructor type checks as
  // the formula it wraps.
  TRecordingFormula(std::unique_ptr<TFormula> inner, std::vector<TFloat>* log)
      : FInner(std::move(inner)), FLog(log) {
    FResultType = FInner->ResultType();
  }
  TValue Calculate() override {
    TValue v = FInner->Calculate();
    // AsFloat is read on every value, so only real-valued inner formulas are wrapped.
    FLog->push_back(v.AsFloat());
    return v;
  }

 private:
  std::unique_ptr<TFormula> FInner;
  std::vector<TFloat>* FLog;
};

// Declares a real result type so constructors accept it; the failure only appears when the formula
// is calculated.
class TFailingFormula : public TFormula {
 public:
  TFailingFormula() { FResultType = TypeInfoOf<TFloat>(); }
  TValue Calculate() override { throw EZovezudi(u"operand failed"); }
};

class Formulae : public ::testing::Test {
 protected:
  // One operations object serves the whole suite; every lookup helper below reads it, and it is
  // deleted after the last test.
  static void SetUpTestSuite() { ops = new TAutoOperations(); }
  static void TearDownTestSuite() {
    delete ops;
    ops = nullptr;
  }
  // Finds a binary operator by operator type and operand types, both operand types defaulting to
  // Real().
  static TBinaryOperator* Bin(TOperatorType t, PTypeInfo a = Real(), PTypeInfo b = Real()) {
    return ops->Operators()->FindBinary(t, a, b);
  }
  static TUnaryOperator* Un(TOperatorType t, PTypeInfo a = Real()) {
    return ops->Operators()->FindUnary(t, a);
  }
  // Looks a function up by name, parameter types (inside braces) and argument types.
  static TFunction* Fn(const UString& name, const TTypeArray& p, const TTypeArray& a) {
    return ops->Functions()->FindFunction(name, p, a);
  }
  static TAutoOperations* ops;
};
TAutoOperations* Formulae::ops = nullptr;
}  // namespace

// 2*a + sin(b), built the way the translator compiles it, reads the variables at calculation.
TEST_F(Formulae, ACalculationReadsItsVariablesWhenCalculated) {
  // TVariableFormula holds the variable's value object, not a copy of the number, which is why the
  // change made below is seen by the next calculation.
  TAutoVariableSet vars;
  vars.Add(std::make_unique<TRealVariable>(u"a", 3.0));
  vars.Add(std::make_unique<TRealVariable>(u"b", 0.5));
  auto product = std::make_unique<TBinaryOperationsFormula>(
      std::vector<TBinaryOperator*>{Bin(otMultiply)},
      List(Lit(2.0), std::make_unique<TVariableFormula>(vars.Values(u"a"))));
  auto sine = std::make_unique<TFunctionFormula>(
      Fn(u"sin", {}, {Real()}), TFormulaList(),
      List(std::make_unique<TVariableFormula>(vars.Values(u"b"))));
  TBinaryOperationsFormula sum({Bin(otAdd)}, List(std::move(product), std::move(sine)));
  EXPECT_EQ(sum.ResultType(), Real());
  // With a = 3 the product is 2 * 3 = 6, so the sum is 6 + sin(0.5).
  EXPECT_EQ(sum.Calculate().AsFloat(), 6 + std::sin(0.5));
  vars.Values(u"a")->SetValue(TValue::From(1.0));
  // After a is set to 1 the same tree yields 2 * 1 + sin(0.5) without being rebuilt.
  EXPECT_EQ(sum.Calculate().AsFloat(), 2 + std::sin(0.5));
  // ToString reports only the class and the result type, not the expression.
  EXPECT_EQ(sum.ToString(), u"TBinaryOperationsFormula (Result Type = TFloat)");
}

TEST_F(Formulae, ChainsFoldStrictlyFromTheLeft) {
  TBinaryOperationsFormula minus({Bin(otSubtract), Bin(otSubtract)},
                                 List(Lit(8.0), Lit(2.0), Lit(3.0)));
  // Left fold: (8 - 2) - 3 = 3; a right fold would give 8 - (2 - 3) = 9.
  EXPECT_EQ(minus.Calculate().AsFloat(), 3);
  TBinaryOperationsFormula power({Bin(otPower), Bin(otPower)}, List(Lit(2.0), Lit(3.0), Lit(2.0)));
  // (2 ^ 3) ^ 2 = 64, where a right fold would give 2 ^ 9 = 512.
  EXPECT_EQ(power.Calculate().AsFloat(), 64);
  // a comparison followed by a logical operator: the type flows along the chain
  TBinaryOperationsFormula mixed({Bin(otLess), Bin(otAnd, Bool(), Bool())},
                                 List(Lit(1.0), Lit(2.0), Lit(true)));
  // The chain's result type is the return type of its last operator: 1 < 2 is Boolean, and that
  // Boolean is the left operand of And.
  EXPECT_EQ(mixed.ResultType(), Bool());
  EXPECT_TRUE(mixed.Calculate().AsBoolean());
  // With no operators the chain reduces to its single operand and takes that operand's type.
  TBinaryOperationsFormula single({}, List(Lit(true)));
  EXPECT_EQ(single.ResultType(), Bool());
  EXPECT_EQ(single.OperationCount(), 0);
  EXPECT_TRUE(single.Calculate().AsBoolean());
}

// Every operand is evaluated first, then the operators from the left; the first failing
// operator ends the chain.
TEST_F(Formulae, ChainsEvaluateAllOperandsAndStopAtTheFirstFailingOperator) {
  // Local operators override EvaluateValues only, so they keep the real operand types of TRealAdd
  // and pass the chain's type checks.
  struct TFailingAdd : TRealAdd {
    TValue EvaluateValues(const TValue&, const TValue&) const override {
      throw EZovezudi(u"operator failed");
    }
  };
  struct TCountingAdd : TRealAdd {
    TValue EvaluateValues(const TValue& a, const TValue& b) const override {
      ++calls;
      return TRealAdd::EvaluateValues(a, b);
    }
    // Mutable because EvaluateValues is const.
    mutable int calls = 0;
  };
  TFailingAdd failing;
  TCountingAdd counting;
  std::vector<TFloat> log;
  TBinaryOperationsFormula f({&failing, &counting},
                             List(std::make_unique<TRecordingFormula>(Lit(1.0), &log),
                                  std::make_unique<TRecordingFormula>(Lit(2.0), &log),
                                  std::make_unique<TRecordingFormula>(Lit(3.0), &log)));
  EXPECT_THROW(f.Calculate(), EZovezudi);
  // All three operands were recorded before the first operator threw, so operands are calculated
  // before any operator runs.
  EXPECT_EQ(log, (std::vector<TFloat>{1, 2, 3}));
  // The second operator never ran once the first one failed.
  EXPECT_EQ(counting.calls, 0);
  TUnaryOperationFormula fact(Un(otFactorial), Lit(-1.0));
  // Factorial of -1 fails at calculation with ENonnegativeValue; construction only checks types.
  EXPECT_THROW(fact.Calculate(), ENonnegativeValue);
}

// Each failing check raises its exception, and the child formulas stay with the caller.
TEST_F(Formulae, ConstructorChecksTakeNothingOnFailure) {
  auto opnd = Lit(true);
  try {
    TUnaryOperationFormula f(Un(otMinus), std::move(opnd));
    FAIL() << "no exception";
  } catch (const EArgumentType& e) {
    EXPECT_EQ(e.Message(), u"Error of argument type. Expected TFloat got Boolean.");
  }
  // The move only passes a reference; the failed constructor did not take the operand.
  EXPECT_NE(opnd, nullptr);

  TFormulaList chain = List(Lit(1.0), Lit(true));
  // Add needs two reals, and the second operand is Boolean.
  EXPECT_THROW(TBinaryOperationsFormula({Bin(otAdd)}, std::move(chain)), EArgumentType);
  // The list keeps both entries, neither moved out nor nulled.
  EXPECT_EQ(chain.size(), 2u);
  ASSERT_NE(chain[1], nullptr);
  try {
    // One operator needs two operands, so a lone operand is a count error.
    TBinaryOperationsFormula({Bin(otAdd)}, List(Lit(1.0)));
    FAIL() << "no exception";
  } catch (const EOperandCount& e) {
    EXPECT_EQ(e.Message(), u"Error of operand count. Expected 2 got 1.");
  }
  try {
    // An empty operand list is treated as a missing argument, not as a count mismatch.
    TBinaryOperationsFormula({}, TFormulaList());
    FAIL() << "no exception";
  } catch (const ENULLArgument& e) {
    EXPECT_EQ(
        e.Message(),
        u"NULL argument not allowed. Method - Binary Operations Formula, argument - Operands.");
  }

  TFormulaList args = List(Lit(true));
  try {
    TFunctionFormula f(Fn(u"sin", {}, {Real()}), TFormulaList(), std::move(args));
    FAIL() << "no exception";
  } catch (const EArgumentType& e) {
    EXPECT_EQ(e.Message(), u"Error of argument type. Expected TFloat got Boolean.");
  }
  EXPECT_NE(args[0], nullptr);
  // sin takes one argument and none is given.
  EXPECT_THROW(TFunctionFormula(Fn(u"sin", {}, {Real()}), TFormulaList(), TFormulaList()),
               EArgumentCount);
  // sin takes no parameters, so a parameter list of one is refused.
  EXPECT_THROW(TFunctionFormula(Fn(u"sin", {}, {Real()}), List(Lit(1.0)), List(Lit(1.0))),
               EParameterCount);
  try {
    // root's single parameter must be real.
    TFunctionFormula(Fn(u"root", {Real()}, {Real()}), List(Lit(true)), List(Lit(1.0)));
    FAIL() << "no exception";
  } catch (const EParameterType& e) {
    EXPECT_EQ(e.Message(), u"Error of parameter type. Expected TFloat got Boolean.");
  }
  // Each formula kind refuses a null operation, function or variable with ENULLArgument.
  EXPECT_THROW(TFunctionFormula(nullptr, TFormulaList(), TFormulaList()), ENULLArgument);
  EXPECT_THROW(TVariableFormula(nullptr), ENULLArgument);
  EXPECT_THROW(TUnaryOperationFormula(nullptr, Lit(1.0)), ENULLArgument);
  EXPECT_THROW(TImplicitOperatorFormula(nullptr), ENULLArgument);
}

TEST_F(Formulae, IfEvaluatesBothArgumentsBeforeChoosing) {
  std::vector<TFloat> log;
  auto divide = std::make_unique<TBinaryOperationsFormula>(
      std::vector<TBinaryOperator*>{Bin(otDivide)}, List(Lit(1.0), Lit(0.0)));
  TFunctionFormula f(Fn(u"if", {Bool()}, {Real(), Real()}), List(Lit(true)),
                     List(std::make_unique<TRecordingFormula>(Lit(7.0), &log),
                          std::make_unique<TRecordingFormula>(std::move(divide), &log)));
  // The true parameter selects the first argument, 7.
  EXPECT_EQ(f.Calculate().AsFloat(), 7);
  ASSERT_EQ(log.size(), 2u);
  // The unselected argument 1 / 0 was still calculated and yielded infinity rather than raising.
  EXPECT_TRUE(std::isinf(log[1]));
}

TEST_F(Formulae, ArraysArePlacedRowByRow) {
  TFormulaList items;
  for (int i = 0; i < 6; ++i) items.push_back(Lit(TFloat(i)));
  // Six items with sizes 2 and 3 fill rows first: item k lands at [k / 3][k % 3].
  TMatrixFormula m(TypeInfoOf<TArray<TArray<TFloat>>>(), std::move(items), 2, 3);
  const auto value = m.Calculate().AsType<TArray<TArray<TFloat>>>();
  EXPECT_EQ(value, (TArray<TArray<TFloat>>{{0, 1, 2}, {3, 4, 5}}));
  // Item 3 opens the second row.
  EXPECT_EQ(value[1][0], 3);

  TFormulaList blockItems;
  for (int i = 0; i < 8; ++i) blockItems.push_back(Lit(TFloat(i)));
  TBlockFormula b(TypeInfoOf<TArray<TArray<TArray<TFloat>>>>(), std::move(blockItems), 2, 2, 2);
  // In a 2 x 2 x 2 block, index [i][j][k] holds item 4i + 2j + k, so [1][0][1] is item 5.
  EXPECT_EQ(b.Calculate().AsType<TArray<TArray<TArray<TFloat>>>>()[1][0][1], 5);

  TVectorFormula v(TypeInfoOf<TArray<bool>>(), List(Lit(true), Lit(false)));
  EXPECT_EQ(v.Calculate().AsType<TArray<bool>>(), (TArray<bool>{true, false}));
  EXPECT_EQ(v.ResultType(), TypeInfoOf<TArray<bool>>());
}

TEST_F(Formulae, ArrayConstructorChecks) {
  try {
    // A 2 x 2 matrix needs four items and three are given.
    TMatrixFormula(TypeInfoOf<TArray<TArray<TFloat>>>(), List(Lit(1.0), Lit(2.0), Lit(3.0)), 2, 2);
    FAIL() << "no exception";
  } catch (const EWrongArgument& e) {
    EXPECT_EQ(e.Message(), u"Array Formula items count Expected 4 got 3.");
  }
  EXPECT_THROW(TVectorFormula(TypeInfoOf<TArray<TFloat>>(), List(Lit(1.0), Lit(true))),
               EArgumentType);
  EXPECT_THROW(TVectorFormula(nullptr, List(Lit(1.0))), ENULLArgument);
  // An empty item list counts as a null argument.
  EXPECT_THROW(TVectorFormula(TypeInfoOf<TArray<TFloat>>(), TFormulaList()), ENULLArgument);
  // sizes whose product overflows never match the item count
  EXPECT_THROW(TBlockFormula(TypeInfoOf<TArray<TArray<TArray<TFloat>>>>(), List(Lit(1.0)), 65536,
                             65536, 65536),
               EWrongArgument);
}

TEST_F(Formulae, IndexingReadsElementsAndSlices) {
  TRealMatrixVariable m(u"m", TArray<TArray<TFloat>>{{1, 2}, {3, 4}});
  // An index this close to a whole number is accepted: 0.000000001 reads as 0, giving m[1][0] = 3.
  TIndexingFormula element(&m, List(Lit(1.0), Lit(0.000000001)));
  EXPECT_EQ(element.ResultType(), Real());
  EXPECT_EQ(element.Calculate().AsFloat(), 3);
  // A null index formula leaves that dimension open, so this reads column 1 across all rows.
  TFormulaList open = List(std::unique_ptr<TFormula>(), Lit(1.0));
  TIndexingFormula column(&m, std::move(open));
  // One open dimension turns the real element type into an array of reals.
  EXPECT_EQ(column.ResultType(), TypeInfoOf<TArray<TFloat>>());
  EXPECT_EQ(column.Calculate().AsType<TArray<TFloat>>(), (TArray<TFloat>{2, 4}));

  TIndexingFormula fractional(&m, List(Lit(1.5), Lit(0.0)));
  // 1.5 is too far from a whole number to serve as an index.
  EXPECT_THROW(fractional.Calculate(), EIndexValue);
  // a computed negative index is no slice
  TIndexingFormula negative(&m, List(Lit(-1.0), Lit(0.0)));
  EXPECT_THROW(negative.Calculate(), EWrongArgument);
}

TEST_F(Formulae, IndexingConstructorChecks) {
  TRealMatrixVariable m(u"m", TArray<TArray<TFloat>>{{1, 2}, {3, 4}});
  TRealArrayVariable v(u"v", TArray<TFloat>{1, 2});
  // A matrix needs two indices and gets one.
  EXPECT_THROW(TIndexingFormula(&m, List(Lit(1.0))), EIndexCount);
  try {
    TIndexingFormula(&m, List(Lit(1.0), Lit(true)));
    FAIL() << "no exception";
  } catch (const EIndexType& e) {
    EXPECT_EQ(e.Message(), u"Error of index type. Expected TFloat got Boolean.");
  }
  try {
    // A null index asks for a slice, which an array variable does not support; the message names
    // the variable.
    TIndexingFormula(&v, List(std::unique_ptr<TFormula>()));
    FAIL() << "no exception";
  } catch (const ESlicingNotImplemented& e) {
    EXPECT_EQ(e.Message(), u"Slicing not implemented for v.");
  }
  EXPECT_THROW(TIndexingFormula(nullptr, TFormulaList()), ENULLArgument);
}

TEST_F(Formulae, SequencesFoldFromTheLeftAndRestoreTheirVariable) {
  TRealVariable i(u"i", 42.0);
  std::vector<TFloat> log;
  TSequenceFormula sum(
      std::make_unique<TRecordingFormula>(std::make_unique<TVariableFormula>(&i), &log), &i,
      Lit(1.0), Lit(4.0), Bin(otAdd));
  // i runs over 1..4 and the operand reads i each step, so 1 + 2 + 3 + 4 = 10.
  EXPECT_EQ(sum.Calculate().AsFloat(), 10);
  EXPECT_EQ(log, (std::vector<TFloat>{1, 2, 3, 4}));
  // The variable keeps its value from before the calculation, 42, although it held 1..4 during the
  // fold.
  EXPECT_EQ(i.Value().AsFloat(), 42);

  TSequenceFormula single(std::make_unique<TVariableFormula>(&i), &i, Lit(3.0), Lit(3.0),
                          Bin(otMultiply));
  // With equal limits there is only one term, 3, and the multiply operator is never applied.
  EXPECT_EQ(single.Calculate().AsFloat(), 3);
  // ((1 - 2) - 3)
  TSequenceFormula difference(std::make_unique<TVariableFormula>(&i), &i, Lit(1.0), Lit(3.0),
                              Bin(otSubtract));
  // Left fold over 1..3: (1 - 2) - 3 = -4.
  EXPECT_EQ(difference.Calculate().AsFloat(), -4);
}

TEST_F(Formulae, SequenceFailures) {
  TRealVariable i(u"i", 7.0);
  TSequenceFormula reversed(std::make_unique<TVariableFormula>(&i), &i, Lit(1.0), Lit(0.0),
                            Bin(otAdd));
  try {
    reversed.Calculate();
    FAIL() << "no exception";
  } catch (const EWrongArgument& e) {
    // The lower limit 1 exceeds the upper limit 0; the message reports them in this order.
    EXPECT_EQ(e.Message(), u"Implicit sequence Limit1 > Limit2 Expected 0 got 1.");
  }
  TSequenceFormula fractional(std::make_unique<TVariableFormula>(&i), &i, Lit(1.5), Lit(3.0),
                              Bin(otAdd));
  // A fractional limit is an index error, as in indexing.
  EXPECT_THROW(fractional.Calculate(), EIndexValue);
  TSequenceFormula failing(std::make_unique<TFailingFormula>(), &i, Lit(1.0), Lit(3.0), Bin(otAdd));
  EXPECT_THROW(failing.Calculate(), EZovezudi);
  // The variable is restored even when its operand throws mid-sequence.
  EXPECT_EQ(i.Value().AsFloat(), 7);

  TBooleanVariable b(u"b", false);
  auto operand = Lit(1.0);
  // The running variable must be real, and a Boolean one is refused at construction.
  EXPECT_THROW(TSequenceFormula(std::move(operand), &b, Lit(1.0), Lit(2.0), Bin(otAdd)),
               EIndexType);
  // The refused operand stays with the caller.
  EXPECT_NE(operand, nullptr);
  // Limits must be real.
  EXPECT_THROW(TSequenceFormula(Lit(1.0), &i, Lit(true), Lit(2.0), Bin(otAdd)), EIndexType);
  try {
    TSequenceFormula(Lit(1.0), nullptr, Lit(1.0), Lit(2.0), nullptr);
    FAIL() << "no exception";
  } catch (const ENULLArgument& e) {
    // the operator is tested before the variable
    EXPECT_EQ(
        e.Message(),
        u"NULL argument not allowed. Method - Implicit Sequence Formula, argument - Operator.");
  }
}

TEST_F(Formulae, ResultTypesOfAList) {
  // An empty list yields an empty type list.
  EXPECT_TRUE(TFormula::GetResultTypes(TFormulaList()).empty());
  const auto types =
      TFormula::GetResultTypes(List(Lit(1.0), std::unique_ptr<TFormula>(), Lit(true)));
  // A null formula keeps its place as a null type, so positions stay aligned with the list.
  EXPECT_EQ(types, (std::vector<PTypeInfo>{Real(), nullptr, Bool()}));
  // The implicit operator formula passes its operand's type and value through unchanged.
  TImplicitOperatorFormula implicit(Lit(2.0));
  EXPECT_EQ(implicit.ResultType(), Real());
  EXPECT_EQ(implicit.Calculate().AsFloat(), 2);
}
