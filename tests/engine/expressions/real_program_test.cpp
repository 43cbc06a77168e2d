// A formula of reals calculated again runs as a flat program; whatever it is asked, it must
// answer what the formula's nodes answer: the same real to the bit (NaN as NaN), the same
// exception with the same message, and the dynamic value type's road whenever a real variable
// holds no real.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/expressions/translator.h"
#include "engine/foundation/complex.h"
#include "engine/foundation/formulae.h"
#include "engine/foundation/variables.h"
#include "engine/runtime/exceptions.h"
#include "support/random_formula.h"

namespace engine {
namespace {

// What one calculation gave: a value, or an exception's class and message.
struct TOutcome {
  TValue value;
  std::string raised;

  std::string Text() const {
    if (!raised.empty()) return "raised " + raised;
    if (value.IsEmpty()) return "empty";
    if (!value.IsType<TFloat>()) return "a " + ToUtf8(value.TypeInfo()->Name);
    return std::to_string(value.AsFloat());
  }
};

TOutcome OutcomeOf(TFormula& f) {
  TOutcome r;
  try {
    r.value = f.Calculate();
  } catch (const Exception& e) {
    r.raised = ToUtf8(UString(e.ClassName()) + u": " + e.Message());
  }
  return r;
}

std::uint64_t BitsOf(TFloat x) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

bool SameOutcome(const TOutcome& a, const TOutcome& b) {
  if (a.raised != b.raised || a.value.TypeInfo() != b.value.TypeInfo()) return false;
  if (!a.raised.empty() || !a.value.IsType<TFloat>()) return true;
  const TFloat x = a.value.AsFloat(), y = b.value.AsFloat();
  return (std::isnan(x) && std::isnan(y)) || BitsOf(x) == BitsOf(y);
}

// Formulas of reals over a, b and c: every real operator and a choice of real functions, with
// and without parameters, bracketed at random.
class TRealFormulaGenerator : public test_kit::TRandomFormulaBase {
 public:
  explicit TRealFormulaGenerator(unsigned seed) : TRandomFormulaBase(seed) {}

  UString Formula(int depth) {
    const int kind = depth <= 0 ? Pick(2) : Pick(9);
    switch (kind) {
      case 0:
        return Pick({u"a", u"b", u"c"});
      case 1:
        return Pick({u"2", u"0.5", u"3", u"1E300", u"1E-300", u"(-2)", u"(-0.75)", u"0", u"170"});
      case 2:
        return u"-" + Bracket(Formula(depth - 1));
      case 3:
        return Pick(2) ? u"|" + Formula(depth - 1) + u"|" : u"\u221A" + Bracket(Formula(depth - 1));
      case 4:
        return Bracket(Formula(depth - 1)) + u"!";
      case 5:
        return Pick({u"sin", u"cos", u"tan", u"exp", u"ln", u"sqrt", u"abs", u"arctan", u"sinh",
                     u"floor", u"frac", u"sgn", u"lg", u"arcsin", u"cotan"}) +
               Bracket(Formula(depth - 1));
      case 6: {
        const UString name = Pick({u"root", u"log", u"pow"});
        const UString parameter = Formula(depth - 1);
        return name + u"{" + parameter + u"}" + Bracket(Formula(depth - 1));
      }
      default: {
        const int form = Pick(6);
        const UString left = Formula(depth - 1);
        return Binary(
            form, left, [&] { return Formula(depth - 1); },
            [&] {
              return Pick(2) ? Pick({u"2", u"3", u"4", u"(-1)", u"0.5", u"0"})
                             : Bracket(Formula(depth - 1));
            });
      }
    }
  }

  // A value for a variable, the awkward ones often.
  TFloat Value() {
    static const TFloat kValues[] = {0.0,
                                     -0.0,
                                     1.0,
                                     -1.0,
                                     2.0,
                                     -2.5,
                                     0.1,
                                     3.0,
                                     1e300,
                                     -1e300,
                                     1e-300,
                                     5e-324,
                                     1e-160,
                                     std::numeric_limits<TFloat>::quiet_NaN(),
                                     std::numeric_limits<TFloat>::infinity(),
                                     -std::numeric_limits<TFloat>::infinity(),
                                     170.0,
                                     1.0000000001,
                                     123456.789,
                                     0x1p600,
                                     -0x1p-500,
                                     0x1.8p-320,
                                     94906265.0,
                                     -208063.0 * 0x1p-40};
    if (Pick(3) == 0) return std::uniform_real_distribution<TFloat>(-10, 10)(FRandom);
    return kValues[Pick(static_cast<int>(std::size(kValues)))];
  }

