// Randomised checks of building: texts written back from a tree build the same tree again, and
// arbitrary character soup either builds or raises an engine exception, never anything worse.
#include <gtest/gtest.h>

#include <random>

#include "engine/expressions/base_expression.h"
#include "engine/runtime/exceptions.h"

namespace engine {
namespace {

// Random formula texts over a small grammar, brackets placed at random (needed or not).
class TFormulaGenerator {
 public:
  explicit TFormulaGenerator(unsigned seed) : FRng(seed) {}

  UString Expression(int depth) {
    const int kind = depth <= 0 ? Pick(3) : Pick(11);
    switch (kind) {
      case 0:
        return Pick(2) ? u"x" : u"y";
      case 1:
        return Pick({u"2", u"0.5", u"1E-5", u"\u03C0", u"1+2I", u"True"});
      case 2:
        return Pick({u"-3", u"-0.25", u"-I"});
      case 3: {
        // the minus of a positive number is written as the negative number, which reads back
        // as one literal: the same value but not the same tree
        UString e = Operand(depth);
        const std::size_t first = e.find_first_not_of(u'(');
        if (first != UString::npos && e[first] >= u'0' && e[first] <= u'9') e = u"x";
        return u"-" + e;
      }
      case 4:
        return Pick({u"\u221A", u"\u00AC", u"~"}) + Operand(depth);
      case 5:
        return Operand(depth) + Pick({u"!", u"'"});
      case 6:
        return u"|" + Expression(depth - 1) + u"|";
      case 7:
        return Pick({u"sin", u"f"}) + (Pick(3) ? u"" : u"{" + Expression(depth - 1) + u"}") + u"(" +
               Expression(depth - 1) + (Pick(2) ? u"" : u" " + Expression(depth - 1)) + u")";
      case 8:
        return u"m[" + Expression(depth - 1) + u"]";
      default: {
        static const char16_t* const classes[][4] = {{u"+", u"-", u"+", u"-"},
                                                     {u"*", u"/", u"\u2022", u"\u00D7"},
                                                     {u"^", u"^", u"^", u"^"},
                                                     {u"&", u"\\", u"<", u"\u2265"},
                                                     {u"\u2192", u"\u2190", u"\u2191", u"\u2193"}};
        const auto& signs = classes[Pick(5)];
        UString s = Operand(depth);
        const int n = 1 + Pick(2);
        for (int i = 0; i < n; ++i) s += UString(signs[Pick(4)]) + Operand(depth);
        return s;
      }
    }
  }

 private:
  UString Operand(int depth) {
    UString e = Expression(depth - 1);
    return Pick(3) == 0 ? u"(" + e + u")" : e;
  }
  int Pick(int n) { return static_cast<int>(FRng() % static_cast<unsigned>(n)); }
  UString Pick(std::initializer_list<const char16_t*> items) {
    return items.begin()[Pick(static_cast<int>(items.size()))];
  }

  std::mt19937 FRng;
};

// The dump of a tree read from a written text, with every call abs(u) dumped as the bars |u|
// it was written for: the writer puts the absolute value of an operand whose text holds a bar
// as that call (|(√|x|)| would not pass the syntax check), and the generator writes no abs.
UString AsBars(UString dump) {
  const UString call = u"Function: abs\r";
  for (std::size_t at = dump.find(call); at != UString::npos; at = dump.find(call, at + 1)) {
    const std::size_t line = dump.rfind(u'\r', at);
    const UString b(at - (line == UString::npos ? 0 : line + 1), u' ');
    const UString header = call + b + u"Parameter Count: 0\r" + b + u"Parameters: \r" + b +
                           u"Argument count: 1\r" + b + u"Arguments: \r";
    if (dump.compare(at, header.size(), header) != 0) continue;
    dump.replace(at, header.size(), u"Operator: || Position: opOutfix\r" + b + u"Operand: \r");
  }
  return dump;
}

TEST(BuildRandom, WrittenTextBuildsTheSameTree) {
  TFormulaGenerator gen(20261214);
  int built = 0;
  for (int i = 0; i < 3000; ++i) {
    const UString text = gen.Expression(4);
    PExpression first;
    try {
      first = TBaseExpression::Build(nullptr, text);
    } catch (const Exception&) {
      continue;  // a generated text the language does not accept
    }
    ASSERT_NE(first, nullptr) << text;
    const UString written = first->Reconstruct();
    PExpression second;
    try {
      second = TBaseExpression::Build(nullptr, written);
    } catch (const Exception& e) {
      ADD_FAILURE() << "from " << text << " written " << written << ": " << e.what();
      continue;
    }
    ASSERT_NE(second, nullptr) << written;
    EXPECT_EQ(AsBars(second->Print(0)), first->Print(0))
        << "from " << text << " written " << written;
    EXPECT_EQ(second->Reconstruct(), written) << "from " << text;
    ++built;
  }
  EXPECT_GT(built, 1000);
}

TEST(BuildRandom, CharacterSoupBuildsOrRaisesAnEngineException) {
  const UString alphabet = u"xy12.+-*/^()[]{}|!\u221A\u2202\u222B\u2211 &<=:eI";
  std::mt19937 rng(7);
  for (int i = 0; i < 20000; ++i) {
    UString s;
    const int n = 1 + static_cast<int>(rng() % 12);
    for (int k = 0; k < n; ++k) s += alphabet[rng() % alphabet.size()];
    try {
      PExpression e = TBaseExpression::Build(nullptr, s);
      if (e) e->Copy(false);
    } catch (const Exception&) {
    } catch (const std::exception& ex) {
      ADD_FAILURE() << s << ": " << ex.what();
    }
  }
}

}  // namespace
}  // namespace engine
