// The engine's operator kinds and their fixed catalogue: sign, precedence, arity, position,
// binary operation class, commutativity, whether a derivative rule exists, and the name of the
// matching overloaded operator of a record type. TUtilities reads it; everything else asks
// TUtilities.
#pragma once

#include <cstdint>

#include "engine/runtime/type_info.h"

namespace engine {

// Operator kinds, numbered from 0; 1 to 38 are the catalogue's rows.
enum TOperatorType : int {
  otUnknown,
  otAnd,
  otOr,
  otIdentically,
  otApproximately,
  otNotequal,
  otGreater,
  otLess,
  otGreaterorequal,
  otLessorequal,
  otAdd,
  otSubtract,
  otMultiply,
  otDivide,
  otDot,
  otCross,
  otPower,
  otLeftarrow,
  otRightarrow,
  otUparrow,
  otDownarrow,
  otLeftrightarrow,
  otUpdownarrow,
  otNot,
  otQuestion,
  otNumber,
  otMinus,
  otTilde,
  otSquareRoot,
  otDerivative,
  otIntegral,
  otDelta,
  otSum,
  otProduct,
  otFactorial,
  otApostrophe,
  otAccent,
  otAbsolute,
  otNorm,
};

enum TOperatorArity : int { oaNullary, oaUnary, oaBinary };

enum TOperatorPosition : int { opUnknown, opPrefix, opPostfix, opInfix, opOutfix };

enum TBinaryOperationType : int {
  botUnknown,
  botLogical,
  botRelational,
  botSum,
  botProduct,
  botPower,
  botArrow,
};

// One row of the catalogue. Unary kinds have no binary class and no commutativity: TUtilities
// raises for those columns, so the row's BinaryType/Commutative are not read for them.
struct TOperatorInfo {
  TOperatorType Kind;
  const char16_t* Sign;
  int Precedence;
  TOperatorArity Arity;
  TOperatorPosition Position;
  TBinaryOperationType BinaryType;
  bool Commutative;
  bool DerivativeDefined;
  // The word after "&op_" of a record type's overloaded operator; nullptr when there is none.
  const char16_t* RuntimeWord;
};

inline constexpr int OperatorCatalogueSize = 38;

// Rows for the kinds 1 to 38, in kind order (row i describes kind i + 1).
// clang-format off
inline constexpr TOperatorInfo OperatorCatalogue[OperatorCatalogueSize] = {
  {otAnd,            u"&",            2,   oaBinary, opInfix,   botLogical,    true,  false, u"LogicalAnd"},
  {otOr,             u"\\",           2,   oaBinary, opInfix,   botLogical,    true,  false, u"LogicalOr"},
  {otIdentically,    u"\u2261",       4,   oaBinary, opInfix,   botRelational, true,  false, u"Equality"},
  {otApproximately,  u"\u2248",       4,   oaBinary, opInfix,   botRelational, true,  false, nullptr},
  {otNotequal,       u"\u2260",       4,   oaBinary, opInfix,   botRelational, true,  false, u"Inequality"},
  {otGreater,        u">",            4,   oaBinary, opInfix,   botRelational, false, false, u"GreaterThan"},
  {otLess,           u"<",            4,   oaBinary, opInfix,   botRelational, false, false, u"LessThan"},
  {otGreaterorequal, u"\u2265",       4,   oaBinary, opInfix,   botRelational, false, false, u"GreaterThanOrEqual"},
  {otLessorequal,    u"\u2264",       4,   oaBinary, opInfix,   botRelational, false, false, u"LessThanOrEqual"},
  {otAdd,            u"+",            8,   oaBinary, opInfix,   botSum,        true,  true,  u"Addition"},
  {otSubtract,       u"-",            8,   oaBinary, opInfix,   botSum,        false, true,  u"Subtraction"},
  {otMultiply,       u"*",            16,  oaBinary, opInfix,   botProduct,    true,  true,  u"Multiply"},
  {otDivide,         u"/",            16,  oaBinary, opInfix,   botProduct,    false, true,  u"Division"},
  {otDot,            u"\u2022",       16,  oaBinary, opInfix,   botProduct,    false, false, nullptr},
  {otCross,          u"\u00D7",       16,  oaBinary, opInfix,   botProduct,    false, false, nullptr},
  {otPower,          u"^",            32,  oaBinary, opInfix,   botPower,      false, true,  nullptr},
  {otLeftarrow,      u"\u2190",       64,  oaBinary, opInfix,   botArrow,      false, false, nullptr},
  {otRightarrow,     u"\u2192",       64,  oaBinary, opInfix,   botArrow,      false, false, nullptr},
  {otUparrow,        u"\u2191",       64,  oaBinary, opInfix,   botArrow,      false, false, nullptr},
  {otDownarrow,      u"\u2193",       64,  oaBinary, opInfix,   botArrow,      false, false, nullptr},
  {otLeftrightarrow, u"\u2194",       64,  oaBinary, opInfix,   botArrow,      false, false, nullptr},
  {otUpdownarrow,    u"\u2195",       64,  oaBinary, opInfix,   botArrow,      false, false, nullptr},
  {otNot,            u"\u00AC",       128, oaUnary,  opPrefix,  botUnknown,    false, false, u"LogicalNot"},
  {otQuestion,       u"?",            128, oaUnary,  opPrefix,  botUnknown,    false, false, nullptr},
  {otNumber,         u"#",            128, oaUnary,  opPrefix,  botUnknown,    false, false, nullptr},
  {otMinus,          u"-",            128, oaUnary,  opPrefix,  botUnknown,    false, true,  u"UnaryNegation"},
  {otTilde,          u"~",            128, oaUnary,  opPrefix,  botUnknown,    false, false, nullptr},
  {otSquareRoot,     u"\u221A",       128, oaUnary,  opPrefix,  botUnknown,    false, true,  nullptr},
  {otDerivative,     u"\u2202",       128, oaUnary,  opPrefix,  botUnknown,    false, true,  nullptr},
  {otIntegral,       u"\u222B",       128, oaUnary,  opPrefix,  botUnknown,    false, true,  nullptr},
  {otDelta,          u"\u2206",       128, oaUnary,  opPrefix,  botUnknown,    false, true,  nullptr},
  {otSum,            u"\u2211",       128, oaUnary,  opPrefix,  botUnknown,    false, true,  nullptr},
  {otProduct,        u"\u220F",       128, oaUnary,  opPrefix,  botUnknown,    false, false, nullptr},
  {otFactorial,      u"!",            256, oaUnary,  opPostfix, botUnknown,    false, false, nullptr},
  {otApostrophe,     u"'",            256, oaUnary,  opPostfix, botUnknown,    false, false, nullptr},
  {otAccent,         u"`",            256, oaUnary,  opPostfix, botUnknown,    false, false, nullptr},
  {otAbsolute,       u"||",           512, oaUnary,  opOutfix,  botUnknown,    false, true,  nullptr},
  {otNorm,           u"\u2016\u2016", 512, oaUnary,  opOutfix,  botUnknown,    false, false, nullptr},
};
// clang-format on

// The catalogue row of a kind; nullptr for otUnknown and values outside 1 to 38.
inline constexpr const TOperatorInfo* FindOperatorInfo(TOperatorType t) {
  const int k = static_cast<int>(t);
  return k >= 1 && k <= OperatorCatalogueSize ? &OperatorCatalogue[k - 1] : nullptr;
}

// Value names of the four enumerations, by ordinal.
inline constexpr const char16_t* OperatorTypeNames[] = {
    u"otUnknown",        u"otAnd",           u"otOr",
    u"otIdentically",    u"otApproximately", u"otNotequal",
    u"otGreater",        u"otLess",          u"otGreaterorequal",
    u"otLessorequal",    u"otAdd",           u"otSubtract",
    u"otMultiply",       u"otDivide",        u"otDot",
    u"otCross",          u"otPower",         u"otLeftarrow",
    u"otRightarrow",     u"otUparrow",       u"otDownarrow",
    u"otLeftrightarrow", u"otUpdownarrow",   u"otNot",
    u"otQuestion",       u"otNumber",        u"otMinus",
    u"otTilde",          u"otSquareRoot",    u"otDerivative",
    u"otIntegral",       u"otDelta",         u"otSum",
    u"otProduct",        u"otFactorial",     u"otApostrophe",
    u"otAccent",         u"otAbsolute",      u"otNorm",
};
inline constexpr const char16_t* OperatorArityNames[] = {u"oaNullary", u"oaUnary", u"oaBinary"};
inline constexpr const char16_t* OperatorPositionNames[] = {u"opUnknown", u"opPrefix", u"opPostfix",
                                                            u"opInfix", u"opOutfix"};
inline constexpr const char16_t* BinaryOperationTypeNames[] = {
    u"botUnknown", u"botLogical", u"botRelational", u"botSum",
    u"botProduct", u"botPower",   u"botArrow",
};

// Type handles of the enumerations, so that dynamic values can hold their values
// (TValue::FromOrdinal(TypeInfoOf<TBinaryOperationType>(), botSum)).
template <>
struct TypeOf<TOperatorType> {
  static PTypeInfo Get();
};
template <>
struct TypeOf<TOperatorArity> {
  static PTypeInfo Get();
};
template <>
struct TypeOf<TOperatorPosition> {
  static PTypeInfo Get();
};
template <>
struct TypeOf<TBinaryOperationType> {
  static PTypeInfo Get();
};

}  // namespace engine
