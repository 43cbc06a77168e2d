// Seeded random formulas through Simplify, Derivative (by x and by y) and Integral (by x): every
// result text, or the class and message of the exception raised, must be the one recorded in
// fixtures/recorded_texts.txt. The record pins the texts of the whole symbolic road, so a faster
// simplification or differentiation that finds other like terms, writes a literal otherwise or
// orders operands otherwise is caught here, formula by formula.
// To record anew after a wanted change of the texts: QF_RECORD_TEXTS=1 test_calculus
// --gtest_filter=RecordedTexts.*, then review the difference of the fixture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/expressions/translator.h"
#include "engine/runtime/exceptions.h"
#include "support/random_formula.h"

namespace engine {
namespace {

using namespace test_kit;

// Formulas in x and y over every node kind the symbolic road meets: sums, differences,
// products, quotients, powers with number, fraction and variable exponents, negations, absolute
// values, roots and the elementary functions, with integers, decimals, negative numbers and the
// named constants among the leaves.
class TFormulaGenerator : TRandomFormulaBase {
 public:
  explicit TFormulaGenerator(unsigned seed) : TRandomFormulaBase(seed) {}

  UString Next() {
    const int depth = Pick(4) + 1;
    return Draw(depth);
  }

 private:
  UString Draw(int depth) {
    if (depth <= 0) return Leaf();
    const int pick = Pick(12);
    if (pick == 0) return Leaf();
    if (pick <= 3) {
      const UString f = Function();
      return f + u"(" + Draw(depth - 1) + u")";
    }
    if (pick == 4) {
      const bool bars = Pick(2) == 0;
      const UString inner = Draw(depth - 1);
      return bars ? u"|" + inner + u"|" : u"(-(" + inner + u"))";
    }
    const UString left = Draw(depth - 1);
    return Binary((pick - 5) % 6, left, [&] { return Draw(depth - 1); },
                  [&] { return Exponent(); });
  }
  UString Leaf() {
    static const char16_t* leaves[] = {u"x", u"x",   u"x",     u"y",   u"2",    u"3",
                                       u"7", u"0.5", u"(-3)",  u"e",   u"pi",   u"(1/3)",
                                       u"0", u"1",   u"(x*y)", u"2*x", u"x^2",  u"(x-1)",
                                       u"y", u"1.5", u"(-x)",  u"10",  u"1e-5", u"(x+y)"};
    return leaves[Pick(24)];
  }
  UString Exponent() {
    static const char16_t* exponents[] = {u"2",  u"3", u"4",     u"(-1)",  u"(-2)", u"0.5",
                                          u"y",  u"x", u"(y/2)", u"(1/3)", u"0",    u"1",
                                          u"-1", u"5", u"(x+1)", u"(2/3)"};
    return exponents[Pick(16)];
  }
  UString Function() {
    static const char16_t* names[] = {
        u"sin",  u"cos",    u"tan",    u"exp", u"ln",      u"sqrt",   u"arctan", u"sinh", u"cosh",
        u"tanh", u"arcsin", u"arccos", u"abs", u"root{3}", u"arsinh", u"cot",    u"lg",   u"sgn"};
    return names[Pick(18)];
  }
};

constexpr int kFormulaCount = 3000;
// Integration is the slow road: every other formula is integrated.
constexpr int kIntegralEvery = 2;

// One result as the record keeps it: the text, or "!" with the exception's class and message.
template <typename TRequest>
std::string Outcome(TRequest request) {
  try {
    return ToUtf8(request());
  } catch (const Exception& e) {
    return "!" + ToUtf8(e.ClassName()) + ": " + e.what();
  }
}

// One line per formula: the formula, its simplification, its derivatives by x and by y and its
// integral by x (empty where not integrated), separated by tabs.
std::vector<std::string> Results() {
  TFormulaGenerator gen(20261215);
  std::vector<std::string> lines;
  lines.reserve(kFormulaCount);
  for (int i = 0; i < kFormulaCount; ++i) {
    const UString text = gen.Next();
    // a translator per formula: a request must not depend on the ones before it
    TTranslator t;
    std::string line = ToUtf8(text);
    line += "\t" + Outcome([&] { return t.Simplify(text); });
    line += "\t" + Outcome([&] { return t.Derivative(text, u"x"); });
    line += "\t" + Outcome([&] { return t.Derivative(text, u"y"); });
    line += "\t";
    if (i % kIntegralEvery == 0) line += Outcome([&] { return t.Integral(text, u"x"); });
    lines.push_back(std::move(line));
  }
  return lines;
}

std::filesystem::path FixturePath() {
  return std::filesystem::path(QF_TEST_SOURCE_DIR) / "engine" / "calculus" / "fixtures" /
         "recorded_texts.txt";
}

TEST(RecordedTexts, SimplifiedDerivedAndIntegratedTextsAreTheRecordedOnes) {
  const std::vector<std::string> actual = Results();
  if (std::getenv("QF_RECORD_TEXTS") != nullptr) {
    std::ofstream out(FixturePath(), std::ios::binary);
    for (const std::string& line : actual) out << line << '\n';
    ASSERT_TRUE(out.good()) << "cannot write " << FixturePath();
    GTEST_SKIP() << "recorded " << actual.size() << " formulas";
  }
  std::ifstream in(FixturePath(), std::ios::binary);
  ASSERT_TRUE(in.good()) << "missing record " << FixturePath();
  std::vector<std::string> expected;
  for (std::string line; std::getline(in, line);) expected.push_back(line);
  ASSERT_EQ(expected.size(), actual.size()) << "the record was made with another generator";

  int mismatches = 0;
  for (std::size_t i = 0; i < actual.size() && mismatches < 20; ++i) {
    if (actual[i] == expected[i]) continue;
    ++mismatches;
    ADD_FAILURE() << "formula " << i << "\n  recorded: " << expected[i]
                  << "\n  now:      " << actual[i];
  }
}

}  // namespace
}  // namespace engine
