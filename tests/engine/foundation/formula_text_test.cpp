// The formula text language as the parser's recognisers see it: a small reader drives them in
// the tree builder's order and reports the first form that matches, with its parts.
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/parser.h"

namespace engine {
namespace {

using S = TStringArray;

// Forms compare on all three fields, so a test fails when the split differs even if the kind
// matches.
struct Form {
  std::string kind;
  S parts;  // operands, items, arguments, or the pieces of a notation
  S signs;  // operators, or the sign of a unary form / sequence
};

// Lets gtest print both forms on a failure. Every part is followed by ";", so empty parts stay
// visible.
std::ostream& operator<<(std::ostream& os, const Form& f) {
  os << f.kind << " [";
  for (const UString& p : f.parts) os << p << ";";
  os << "] [";
  for (const UString& s : f.signs) os << s << ";";
  return os << "]";
}

bool operator==(const Form& a, const Form& b) {
  return a.kind == b.kind && a.parts == b.parts && a.signs == b.signs;
}

// The first form of the text, in the order the tree builder asks for them.
Form Read(const UString& input) {
  // Outer parentheses that enclose the whole text are stripped, so "((x))" reads as x and "()"
  // reads as empty. "(a)+(b)" is kept whole because no single pair encloses it.
  if (input.empty()) return {"empty", {}, {}};
  const UString text = TParser::RemoveSurrounders(input, ParenthesisPair, LevelPairs);
  if (text.empty()) return {"empty", {}, {}};

  std::vector<std::vector<S>> block;
  // Arrays are tried widest first, so "[[1 2]]" reads as a one-row matrix rather than a vector
  // holding one item.
  if (TParser::IsBlockExpression(text, block)) return {"block", {IntToStr(block.size())}, {}};
  std::vector<S> rows;
  if (TParser::IsMatrixExpression(text, rows)) {
    // The shape is the row count followed by each row's length, so [[1 2] [3 4]] gives 2,2,2.
    S shape{IntToStr(rows.size())};
    for (const S& r : rows) shape.push_back(IntToStr(r.size()));
    return {"matrix", shape, {}};
  }
  S items;
  if (TParser::IsVectorExpression(text, items)) return {"vector", items, {}};
  TValue value;
  PTypeInfo type = nullptr;
  // Literals are asked before names, so "Pi", "e", "I" and "true" read as literals while "pi"
  // falls through to a name. The literal's type name goes into signs.
  if (TParser::EvaluateLiteral(text, value, type)) return {"literal", {text}, {type->Name}};
  if (TParser::IsValidName(text)) return {"name", {text}, {}};

  S operands, operators;
  // Logical, relational and sum splits come before products and powers, so the loosest operator
  // splits first: "a+b*c" splits at + and keeps "b*c" whole.
  if (TParser::IsLogicalExpression(text, operands, operators))
    return {"logical", operands, operators};
  if (TParser::IsRelationalExpression(text, operands, operators))
    return {"relational", operands, operators};
  if (TParser::IsSummExpression(text, operands, operators)) return {"sum", operands, operators};

  UString operand, a, b, c;
  int order = 0;
  S vars;
  std::vector<int> orders;
  // The parts are the operand, the total order, then each variable followed by its order, for
  // example x2.
  if (TParser::IsDerivativeExpression(text, operand, order, vars, orders)) {
    S parts{operand, IntToStr(order)};
    for (std::size_t i = 0; i < vars.size(); ++i) parts.push_back(vars[i] + IntToStr(orders[i]));
    return {"derivative", parts, {}};
  }
  if (TParser::IsIntegralExpression(text, operand, a, b, c))
    return {"integral", {operand, a, b, c}, {}};

  // Calculus notations are asked before products, so a derivative's "/" is not taken as a
  // division. A parenthesised derivative divided by 2 is a product.
  if (TParser::IsProductExpression(text, operands, operators))
    return {"product", operands, operators};
  if (TParser::IsPowerExpression(text, operands, operators)) return {"power", operands, operators};
  if (TParser::IsArrowExpression(text, operands, operators)) return {"arrow", operands, operators};

  UString sname, svar;
  // Both sequence signs are allowed, and the one matched is kept as the form's sign.
  if (TParser::IsSequenceExpression(text, S{u"\u2211", u"\u220F"}, sname, operand, svar, a, b))
    return {"sequence", {operand, svar, a, b}, {sname}};

  UString op;
  // Unary forms come after the binary splits, so "-x+1" is a sum and "-x" alone is a prefix.
  // Prefix is asked before postfix, so "-n!" is a minus over "n!".
  if (TParser::IsPrefixExpression(text, operand, op)) return {"prefix", {operand}, {op}};
  if (TParser::IsPostfixExpression(text, operand, op)) return {"postfix", {operand}, {op}};
  if (TParser::IsOutfixExpression(text, operand, op)) return {"outfix", {operand}, {op}};

  UString name;
  S parameters, arguments;
  // The parts are the name followed by the arguments, and braced parameters go into signs.
  if (TParser::IsFunction(text, name, parameters, arguments)) {
    S parts{name};
    parts.insert(parts.end(), arguments.begin(), arguments.end());
    return {"call", parts, parameters};
  }
  S indexes;
  if (TParser::IsArrayItem(text, name, indexes)) {
    S parts{name};
    parts.insert(parts.end(), indexes.begin(), indexes.end());
    return {"item", parts, {}};
  }
  // Text that no recogniser accepts comes back whole.
  return {"unknown", {text}, {}};
}

struct Case {
  const char16_t* text;
  Form form;
};

// Each failing expectation also prints its input text.
void CheckAll(std::initializer_list<Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(Read(c.text), c.form) << UString(c.text);
}

TEST(FormulaText, BracketsAndNames) {
  CheckAll({
      {u"((x))", {"name", {u"x"}, {}}},
      {u"(a)+(b)", {"sum", {u"(a)", u"(b)"}, {u"+"}}},
      {u"x\u00B2", {"name", {u"x\u00B2"}, {}}},  // x² names a variable, not x squared
      {u"v_max", {"name", {u"v_max"}, {}}},
      {u"pi", {"name", {u"pi"}, {}}},
      {u"", {"empty", {}, {}}},
      {u"()", {"empty", {}, {}}},
  });
}

// "-2" and "1+2I" read as single literals. "x+2I" is a sum because x is no number.
TEST(FormulaText, Literals) {
  CheckAll({
      {u"1e-5", {"literal", {u"1e-5"}, {u"TFloat"}}},
      {u"-2", {"literal", {u"-2"}, {u"TFloat"}}},
      {u"Pi", {"literal", {u"Pi"}, {u"TFloat"}}},
      {u"\u221E", {"literal", {u"\u221E"}, {u"TFloat"}}},
      {u"e", {"literal", {u"e"}, {u"TFloat"}}},
      {u"true", {"literal", {u"true"}, {u"Boolean"}}},
      {u"TRUE", {"literal", {u"TRUE"}, {u"Boolean"}}},
      {u"I", {"literal", {u"I"}, {u"TComplex"}}},
      {u"1+2I", {"literal", {u"1+2I"}, {u"TComplex"}}},
      {u"1E3-4I", {"literal", {u"1E3-4I"}, {u"TComplex"}}},
      // the last "+" is the separator of a complex text: this one is a sum
      {u"1E+3-4I", {"sum", {u"1E+3", u"4I"}, {u"-"}}},
      {u"x+2I", {"sum", {u"x", u"2I"}, {u"+"}}},
  });
}

// "2e-x" splits at the minus because "2e" is no complete exponent, and "2e" alone reads as
// nothing. A plus followed by a minus leaves the whole text unread.
TEST(FormulaText, SumSignsExponentsAndUnaryMinus) {
  CheckAll({
      {u"a-b+c", {"sum", {u"a", u"b", u"c"}, {u"-", u"+"}}},
      {u"x-1e-5", {"sum", {u"x", u"1e-5"}, {u"-"}}},
      {u"2e-x", {"sum", {u"2e", u"x"}, {u"-"}}},
      {u"2e", {"unknown", {u"2e"}, {}}},
      {u"-x+1", {"sum", {u"-x", u"1"}, {u"+"}}},
      {u"+x", {"unknown", {u"+x"}, {}}},  // not a sum, and "+" is no prefix sign
      {u"a+-b", {"unknown", {u"a+-b"}, {}}},
  });
}

// "-2^2" raises the literal -2, and the power is split before the arrow, so "b→c" stays one
// operand of "^".
TEST(FormulaText, Precedence) {
  CheckAll({
      {u"a+b*c", {"sum", {u"a", u"b*c"}, {u"+"}}},
      {u"x>0&y<1", {"logical", {u"x>0", u"y<1"}, {u"&"}}},
      {u"x\u2260y+1", {"relational", {u"x", u"y+1"}, {u"\u2260"}}},
      {u"2^-3", {"power", {u"2", u"-3"}, {u"^"}}},
      {u"-2^2", {"power", {u"-2", u"2"}, {u"^"}}},  // the power of the literal -2
      {u"-x^2", {"power", {u"-x", u"2"}, {u"^"}}},
      {u"a^b\u2192c", {"power", {u"a", u"b\u2192c"}, {u"^"}}},
      {u"b\u2192c", {"arrow", {u"b", u"c"}, {u"\u2192"}}},
      {u"-n!", {"prefix", {u"n!"}, {u"-"}}},
      {u"n!", {"postfix", {u"n"}, {u"!"}}},
      {u"\u221A(x+1)", {"prefix", {u"(x+1)"}, {u"\u221A"}}},
      {u"f'", {"postfix", {u"f"}, {u"'"}}},
      {u"sin(x)^2", {"power", {u"sin(x)", u"2"}, {u"^"}}},
  });
  EXPECT_EQ(Read(u"-2").kind, "literal");
  EXPECT_EQ(Read(u"-x").kind, "prefix");
}

// Bars pair up, so "|a|+|b|" splits at +, while "|a+b|" is one outfix form whose sign holds both
// bars.
TEST(FormulaText, Bars) {
  CheckAll({
      {u"|a|+|b|", {"sum", {u"|a|", u"|b|"}, {u"+"}}},
      {u"|a+b|", {"outfix", {u"a+b"}, {u"||"}}},
      {u"\u2016v\u2016", {"outfix", {u"v"}, {u"\u2016\u2016"}}},
      {u"\u2016a-b\u2016*2", {"product", {u"\u2016a-b\u2016", u"2"}, {u"*"}}},
  });
}

// "f(a  b)" still gives two arguments despite the double space. Indexes and calls inside a sum
// stay whole operands.
TEST(FormulaText, CallsItemsAndArrays) {
  CheckAll({
      {u"sin(x)", {"call", {u"sin", u"x"}, {}}},
      {u"log{2}(x)", {"call", {u"log", u"x"}, {u"2"}}},
      {u"root{3}(x+1)", {"call", {u"root", u"x+1"}, {u"3"}}},
      {u"f(a  b)", {"call", {u"f", u"a", u"b"}, {}}},
      {u"g()", {"call", {u"g"}, {}}},
      {u"a[1][2]", {"item", {u"a", u"1", u"2"}, {}}},
      {u"m[i][j+1]", {"item", {u"m", u"i", u"j+1"}, {}}},
      {u"a[1]+b", {"sum", {u"a[1]", u"b"}, {u"+"}}},
      {u"[1 2]", {"vector", {u"1", u"2"}, {}}},
      {u"[[1 2] [3 4]]", {"matrix", {u"2", u"2", u"2"}, {}}},
      {u"[[1 2]]", {"matrix", {u"1", u"2"}, {}}},
      {u"[[[1 2] [3 4]] [[5 6] [7 8]]]", {"block", {u"2"}, {}}},
  });
}

// An integral with one limit reads as nothing, since limits come in pairs or not at all.
TEST(FormulaText, CalculusNotations) {
  CheckAll({
      {u"\u2202f/\u2202x", {"derivative", {u"f", u"1", u"x1"}, {}}},
      {u"\u2202\u00B2f/\u2202x\u00B2", {"derivative", {u"f", u"2", u"x2"}, {}}},
      {u"\u2202\u00B2(x^2/y)/\u2202x\u2202y", {"derivative", {u"(x^2/y)", u"2", u"x1", u"y1"}, {}}},
      // orders that disagree still read; the tree builder reports the mismatch
      {u"\u2202\u00B2f/\u2202x", {"derivative", {u"f", u"2", u"x1"}, {}}},
      {u"(\u2202f/\u2202x)/2", {"product", {u"(\u2202f/\u2202x)", u"2"}, {u"/"}}},
      {u"\u222Bx^2\u2202x", {"integral", {u"x^2", u"x", u"", u""}, {}}},
      {u"\u222Bf\u2202x", {"integral", {u"f", u"x", u"", u""}, {}}},
      {u"\u222Bf\u2202x{0 1}", {"integral", {u"f", u"x", u"0", u"1"}, {}}},
      {u"\u222Bsin(x)\u2202x{0 \u03C0}", {"integral", {u"sin(x)", u"x", u"0", u"\u03C0"}, {}}},
      {u"\u222Bf\u2202x{0}", {"unknown", {u"\u222Bf\u2202x{0}"}, {}}},
      {u"\u2211(i^2){i=1:10}", {"sequence", {u"(i^2)", u"i", u"1", u"10"}, {u"\u2211"}}},
      {u"\u220F(1+x/k){k=1:n}", {"sequence", {u"(1+x/k)", u"k", u"1", u"n"}, {u"\u220F"}}},
      // the power split comes first and leaves an unreadable piece
      {u"\u2211i^2{i=1:10}", {"power", {u"\u2211i", u"2{i=1:10}"}, {u"^"}}},
  });
  // This is the remainder the unparenthesised sequence leaves, and on its own it reads as nothing.
  EXPECT_EQ(Read(u"2{i=1:10}").kind, "unknown");
}

}  // namespace
}  // namespace engine
