#include "engine/foundation/operation_registries.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/foundation/class_finder.h"
#include "engine/foundation/complex.h"
#include "engine/foundation/real_functions.h"
#include "engine/foundation/real_operators.h"
#include "engine/foundation/utilities.h"
#include "engine/foundation/variables.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/class_list.h"
#include "support/type_handles.h"

using namespace engine;
using namespace engine::test_kit;

namespace {

// A record type declaring two operators, as an extension package's value type would.
PTypeInfo TestRecord() {
  static PTypeInfo handle = [] {
    TypeInfo* t = MakeRecordType(u"TTestRecord");
    t->Operators.push_back({u"&op_UnaryNegation", {t}, t, [](const TValueArray&) {
                              return TValue::From<TFloat>(-1.0);
                            }});
    // declared with the real first, so a look-up finds it in the second operand's type
    t->Operators.push_back(
        {u"&op_Addition",
         {TypeInfoOf<TFloat>(), t},
         TypeInfoOf<TFloat>(),
         [](const TValueArray& a) { return TValue::From(a.at(0).AsFloat() + 100); }});
    return t;
  }();
  return handle;
}

// A unary operator on any class type, for the compatible step of the look-up.
class TClassTildeOperator : public TUnaryOperator {
  ZV_CLASS_DECL(TClassTildeOperator)
 public:
  explicit TClassTildeOperator(TClass operand = nullptr) : FClass(operand) {}
  TOperatorType GetAType() const override { return otTilde; }
  PTypeInfo DefineOperandType() const override { return FClass->Type; }
  PTypeInfo DefineReturnType() const override { return FClass->Type; }
  TValue EvaluateValue(const TValue& v) const override { return v; }
  TClass FClass;
};
ZV_CLASS_DEF(TClassTildeOperator, TUnaryOperator)

class TUnknownKindOperator : public TClassTildeOperator {
 public:
  TOperatorType GetAType() const override { return otUnknown; }
};

// Classes discovery must leave out: one whose constructor raises, one whose IsRealized raises.
class TFailingConstructorOperator : public TRealAdd {
  ZV_CLASS_DECL(TFailingConstructorOperator)
 public:
  TFailingConstructorOperator() { throw EZovezudi(u"cannot be made"); }
};
class TFailingTestOperator : public TRealAdd {
  ZV_CLASS_DECL(TFailingTestOperator)
 public:
  static bool IsRealized() { throw EZovezudi(u"cannot answer"); }
};
ZV_CLASS_DEF(TFailingConstructorOperator, TRealAdd)
ZV_CLASS_DEF(TFailingTestOperator, TRealAdd)

template <class T>
std::unique_ptr<T> Make() {
  return std::make_unique<T>();
}
}  // namespace

TEST(OperationRegistries, DiscoveryRegistersTheEngineOperatorsAndFunctions) {
  TAutoOperations ops;
  EXPECT_EQ(ops.Operators()->Count(), 21);
  struct Unary {
    TOperatorType t;
    PTypeInfo operand;
    const char16_t* cls;
  };
  for (const Unary& u :
       {Unary{otMinus, Real(), u"TRealMinus"}, Unary{otFactorial, Real(), u"TRealFactorial"},
        Unary{otSquareRoot, Real(), u"TRealSquareRoot"},
        Unary{otAbsolute, Real(), u"TRealAbsolute"}, Unary{otNot, Bool(), u"TBooleanNotOperator"},
        Unary{otQuestion, Real(), u"TRealQuestionOperator"},
        Unary{otNumber, Bool(), u"TBooleanNumberOperator"}}) {
    TUnaryOperator* op = ops.Operators()->FindUnary(u.t, u.operand);
    ASSERT_NE(op, nullptr) << UString(u.cls);
    EXPECT_EQ(op->ClassName(), u.cls);
  }
  EXPECT_EQ(ops.Operators()->FindBinary(otAdd, Real(), Real())->ClassName(), u"TRealAdd");
  EXPECT_EQ(ops.Operators()->FindBinary(otOr, Bool(), Bool())->ClassName(), u"TBooleanOrOperator");

  TFunctionSet& f = *ops.Functions();
  EXPECT_GE(f.Count(), 40);
  EXPECT_EQ(f.FindFunction(u"sin", {}, {Real()})->ClassName(), u"TSine");
  EXPECT_EQ(f.FindFunction(u"root", {Real()}, {Real()})->ClassName(), u"TNthRoot");
  EXPECT_EQ(f.FindFunction(u"if", {Bool()}, {Real(), Real()})->ClassName(), u"TRealIf");
  EXPECT_EQ(f.FindFunction(u"frac", {}, {Real()})->ClassName(), u"TFraction");
  EXPECT_EQ(f.FindFunction(u"H", {}, {Real()})->ClassName(), u"THeaviside");
}

