// The syntax errors: each kind's description, positions and the text it keeps.
#include "engine/foundation/syntax_errors.h"

#include <gtest/gtest.h>

#include <memory>

using namespace engine;

namespace {

// Both its opening and its closing symbol are the double bar U+2016, as used in the parity error
// case.
const TSymbolPair kBarPair{u'\u2016', u'\u2016'};

// Each case builds one error kind and checks its full Description through a TSyntaxError pointer.
// The constructors take the expression text, one or two positions, and then a symbol pair, a
// construction text or the offending symbol. On failure the ClassName names the kind.
TEST(SyntaxErrors, DescriptionOfEachKind) {
  struct Case {
    std::unique_ptr<TSyntaxError> error;
    const char16_t* description;
  };
  Case cases[] = {
      {std::make_unique<TUnexpectedParanthesis>(u"a)", 2, 2, TSymbolPair(u'(', u')')),
       u"Syntax error. Unexpected paranthesis ). It must be preceeded by (."},
      {std::make_unique<TParanthesisExpected>(u"(a", 1, 2, TSymbolPair(u'(', u')')),
       u"Syntax error. Paranthesis ) expected."},
      {std::make_unique<TParanthesisExpectedButFound>(u"(a]", 1, 3, TSymbolPair(u')', u']')),
       u"Syntax error. Paranthesis ) expected but ] found."},
      {std::make_unique<TParanthesisMustBeClosedError>(u"\u2016(a\u2016", 2, 4,
                                                       TSymbolPair(u'(', u'\u2016')),
       u"Syntax error. Paranthesis ( must be closed before \u2016 symbol."},
      {std::make_unique<TClosingSymbolParityError>(u"\u2016a", 1, 1, kBarPair),
       u"Syntax error. Error of symbol \u2016 parity."},
      {std::make_unique<TInvalidConstructionError>(u"a+*b", 2, 3, u"+*"),
       u"Syntax error. Invalid construction +*."},
      {std::make_unique<TInvalidSymbolError>(u"a;b", 2, u';'),
       u"Syntax error. Symbol ; not allowed in an expression."},
      {std::make_unique<TInvalidBeginSymbolError>(u"*a", 1, u'*'),
       u"Syntax error. Symbol * cannot be the first symbol in an expression."},
      {std::make_unique<TInvalidEndSymbolError>(u"a+", 2, u'+'),
       u"Syntax error. Symbol + cannot be the last symbol in an expression."},
  };
  // Description is called through the base pointer, so each case uses the kind's own text.
  for (const Case& c : cases)
    EXPECT_EQ(UString(c.description), c.error->Description()) << ToUtf8(c.error->ClassName());
}

// Each kind reads the same pair differently. For expected-but-found, the first symbol is the one
// expected and the second the one found. For must-be-closed, the first is the open symbol and the
// second the symbol it must close before.
TEST(SyntaxErrors, SameParityPairGivesDifferentDetailsByKind) {
  const TSymbolPair pair(u'(', u'|');
  TParanthesisExpectedButFound butFound(u"x", 1, 1, pair);
  TParanthesisMustBeClosedError mustBeClosed(u"x", 1, 1, pair);
  EXPECT_EQ(u"Syntax error. Paranthesis ( expected but | found.", butFound.Description());
  EXPECT_EQ(u"Syntax error. Paranthesis ( must be closed before | symbol.",
            mustBeClosed.Description());
  // The parity error names only the opening symbol of its pair.
  TClosingSymbolParityError parity(u"x", 1, 1, TSymbolPair(u'|', u'\u2016'));
  // Only '|' appears in the text; the double bar closing this pair is not mentioned.
  EXPECT_EQ(u"Syntax error. Error of symbol | parity.", parity.Description());
}

// A single-symbol error takes one position and reports it as both Position1 and Position2.
TEST(SyntaxErrors, PositionsAndPrimaryText) {
  TInvalidBeginSymbolError begin(u"*a", 1, u'*');
  EXPECT_EQ(1, begin.Position1());
  EXPECT_EQ(1, begin.Position2());
  EXPECT_EQ(u'*', begin.Invalid());

  // Positions are 1-based in the kept text: in " a + * b " the '+' is at 4 and the '*' at 6. The
  // construction text "+*" is passed without the blanks.
  TInvalidConstructionError construction(u" a + * b ", 4, 6, u"+*");
  EXPECT_EQ(u" a + * b ", construction.Primary());  // blanks kept
  EXPECT_EQ(4, construction.Position1());
  EXPECT_EQ(6, construction.Position2());
}

// InheritsFrom follows the class hierarchy. TParanthesisExpected is a paranthesis error and a
// syntax error but not a symbol-parity error, and the end-symbol error derives from the
// invalid-symbol error.
TEST(SyntaxErrors, ClassReferences) {
  TParanthesisExpected expected(u"(", 1, 1, TSymbolPair(u'(', u')'));
  EXPECT_EQ(u"TParanthesisExpected", expected.ClassName());
  EXPECT_TRUE(expected.InheritsFrom(TParanthesisError::StaticClass()));
  EXPECT_TRUE(expected.InheritsFrom(TSyntaxError::StaticClass()));
  EXPECT_FALSE(expected.InheritsFrom(TSymbolParityError::StaticClass()));
  EXPECT_TRUE(
      TInvalidEndSymbolError::StaticClass()->InheritsFrom(TInvalidSymbolError::StaticClass()));
}

}  // namespace
