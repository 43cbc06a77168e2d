/*
 * Keeps the special-function names as file-local mutable strings and exposes each one through a
 * const reference under its public name. Both the strings and the references are generated from
 * one X-macro list, so the two sets stay in step. SpecialLiteralsStartup fills the strings,
 * building composite names from parts set earlier in the same function, and
 * SpecialLiteralsShutdown empties them.
 */
#include "engine/calculus/special/special_literals.h"

#include "engine/foundation/symbols.h"

namespace engine {

// The mutable store behind the read-only names, in start-up order.
// clang-format off
#define QF_SPECIAL_LITERALS(X) \
  X(SubscriptZeroText) \
  X(SubscriptOneText) \
  X(LogSuffixText) \
  X(BetaName) \
  X(GammaName) \
  X(PsiName) \
  X(ErfName) \
  X(ErfcName) \
  X(ErfiName) \
  X(BesselIName) \
  X(BesselJName) \
  X(BesselKName) \
  X(BesselYName) \
  X(BesselI0Name) \
  X(BesselJ0Name) \
  X(BesselK0Name) \
  X(BesselY0Name) \
  X(BesselI1Name) \
  X(BesselJ1Name) \
  X(BesselK1Name) \
  X(BesselY1Name) \
  X(LegendrePName) \
  X(LegendreQName)
// clang-format on

namespace {
#define QF_STORE(Name) UString g##Name;
QF_SPECIAL_LITERALS(QF_STORE)
#undef QF_STORE
}  // namespace

// Each reference is bound to its store in this file, so it stays valid at any time; only the text
// it shows changes between start-up and shut-down.
#define QF_EXPOSE(Name) const UString& Name = g##Name;
QF_SPECIAL_LITERALS(QF_EXPOSE)
#undef QF_EXPOSE

void SpecialLiteralsStartup() {
  gSubscriptZeroText = UString(1, SubscriptDigits[0]);
  gSubscriptOneText = UString(1, SubscriptDigits[1]);
  gLogSuffixText = u"log";
  gBetaName = UString(1, GreekLetters[1]);
  gGammaName = UString(1, GreekLetters[2]);
  gPsiName = UString(1, GreekLetters[46]);
  gErfName = u"erf";
  gErfcName = u"erfc";
  gErfiName = u"erfi";
  gBesselIName = u"I";
  gBesselJName = u"J";
  gBesselKName = u"K";
  gBesselYName = u"Y";
  gBesselI0Name = gBesselIName + gSubscriptZeroText;
  gBesselJ0Name = gBesselJName + gSubscriptZeroText;
  gBesselK0Name = gBesselKName + gSubscriptZeroText;
  gBesselY0Name = gBesselYName + gSubscriptZeroText;
  gBesselI1Name = gBesselIName + gSubscriptOneText;
  gBesselJ1Name = gBesselJName + gSubscriptOneText;
  gBesselK1Name = gBesselKName + gSubscriptOneText;
  gBesselY1Name = gBesselYName + gSubscriptOneText;
  gLegendrePName = u"P";
  gLegendreQName = u"Q";
}

void SpecialLiteralsShutdown() {
// Generated from the same list as the stores, so every name is cleared.
#define QF_CLEAR(Name) g##Name.clear();
  QF_SPECIAL_LITERALS(QF_CLEAR)
#undef QF_CLEAR
}

}  // namespace engine