TEST(OperationRegistries, DiscoveryLeavesOutClassesThatRaise) {
  RegisterProgramClass(TFailingConstructorOperator::StaticClass());
  RegisterProgramClass(TFailingTestOperator::StaticClass());
  TAutoOperations ops;
  EXPECT_EQ(ops.Operators()->Count(), 21);
  EXPECT_EQ(ops.Operators()->Operators(otAdd)->size(), 1u);
}

TEST(OperationRegistries, MissesAnswerNothing) {
  TAutoOperations ops;
  TOperatorSet& s = *ops.Operators();
  EXPECT_EQ(s.FindBinary(otAdd, Real(), Bool()), nullptr);
  EXPECT_EQ(s.FindUnary(otMinus, Bool()), nullptr);
  EXPECT_EQ(s.FindUnary(otUnknown, Real()), nullptr);
  EXPECT_EQ(s.FindUnary(otMinus, nullptr), nullptr);
  EXPECT_EQ(s.Count(), 21);
  TFunctionSet& f = *ops.Functions();
  EXPECT_EQ(f.FindFunction(u"", {}, {Real()}), nullptr);
  EXPECT_EQ(f.FindFunction(u"nosuch", {}, {Real()}), nullptr);
  EXPECT_EQ(f.FindFunction(u"Sin", {}, {Real()}), nullptr);
  EXPECT_EQ(f.FindFunction(u"sin", {}, {Bool()}), nullptr);
  EXPECT_EQ(f.FindFunction(u"sin", {Real()}, {Real()}), nullptr);
  EXPECT_EQ(f.FindFunction(u"sin", {}, {Real(), Real()}), nullptr);
}

// Exact matches are sought first, so an earlier overload of the same kind never hides the
// real one; among compatible matches the first registered wins.
TEST(OperationRegistries, ExactBeforeCompatibleAndFirstCompatibleWins) {
  TOperatorSet s;
  const TClass base = TVariable::StaticClass(), scalar = TScalarVariable::StaticClass();
  ASSERT_TRUE(s.Add(std::make_unique<TClassTildeOperator>(base)));
  ASSERT_TRUE(s.Add(std::make_unique<TClassTildeOperator>(scalar)));
  auto* first = static_cast<TClassTildeOperator*>(s.Operators(otTilde)->at(0).get());
  auto* second = static_cast<TClassTildeOperator*>(s.Operators(otTilde)->at(1).get());
  EXPECT_EQ(s.FindUnary(otTilde, scalar->Type), second);
  EXPECT_EQ(s.FindUnary(otTilde, TIndexedVariable::StaticClass()->Type), first);
  EXPECT_EQ(s.FindUnary(otTilde, TObject::StaticClass()->Type), nullptr);

  ASSERT_TRUE(s.Add(Make<TRealAdd>()));
  ASSERT_TRUE(s.Add(Make<TRealMinus>()));
  EXPECT_EQ(s.FindUnary(otMinus, Real())->ClassName(), u"TRealMinus");
  EXPECT_EQ(s.FindBinary(otAdd, Real(), Real())->ClassName(), u"TRealAdd");
}

TEST(OperationRegistries, AddRefusesNothingAndTheUnknownKind) {
  TOperatorSet s;
  std::unique_ptr<TOperator> none;
  EXPECT_FALSE(s.Add(std::move(none)));
  std::unique_ptr<TOperator> unknown = std::make_unique<TUnknownKindOperator>();
  EXPECT_FALSE(s.Add(std::move(unknown)));
  EXPECT_NE(unknown, nullptr);  // the caller keeps it
  EXPECT_EQ(s.Count(), 0);
  TFunctionSet f;
  std::unique_ptr<TFunction> nofunction;
  EXPECT_FALSE(f.Add(std::move(nofunction)));
  EXPECT_EQ(f.Count(), 0);
}

// A new set makes its kind lists on the first Add; before and after, every kind answers a list.
TEST(OperationRegistries, ANewSetAnswersAnEmptyListForEveryKindUntilAnAdd) {
  TOperatorSet s;
  EXPECT_EQ(s.Operators(otUnknown), nullptr);
  for (int k = 1; k <= TUtilities::OperatorCount(); ++k) {
    const auto* list = s.Operators(static_cast<TOperatorType>(k));
    ASSERT_NE(list, nullptr) << k;
    EXPECT_TRUE(list->empty()) << k;
  }
  EXPECT_EQ(s.FindBinary(otAdd, Real(), Real()), nullptr);
  ASSERT_TRUE(s.Add(Make<TRealAdd>()));
  EXPECT_EQ(s.Count(), 1);
  EXPECT_EQ(s.Operators(otAdd)->size(), 1u);
  EXPECT_TRUE(s.Operators(otSubtract)->empty());
  EXPECT_NE(s.FindBinary(otAdd, Real(), Real()), nullptr);
}

