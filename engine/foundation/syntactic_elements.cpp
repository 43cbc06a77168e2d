/*
 * Owns the lists behind the header's const references and fills them in SyntacticElementsStartup.
 * Start-up is counted: only the first call fills the lists, and only the shut-down matching the
 * last start-up empties them. Readers reach the lists only through the references, so they see
 * empty lists before the first start-up and after the final shut-down.
 */
#include "engine/foundation/syntactic_elements.h"

#include <algorithm>

#include "engine/foundation/symbols.h"

namespace engine {

namespace {

TSymbolPairList gLevelPairs;
TCharList gLetters, gDigits, gLogicalSigns, gRelationalSigns, gSumSigns, gProductSigns, gPowerSigns,
    gArrowSigns, gPrefixSigns, gPostfixSigns, gOutfixSigns, gBinarySigns, gOpeningSymbols,
    gClosingSymbols;

// The number of start-ups not yet matched by a shut-down.
int gStartups = 0;

}  // namespace

const TSymbolPairList& LevelPairs = gLevelPairs;
const TCharList& Letters = gLetters;
const TCharList& Digits = gDigits;
const TCharList& LogicalSigns = gLogicalSigns;
const TCharList& RelationalSigns = gRelationalSigns;
const TCharList& SumSigns = gSumSigns;
const TCharList& ProductSigns = gProductSigns;
const TCharList& PowerSigns = gPowerSigns;
const TCharList& ArrowSigns = gArrowSigns;
const TCharList& PrefixSigns = gPrefixSigns;
const TCharList& PostfixSigns = gPostfixSigns;
const TCharList& OutfixSigns = gOutfixSigns;
const TCharList& BinarySigns = gBinarySigns;
const TCharList& OpeningSymbols = gOpeningSymbols;
const TCharList& ClosingSymbols = gClosingSymbols;

UString TPairIndexes::ToString() const {
  // For example, indexes (3,7) give "PairIndexes (3,7):5".
  return u"PairIndexes (" + IntToStr(FIndex1) + u"," + IntToStr(FIndex2) + u"):" +
         IntToStr(Length());
}

bool ContainsChar(const TCharList& list, char16_t c) {
  return std::find(list.begin(), list.end(), c) != list.end();
}

void SyntacticElementsStartup() {
  // The post-increment lets only the first call see 0 and fill the lists; later calls just count,
  // so the letters are never appended twice.
  if (gStartups++ > 0) return;
  for (char16_t c = u'A'; c <= u'Z'; ++c) gLetters.push_back(c);
  for (char16_t c = u'a'; c <= u'z'; ++c) gLetters.push_back(c);
  // Letters gets the 48 Greek letters, capitals then small, after the 52 Latin ones, for 100
  // entries in all.
  gLetters.insert(gLetters.end(), GreekLetters.begin(), GreekLetters.end());
  for (char16_t c = u'0'; c <= u'9'; ++c) gDigits.push_back(c);

  gLevelPairs = {ParenthesisPair, BracketPair, BracePair};

  gLogicalSigns = {u'&', u'\\'};
  gRelationalSigns = {u'\u2261', u'\u2248', u'\u2260', u'>', u'<', u'\u2265', u'\u2264'};
  gSumSigns = {u'+', u'-'};
  gProductSigns = {u'*', u'/', u'\u2022', u'\u00D7'};
  gPowerSigns = {u'^'};
  gArrowSigns = {u'\u2190', u'\u2192', u'\u2191', u'\u2193', u'\u2194', u'\u2195'};
  gPrefixSigns = {u'\u00AC', u'-', u'\u221A', u'~', u'?', u'#', u'\u2206', u'\u2211', u'\u220F'};
  gPostfixSigns = {u'!', u'\'', u'`'};
  gOutfixSigns = {u'|', u'\u2016'};

  // The six sets are appended in this order, giving 2+7+2+4+1+6 = 22 entries.
  gBinarySigns.clear();
  for (const TCharList* set :
       {&gLogicalSigns, &gRelationalSigns, &gSumSigns, &gProductSigns, &gPowerSigns, &gArrowSigns})
    gBinarySigns.insert(gBinarySigns.end(), set->begin(), set->end());

  gOpeningSymbols = {u'(', u'{', u'['};
  gClosingSymbols = {u')', u'}', u']'};
}

void SyntacticElementsShutdown() {
  // A shut-down with no start-up outstanding does nothing. Otherwise only the call that brings the
  // count to zero clears the lists, so two start-ups need two shut-downs.
  if (gStartups == 0 || --gStartups > 0) return;
  gLevelPairs.clear();
  for (TCharList* list : {&gLetters, &gDigits, &gLogicalSigns, &gRelationalSigns, &gSumSigns,
                          &gProductSigns, &gPowerSigns, &gArrowSigns, &gPrefixSigns, &gPostfixSigns,
                          &gOutfixSigns, &gBinarySigns, &gOpeningSymbols, &gClosingSymbols})
    list->clear();
}

}  // namespace engine
