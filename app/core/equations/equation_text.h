// Text rules of the equation controls: input checks before a calculation, number reading and
// the result label's form.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <utility>
#include <vector>

namespace quillfer {

// Drops every character of code 32 or below.
QString WithoutBlanks(const QString& text);

// True once the running count of equal-name pairs reaches the number of names after a row;
// distinct names followed by empty ones pass, an empty list fails.
bool NamesUnique(const QStringList& names);

// Counts "(" and ")" over the first characters (all of a text up to 256 long, else 255).
bool CountParentheses(const QString& text, int& left, int& right);

// 1-based position of name as a plain case-sensitive substring of text; 0 when absent or empty.
int SubstringPosition(const QString& text, const QString& name);

// Whether the formula names `name` as a whole: an occurrence that no letter, digit or "_"
// continues on either side ("r" is named by "2*r+1", not by "rate").
bool FormulaNames(const QString& formula, const QString& name);

// The renames (stored name, new name) whose stored name the formula still names and no variable
// of `names` bears any longer, in the order given.
std::vector<std::pair<QString, QString>> NamesLeftByRenames(
    const QString& formula, const std::vector<std::pair<QString, QString>>& renamed,
    const QStringList& names);

// The warning for a Save whose formula still names variables renamed away (from, to pairs).
QString FormulaNamesRenamedMessage(const QString& formula,
                                   const std::vector<std::pair<QString, QString>>& left);

// Locale-independent number reading: only "." is a decimal point; the number read up to the
// first character that does not fit; an empty or non-numeric text gives 0.
double ReadNumber(const QString& text);

// Reads a number written with a point, whole: an optional sign and a decimal number, blanks
// around it allowed. False for an empty text, any other character, and the texts of
// infinities and NaN ("INF", "NAN"), which are no finite number.
bool ReadFiniteNumber(const QString& text, double& value);

// Reads a value typed into the variable grid: a number written with a point, or in the user's
// locale (its decimal separator, and group marks where the locale puts them); a blank text
// reads as 0. False for any other text ("abc", "2x", "1,5" where the locale writes 1.5), for
// values beyond a double's range, and for a text that reads as two numbers ("1.500" where "."
// groups thousands: 1.5 or 1500).
bool ReadValueText(const QString& text, double& value);

// The warning for a variable whose value text ReadValueText refuses: not a number, or one that
// may mean two numbers.
QString ValueNotNumberMessage(const QString& variable, const QString& text);

// A stored value as the variable grid shows it: in the user's locale without grouping, with
// every digit that reads back to the same double, written out as NumberTextWithDigits writes
// it ("0.0005", not "5e-04"); empty for none.
QString ValueCellText(const QVariant& stored);

// The pattern "###,###,###.##" with the user's locale separators: no obligatory digit, so 0
// gives an empty text.
QString FormatGroupedNumber(double value);

// The result label: the text cut four characters after its first "." and, for a number in
// exponent form, four digits after its separator with the exponent kept ("6.66666666666667E-12"
// gives "6.6666E-12", "2E20" stays); else the number formatted.
QString ResultLabelText(const QString& text, double value);

// A number written to `digits` significant digits (1 to 17) in the user's locale: grouped
// thousands and the digit before the point ("0.0005", "463,037.04"), trailing zeros dropped; a
// number of 1e15 or more, or below 1e-5, in exponent form ("6.6667E-12").
QString NumberTextWithDigits(double value, int digits);

// The number as a label of limited width shows it: with all the digits it needs to read back
// (at most 15, as many as a double holds for sure) when `fits` takes that text, else with as
// many as `fits` takes, at least one.
QString FittedNumberText(double value, const std::function<bool(const QString&)>& fits);

}  // namespace quillfer
