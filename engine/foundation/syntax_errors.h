// Syntax errors: the first fault that the syntax check finds in a formula text (a stray or
// missing bracket, an unbalanced outfix bar, two signs that may not stand side by side, a sign
// that may not begin or end a formula). ESyntax carries one and shows its Description.
// The objects are immutable after construction and never raise.
#pragma once

#include <cstdint>

#include "engine/foundation/syntactic_elements.h"
#include "engine/runtime/object.h"
#include "engine/runtime/ustring.h"

namespace engine {

class TSyntaxError : public TObject {
  ZV_CLASS_DECL(TSyntaxError)
 public:
  // value: the whole formula text checked; pos1, pos2: 1-based span of the fault.
  TSyntaxError(UString value, std::int32_t pos1, std::int32_t pos2)
      : FPrimary(std::move(value)), FPosition1(pos1), FPosition2(pos2) {}

  const UString& Primary() const { return FPrimary; }
  std::int32_t Position1() const { return FPosition1; }
  std::int32_t Position2() const { return FPosition2; }
  // "Syntax error." + " " + the kind's detail.
  UString Description() const;

 protected:
  virtual UString GetDetail() const = 0;

  UString FPrimary;
  std::int32_t FPosition1;
  std::int32_t FPosition2;
};

// -- bracket errors: the detail names symbols of a pair

class TParanthesisError : public TSyntaxError {
  ZV_CLASS_DECL(TParanthesisError)
 public:
  TParanthesisError(UString value, std::int32_t pos1, std::int32_t pos2, TSymbolPair p)
      : TSyntaxError(std::move(value), pos1, pos2), FErrorpair(p) {}
  const TSymbolPair& Errorpair() const { return FErrorpair; }

 protected:
  TSymbolPair FErrorpair;
};

// A closing bracket with no opening before it; the pair is that bracket's own pair.
class TUnexpectedParanthesis : public TParanthesisError {
  ZV_CLASS_DECL(TUnexpectedParanthesis)
 public:
  using TParanthesisError::TParanthesisError;

 protected:
  UString GetDetail() const override;
};

// Brackets still open at the end; the pair is the innermost open one.
class TParanthesisExpected : public TParanthesisError {
  ZV_CLASS_DECL(TParanthesisExpected)
 public:
  using TParanthesisError::TParanthesisError;

 protected:
  UString GetDetail() const override;
};

// A closing bracket that does not match the innermost open one; the pair holds the expected
// closing symbol as its opening and the one found as its closing.
class TParanthesisExpectedButFound : public TParanthesisError {
  ZV_CLASS_DECL(TParanthesisExpectedButFound)
 public:
  using TParanthesisError::TParanthesisError;

 protected:
  UString GetDetail() const override;
};

// -- outfix bar errors

class TSymbolParityError : public TSyntaxError {
  ZV_CLASS_DECL(TSymbolParityError)
 public:
  TSymbolParityError(UString value, std::int32_t pos1, std::int32_t pos2, TSymbolPair p)
      : TSyntaxError(std::move(value), pos1, pos2), FErrorpair(p) {}
  const TSymbolPair& Errorpair() const { return FErrorpair; }

 protected:
  TSymbolPair FErrorpair;
};

// A bar closes while a bracket opened after it is still open; the pair holds that bracket's
// opening symbol and the bar.
class TParanthesisMustBeClosedError : public TSymbolParityError {
  ZV_CLASS_DECL(TParanthesisMustBeClosedError)
 public:
  using TSymbolParityError::TSymbolParityError;

 protected:
  UString GetDetail() const override;
};

// A bar left open at the end; the pair holds the bar twice.
class TClosingSymbolParityError : public TSymbolParityError {
  ZV_CLASS_DECL(TClosingSymbolParityError)
 public:
  using TSymbolParityError::TSymbolParityError;

 protected:
  UString GetDetail() const override;
};

// -- sign errors

// Two adjacent symbols that may not follow one another; s is their two-character text.
class TInvalidConstructionError : public TSyntaxError {
  ZV_CLASS_DECL(TInvalidConstructionError)
 public:
  TInvalidConstructionError(UString value, std::int32_t pos1, std::int32_t pos2, UString s)
      : TSyntaxError(std::move(value), pos1, pos2), FInvalid(std::move(s)) {}
  const UString& Invalid() const { return FInvalid; }

 protected:
  UString GetDetail() const override;

  UString FInvalid;
};

// A symbol that may not stand where it is; both positions are pos1.
class TInvalidSymbolError : public TSyntaxError {
  ZV_CLASS_DECL(TInvalidSymbolError)
 public:
  TInvalidSymbolError(UString value, std::int32_t pos1, char16_t s)
      : TSyntaxError(std::move(value), pos1, pos1), FInvalid(s) {}
  char16_t Invalid() const { return FInvalid; }

 protected:
  UString GetDetail() const override;

  char16_t FInvalid;
};

class TInvalidBeginSymbolError : public TInvalidSymbolError {
  ZV_CLASS_DECL(TInvalidBeginSymbolError)
 public:
  using TInvalidSymbolError::TInvalidSymbolError;

 protected:
  UString GetDetail() const override;
};

class TInvalidEndSymbolError : public TInvalidSymbolError {
  ZV_CLASS_DECL(TInvalidEndSymbolError)
 public:
  using TInvalidSymbolError::TInvalidSymbolError;

 protected:
  UString GetDetail() const override;
};

}  // namespace engine
