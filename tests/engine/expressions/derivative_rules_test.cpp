// The derivative rule bases (chain rule per call shape) and the derivative registry.
#include "engine/expressions/derivative_rules.h"

#include <gtest/gtest.h>

#include "engine/expressions/function_expression.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/class_list.h"
#include "engine/runtime/exceptions.h"
#include "support/trees.h"

namespace engine {
namespace {

using namespace test_kit;

// Shared by a test and its probe rules, so the test can count how often an outer derivative was
// made and how many rules were destroyed.
struct Counters {
  int made = 0;   // MakeDerivative calls
  int freed = 0;  // rule destructions
};

// f(u): outer derivative d_f(u)
class TProbeSimpleRule : public TSimpleFunctionalDerivative {
 public:
  // Without counters the probe counts nothing; both counts are touched only when FC is not null.
  TProbeSimpleRule(UString name, Counters* c = nullptr) : FName(std::move(name)), FC(c) {}
  // Counting destructions lets the registry tests check that replaced, removed and cleared rules
  // are freed exactly once.
  ~TProbeSimpleRule() override {
    if (FC) ++FC->freed;
  }
  UString GetFunctionName() const override { return FName; }
  PExpression MakeDerivative(PExpression u) const override {
    if (FC) ++FC->made;
    // The outer derivative is a call named "d_" plus the function name, so a test can read from
    // the text which rule produced it.
    return TFunctionExpression::CreateSimple(u"d_" + FName, std::move(u));
  }

 private:
  UString FName;
  Counters* FC;
};

// f{p}(u): outer derivative d_f{p}(u)
class TProbeParametricRule : public TParametricFunctionalDerivative {
 public:
  explicit TProbeParametricRule(UString name) : FName(std::move(name)) {}
  UString GetFunctionName() const override { return FName; }
  PExpression MakeDerivative(PExpression p, PExpression u) const override {
    // The parameter is passed through, so a test can see it unchanged in d_name{p}(u).
    return TFunctionExpression::CreateParametric(u"d_" + FName, std::move(p), std::move(u));
  }