TEST(OperationRegistries, RuntimeOperatorsComeFromTheRecordTypeAndAreKept) {
  TAutoOperations ops;
  TOperatorSet& s = *ops.Operators();
  const PTypeInfo rec = TestRecord();

  TUnaryOperator* minus = s.FindUnary(otMinus, rec);
  ASSERT_NE(minus, nullptr);
  EXPECT_EQ(minus->ClassName(), u"TRuntimeUnaryOperator");
  EXPECT_EQ(minus->ReturnType(), rec);
  EXPECT_EQ(minus->Calculate({TValue()}).AsFloat(), -1);
  EXPECT_EQ(s.FindUnary(otMinus, rec), minus);

  // found in the second operand's type
  TBinaryOperator* add = s.FindBinary(otAdd, Real(), rec);
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add->ReturnType(), Real());
  EXPECT_EQ(add->Calculate({TValue::From(1.0), TValue()}).AsFloat(), 101);
  EXPECT_EQ(s.FindBinary(otAdd, Real(), rec), add);
  EXPECT_EQ(s.Count(), 23);

  // a kind without a run-time name, and operand types the record does not declare
  EXPECT_EQ(s.FindBinary(otPower, Real(), rec), nullptr);
  EXPECT_EQ(s.FindBinary(otAdd, rec, Real()), nullptr);
  EXPECT_EQ(s.Count(), 23);
}

TEST(OperationRegistries, RuntimeOperatorOfAMissingMethodRaises) {
  try {
    TRuntimeUnaryOperator op(otMinus, TestRecord(), u"&op_Nothing");
    FAIL() << "no exception";
  } catch (const EZovezudi& e) {
    EXPECT_EQ(e.Message(), u"Method is not an overloaded operator &op_Nothing.");
  }
  EXPECT_FALSE(TRuntimeUnaryOperator::IsRealized());
  EXPECT_FALSE(TRuntimeBinaryOperator::IsRealized());
}

TEST(OperationRegistries, ComplexArithmeticThroughItsDeclaredOperators) {
  TAutoOperations ops;
  const PTypeInfo c = TypeInfoOf<TComplex>();
  TBinaryOperator* mul = ops.Operators()->FindBinary(otMultiply, c, c);
  ASSERT_NE(mul, nullptr);
  const TComplex r = mul->Calculate({TValue::From(TComplex{0, 1}), TValue::From(TComplex{0, 1})})
                         .AsType<TComplex>();
  EXPECT_EQ(r.Re, -1);
  EXPECT_EQ(r.Im, 0);
}

TEST(OperationRegistries, ClearKeepsTheSetsUsable) {
  TAutoOperations ops;
  ops.Operators()->Clear();
  ops.Functions()->Clear();
  EXPECT_EQ(ops.Operators()->Count(), 0);
  EXPECT_EQ(ops.Functions()->Count(), 0);
  EXPECT_TRUE(ops.Operators()->Add(Make<TRealAdd>()));
  EXPECT_TRUE(ops.Functions()->Add(TFunction::Make<TSine>()));
  EXPECT_NE(ops.Functions()->FindFunction(u"sin", {}, {Real()}), nullptr);
  EXPECT_EQ(ops.GetAllFunctions().size(), 1u);
}

TEST(OperationRegistries, EmptySetsPrintTheirHeadersOnly) {
  TOperationSet ops;
  EXPECT_EQ(ops.PrintOperators(), u"  |  Operator  |  Operand 1  |  Operand 2  |  Result");
  EXPECT_EQ(ops.PrintFunctions(), u"  |  Function  |  Parameters  |  Arguments  |  Returns");
  EXPECT_EQ(ops.Print(),
            u"\rOperators: \r  |  Operator  |  Operand 1  |  Operand 2  |  Result"
            u"\rFunctions: \r  |  Function  |  Parameters  |  Arguments  |  Returns");
}

