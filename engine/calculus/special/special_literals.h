// The names under which the special functions and their derivative rules and primitives are
// known. A function class answers its constant as its name and a rule answers the same
// constant as its function name, so one text serves both sides.
// Set by SpecialLiteralsStartup, cleared to empty by SpecialLiteralsShutdown; read-only here.
#pragma once

#include "engine/runtime/ustring.h"

namespace engine {

extern const UString& SubscriptZeroText;  // U+2080
extern const UString& SubscriptOneText;   // U+2081
extern const UString& LogSuffixText;      // "log", joined to GammaName for log-gamma
extern const UString& BetaName;           // Greek capital beta U+0392, not the Latin B
extern const UString& GammaName;          // Greek capital gamma U+0393
extern const UString& PsiName;            // Greek small psi U+03C8 (digamma)
extern const UString& ErfName;            // "erf"
extern const UString& ErfcName;           // "erfc"
extern const UString& ErfiName;           // "erfi", the inverse error function
extern const UString& BesselIName;        // "I"
extern const UString& BesselJName;        // "J"
extern const UString& BesselKName;        // "K"
extern const UString& BesselYName;        // "Y"
extern const UString& BesselI0Name;       // I + subscript zero
extern const UString& BesselJ0Name;
extern const UString& BesselK0Name;
extern const UString& BesselY0Name;
extern const UString& BesselI1Name;  // I + subscript one
extern const UString& BesselJ1Name;
extern const UString& BesselK1Name;
extern const UString& BesselY1Name;
extern const UString& LegendrePName;  // "P"
extern const UString& LegendreQName;  // "Q"

// Sets the names, each composed one after the constants it is made of.
void SpecialLiteralsStartup();
// Clears every name to the empty text.
void SpecialLiteralsShutdown();

}  // namespace engine
