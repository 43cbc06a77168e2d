// Literal leaves: a constant written as text (number, named constant, Boolean, complex), with
// the factories and shape tests through which the calculus rules make and recognise constants.
#pragma once

#include <cstdint>

#include "engine/expressions/base_expression.h"
#include "engine/runtime/format_settings.h"
#include "engine/runtime/type_info.h"

namespace engine {

struct TComplex;

class TLiteralExpression final : public TSimpleExpression {
  ZV_CLASS_DECL(TLiteralExpression)
 public:
  explicit TLiteralExpression(UString aValue) : TSimpleExpression(std::move(aValue)) {}
  static std::unique_ptr<TLiteralExpression> Create(const UString& aValue) {
    return std::make_unique<TLiteralExpression>(aValue);
  }
  // A literal of a text the reader has just read with the engine's own literal readers:
  // `isReal` and `x` are what TParserLiterals::IsReal answered for it (x as IsReal left it),
  // kept as the reading, so that the first value query does not read the text again.
  static std::unique_ptr<TLiteralExpression> CreateRead(UString aValue, bool isReal, TFloat x);

  const UString& Value() const { return FValue; }
  // What TParserLiterals::IsReal answers for the text, read once per text and decimal
  // separator: the passes ask for the values of the same literals again and again.
  // (inline: a reading kept answers without a call; the separator is the parser's,
  // ParserFormatSettings)
  bool ReadReal(TFloat& x) const {
    if (FReadStamp == FStamp && FReadSeparator == FormatSettings().DecimalSeparator) {
      x = FReadValue;
      return FReadIsReal;
    }
    return ReadRealAgain(x);
  }

  int GetPrecedence() const override;
  PExpression DirectIntegral(const UString& vName) const override;
  UString Reconstruct() const final { return FValue; }
  const UString& KeptText(UString&) const final { return FValue; }
  // A literal of the same text; null when the text does not read back as one literal.
  PExpression CopyNode(TExpressionContext* ctx) const override;
  bool IsConstant() const override { return true; }
  bool DependsOn(const UString&) const override { return false; }
  void AddVariableNames(TStringList&) const override {}
  PExpression Derivative(const UString& vName) const override;
  // A real or complex text close to a named constant takes that constant's text.
  void Simplify() override;
  UString ToString() const override;
  UString Print(int level) const override;

  // --- factories (new literals, no context) ---
  // The real text, snapped to "π" or "e" within ConstantTolerance.
  static std::unique_ptr<TLiteralExpression> Make(TFloat value);
  static std::unique_ptr<TLiteralExpression> Make(const TComplex& value);
  static std::unique_ptr<TLiteralExpression> Make(std::int64_t value);
  static std::unique_ptr<TLiteralExpression> Make(int value) {
    return Make(static_cast<std::int64_t>(value));
  }
  static std::unique_ptr<TLiteralExpression> Make(bool value);
  static std::unique_ptr<TLiteralExpression> MakeZero();
  static std::unique_ptr<TLiteralExpression> MakeUnit();
  static std::unique_ptr<TLiteralExpression> MakeNegation();
  static std::unique_ptr<TLiteralExpression> MakeEuler();
  static std::unique_ptr<TLiteralExpression> MakePi();
  static std::unique_ptr<TLiteralExpression> MakeInfinity();
  static std::unique_ptr<TLiteralExpression> MakeNaN();
  static std::unique_ptr<TLiteralExpression> MakeTrue();
  static std::unique_ptr<TLiteralExpression> MakeFalse();

  // --- shape tests: only a literal node itself answers true (no look through wrappers) ---
  static bool IsZero(const TBaseExpression* value);
  static bool IsUnit(const TBaseExpression* value);
  static bool IsNegation(const TBaseExpression* value);
  static bool IsEuler(const TBaseExpression* value);
  static bool IsPi(const TBaseExpression* value);
  static bool IsNaN(const TBaseExpression* value);
  static bool IsInfinity(const TBaseExpression* value);
  static bool IsFalse(const TBaseExpression* value);
  static bool IsTrue(const TBaseExpression* value);

  // --- value readers (reach through degenerate wrappers and unary minus) ---
  static bool GetRealValue(const TBaseExpression* expr, TFloat& x);
  // As GetRealValue, but false for a value within tolerance of π or e.
  static bool IsRealValue(const TBaseExpression* expr, TFloat& x);
  // IsRealValue and a whole number by TUtilities::IsWholeNumber (2.00000002 is none).
  static bool IsInteger(const TBaseExpression* expr, std::int64_t& x);

 private:
  // A literal made from a value whose text is known to read back as exactly that value takes
  // the value as its reading, so that no pass parses the text it was just written as.
  void KnowReal(TFloat x) const;
  // The reading of this literal's text taken over by a literal of the same text.
  void TakeReading(const TLiteralExpression& from) const;
  void KeepReading(bool isReal, TFloat x) const;
  bool ReadRealAgain(TFloat& x) const;
  // The last reading of the text: valid while the text stamp and the separator are these. The
  // stamp compared is the one the node holds, 0 while none was taken: a text only changes
  // through SetPrimaryValue, which takes a new one, and a reading should not cost a stamp.
  mutable std::uint64_t FReadStamp = 0;
  // 0 while the text was never read: no separator is 0
  mutable char16_t FReadSeparator = 0;
  mutable bool FReadIsReal = false;
  mutable TFloat FReadValue = 0;
};

}  // namespace engine