 private:
  UString FName;
};

// f(u v): partial derivatives f1(u v) and f2(u v)
class TProbeBinaryRule : public TBinaryFunctionalDerivative {
 public:
  UString GetFunctionName() const override { return u"f"; }
  // f1 and f2 stand for the partial derivatives by the first and second argument; the base class
  // applies the chain rule to each.
  PExpression MakeDerivative1(PExpression u, PExpression v) const override {
    return TFunctionExpression::CreateBinary(u"f1", std::move(u), std::move(v));
  }
  PExpression MakeDerivative2(PExpression u, PExpression v) const override {
    return TFunctionExpression::CreateBinary(u"f2", std::move(u), std::move(v));
  }
};

// Gives the probe as the base pointer type that Add and SetDerivative take.
std::unique_ptr<TFunctionalDerivative> Simple(const char16_t* name, Counters* c = nullptr) {
  return std::make_unique<TProbeSimpleRule>(name, c);
}

TEST(DerivativeRuleBases, ChainRuleSkipsTheRuleForAnArgumentFreeOfTheVariable) {
  Counters c;
  TProbeSimpleRule rule(u"sin", &c);
  for (const char16_t* text : {u"sin(3)", u"sin(y)"}) {
    PExpression call = Parse(text);
    // Neither argument contains x, so Derivative answers 0 without calling MakeDerivative, which
    // the zero count below confirms.
    PExpression d = rule.Derivative(Call(call), u"x");
    EXPECT_EQ(d->Reconstruct(), u"0") << ToUtf8(text);
  }
  EXPECT_EQ(c.made, 0);
}

TEST(DerivativeRuleBases, ChainRuleMultipliesTheOuterDerivativeByTheArgumentsDerivative) {
  Counters c;
  TProbeSimpleRule rule(u"sin", &c);
  PExpression call = Parse(u"sin(x)");
  // d_sin(x) * 1 folds to d_sin(x)
  EXPECT_EQ(rule.Derivative(Call(call), u"x")->Reconstruct(), u"d_sin(x)");
  // One argument containing x means exactly one call of MakeDerivative.
  EXPECT_EQ(c.made, 1);
  // the call is left as it was
  EXPECT_EQ(call->Reconstruct(), u"sin(x)");
}

TEST(DerivativeRuleBases, OuterDerivativeSeesASimplifiedCopyOfTheArgument) {
  TProbeSimpleRule rule(u"sin");
  PExpression call = Parse(u"sin(2*3)");
  // OuterDerivative simplifies a copy of the argument before calling MakeDerivative, so 2*3 shows
  // up as 6.
  PExpression outer = rule.OuterDerivative(Call(call));
  EXPECT_EQ(outer->Reconstruct(), u"d_sin(6)");
}

TEST(DerivativeRuleBases, ParametricRuleRefusesAParameterDependingOnTheVariable) {
  TProbeParametricRule rule(u"log");
  PExpression call = Parse(u"log{x}(x)");
  try {
    // The parameter x contains the differentiation variable, so the parametric base raises an
    // error naming the function; FAIL runs only if nothing is raised.
    rule.Derivative(Call(call), u"x");
    FAIL() << "no exception";
  } catch (const EFunctionDerivativeParameter& e) {
    EXPECT_NE(e.Message().find(u"log"), UString::npos);
  }
  PExpression free = Parse(u"log{2}(x)");
  // A constant parameter passes into the outer derivative unchanged, and the inner derivative 1
  // folds away.
  EXPECT_EQ(rule.Derivative(Call(free), u"x")->Reconstruct(), u"d_log{2}(x)");
  // a dependent parameter is not examined when differentiating by another variable
  EXPECT_EQ(rule.Derivative(Call(call), u"y")->Reconstruct(), u"0");
}

TEST(DerivativeRuleBases, BinaryRuleSumsBothChainRules) {
  TProbeBinaryRule rule;
  struct Case {
    const char16_t* call;
    const char16_t* expected;
  };
  // Traced: in f(x y) only the first argument holds x, giving the f1 term alone; in f(y x) only
  // f2; in f(x x) both terms are added; in f(y 2) neither, giving 0.
  for (const Case& c : {Case{u"f(x y)", u"f1(x y)"}, Case{u"f(y x)", u"f2(y x)"},
                        Case{u"f(x x)", u"f1(x x)+f2(x x)"}, Case{u"f(y 2)", u"0"}}) {
    PExpression call = Parse(c.call);
    EXPECT_EQ(rule.Derivative(Call(call), u"x")->Reconstruct(), c.expected) << ToUtf8(c.call);
  }
}

// ---------------------------------------------------------------------------------------------
// registry

TEST(DerivativeRegistry, FreshRegistryIsEmptyWithoutAList) {
  // FunctionCount and GetValues answer without making a list, but FunctionDerivatives creates one,
  // so HasList turns true after it is called.
  TDerivativeContext ctx;
  EXPECT_EQ(ctx.FunctionCount(), 0);
  EXPECT_FALSE(ctx.HasList());
  EXPECT_EQ(ctx.GetValues(u"sin", 0, 1), nullptr);
  EXPECT_TRUE(ctx.FunctionDerivatives().empty());
  EXPECT_TRUE(ctx.HasList());
}

TEST(DerivativeRegistry, AddKeysOnNameAndBothCounts) {
  TDerivativeContext ctx;
  // The key is the name with the parameter and argument counts, so the parametric log (1, 1) and
  // the simple log (0, 1) are different keys and both are accepted.
  std::unique_ptr<TFunctionalDerivative> p1 = std::make_unique<TProbeParametricRule>(u"log");
  std::unique_ptr<TFunctionalDerivative> s = Simple(u"log");
  TFunctionalDerivative* first = p1.get();
  // On success Add takes the rule and empties the caller's pointer.
  EXPECT_TRUE(ctx.Add(p1));
  EXPECT_EQ(p1, nullptr);
  EXPECT_TRUE(ctx.Add(s));
  EXPECT_EQ(ctx.FunctionCount(), 2);

  std::unique_ptr<TFunctionalDerivative> p2 = std::make_unique<TProbeParametricRule>(u"log");
  // Same key as the first rule, so Add refuses it and leaves the pointer with the caller, who
  // frees it at the end of the scope.
  EXPECT_FALSE(ctx.Add(p2));
  ASSERT_NE(p2, nullptr);  // refused: still the caller's
  EXPECT_EQ(ctx.FunctionCount(), 2);
  EXPECT_EQ(ctx.GetValues(u"log", 1, 1), first);
  // IndexOf gives the list position: the simple log was added second, giving 1, and no rule takes
  // two arguments, giving -1.
  EXPECT_EQ(ctx.IndexOf(u"log", 0, 1), 1);
  EXPECT_EQ(ctx.IndexOf(u"log", 0, 2), -1);

  std::unique_ptr<TFunctionalDerivative> none;
  // A null pointer is refused as well.
  EXPECT_FALSE(ctx.Add(none));
}

TEST(DerivativeRegistry, LookUpIsCaseSensitiveAndAnswersTheFirstOfAKey) {
  TDerivativeContext ctx;
  Counters c;
  // Pushing into the list directly bypasses the duplicate check of Add, so two rules of the same
  // key can stand together.
  ctx.FunctionDerivatives().push_back(Simple(u"sin", &c));
  ctx.FunctionDerivatives().push_back(Simple(u"sin", &c));
  // The look-up is case-sensitive, so "Sin" finds nothing; of the two equal keys, the earlier one
  // answers.
  EXPECT_EQ(ctx.GetValues(u"Sin", 0, 1), nullptr);
  EXPECT_EQ(ctx.GetValues(u"sin", 0, 1), ctx.FunctionDerivatives()[0].get());
}

TEST(DerivativeRegistry, SetDerivativeReplacesInPlaceAndFreesTheOldRule) {
  TDerivativeContext ctx;
  Counters oldOne, newOne;
  std::unique_ptr<TFunctionalDerivative> a = Simple(u"cos");
  std::unique_ptr<TFunctionalDerivative> b = Simple(u"sin", &oldOne);
  std::unique_ptr<TFunctionalDerivative> c = Simple(u"tan");
  ctx.Add(a);
  ctx.Add(b);
  ctx.Add(c);
  auto replacement = std::make_unique<TProbeSimpleRule>(u"sin", &newOne);
  TFunctionalDerivative* r = replacement.get();
  // SetDerivative puts the new rule at the position of the rule with the same key, index 1 between
  // cos and tan, and destroys the old one while the new one lives on.
  ctx.SetDerivative(std::move(replacement));
  EXPECT_EQ(ctx.FunctionCount(), 3);
  EXPECT_EQ(ctx.IndexOf(u"sin", 0, 1), 1);
  EXPECT_EQ(ctx.GetValues(u"sin", 0, 1), r);
  EXPECT_EQ(oldOne.freed, 1);
  EXPECT_EQ(newOne.freed, 0);

  // A key not yet present is appended after the three rules, at index 3.
  ctx.SetDerivative(Simple(u"exp"));  // a new key is appended
  EXPECT_EQ(ctx.IndexOf(u"exp", 0, 1), 3);
}

TEST(DerivativeRegistry, RemoveByIndexAndByKey) {
  TDerivativeContext ctx;
  Counters c;
  for (const char16_t* n : {u"sin", u"cos", u"tan"})
    ctx.FunctionDerivatives().push_back(Simple(n, &c));
  // An index outside 0 to count-1 and a key with the wrong parameter count are both refused, and
  // nothing is freed.
  EXPECT_FALSE(ctx.Remove(-1));
  EXPECT_FALSE(ctx.Remove(ctx.FunctionCount()));
  EXPECT_FALSE(ctx.Remove(u"cos", 1, 1));
  EXPECT_EQ(c.freed, 0);

  // Removing by key frees the rule, and every later rule moves up one index.
  EXPECT_TRUE(ctx.Remove(u"cos", 0, 1));
  EXPECT_EQ(c.freed, 1);
  EXPECT_EQ(ctx.IndexOf(u"tan", 0, 1), 1);  // later rules move up
  EXPECT_TRUE(ctx.Remove(0));
  EXPECT_EQ(ctx.FunctionCount(), 1);
  EXPECT_EQ(ctx.FunctionDerivatives()[0]->FunctionName(), u"tan");
}

TEST(DerivativeRegistry, ClearFreesEveryRuleAndDropsTheList) {
  Counters c;
  {
    TDerivativeContext ctx;
    for (const char16_t* n : {u"sin", u"cos"}) ctx.FunctionDerivatives().push_back(Simple(n, &c));
    // Clear destroys each rule and drops the list itself, so HasList is false until Add makes a
    // new list.
    ctx.Clear();
    EXPECT_EQ(c.freed, 2);
    EXPECT_FALSE(ctx.HasList());
    EXPECT_EQ(ctx.FunctionCount(), 0);
    std::unique_ptr<TFunctionalDerivative> again = Simple(u"sin", &c);
    EXPECT_TRUE(ctx.Add(again));
    EXPECT_TRUE(ctx.HasList());
  }
  // The third count is the re-added sin, destroyed with the context at the end of the block.
  EXPECT_EQ(c.freed, 3);  // the destructor clears
}

// ---------------------------------------------------------------------------------------------
// discovery

// Rule classes that discovery must leave out: one answering false, one whose IsRealized
// raises, one with a generic class name.
class TProbeUnrealizedRule : public TProbeSimpleRule {
  ZV_CLASS_DECL(TProbeUnrealizedRule)
 public:
  TProbeUnrealizedRule() : TProbeSimpleRule(u"probe_unrealized") {}
  // Answers false, so discovery must not make an instance of this class.
  static bool IsRealized() { return false; }
};
ZV_CLASS_DEF(TProbeUnrealizedRule, TSimpleFunctionalDerivative)

class TProbeRaisingRule : public TProbeSimpleRule {
  ZV_CLASS_DECL(TProbeRaisingRule)
 public:
  TProbeRaisingRule() : TProbeSimpleRule(u"probe_raising") {}
  // Raises from IsRealized; discovery must skip the class rather than let the error escape.
  static bool IsRealized() { throw EMathError(u"probe"); }
};
ZV_CLASS_DEF(TProbeRaisingRule, TSimpleFunctionalDerivative)

class TProbeGenericRule : public TProbeSimpleRule {
 public:
  TProbeGenericRule() : TProbeSimpleRule(u"probe_generic") {}
  static bool IsRealized() { return true; }
  // A hand-made class meta with a generic class name, so discovery must skip this class although
  // IsRealized answers true.
  static TClass StaticClass() {
    static const TClassMeta* m = NewClassMeta<TProbeGenericRule>(
        "TProbeGenericRule<Integer>", TSimpleFunctionalDerivative::StaticClass());
    return m;
  }
  TClass ClassType() const override { return StaticClass(); }
};

TEST(DerivativeDiscovery, SkipsBasesUnrealizedRaisingAndGenericClasses) {
  // All three probe classes are registered before the context is made so that discovery sees them;
  // the "probe_" prefix check shows none of them made it into the list.
  RegisterProgramClass(TProbeUnrealizedRule::StaticClass());
  RegisterProgramClass(TProbeRaisingRule::StaticClass());
  RegisterProgramClass(TProbeGenericRule::StaticClass());
  TAutoDerivativeContext ctx;
  ASSERT_TRUE(ctx.HasList());
  for (const auto& d : ctx.FunctionDerivatives()) {
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->FunctionName().rfind(u"probe_", 0), UString::npos) << ToUtf8(d->ClassName());
    // the bases declare no IsRealized of their own, so none of them is ever instantiated
    EXPECT_NE(d->ClassType()->FindOperation(u"IsRealized"), nullptr);
  }
  // every translator sees the same list
  TAutoDerivativeContext other;
  // A second context holds the same rule classes in the same order as the first.
  ASSERT_EQ(other.FunctionCount(), ctx.FunctionCount());
  for (int i = 0; i < ctx.FunctionCount(); ++i)
    EXPECT_EQ(other.FunctionDerivatives()[i]->ClassType(),
              ctx.FunctionDerivatives()[i]->ClassType());
}

// Rule of a realized class registered after the first translators were made.
class TProbeLateRule : public TProbeSimpleRule {
  ZV_CLASS_DECL(TProbeLateRule)
 public:
  TProbeLateRule() : TProbeSimpleRule(u"probe_late") {}
  static bool IsRealized() { return true; }
};
ZV_CLASS_DEF(TProbeLateRule, TSimpleFunctionalDerivative)

// The first rule of the key in list order, as a walk over the list finds it.
const TFunctionalDerivative* FirstOfKey(const TDerivativeList& l, const UString& name, int p,
                                        int a) {
  // A plain walk in list order that skips null entries, used as the reference the look-up of the
  // context must agree with.
  for (const auto& r : l) {
    if (r && r->FunctionName() == name && r->ParameterCount() == p && r->ArgumentCount() == a)
      return r.get();
  }
  return nullptr;
}

TEST(DerivativeDiscovery, LookUpInTheSharedListAnswersTheFirstRuleOfEveryKey) {
  const TAutoDerivativeContext ctx;
  const TDerivativeList& rules = ctx.FunctionDerivatives();
  // More than ten rules make sure the loop checks a real set of discovered rules.
  ASSERT_GT(rules.size(), 10u);
  for (const auto& r : rules) {
    const UString name = r->FunctionName();
    const int p = r->ParameterCount();
    const int a = r->ArgumentCount();
    EXPECT_EQ(ctx.GetValues(name, p, a), FirstOfKey(rules, name, p, a)) << ToUtf8(name);
    // With the parameter count shifted by three, the look-up must still agree with the walk,
    // whether that finds a rule or nothing.
    EXPECT_EQ(ctx.GetValues(name, p + 3, a), FirstOfKey(rules, name, p + 3, a)) << ToUtf8(name);
    EXPECT_EQ(ctx.GetValues(name + u"_", p, a), nullptr) << ToUtf8(name);
  }
  EXPECT_EQ(ctx.GetValues(u"", 0, 1), nullptr);
}

TEST(DerivativeDiscovery, ChangedRegistryAndLaterDiscoveryAreLookedUpAnew) {
  TAutoDerivativeContext changed;
  const TAutoDerivativeContext untouched;
  const TFunctionalDerivative* discovered = untouched.GetValues(u"sin", 0, 1);
  ASSERT_NE(discovered, nullptr);
  auto own = std::make_unique<TProbeSimpleRule>(u"sin");
  const TFunctionalDerivative* ownRule = own.get();
  // SetDerivative on one context changes only that context; the other still answers with the
  // discovered sin rule.
  changed.SetDerivative(std::move(own));
  EXPECT_EQ(changed.GetValues(u"sin", 0, 1), ownRule);
  EXPECT_EQ(untouched.GetValues(u"sin", 0, 1), discovered);

  EXPECT_EQ(untouched.GetValues(u"probe_late", 0, 1), nullptr);
  // A class registered after the untouched context was made is missing from it, but a context made
  // afterwards discovers it.
  RegisterProgramClass(TProbeLateRule::StaticClass());
  const TAutoDerivativeContext later;
  const TFunctionalDerivative* late = later.GetValues(u"probe_late", 0, 1);
  ASSERT_NE(late, nullptr);
  EXPECT_EQ(late->ClassType(), TProbeLateRule::StaticClass());
  // The context made before the registration still does not see the new rule.
  EXPECT_EQ(untouched.GetValues(u"probe_late", 0, 1), nullptr);
}

}  // namespace
}  // namespace engine
