// The special-function names: exact code units, composition from the symbol tables, and
// clearing at shut-down.
#include "engine/calculus/special/special_literals.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Keeps a pointer to the global name, so after shut-down the test reads the same object that was
// cleared.
struct NameCase {
  const UString* name;
  UString expected;
};

// Lists each global name with the exact code units it must hold, including the subscript digits
// and Greek capitals.
const NameCase kNames[] = {
    {&SubscriptZeroText, u"\u2080"},
    {&SubscriptOneText, u"\u2081"},
    {&LogSuffixText, u"log"},
    {&BetaName, u"\u0392"},
    {&GammaName, u"\u0393"},
    {&PsiName, u"\u03C8"},
    {&ErfName, u"erf"},
    {&ErfcName, u"erfc"},
    {&ErfiName, u"erfi"},
    {&BesselIName, u"I"},
    {&BesselJName, u"J"},
    {&BesselKName, u"K"},
    {&BesselYName, u"Y"},
    {&BesselI0Name, u"I\u2080"},
    {&BesselJ0Name, u"J\u2080"},
    {&BesselK0Name, u"K\u2080"},
    {&BesselY0Name, u"Y\u2080"},
    {&BesselI1Name, u"I\u2081"},
    {&BesselJ1Name, u"J\u2081"},
    {&BesselK1Name, u"K\u2081"},
    {&BesselY1Name, u"Y\u2081"},
    {&LegendrePName, u"P"},
    {&LegendreQName, u"Q"},
};

TEST(SpecialLiteralsTest, NamesHaveTheirExactCodeUnits) {
  for (const NameCase& c : kNames) EXPECT_EQ(*c.name, c.expected);
}

TEST(SpecialLiteralsTest, LookalikesAreDifferentNames) {
  EXPECT_NE(BesselJ0Name, u"J0");
  // J with subscript zero is two UTF-16 code units, not the ASCII pair J0.
  EXPECT_EQ(BesselJ0Name.size(), 2u);
  EXPECT_NE(BetaName, u"B");
  EXPECT_NE(PsiName, u"\u03A8");  // capital psi
  EXPECT_EQ(GammaName + LogSuffixText, u"\u0393log");
}

TEST(SpecialLiteralsTest, ShutdownClearsAndStartupRestores) {
  SpecialLiteralsShutdown();
  // Shut-down must empty every listed name, not just some of them.
  for (const NameCase& c : kNames) EXPECT_TRUE(c.name->empty()) << ToUtf8(c.expected);
  // Restoring the names matters for later tests in the same process, which look functions up by
  // these names.
  SpecialLiteralsStartup();
  for (const NameCase& c : kNames) EXPECT_EQ(*c.name, c.expected);
}

}  // namespace
}  // namespace engine