TEST(OperationRegistries, PrintTablesPadEveryColumnToItsWidestText) {
  TOperatorSet s;
  s.Add(Make<TRealAdd>());
  s.Add(Make<TRealMinus>());
  s.Add(Make<TRealLess>());
  // kinds in catalogue order: < (7), + (10), - (26)
  EXPECT_EQ(s.Print(),
            u"  |  Operator  |  Operand 1  |  Operand 2  |  Result "
            u"\r  |  <         |  Float      |  Float      |  Boolean"
            u"\r  |  +         |  Float      |  Float      |  Float  "
            u"\r  |  -         |  Float      |             |  Float  ");

  TFunctionSet f;
  f.Add(TFunction::Make<TSine>());
  f.Add(TFunction::Make<TNthRoot>());
  f.Add(TFunction::Make<functions_special::THeaviside>());
  f.Add(TFunction::Make<functions_special::TRealIf>());
  // names in code-unit order: "H" before the small letters
  EXPECT_EQ(f.Print(),
            u"  |  Function  |  Parameters  |  Arguments    |  Returns"
            u"\r  |  H         |              |  Float        |  Float  "
            u"\r  |  if        |  Boolean     |  Float Float  |  Float  "
            u"\r  |  root      |  Float       |  Float        |  Float  "
            u"\r  |  sin       |              |  Float        |  Float  ");
}

TEST(OperationRegistries, TypeDisplayNamesDropTypePrefixes) {
  EXPECT_EQ(TypeDisplayName(Real()), u"Float");
  EXPECT_EQ(TypeDisplayName(TypeInfoOf<TArray<TArray<TFloat>>>()), u"Array<Array<Float>>");
  EXPECT_EQ(TypeDisplayName(Bool()), u"Boolean");
}

namespace {

// The look-ups tell unary from binary overloads by their class references; over every kind and
// every pair of operand types the registry knows, they must find what a search that casts each
// overload finds.
TBinaryOperator* CastSearch(const TOperatorSet& set, TOperatorType kind, PTypeInfo t1,
                            PTypeInfo t2) {
  const TOperatorSet::TOperatorList* list = set.Operators(kind);
  if (!list) return nullptr;
  for (const auto& op : *list)
    if (auto* b = dynamic_cast<TBinaryOperator*>(op.get());
        b && b->Operand1Type() == t1 && b->Operand2Type() == t2)
      return b;
  for (const auto& op : *list)
    if (auto* b = dynamic_cast<TBinaryOperator*>(op.get());
        b && TUtilities::TypeCompatible(b->Operand1Type(), t1) &&
        TUtilities::TypeCompatible(b->Operand2Type(), t2))
      return b;
  return nullptr;
}

TUnaryOperator* CastSearch(const TOperatorSet& set, TOperatorType kind, PTypeInfo t) {
  const TOperatorSet::TOperatorList* list = set.Operators(kind);
  if (!list) return nullptr;
  for (const auto& op : *list)
    if (auto* u = dynamic_cast<TUnaryOperator*>(op.get()); u && u->OperandType() == t) return u;
  for (const auto& op : *list)
    if (auto* u = dynamic_cast<TUnaryOperator*>(op.get());
        u && TUtilities::TypeCompatible(u->OperandType(), t))
      return u;
  return nullptr;
}

TEST(OperationRegistries, LookUpsFindWhatACastingSearchFinds) {
  TAutoOperations operations;
  TOperatorSet& set = *operations.Operators();
  std::vector<PTypeInfo> types;
  auto note = [&](PTypeInfo t) {
    if (std::find(types.begin(), types.end(), t) == types.end()) types.push_back(t);
  };
  int binaries = 0, unaries = 0;
  for (int k = 1; k <= TUtilities::OperatorCount(); ++k) {
    for (const auto& op : *set.Operators(static_cast<TOperatorType>(k))) {
      if (auto* b = dynamic_cast<TBinaryOperator*>(op.get())) {
        note(b->Operand1Type());
        note(b->Operand2Type());
      } else if (auto* u = dynamic_cast<TUnaryOperator*>(op.get())) {
        note(u->OperandType());
      }
    }
  }
  for (int k = 1; k <= TUtilities::OperatorCount(); ++k) {
    const auto kind = static_cast<TOperatorType>(k);
    for (PTypeInfo t1 : types) {
      // a miss may append a run-time operator: only the found ones are compared
      if (TUnaryOperator* expected = CastSearch(set, kind, t1)) {
        EXPECT_EQ(set.FindUnary(kind, t1), expected) << k << ' ' << ToUtf8(t1->Name);
        ++unaries;
      }
      for (PTypeInfo t2 : types) {
        if (TBinaryOperator* expected = CastSearch(set, kind, t1, t2)) {
          EXPECT_EQ(set.FindBinary(kind, t1, t2), expected)
              << k << ' ' << ToUtf8(t1->Name) << ' ' << ToUtf8(t2->Name);
          ++binaries;
        }
      }
    }
  }
  // the search met both kinds of overload
  EXPECT_GT(unaries, 0);
  EXPECT_GT(binaries, 0);
}

}  // namespace