 private:
  UString Pick(std::initializer_list<const char16_t*> items) {
    return *(items.begin() + TRandomFormulaBase::Pick(static_cast<int>(items.size())));
  }
  using TRandomFormulaBase::Pick;
};

void SetReal(TTranslator& t, const char16_t* name, TFloat x) {
  t.Get(name)->SetValue(TValue::From<TFloat>(x));
}

TEST(RealProgram, GivesTheNodeRoadsOutcomeOverGeneratedFormulas) {
  TRealFormulaGenerator gen(20261215);
  int programs = 0;
  int raisedCases = 0;
  for (int n = 0; n < 1500; ++n) {
    const UString text = gen.Formula(1 + n % 4);
    SCOPED_TRACE(ToUtf8(text));
    TTranslator t;
    t.Add(u"a", 1.0);
    t.Add(u"b", 2.0);
    t.Add(u"c", 3.0);
    std::unique_ptr<TFormula> kept;
    try {
      kept = t.BuildFormula(text);
    } catch (const Exception&) {
      continue;  // a text the language refuses: nothing to calculate
    }
    ASSERT_TRUE(kept->IsRealPath());
    // two calculations lay it out flat
    OutcomeOf(*kept);
    OutcomeOf(*kept);
    if (kept->RunsProgram()) ++programs;
    for (int round = 0; round < 4; ++round) {
      SetReal(t, u"a", gen.Value());
      SetReal(t, u"b", gen.Value());
      SetReal(t, u"c", gen.Value());
      // a formula calculated once takes the node road
      const std::unique_ptr<TFormula> fresh = t.BuildFormula(text);
      const TOutcome expected = OutcomeOf(*fresh);
      const TOutcome got = OutcomeOf(*kept);
      if (!expected.raised.empty()) ++raisedCases;
      ASSERT_TRUE(SameOutcome(expected, got))
          << "round " << round << ": nodes " << expected.Text() << ", program " << got.Text();
    }
  }
  // the comparison must have met programs, and failures among them
  EXPECT_GT(programs, 1000);
  EXPECT_GT(raisedCases, 50);
}

// Between calculations a real variable may come to hold anything; the program then gives what
// the node road gives, and goes on running once the variable holds a real again.
TEST(RealProgram, AVariableHoldingNoRealTakesTheNodesRoad) {
  const TValue held[] = {
      TValue::From<std::int32_t>(-7),
      TValue::From<std::int64_t>(std::int64_t{1} << 40),
      TValue(),
      TValue::From<TComplex>(TComplex{1, 2}),
      TValue::From<UString>(u"x"),
      TValue::From<bool>(true),
      TValue::From<TFloat>(2.5),
  };
  const char16_t* formulas[] = {
      u"2*a+sin(b)",
      u"(a^2/sin(2*3.14159265358979/b))-a/2",
      u"root{3}(a)*b-log{b}(a)",
      u"-a!+|b|-\u221Aa",
      u"a+(-1)!",
      u"b*(a+1)",
      u"a",
  };
  for (const char16_t* text : formulas) {
    SCOPED_TRACE(ToUtf8(text));
    TTranslator t;
    t.Add(u"a", 2.0);
    t.Add(u"b", 3.0);
    const std::unique_ptr<TFormula> kept = t.BuildFormula(text);
    OutcomeOf(*kept);
    OutcomeOf(*kept);
    for (const TValue& v : held) {
      for (const char16_t* name : {u"a", u"b"}) {
        SCOPED_TRACE(ToUtf8(name) + " holds a " +
                     (v.IsEmpty() ? "nothing" : ToUtf8(v.TypeInfo()->Name)));
        t.Get(name)->SetValue(v);
        const std::unique_ptr<TFormula> fresh = t.BuildFormula(text);
        const TOutcome expected = OutcomeOf(*fresh);
        const TOutcome got = OutcomeOf(*kept);
        EXPECT_TRUE(SameOutcome(expected, got))
            << "nodes " << expected.Text() << ", program " << got.Text();
        // and back to a real: the program answers again
        SetReal(t, name, 1.5);
        const TOutcome expectedReal = OutcomeOf(*t.BuildFormula(text));
        EXPECT_TRUE(SameOutcome(expectedReal, OutcomeOf(*kept)));
      }
    }
  }
}

// Which formulas lay themselves out flat, and when.
TEST(RealProgram, IsMadeOnTheSecondCalculationOfAFormulaOfReals) {
  TTranslator t;
  t.Add(u"a", 2.0);
  t.Add(u"v", TArray<TFloat>{1, 2});
  const struct {
    const char16_t* text;
    bool flat;
  } cases[] = {
      {u"2*a+sin(a)", true},
      // a constant part that raises stays and raises at every calculation
      {u"a+(-1)!", true},
      {u"a>1", false},
      {u"v[1]*a", false},
      {u"if{a>1}(a 2)", false},
      {u"a*(1+2*I)", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text));
    const std::unique_ptr<TFormula> f = t.BuildFormula(c.text);
    const TOutcome first = OutcomeOf(*f);
    // one press of Go calculates once and never pays for a program
    EXPECT_FALSE(f->RunsProgram());
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(SameOutcome(first, OutcomeOf(*f))) << i;
    EXPECT_EQ(f->RunsProgram(), c.flat);
  }
}

TEST(RealProgram, AConstantPartThatRaisesRaisesAtEveryCalculation) {
  TTranslator t;
  t.Add(u"a", 2.0);
  const std::unique_ptr<TFormula> f = t.BuildFormula(u"a*sin(a)+(0.5)!");
  for (int i = 0; i < 4; ++i) {
    const TOutcome o = OutcomeOf(*f);
    EXPECT_EQ(o.raised.substr(0, o.raised.find(':')), "EIntegerValue") << i;
  }
  EXPECT_TRUE(f->RunsProgram());
}

// Small integer powers multiply where the power operator's kernel would: at the edges of exact
// products, of the size the kernel accepts, and of the special values.
TEST(RealProgram, SmallPowersGiveThePowerOperatorsValue) {
  // the largest odd significand whose 2nd, 3rd and 4th power stays within 53 bits, and the next
  const TFloat significands[] = {94906265, 94906267, 208063, 208065, 9741, 9743, 3, 1};
  const int scales[] = {0, -40, 17, -330, -490, -500, 250, 340, 520, 1000};
  std::vector<TFloat> values = {0.0,
                                -0.0,
                                std::numeric_limits<TFloat>::quiet_NaN(),
                                std::numeric_limits<TFloat>::infinity(),
                                -std::numeric_limits<TFloat>::infinity(),
                                std::numeric_limits<TFloat>::denorm_min(),
                                std::numeric_limits<TFloat>::max(),
                                0.1};
  for (TFloat m : significands)
    for (int e : scales)
      for (TFloat sign : {1.0, -1.0}) values.push_back(sign * std::ldexp(m, e));
  for (const char16_t* text : {u"a^2", u"a^3", u"a^4", u"(a+0)^2*2", u"2^a^2"}) {
    SCOPED_TRACE(ToUtf8(text));
    TTranslator t;
    t.Add(u"a", 1.0);
    const std::unique_ptr<TFormula> kept = t.BuildFormula(text);
    OutcomeOf(*kept);
    OutcomeOf(*kept);
    ASSERT_TRUE(kept->RunsProgram());
    for (TFloat x : values) {
      SCOPED_TRACE(x);
      SetReal(t, u"a", x);
      const TOutcome expected = OutcomeOf(*t.BuildFormula(text));
      const TOutcome got = OutcomeOf(*kept);
      EXPECT_TRUE(SameOutcome(expected, got))
          << "nodes " << expected.Text() << ", program " << got.Text();
    }
  }
}

// The operand of a sequence is calculated once per index: it runs flat from the second index on
// and must read the index variable's new value at every step.
TEST(RealProgram, ASequencesOperandReadsEveryIndex) {
  TTranslator t;
  t.Add(u"a", 1.0);
  t.Add(u"i", 0.5);
  const std::unique_ptr<TFormula> f = t.BuildFormula(u"\u2211(i^2*a-a+1){i=1:1000}");
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(f->Calculate().AsFloat(), 333833500.0) << round;
    EXPECT_EQ(t.Get(u"i")->Value().AsFloat(), 0.5);
  }
}

// A formula deeper than the program's stack keeps the node road and its value.
TEST(RealProgram, AFormulaTooDeepForTheStackKeepsItsNodes) {
  for (int depth : {TRealProgram::MaxDepth - 2, TRealProgram::MaxDepth + 5}) {
    SCOPED_TRACE(depth);
    UString text = u"a";
    for (int i = 0; i < depth; ++i) text = u"a-(" + text + u")";
    TTranslator t;
    t.Add(u"a", 0.5);
    const std::unique_ptr<TFormula> f = t.BuildFormula(text);
    const TOutcome first = OutcomeOf(*f);
    const TOutcome second = OutcomeOf(*f);
    EXPECT_TRUE(SameOutcome(first, second));
    SetReal(t, u"a", 1.25);
    EXPECT_TRUE(SameOutcome(OutcomeOf(*t.BuildFormula(text)), OutcomeOf(*f)));
    EXPECT_EQ(f->RunsProgram(), depth < TRealProgram::MaxDepth);
  }
}

}  // namespace
}  // namespace engine
