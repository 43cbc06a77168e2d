// The builder reads a text's bracket structure once and recognises every part from it; the
// builder before it asked the recognisers of TParser again for every part (kept in
// reference_builder.cpp). Over thousands of generated texts, well formed and broken, both give
// the same tree (kinds, signs, texts) or raise the same exception with the same message.
#include <gtest/gtest.h>

#include "engine/expressions/base_expression.h"
#include "engine/expressions/reference_builder.h"
#include "engine/expressions/syntax_check.h"
#include "engine/expressions/translator.h"
#include "engine/foundation/syntax_errors.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "support/raised.h"
#include "support/random_formula.h"

namespace engine {
namespace {

using test_kit::Raised;
using test_kit::RaisedBy;

// Formulas over every shape of the language, then broken at random: characters dropped,
// doubled or replaced by signs, brackets and bars.
class TShapeGenerator : public test_kit::TRandomFormulaBase {
 public:
  explicit TShapeGenerator(unsigned seed) : TRandomFormulaBase(seed) {}

  UString Formula(int depth) {
    if (depth <= 0) return Leaf();
    switch (Pick(16)) {
      case 0:
        return Leaf();
      case 1:
      case 2:
      case 3: {
        static const char16_t* const signs = u"&\\\u2261<\u2265+-+-*/\u2022\u00D7^^\u2192\u2193";
        UString s = Operand(depth);
        for (int i = 0, n = 1 + Pick(3); i < n; ++i)
          s += UString(1, signs[Pick(17)]) + Operand(depth);
        return s;
      }
      case 4:
        return Binary(
            Pick(6), Operand(depth), [&] { return Operand(depth); },
            [&] { return Pick(2) ? UString(u"2") : UString(u"-3"); });
      case 5:
        return UString(1, u"-\u221A\u00AC~?#\u2211"[Pick(7)]) + Operand(depth);
      case 6:
        return Operand(depth) + UString(1, u"!'`"[Pick(3)]);
      case 7: {
        const UString bar(1, Pick(2) ? u'|' : u'\u2016');
        return bar + Formula(depth - 1) + bar;
      }
      case 8:
        return Call(depth);
      case 9:
        return u"m[" + Formula(depth - 1) + u"]" +
               (Pick(2) ? u"[" + Formula(depth - 1) + u"]" : u"");
      case 10:
        return u"[" + Formula(depth - 1) + u" " + Formula(depth - 1) + u"]";
      case 11:
        return u"[[1 2] [" + Leaf() + u" " + Leaf() + u"]]";
      case 12:
        return u"\u2202" + UString(Pick(2) ? u"" : u"\u00B2") + Bracket(Formula(depth - 1)) +
               u"/\u2202x" + UString(Pick(2) ? u"" : u"\u00B2");
      case 13:
        return u"\u222B" + Bracket(Formula(depth - 1)) + u"\u2202x" +
               (Pick(2) ? UString() : u"{" + Leaf() + u" " + Leaf() + u"}");
      case 14:
        return UString(Pick(2) ? u"\u2211" : u"\u220F") + Bracket(Formula(depth - 1)) + u"{i=" +
               Leaf() + u":" + Leaf() + u"}";
      default:
        return Bracket(Formula(depth - 1));
    }
  }

  // A formula with a few characters dropped, doubled or replaced.
  UString Broken(int depth) {
    UString s = Formula(depth);
    static const UString noise = u"()[]{}|\u2016 +-*/^!\u2202\u222B=:x1e.";
    for (int i = 0, n = 1 + Pick(3); i < n && !s.empty(); ++i) {
      const auto at = static_cast<std::size_t>(Pick(static_cast<int>(s.size())));
      switch (Pick(3)) {
        case 0:
          s.erase(at, 1);
          break;
        case 1:
          s.insert(at, 1, s[at]);
          break;
        default:
          s[at] = noise[static_cast<std::size_t>(Pick(static_cast<int>(noise.size())))];
      }
    }
    return s;
  }

