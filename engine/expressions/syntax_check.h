// The syntax check: character-level mistakes found before a formula is parsed (bars and
// brackets that do not balance, neighbours that may not touch, bad first and last symbols).
// Rules run in a fixed order and only the first failure is reported, as ESyntax.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/foundation/syntactic_elements.h"
#include "engine/runtime/ustring.h"

namespace engine {

class TSyntaxError;
class TTextStructure;

// A rule answers true when the text passes; otherwise it makes the error.
using TSyntaxRuleFunction = bool (*)(const UString& value, std::unique_ptr<TSyntaxError>& error);

struct TSyntaxRule {
  TSyntaxRuleFunction FFunction = nullptr;
  static TSyntaxRule Create(TSyntaxRuleFunction f) { return TSyntaxRule{f}; }
};

class TSyntax {
 public:
  // Runs the rules in order; the first failing one raises ESyntax. Never answers false.
  static bool Check(const UString& value);
  // The same, with the bracket structure of the text found already: the bar and bracket rules
  // are not run again where the structure shows that they pass.
  static bool Check(const UString& value, const TTextStructure& structure);

  // The rules, in the order Check runs them.
  static bool ParitiesRule(const UString& value, std::unique_ptr<TSyntaxError>& error);
  static bool ParanthesesRule(const UString& value, std::unique_ptr<TSyntaxError>& error);
  static bool InvalidConstructionRule(const UString& value, std::unique_ptr<TSyntaxError>& error);
  static bool ErrorSymbolRule(const UString& value, std::unique_ptr<TSyntaxError>& error);

  // Scanners. Positions are 1-based; errorindex is -1 when nothing was found.
  static int PairsRule(const UString& value, const TSymbolPairList& pairs, std::int32_t& errorindex,
                       TSymbolPair& errorpair);
  static int SymbolParityRule(const UString& value, char16_t parity, const TSymbolPairList& pairs,
                              std::int32_t& errorindex, TSymbolPair& errorpair);
  static int PairsNotAllowedRule(const UString& value, const TSymbolPairList& pairs,
                                 std::int32_t& errorindex, TSymbolPair& errorpair);
  static bool BeginSymbolError(const UString& value, const TCharList& symbols, char16_t& error);
  static bool EndSymbolError(const UString& value, const TCharList& symbols, char16_t& error);
};

// Tables of the check, built at start-up from the character classes.
const std::vector<TSyntaxRule>& SyntaxRules();
const TSymbolPairList& ForbiddenPairs();
const TCharList& InvalidBeginSymbols();
const TCharList& InvalidEndSymbols();

void SyntaxCheckStartup();
void SyntaxCheckShutdown();

}  // namespace engine
