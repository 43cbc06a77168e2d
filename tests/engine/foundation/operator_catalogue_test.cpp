// The operator catalogue as TUtilities reads it: signs, precedence classes, positions,
// look-up by sign, and the errors for kinds outside the catalogue.
#include "engine/foundation/operator_catalogue.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "engine/foundation/utilities.h"
#include "engine/runtime/exceptions.h"

using namespace engine;

namespace {

// Every sign by its code points, so a look-alike character (Greek delta for the increment
// sign, a hyphen variant...) is caught.
struct SignCase {
  TOperatorType kind;
  const char16_t* sign;
};
// Rows follow ordinal order from otAnd to otNorm, one row per kind. otSubtract and otMinus share
// the same sign, so a look-up tells them apart only by arity.
const SignCase kSigns[] = {
    {otAnd, u"\u0026"},
    {otOr, u"\u005C"},
    {otIdentically, u"\u2261"},
    {otApproximately, u"\u2248"},
    {otNotequal, u"\u2260"},
    {otGreater, u"\u003E"},
    {otLess, u"\u003C"},
    {otGreaterorequal, u"\u2265"},
    {otLessorequal, u"\u2264"},
    {otAdd, u"\u002B"},
    {otSubtract, u"\u002D"},
    {otMultiply, u"\u002A"},
    {otDivide, u"\u002F"},
    {otDot, u"\u2022"},
    {otCross, u"\u00D7"},
    {otPower, u"\u005E"},
    {otLeftarrow, u"\u2190"},
    {otRightarrow, u"\u2192"},
    {otUparrow, u"\u2191"},
    {otDownarrow, u"\u2193"},
    {otLeftrightarrow, u"\u2194"},
    {otUpdownarrow, u"\u2195"},
    {otNot, u"\u00AC"},
    {otQuestion, u"\u003F"},
    {otNumber, u"\u0023"},
    {otMinus, u"\u002D"},
    {otTilde, u"\u007E"},
    {otSquareRoot, u"\u221A"},
    {otDerivative, u"\u2202"},
    {otIntegral, u"\u222B"},
    {otDelta, u"\u2206"},
    {otSum, u"\u2211"},
    {otProduct, u"\u220F"},
    {otFactorial, u"\u0021"},
    {otApostrophe, u"\u0027"},
    {otAccent, u"\u0060"},
    {otAbsolute, u"\u007C\u007C"},
    {otNorm, u"\u2016\u2016"},
};

// These ordinals are what the other tests rely on. The loops over 1..38 and the casts to 39 or -1
// assume otUnknown is 0 and otNorm is 38. OperatorCount matches the last ordinal, so otUnknown is
// not counted. oaBinary being 2 makes a cast to 3 the first arity past the named ones.
TEST(OperatorCatalogue, OrdinalsRunFromUnknownToNorm) {
  EXPECT_EQ(0, otUnknown);
  EXPECT_EQ(10, otAdd);
  EXPECT_EQ(23, otNot);
  EXPECT_EQ(38, otNorm);
  EXPECT_EQ(38, TUtilities::OperatorCount());
  EXPECT_EQ(2, oaBinary);
  EXPECT_EQ(4, opOutfix);
  EXPECT_EQ(6, botArrow);
}

TEST(OperatorCatalogue, EverySignIsExact) {
  // The assertion stops the loop if a row is added or dropped, so the table stays at exactly one
  // row per kind.
  ASSERT_EQ(std::size(kSigns), 38u);
  for (const SignCase& c : kSigns)
    EXPECT_EQ(UString(c.sign), TUtilities::GetOperatorSign(c.kind))
        << ToUtf8(TUtilities::EnumToString(c.kind));
}

// Each kind is found again from its own sign and arity: no two kinds of one arity share a sign.
TEST(OperatorCatalogue, SignAndArityFindTheKindBack) {
  // The loop starts at 1 to skip otUnknown, which has no sign and would raise instead (see
  // KindsOutsideTheTableRaiseWithTheirName).
  for (int k = 1; k <= 38; ++k) {
    auto kind = static_cast<TOperatorType>(k);
    // For the shared sign "-", this checks both directions: binary arity gives back otSubtract and
    // unary arity gives back otMinus.
    EXPECT_EQ(kind, TUtilities::GetOperatorType(TUtilities::GetOperatorSign(kind),
                                                TUtilities::GetOperatorArity(kind)))
        << ToUtf8(TUtilities::EnumToString(kind));
  }
}

// A sign must match exactly and at its own arity. A single bar is not the two-bar absolute sign,
// the binary "&" asked as unary finds nothing, and the unary not-sign asked as binary finds
// nothing.
TEST(OperatorCatalogue, LookUpBySign) {
  struct Case {
    const char16_t* sign;
    TOperatorArity arity;
    TOperatorType expected;
  } cases[] = {
      {u"-", oaBinary, otSubtract},
      {u"-", oaUnary, otMinus},
      {u"*", oaBinary, otMultiply},
      {u"/", oaBinary, otDivide},
      {u"||", oaUnary, otAbsolute},
      {u"|", oaUnary, otUnknown},
      {u"&", oaUnary, otUnknown},
      {u"\u00AC", oaBinary, otUnknown},
      {u"", oaBinary, otUnknown},
      {u"++", oaBinary, otUnknown},
      {u"+", oaNullary, otUnknown},
      {u"\u0394", oaUnary, otUnknown},  // Greek capital delta is not the increment sign
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, TUtilities::GetOperatorType(c.sign, c.arity)) << ToUtf8(c.sign);
}

// Every one- and two-character text of the ASCII signs and a few others, at every arity,
// finds the kind of the first catalogue row with that sign and arity (or none), whichever road
// the look-up takes for it.
TEST(OperatorCatalogue, LookUpAgreesWithTheFirstCatalogueRowForEveryShortSign) {
  // This is the reference answer: a linear scan in catalogue order. If several rows shared a sign
  // and an arity, the earliest row would win.
  const auto firstRow = [](UStringView sign, TOperatorArity arity) {
    for (const TOperatorInfo& row : OperatorCatalogue)
      if (row.Arity == arity && sign == row.Sign) return row.Kind;
    return otUnknown;
  };
  std::vector<UString> texts;
  // Code units 0 to 129 each give a one-character text plus seven two-character texts, one per
  // listed second character. That makes 130 + 130 * 7 = 1040 texts; 128 and 129 lie just past
  // ASCII.
  for (char16_t a = 0; a < 130; ++a) {
    texts.push_back(UString(1, a));
    for (char16_t b : {u'=', u'>', u'<', u'|', u'*', u'-', u'&'}) texts.push_back({a, b});
  }
  // Every catalogue sign is appended too, so the non-ASCII signs and the two-character outfix
  // signs are tried as well.
  for (const TOperatorInfo& row : OperatorCatalogue) texts.push_back(row.Sign);
  int found = 0;
  for (const UString& t : texts) {
    // Arity 3 lies beyond oaBinary. No row has it (see ClassesOfKinds), so every text must give
    // otUnknown there.
    for (TOperatorArity arity : {oaNullary, oaUnary, oaBinary, static_cast<TOperatorArity>(3)}) {
      const TOperatorType expected = firstRow(t, arity);
      EXPECT_EQ(expected, TUtilities::GetOperatorType(t, arity)) << ToUtf8(t);
      found += expected != otUnknown ? 1 : 0;
    }
  }
  // Each appended catalogue sign matches a row at its own arity, so at least 38 hits are expected.
  // This guards against a reference scan that silently matches nothing.
  EXPECT_GE(found, 38);
}

// Precedence, arity, position and binary class by runs of kinds.
TEST(OperatorCatalogue, ClassesOfKinds) {
  // Each run is a contiguous range of ordinals sharing one class. Runs are listed in ordinal
  // order, and covered checks that together they span all 38 kinds. Precedence doubles from class
  // to class, 2 up to 512.
  struct Run {
    TOperatorType first, last;
    int precedence;
    TOperatorArity arity;
    TOperatorPosition position;
    TBinaryOperationType binaryType;  // unused for unary runs
  } runs[] = {
      {otAnd, otOr, 2, oaBinary, opInfix, botLogical},
      {otIdentically, otLessorequal, 4, oaBinary, opInfix, botRelational},
      {otAdd, otSubtract, 8, oaBinary, opInfix, botSum},
      {otMultiply, otCross, 16, oaBinary, opInfix, botProduct},
      {otPower, otPower, 32, oaBinary, opInfix, botPower},
      {otLeftarrow, otUpdownarrow, 64, oaBinary, opInfix, botArrow},
      {otNot, otProduct, 128, oaUnary, opPrefix, botUnknown},
      {otFactorial, otAccent, 256, oaUnary, opPostfix, botUnknown},
      {otAbsolute, otNorm, 512, oaUnary, opOutfix, botUnknown},
  };
  int covered = 0;
  for (const Run& r : runs) {
    for (int k = r.first; k <= r.last; ++k, ++covered) {
      auto kind = static_cast<TOperatorType>(k);
      SCOPED_TRACE(ToUtf8(TUtilities::EnumToString(kind)));
      EXPECT_EQ(r.precedence, TUtilities::GetOperatorPrecedence(kind));
      EXPECT_EQ(r.arity, TUtilities::GetOperatorArity(kind));
      EXPECT_EQ(r.position, TUtilities::GetOperatorPosition(kind));
      // Binary kinds report a binary class. Unary kinds raise, and with two different exception
      // types: ENotImplemented for the class and ENotSupportedException for commutativity.
      if (r.arity == oaBinary) {
        EXPECT_EQ(r.binaryType, TUtilities::GetBinaryOperationType(kind));
      } else {
        EXPECT_THROW(TUtilities::GetBinaryOperationType(kind), ENotImplemented);
        EXPECT_THROW(TUtilities::IsCommutative(kind), ENotSupportedException);
      }
    }
  }
  EXPECT_EQ(38, covered);
  // Variables and arrays sit at 1024, one doubling above the outfix class. Function precedence is
  // written as twice otNorm's 512, which is also 1024.
  EXPECT_EQ(1024, TUtilities::GetVariablePrecedence());
  EXPECT_EQ(2 * TUtilities::GetOperatorPrecedence(otNorm), TUtilities::GetFunctionPrecedence());
  EXPECT_EQ(1024, TUtilities::GetArrayPrecedence());
}

TEST(OperatorCatalogue, CommutativeKinds) {
  const std::set<TOperatorType> commutative = {otAnd,      otOr,  otIdentically, otApproximately,
                                               otNotequal, otAdd, otMultiply};
  // Only the binary kinds otAnd..otUpdownarrow are asked. Unary kinds raise instead, as
  // ClassesOfKinds checks.
  for (int k = otAnd; k <= otUpdownarrow; ++k) {
    auto kind = static_cast<TOperatorType>(k);
    EXPECT_EQ(commutative.count(kind) == 1, TUtilities::IsCommutative(kind))
        << ToUtf8(TUtilities::EnumToString(kind));
  }
  // The string forms look the sign up at binary arity. So "-" resolves to otSubtract rather than
  // otMinus: it is not commutative and its class is botSum.
  EXPECT_TRUE(TUtilities::IsCommutative(u"+"));
  EXPECT_FALSE(TUtilities::IsCommutative(u"-"));
  EXPECT_EQ(botSum, TUtilities::GetBinaryOperationType(u"-"));
  EXPECT_EQ(botArrow, TUtilities::GetBinaryOperationType(u"\u2192"));
}

TEST(OperatorCatalogue, DerivativeDefinedOnlyForItsTwelveKinds) {
  const std::set<TOperatorType> defined = {otAdd,      otSubtract, otMultiply,   otDivide,
                                           otPower,    otMinus,    otSquareRoot, otDerivative,
                                           otIntegral, otDelta,    otSum,        otAbsolute};
  // The range -1..40 also covers otUnknown at 0 and values outside the enumeration. All of these
  // must answer false rather than raise.
  for (int k = -1; k <= 40; ++k) {
    auto kind = static_cast<TOperatorType>(k);
    EXPECT_EQ(defined.count(kind) == 1, TUtilities::IsDerivativeDefined(kind)) << k;
  }
}

// Fourteen kinds carry a run-time overload name, each beginning with "&op_". Every other kind from
// otUnknown to otNorm returns the empty string rather than raising.
TEST(OperatorCatalogue, RunTimeOperatorNames) {
  struct Case {
    TOperatorType kind;
    const char16_t* name;
  } named[] = {
      {otAnd, u"&op_LogicalAnd"},
      {otOr, u"&op_LogicalOr"},
      {otIdentically, u"&op_Equality"},
      {otNotequal, u"&op_Inequality"},
      {otGreater, u"&op_GreaterThan"},
      {otLess, u"&op_LessThan"},
      {otGreaterorequal, u"&op_GreaterThanOrEqual"},
      {otLessorequal, u"&op_LessThanOrEqual"},
      {otAdd, u"&op_Addition"},
      {otSubtract, u"&op_Subtraction"},
      {otMultiply, u"&op_Multiply"},
      {otDivide, u"&op_Division"},
      {otNot, u"&op_LogicalNot"},
      {otMinus, u"&op_UnaryNegation"},
  };
  std::set<TOperatorType> withName;
  for (const Case& c : named) {
    EXPECT_EQ(UString(c.name), TUtilities::GetOverloadedOperatorName(c.kind));
    withName.insert(c.kind);
  }
  for (int k = 0; k <= 38; ++k) {
    auto kind = static_cast<TOperatorType>(k);
    if (!withName.count(kind)) {
      EXPECT_EQ(u"", TUtilities::GetOverloadedOperatorName(kind))
          << ToUtf8(TUtilities::EnumToString(kind));
    }
  }
}

// The first five look-ups raise ENotImplemented. The message is a fixed prefix followed by the
// enumeration name, so otUnknown gives, for example, "Operator Sign otUnknown".
TEST(OperatorCatalogue, KindsOutsideTheTableRaiseWithTheirName) {
  struct Case {
    std::function<void(TOperatorType)> call;
    UString prefix;
  } cases[] = {
      {[](TOperatorType t) { TUtilities::GetOperatorSign(t); }, u"Operator Sign "},
      {[](TOperatorType t) { TUtilities::GetOperatorPrecedence(t); }, u"Operator Precedence "},
      {[](TOperatorType t) { TUtilities::GetOperatorArity(t); }, u"Operator Arity "},
      {[](TOperatorType t) { TUtilities::GetOperatorPosition(t); }, u"Operator Position "},
      {[](TOperatorType t) { TUtilities::GetBinaryOperationType(t); },
       u"Binary operation type not defined for "},
  };
  for (const Case& c : cases) {
    try {
      // ADD_FAILURE catches the case where nothing is thrown. An exception of another type escapes
      // the try and fails the test on its own.
      c.call(otUnknown);
      ADD_FAILURE() << "no exception for " << ToUtf8(c.prefix);
    } catch (const ENotImplemented& e) {
      EXPECT_EQ(c.prefix + u"otUnknown", e.Message());
    }
    // A value beyond the enumeration raises too, naming its ordinal.
    EXPECT_THROW(c.call(static_cast<TOperatorType>(39)), ENotImplemented);
  }
  // A real unary kind raises for the binary class the same way otUnknown does, naming itself in
  // the message.
  try {
    TUtilities::GetBinaryOperationType(otFactorial);
    ADD_FAILURE();
  } catch (const ENotImplemented& e) {
    EXPECT_EQ(u"Binary operation type not defined for otFactorial", e.Message());
  }
  // Commutativity uses ENotSupportedException and its own message prefix, not the ENotImplemented
  // messages above.
  try {
    TUtilities::IsCommutative(otMinus);
    ADD_FAILURE();
  } catch (const ENotSupportedException& e) {
    EXPECT_EQ(u"Commutative property not supported for otMinus", e.Message());
  }
  // A sign with no binary kind reaches otUnknown and raises.
  try {
    TUtilities::IsCommutative(u"\u00AC");
    ADD_FAILURE();
  } catch (const ENotSupportedException& e) {
    EXPECT_EQ(u"Commutative property not supported for otUnknown", e.Message());
  }
  // "|" has no binary kind, so the string form resolves it to otUnknown and raises.
  EXPECT_THROW(TUtilities::GetBinaryOperationType(u"|"), ENotImplemented);
}

// An ordinal with no name comes back as its decimal number: 7, one past botArrow, gives "7", and
// -1 gives "-1".
TEST(OperatorCatalogue, EnumerationNames) {
  EXPECT_EQ(u"otGreaterorequal", TUtilities::EnumToString(otGreaterorequal));
  EXPECT_EQ(u"otNorm", TUtilities::EnumToString(otNorm));
  EXPECT_EQ(u"oaUnary", TUtilities::EnumToString(oaUnary));
  EXPECT_EQ(u"opPostfix", TUtilities::EnumToString(opPostfix));
  const char16_t* bots[] = {u"botUnknown", u"botLogical", u"botRelational", u"botSum",
                            u"botProduct", u"botPower",   u"botArrow"};
  // botUnknown through botArrow are ordinals 0 to 6 in this order.
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(UString(bots[i]), TUtilities::EnumToString(static_cast<TBinaryOperationType>(i)));
  EXPECT_EQ(u"7", TUtilities::EnumToString(static_cast<TBinaryOperationType>(7)));
  EXPECT_EQ(u"-1", TUtilities::EnumToString(static_cast<TOperatorType>(-1)));
}

}  // namespace
