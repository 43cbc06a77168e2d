/*
 * Tests operators and functions through their shared machinery: operand and return types defined
 * once and then cached, catalogue properties, operand-count checks in Calculate, class metadata
 * for generic bases, creation of functions from class references, and the order in which
 * parameters and arguments reach a function's Evaluate. Helper classes count type definitions or
 * encode value order into their result.
 */
#include <gtest/gtest.h>

#include "engine/foundation/class_finder.h"
#include "engine/foundation/functions.h"
#include "engine/foundation/operators.h"
#include "engine/foundation/real_functions.h"
#include "engine/foundation/real_operators.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "support/type_handles.h"

using namespace engine;
using namespace engine::test_kit;

namespace {

// Counts how often its types are defined.
class TCountingMinus : public TMinusOperator {
 public:
  // Each override bumps the counter, so the test can see how often the base class asks for the
  // types.
  PTypeInfo DefineOperandType() const override {
    ++definitions;
    return Real();
  }
  PTypeInfo DefineReturnType() const override {
    ++definitions;
    return Real();
  }
  TValue EvaluateValue(const TValue& v) const override { return v; }
  mutable int definitions = 0;
};

// f{p1 p2}(x) = p1 * 100 + p2 * 10 + x shows the order in which values reach Evaluate.
class TDigits : public TGenericBiparametricFunction<TFloat, TFloat, TFloat, TFloat> {
 public:
  UString GetName() const override { return u"digits"; }
  // Each input becomes one decimal digit, so 1, 2 and 3 yield 123 only if they arrive in this
  // order.
  TFloat Evaluate(const TFloat& p1, const TFloat& p2, const TFloat& x) const override {
    return p1 * 100 + p2 * 10 + x;
  }
};

class TPair : public TGenericBinaryFunction<TFloat, bool, TFloat> {
 public:
  UString GetName() const override { return u"pair"; }
  // A false flag negates the value, which makes the Boolean's effect visible.
  TFloat Evaluate(const TFloat& x, const bool& b) const override { return b ? x : -x; }
};
}  // namespace

TEST(Operators, TypesAreDefinedOnceAndCached) {
  TCountingMinus op;
  EXPECT_EQ(op.OperandType(), Real());
  EXPECT_EQ(op.ReturnType(), Real());
  EXPECT_EQ(op.OperandType(), Real());
  EXPECT_EQ(op.ReturnType(), Real());
  // Four reads, but one definition of each type.
  EXPECT_EQ(op.definitions, 2);
}

TEST(Operators, CatalogueProperties) {
  TRealFactorial fact;
  EXPECT_EQ(fact.AType(), otFactorial);
  EXPECT_EQ(fact.Arity(), oaUnary);
  EXPECT_EQ(fact.Position(), opPostfix);
  EXPECT_EQ(fact.Sign(), u"!");
  TBooleanOrOperator orop;
  EXPECT_EQ(orop.Sign(), u"\\");
  EXPECT_EQ(orop.Arity(), oaBinary);
}

TEST(Operators, CalculateReadsOnlyTheOperandsItNeeds) {
  TRealSubtract sub;
  // Subtraction reads the first two operands only; the extra Boolean is ignored.
  EXPECT_EQ(sub.Calculate({TValue::From(5.0), TValue::From(2.0), TValue::From(true)}).AsFloat(), 3);
  // too few operands is an engine error, never a read past the end
  EXPECT_THROW(sub.Calculate({TValue::From(5.0)}), EOperandCount);
  TRealMinus minus;
  // A unary operator with no operand raises instead of reading an empty list.
  EXPECT_THROW(minus.Calculate({}), EOperandCount);
}

TEST(Operators, GenericClassesAreRecognisedByName) {
  // The parent class name carries its template arguments, which IsClassGeneric below relies on.
  EXPECT_EQ(TRealSquareRoot::StaticClass()->Parent->Name,
            u"TGenericSquareRootOperator<TFloat,TFloat>");
  EXPECT_TRUE(TClassFinder::IsClassGeneric(TRealSquareRoot::StaticClass()->Parent));
  EXPECT_FALSE(TClassFinder::IsClassGeneric(TRealSquareRoot::StaticClass()));
  EXPECT_TRUE(TRealIdentically::StaticClass()->InheritsFrom(TBinaryOperator::StaticClass()));
  EXPECT_EQ(TRealIdentically().ClassName(), u"TRealIdentically");
}

TEST(Functions, GenericBasesPassParametersFirst) {
  auto f = TFunction::Make<TDigits>();
  EXPECT_EQ(f->ToString(), u"digits{TFloat TFloat}(TFloat)->(TFloat)");
  EXPECT_EQ(f->ToTemplate(u"x"), u"digits{x x}(x)");
  // Parameters 1 and 2 arrive first, then argument 3.
  EXPECT_EQ(f->Calculate({TValue::From(1.0), TValue::From(2.0)}, {TValue::From(3.0)}).AsFloat(),
            123);
  auto g = TFunction::Make<TPair>();
  EXPECT_EQ(g->ToString(), u"pair(TFloat Boolean)->(TFloat)");
  EXPECT_EQ(g->ToTemplate(u"y"), u"pair(y y)");
  EXPECT_EQ(g->Calculate({}, {TValue::From(2.0), TValue::From(false)}).AsFloat(), -2);
  // the generic bases read their declared types strictly
  EXPECT_THROW(g->Calculate({}, {TValue::From(2.0), TValue::From(1.0)}), EInvalidCast);
}

TEST(Functions, MadeThroughTheirClassReference) {
  std::unique_ptr<TFunction> f = TFunction::CreateFunction(TNthRoot::StaticClass());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->ParameterTypes(), (TTypeArray{Real()}));
  EXPECT_EQ(f->ArgumentTypes(), (TTypeArray{Real()}));
  EXPECT_EQ(f->ResultType(), Real());
  // Neither TRealElementaryFunction nor the operator class TRealAdd yields a function.
  EXPECT_EQ(TFunction::CreateFunction(TRealElementaryFunction::StaticClass()), nullptr);
  EXPECT_EQ(TFunction::CreateFunction(TRealAdd::StaticClass()), nullptr);
  auto iff = TFunction::Make<functions_special::TRealIf>();
  EXPECT_EQ(iff->ArgumentTypes(), (TTypeArray{Real(), Real()}));
  EXPECT_EQ(iff->ParameterTypes(), (TTypeArray{TypeInfoOf<bool>()}));
}

TEST(Functions, RealBasesReadTheirValuesByTheRuntimeConversion) {
  auto sine = TFunction::Make<TSine>();
  // An empty value reads as 0 through the conversion, so sine gives sin(0) = 0.
  EXPECT_EQ(sine->Calculate({}, {TValue()}).AsFloat(), 0);
  // A Boolean does not convert to a real.
  EXPECT_THROW(sine->Calculate({}, {TValue::From(true)}), EInvalidCast);
}
