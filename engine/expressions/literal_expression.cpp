/*
 * Implements literal leaves. Each node keeps its text and a cached reading of that text as a real,
 * and the reading is valid while the node's text stamp and the decimal separator match those
 * stored with it. Factories write values as text; where the text is known to read back as exactly
 * that value, they seed the cache through KnowReal so no later pass parses it. CopyNode passes the
 * cache on through TakeReading. Shape tests look at one literal node only, text first and then the
 * real reading, while the value readers also step through degenerate wrappers and unary minus.
 */
#include "engine/expressions/literal_expression.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/expressions/product_expression.h"
#include "engine/expressions/unary_expression.h"
#include "engine/expressions/variable_expression.h"
#include "engine/foundation/complex.h"
#include "engine/foundation/literals.h"
#include "engine/foundation/numeric.h"
#include "engine/foundation/tolerances.h"
#include "engine/foundation/utilities.h"
#include "engine/runtime/exceptions.h"

namespace engine {

ZV_CLASS_DEF(TLiteralExpression, TSimpleExpression)

namespace {

constexpr TFloat PiValue = 3.141592653589793;

// The real a literal's text reads as; false for other texts and for non-literals.
bool LiteralReal(const TBaseExpression* value, TFloat& x) {
  auto l = NodeAs<TLiteralExpression>(value);
  return l != nullptr && l->ReadReal(x);
}

const TLiteralExpression* AsLiteral(const TBaseExpression* value) {
  return NodeAs<TLiteralExpression>(value);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// node behaviour

bool TLiteralExpression::ReadRealAgain(TFloat& x) const {
  // value starts as the last reading, and whatever IsReal leaves in it is stored as is. The fresh
  // answer is stored with the current stamp and separator before it is returned, so the next
  // ReadReal answers from the cache without parsing.
  TFloat value = FReadValue;
  const bool isReal = TParserLiterals::IsReal(FValue, value);
  KeepReading(isReal, value);
  x = FReadValue;
  return FReadIsReal;
}

void TLiteralExpression::KeepReading(bool isReal, TFloat x) const {
  // Storing the current FStamp and separator is what makes ReadReal's check succeed until
  // SetPrimaryValue gives the text a new stamp or the separator changes.
  FReadStamp = FStamp;
  FReadSeparator = ParserFormatSettings().DecimalSeparator;
  FReadIsReal = isReal;
  FReadValue = x;
}

void TLiteralExpression::KnowReal(TFloat x) const { KeepReading(true, x); }

void TLiteralExpression::TakeReading(const TLiteralExpression& from) const {
  // A source that was never read (separator 0), or whose text changed since its reading, has
  // nothing valid to hand over, so the copy reads its own text on its first query. A valid reading
  // is stamped with this node's own stamp, because both texts are the same.
  if (from.FReadSeparator == 0 || from.FReadStamp != from.FStamp) return;
  FReadStamp = FStamp;
  FReadSeparator = from.FReadSeparator;
  FReadIsReal = from.FReadIsReal;
  FReadValue = from.FReadValue;
}

std::unique_ptr<TLiteralExpression> TLiteralExpression::CreateRead(UString aValue, bool isReal,
                                                                   TFloat x) {
  auto r = std::make_unique<TLiteralExpression>(std::move(aValue));
  r->KeepReading(isReal, x);
  return r;
}

PExpression TLiteralExpression::CopyNode(TExpressionContext* ctx) const {
  // A text already read as a real is a literal: the first literal reader is the real one.
  TFloat x;
  // A text that reads as a real passes without the IsLiteral check. Any other text must satisfy
  // IsLiteral, or the copy is null.
  if (!ReadReal(x) && !TParserLiterals::IsLiteral(FValue)) return nullptr;
  auto r = Create(FValue);
  r->TakeReading(*this);
  r->SetContext(ctx);
  return r;
}

int TLiteralExpression::GetPrecedence() const { return TUtilities::GetVariablePrecedence(); }

// ∫c dx = c*x
PExpression TLiteralExpression::DirectIntegral(const UString& vName) const {
  // For the literal 3 and variable x this gives the product of a copy of 3 and x, that is 3*x.
  return TProductExpression::MakeProduct(Copy(false), TVariableExpression::Create(vName));
}

// D(c)/dx = 0
PExpression TLiteralExpression::Derivative(const UString&) const { return MakeZero(); }

void TLiteralExpression::Simplify() {
  TFloat x;
  UString symbol;
  // The complex check is only reached when the text does not read as a real. When a constant is
  // found, its symbol replaces the text through SetPrimaryValue, which also invalidates any kept
  // reading.
  if (ReadReal(x)) {
    if (TParserLiterals::IsRealConstant(x, symbol)) SetPrimaryValue(symbol);
    return;
  }
  TComplex z;
  if (TParserLiterals::IsComplex(FValue, z) && TParserLiterals::IsComplexConstant(z, symbol)) {
    SetPrimaryValue(symbol);
  }
}

UString TLiteralExpression::ToString() const { return u"Literal: " + FValue; }

UString TLiteralExpression::Print(int level) const {
  // Indents by two spaces per level, and a negative level counts as 0. For example, level 3 puts
  // six spaces before "Literal: ...".
  return UString(static_cast<std::size_t>(2 * std::max(level, 0)), u' ') + ToString();
}

// ---------------------------------------------------------------------------------------------
// factories

// Whole numbers below this size are written with all their digits, so their text reads back as
// the very same value.
constexpr TFloat ExactlyWrittenWhole = 1e15;

std::unique_ptr<TLiteralExpression> TLiteralExpression::Make(TFloat value) {
  auto r = Create(TParserLiterals::RealToString(value));
  // (not 0: -0 is written as a text that reads back as +0)
  if (value != 0 && std::fabs(value) < ExactlyWrittenWhole && value == std::trunc(value)) {
    r->KnowReal(value);
  }
  r->Simplify();
  return r;
}

std::unique_ptr<TLiteralExpression> TLiteralExpression::Make(const TComplex& value) {
  return Create(TParserLiterals::ComplexToString(value));
}

std::unique_ptr<TLiteralExpression> TLiteralExpression::Make(std::int64_t value) {
  auto r = Create(IntToStr(value));
  // This is the same bound as for reals, exclusive on both sides: 999999999999999 is cached but
  // 10^15 is not. Unlike the real factory, 0 is cached here and no Simplify runs, so an integer's
  // text is never replaced by a constant's symbol.
  constexpr auto limit = static_cast<std::int64_t>(ExactlyWrittenWhole);
  if (value > -limit && value < limit) {
    r->KnowReal(static_cast<TFloat>(value));
  }
  return r;
}

std::unique_ptr<TLiteralExpression> TLiteralExpression::Make(bool value) {
  return Create(TParserLiterals::BooleanToString(value));
}

std::unique_ptr<TLiteralExpression> TLiteralExpression::MakeZero() {
  auto r = Create(u"0");
  r->KnowReal(0);
  return r;
}
std::unique_ptr<TLiteralExpression> TLiteralExpression::MakeUnit() {
  auto r = Create(u"1");
  r->KnowReal(1);
  return r;
}
std::unique_ptr<TLiteralExpression> TLiteralExpression::MakeNegation() {
  return Make(static_cast<std::int64_t>(-1));
}
// The named-constant factories seed no reading, so the first value query parses their text.
std::unique_ptr<TLiteralExpression> TLiteralExpression::MakeEuler() { return Create(u"e"); }
std::unique_ptr<TLiteralExpression> TLiteralExpression::MakePi() { return Create(u"\u03C0"); }
std::unique_ptr<TLiteralExpression> TLiteralExpression::MakeInfinity() { return Create(u"\u221E"); }
std::unique_ptr<TLiteralExpression> TLiteralExpression::MakeNaN() { return Create(u"NaN"); }
std::unique_ptr<TLiteralExpression> TLiteralExpression::MakeTrue() { return Create(u"True"); }
std::unique_ptr<TLiteralExpression> TLiteralExpression::MakeFalse() { return Create(u"False"); }

// ---------------------------------------------------------------------------------------------
// shape tests

bool TLiteralExpression::IsZero(const TBaseExpression* value) {
  // The exact text "0" answers without reading. Otherwise the real reading must equal 0 exactly,
  // with no tolerance, unlike IsUnit.
  auto l = AsLiteral(value);
  if (l == nullptr) return false;
  if (l->Value() == u"0") return true;
  TFloat x;
  return LiteralReal(value, x) && x == 0;
}

bool TLiteralExpression::IsUnit(const TBaseExpression* value) {
  auto l = AsLiteral(value);
  if (l == nullptr) return false;
  if (l->Value() == u"1") return true;
  TFloat x;
  return LiteralReal(value, x) && std::fabs(x - 1) < ConstantTolerance;
}

// There is no text shortcut here; the reading alone decides, within ConstantTolerance of -1.
bool TLiteralExpression::IsNegation(const TBaseExpression* value) {
  TFloat x;
  return LiteralReal(value, x) && std::fabs(x + 1) < ConstantTolerance;
}

bool TLiteralExpression::IsEuler(const TBaseExpression* value) {
  auto l = AsLiteral(value);
  if (l == nullptr) return false;
  if (l->Value() == u"e") return true;
  TFloat x;
  return LiteralReal(value, x) && std::fabs(x - EulerNumber) < ConstantTolerance;
}

bool TLiteralExpression::IsPi(const TBaseExpression* value) {
  auto l = AsLiteral(value);
  if (l == nullptr) return false;
  // Both the π symbol and the text "Pi" match by text; any other literal matches by its real
  // reading within tolerance.
  if (l->Value() == u"\u03C0" || l->Value() == u"Pi") return true;
  TFloat x;
  return LiteralReal(value, x) && std::fabs(x - PiValue) < ConstantTolerance;
}

bool TLiteralExpression::IsNaN(const TBaseExpression* value) {
  auto l = AsLiteral(value);
  if (l == nullptr) return false;
  if (l->Value() == u"NaN") return true;
  TFloat x;
  return LiteralReal(value, x) && std::isnan(x);
}

// Infinity is recognised by text only; no reading is taken.
bool TLiteralExpression::IsInfinity(const TBaseExpression* value) {
  auto l = AsLiteral(value);
  if (l == nullptr) return false;
  const UString& t = l->Value();
  return t == u"\u221E" || t == u"Inf" || t == u"Infinity";
}

bool TLiteralExpression::IsFalse(const TBaseExpression* value) {
  auto l = AsLiteral(value);
  bool b = false;
  return l != nullptr && TParserLiterals::IsBoolean(l->Value(), b) && !b;
}

bool TLiteralExpression::IsTrue(const TBaseExpression* value) {
  auto l = AsLiteral(value);
  bool b = false;
  return l != nullptr && TParserLiterals::IsBoolean(l->Value(), b) && b;
}

// ---------------------------------------------------------------------------------------------
// value readers

bool TLiteralExpression::GetRealValue(const TBaseExpression* expr, TFloat& x) {
  // x starts as NaN, so a null or unrecognised node leaves it NaN. A literal leaves whatever
  // ReadReal wrote.
  x = std::numeric_limits<TFloat>::quiet_NaN();
  if (expr == nullptr) return false;
  if (auto l = AsLiteral(expr)) return l->ReadReal(x);
  auto s = NodeAs<TStructuredExpression>(expr);
  if (s == nullptr) return false;
  // A degenerate unary node, chain or implicit node stands for its inner node.
  if (s->IsDegenerated()) {
    TBaseExpression* inner = s->Degenerated();
    if (inner == nullptr) return false;
    return GetRealValue(inner, x);
  }
  // For example, a unary minus over a degenerate wrapper around the literal 2 gives -2, and nested
  // minuses cancel through the recursion.
  auto u = NodeAs<TUnaryOperatorExpression>(expr);
  if (u != nullptr && u->OperatorType() == otMinus && u->Operand() != nullptr) {
    if (!GetRealValue(u->Operand(), x)) return false;
    x = -x;
    return true;
  }
  return false;
}

// Uses <= where IsPi and IsEuler use <, so a value exactly ConstantTolerance away from π or e is
// refused here.
bool TLiteralExpression::IsRealValue(const TBaseExpression* expr, TFloat& x) {
  // what TParserLiterals::IsRealConstant answers, without writing the constant's text
  return GetRealValue(expr, x) && !(std::fabs(x - PiValue) <= ConstantTolerance ||
                                    std::fabs(x - EulerNumber) <= ConstantTolerance);
}

bool TLiteralExpression::IsInteger(const TBaseExpression* expr, std::int64_t& x) {
  // x is reset to 0 first, so a value that is not real leaves 0.
  x = 0;
  TFloat r;
  if (!IsRealValue(expr, r)) return false;
  return TUtilities::IsWholeNumber(r, x);
}

}  // namespace engine