 private:
  UString Leaf() {
    static const char16_t* const leaves[] = {
        u"x",    u"y",      u"a_1", u"2",  u"0.5", u"1e-5",    u"2I",   u"1+2I",  u"I",
        u"True", u"\u03C0", u"e",   u"-3", u"Inf", u"x\u00B2", u"f(x)", u"g(x y)"};
    return leaves[Pick(17)];
  }
  UString Operand(int depth) {
    const UString e = Formula(depth - 1);
    return Pick(3) == 0 ? Bracket(e) : e;
  }
  UString Call(int depth) {
    static const char16_t* const names[] = {u"sin", u"f", u"g", u"log", u"2x"};
    UString s = names[Pick(5)];
    if (Pick(4) == 0) s += u"{" + Formula(depth - 1) + u"}";
    s += u"(";
    for (int i = 0, n = Pick(3); i < n; ++i) s += (i ? u"  " : u"") + Formula(depth - 1);
    return s + u")";
  }
};

// The tree as text: its primary text and every node's kind and signs, or the exception raised.
UString Outcome(const std::function<PExpression()>& build) {
  PExpression tree;
  const Raised raised = RaisedBy([&] { tree = build(); });
  if (!raised.kind.empty()) return raised.kind + u": " + raised.message;
  return tree ? tree->PrimaryValue() + u"\r" + tree->Print(0) : UString(u"nil");
}

// The syntax check's outcome: the error's class, description and positions, or "passed".
UString SyntaxOutcome(const std::function<void()>& check) {
  try {
    check();
  } catch (const ESyntax& e) {
    const TSyntaxError* error = e.Error();
    return UString(e.ClassName()) + u": " + e.Message() + u" at " + IntToStr(error->Position1()) +
           u"-" + IntToStr(error->Position2()) + u" " + error->ClassName();
  }
  return u"passed";
}

class BuildCompare : public ::testing::Test {
 protected:
  void SetUp() override {
    t.AddFunction(u"f", u"x^2+1", {u"x"});
    t.AddFunction(u"g", u"x*y", {u"x", u"y"});
  }
  void ExpectSameOutcome(const UString& text) {
    for (TExpressionContext* context : {static_cast<TExpressionContext*>(nullptr), t.Context()}) {
      const UString now = Outcome([&] { return TBaseExpression::Build(context, text); });
      const UString before = Outcome([&] { return test_kit::ReferenceBuild(context, text); });
      ASSERT_EQ(now, before) << ToUtf8(text);
    }
    // The translator's check reads the bracket structure once for the check and the tree.
    const UString checked = SyntaxOutcome([&] { t.CheckSyntax(text); });
    ASSERT_EQ(checked, SyntaxOutcome([&] { TSyntax::Check(text); })) << ToUtf8(text);
    if (checked != u"passed") return;
    UString explicitNow, explicitBefore;
    const Raised now = RaisedBy([&] { explicitNow = t.Explicit(text); });
    const Raised before = RaisedBy([&] {
      PExpression tree = test_kit::ReferenceBuild(t.Context(), text);
      PExpression e = TBaseExpression::ExplicitExpression(tree.get(), false);
      explicitBefore = e ? e->Reconstruct() : text;
    });
    ASSERT_EQ(now.kind + now.message + explicitNow, before.kind + before.message + explicitBefore)
        << ToUtf8(text);
  }
  TTranslator t;
};

TEST_F(BuildCompare, GeneratedFormulasGiveTheTreesAndErrorsOfTheRecognisers) {
  TShapeGenerator gen(33);
  for (int i = 0; i < 2500; ++i) ExpectSameOutcome(gen.Formula(1 + i % 4));
}

TEST_F(BuildCompare, BrokenFormulasGiveTheTreesAndErrorsOfTheRecognisers) {
  TShapeGenerator gen(1214);
  for (int i = 0; i < 2500; ++i) ExpectSameOutcome(gen.Broken(1 + i % 4));
}

// Texts whose brackets do not nest: groups closed by another kind, closings before openings,
// bars across brackets; the recognisers answer for them by their own counting rules.
TEST_F(BuildCompare, BracketsThatDoNotNestGiveTheSameOutcome) {
  for (const char16_t* text : {u"([)]",
                               u"(a]+b)",
                               u"((a])",
                               u"[(]]",
                               u"f(a]",
                               u"f{a)(b)",
                               u"(|a)+|b",
                               u"|(a|+b)",
                               u")(",
                               u"a)+(b",
                               u"()",
                               u"(())",
                               u"f()",
                               u"g( )",
                               u"f{}(x)",
                               u"f{ }(x)",
                               u"[ ]",
                               u"[[1 2] [3]]",
                               u"[(]",
                               u"\u222B(x)\u2202x{a} {b}",
                               u"\u2202f/\u2202x(\u2202y)",
                               u"x+",
                               u"+x",
                               u"a--b",
                               u"2^-3",
                               u"1e-5-x",
                               u"x-1e-5",
                               u"1E+3-4I",
                               u"\u2016a+b\u2016",
                               u"|a|+|b|",
                               u"m[1]x[2]",
                               u"m[1][2]",
                               u"f(x)g(y)",
                               u"f{a}b(x)",
                               u"(x)",
                               u"((x+1))"})
    ExpectSameOutcome(text);
}

}  // namespace
}  // namespace engine
