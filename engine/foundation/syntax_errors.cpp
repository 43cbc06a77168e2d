/*
 * ZV_CLASS_DEF pairs each error kind with its base as declared in the header. Description joins
 * the syntax error message and the detail of the kind, and each kind builds its detail by filling
 * a message template through FormatMsg. The places are filled with single characters taken from
 * the stored pair or symbol, or with the stored two-character text.
 */
#include "engine/foundation/syntax_errors.h"

#include "engine/foundation/messages.h"

namespace engine {

ZV_CLASS_DEF(TSyntaxError, TObject)
ZV_CLASS_DEF(TParanthesisError, TSyntaxError)
ZV_CLASS_DEF(TUnexpectedParanthesis, TParanthesisError)
ZV_CLASS_DEF(TParanthesisExpected, TParanthesisError)
ZV_CLASS_DEF(TParanthesisExpectedButFound, TParanthesisError)
ZV_CLASS_DEF(TSymbolParityError, TSyntaxError)
ZV_CLASS_DEF(TParanthesisMustBeClosedError, TSymbolParityError)
ZV_CLASS_DEF(TClosingSymbolParityError, TSymbolParityError)
ZV_CLASS_DEF(TInvalidConstructionError, TSyntaxError)
ZV_CLASS_DEF(TInvalidSymbolError, TSyntaxError)
ZV_CLASS_DEF(TInvalidBeginSymbolError, TInvalidSymbolError)
ZV_CLASS_DEF(TInvalidEndSymbolError, TInvalidSymbolError)

namespace {
// This turns one symbol into a one-character string for the argument list of FormatMsg.
UString Char(char16_t c) { return UString(1, c); }
}  // namespace

UString TSyntaxError::Description() const { return UString(MsgSyntaxError) + u" " + GetDetail(); }

UString TUnexpectedParanthesis::GetDetail() const {
  // The closing symbol is passed first and the opening one second, so the template's first place
  // gets the stray closing bracket.
  return FormatMsg(MsgUnexpectedParanthesis,
                   {Char(FErrorpair.FClosing), Char(FErrorpair.FOpening)});
}

UString TParanthesisExpected::GetDetail() const {
  return FormatMsg(MsgParanthesisExpected, {Char(FErrorpair.FClosing)});
}

UString TParanthesisExpectedButFound::GetDetail() const {
  // The pair holds the expected symbol, then the one found, so the first place is the expected
  // closing bracket.
  return FormatMsg(MsgParanthesisExpectedButFound,
                   {Char(FErrorpair.FOpening), Char(FErrorpair.FClosing)});
}

UString TParanthesisMustBeClosedError::GetDetail() const {
  return FormatMsg(MsgParanthesisMustBeClosed,
                   {Char(FErrorpair.FOpening), Char(FErrorpair.FClosing)});
}

UString TClosingSymbolParityError::GetDetail() const {
  // Only the opening symbol is passed, since the pair holds the same bar twice.
  return FormatMsg(MsgSymbolParity, {Char(FErrorpair.FOpening)});
}

UString TInvalidConstructionError::GetDetail() const {
  // The two-character text goes into the template whole, not split into characters.
  return FormatMsg(MsgInvalidConstruction, {FInvalid});
}

UString TInvalidSymbolError::GetDetail() const {
  return FormatMsg(MsgInvalidSymbol, {Char(FInvalid)});
}

UString TInvalidBeginSymbolError::GetDetail() const {
  return FormatMsg(MsgInvalidBeginSymbol, {Char(FInvalid)});
}

UString TInvalidEndSymbolError::GetDetail() const {
  return FormatMsg(MsgInvalidEndSymbol, {Char(FInvalid)});
}

}  // namespace engine
