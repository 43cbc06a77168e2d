// The order in which a translator's registries receive the engine's operators, functions and
// variable creators. Order decides which overload wins, so the engine's own classes are pinned
// by name and position: they are the last operators and the last functions of discovery, and
// the only variable creators.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/expressions/translator.h"
#include "engine/foundation/class_finder.h"
#include "engine/foundation/functions.h"
#include "engine/foundation/operation_registries.h"
#include "engine/foundation/operators.h"
#include "engine/foundation/utilities.h"
#include "engine/foundation/variable_set.h"
#include "engine/foundation/variables.h"

namespace engine {
namespace {

// The classes under `root` a registry takes, in discovery order: realized and not generic.
std::vector<UString> Registrable(TClass root) {
  // Keeps the descendants of root, in the order FindAllDescendants returns them, that have an
  // IsRealized operation, are not generic, and whose IsRealized call returns true. A class lacking
  // IsRealized is skipped.
  TClassArray classes;
  TClassFinder::FindAllDescendants(root, classes);
  std::vector<UString> names;
  for (TClass c : classes) {
    const TClassOperation* realized = c->FindOperation(u"IsRealized");
    if (realized && !TClassFinder::IsClassGeneric(c) && realized->Call()) names.push_back(c->Name);
  }
  return names;
}

std::vector<UString> LastOf(const std::vector<UString>& names, std::size_t n) {
  // A list shorter than n is returned whole, so the comparison fails on its length instead of
  // reading before the start.
  if (names.size() < n) return names;
  return std::vector<UString>(names.end() - static_cast<std::ptrdiff_t>(n), names.end());
}

// The engine's operators, in the order they must close the discovered operator list.
// EngineOperatorsAreTheLastDiscovered compares the tail exactly, so any reordering or insertion
// among them fails the test.
const std::vector<UString> kRealOperators = {u"TRealAdd",
                                             u"TRealSubtract",
                                             u"TRealMultiply",
                                             u"TRealDivide",
                                             u"TRealPower",
                                             u"TRealMinus",
                                             u"TRealFactorial",
                                             u"TRealSquareRoot",
                                             u"TRealAbsolute",
                                             u"TRealIdentically",
                                             u"TRealApproximately",
                                             u"TRealNotequal",
                                             u"TRealGreater",
                                             u"TRealLess",
                                             u"TRealGreaterorequal",
                                             u"TRealLessorequal",
                                             u"TBooleanNotOperator",
                                             u"TBooleanAndOperator",
                                             u"TBooleanOrOperator",
                                             u"TRealQuestionOperator",
                                             u"TBooleanNumberOperator"};

// The engine's functions, in the order they must close the discovered function list. As with the
// operators, the whole tail must match position by position.
const std::vector<UString> kRealFunctions = {u"TAbsolute",
                                             u"TSignum",
                                             u"TDelta",
                                             u"THeaviside",
                                             u"TCeiling",
                                             u"TFloor",
                                             u"TFraction",
                                             u"TRealIf",
                                             u"TSine",
                                             u"TCosine",
                                             u"TTangent",
                                             u"TCotangent",
                                             u"TSecant",
                                             u"TCosecant",
                                             u"TArcsine",
                                             u"TArccosine",
                                             u"TArctangent",
                                             u"TArccotangent",
                                             u"TArcsecant",
                                             u"TArccosecant",
                                             u"THyperbolicSine",
                                             u"THyperbolicCosine",
                                             u"THyperbolicTangent",
                                             u"THyperbolicCotangent",
                                             u"THyperbolicSecant",
                                             u"THyperbolicCosecant",
                                             u"THyperbolicArcsine",
                                             u"THyperbolicArccosine",
                                             u"THyperbolicArctangent",
                                             u"THyperbolicArccotangent",
                                             u"THyperbolicArcsecant",
                                             u"THyperbolicArcosecant",
                                             u"TLogarithm",
                                             u"TNaturalLogarithm",
                                             u"TDecimalLogarithm",
                                             u"TBinaryLogarithm",
                                             u"TExponent",
                                             u"TSquareRoot",
                                             u"TNthRoot",
                                             u"TPower"};

// The complete list of variable creators a translator holds, in order: real, boolean and complex,
// each as scalar, array, matrix and block.
const std::vector<UString> kCreators = {
    u"TRealVariableCreator",          u"TRealArrayVariableCreator",
    u"TRealMatrixVariableCreator",    u"TRealBlockVariableCreator",
    u"TBooleanVariableCreator",       u"TBooleanArrayVariableCreator",
    u"TBooleanMatrixVariableCreator", u"TBooleanBlockVariableCreator",
    u"TComplexVariableCreator",       u"TComplexArrayVariableCreator",
    u"TComplexMatrixVariableCreator", u"TComplexBlockVariableCreator"};

TEST(RegistrationOrder, EngineOperatorsAreTheLastDiscovered) {
  const std::vector<UString> all = Registrable(TOperator::StaticClass());
  // Taking the last kRealOperators.size() names means any other class discovered after the
  // engine's operators shifts this tail and fails the test.
  EXPECT_EQ(LastOf(all, kRealOperators.size()), kRealOperators);
}

TEST(RegistrationOrder, EngineFunctionsAreTheLastDiscovered) {
  const std::vector<UString> all = Registrable(TFunction::StaticClass());
  EXPECT_EQ(LastOf(all, kRealFunctions.size()), kRealFunctions);
}

TEST(RegistrationOrder, TranslatorHoldsOneInstanceOfEveryRegistrableClass) {
  TTranslator t;
  // The registries must hold exactly one instance per registrable class, so the counts equal the
  // filtered discovery lists.
  EXPECT_EQ(t.Operations()->Operators()->Count(),
            static_cast<int>(Registrable(TOperator::StaticClass()).size()));
  EXPECT_EQ(t.Operations()->Functions()->Count(),
            static_cast<int>(Registrable(TFunction::StaticClass()).size()));
}

// Registered last, each engine operator closes the list of its kind.
TEST(RegistrationOrder, EachEngineOperatorIsTheLastOfItsKind) {
  TTranslator t;
  std::vector<UString> lastOfKind;
  // Operator kinds are walked from 1 to OperatorCount. A kind may have no list or an empty list,
  // and such kinds contribute nothing.
  for (int k = 1; k <= TUtilities::OperatorCount(); ++k) {
    const auto* list = t.Operations()->Operators()->Operators(static_cast<TOperatorType>(k));
    if (list && !list->empty()) lastOfKind.push_back(list->back()->ClassName());
  }
  // Each engine operator must be the last entry of some kind. The test does not check which kind
  // that is.
  for (const UString& name : kRealOperators) {
    EXPECT_NE(std::find(lastOfKind.begin(), lastOfKind.end(), name), lastOfKind.end())
        << ToUtf8(name);
  }
}

// Registered last, each engine function is the last overload of its name.
TEST(RegistrationOrder, EachEngineFunctionIsTheLastOverloadOfItsName) {
  TTranslator t;
  const std::vector<TFunction*> all = t.Operations()->Functions()->GetAll();
  std::vector<UString> lastOverloads;
  // An entry is the last overload of its name when the next entry has a different name or there is
  // no next entry. This reading relies on GetAll placing overloads of one name next to each other.
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (i + 1 == all.size() || all[i + 1]->Name() != all[i]->Name())
      lastOverloads.push_back(all[i]->ClassName());
  }
  for (const UString& name : kRealFunctions) {
    EXPECT_NE(std::find(lastOverloads.begin(), lastOverloads.end(), name), lastOverloads.end())
        << ToUtf8(name);
  }
}

TEST(RegistrationOrder, VariableCreatorsInTheirOrder) {
  TClassArray descendants;
  // FindAllDescendants returns the number of classes it found; 36 counts the generic bases along
  // with the creators.
  EXPECT_EQ(TClassFinder::FindAllDescendants(TVariableCreator::StaticClass(), descendants), 36)
      << "the twelve creators and their 24 generic bases";
  TTranslator t;
  std::vector<UString> names;
  // The translator's creators must equal kCreators exactly, in content and order, so no other
  // creator class is registered.
  for (TVariableCreatorClass c : t.Variables()->Creators()) names.push_back(c->ClassName());
  EXPECT_EQ(names, kCreators);
}

}  // namespace
}  // namespace engine
