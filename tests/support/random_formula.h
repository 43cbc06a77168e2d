// What the seeded random formula generators of the tests share: the draws, brackets and the
// binary forms. Every draw is a statement of its own, since the order in which an operator's
// operands are evaluated is unspecified and the formulas must not change with it.
#pragma once

#include <random>

#include "engine/runtime/ustring.h"

namespace engine::test_kit {

class TRandomFormulaBase {
 protected:
  explicit TRandomFormulaBase(unsigned seed) : FRandom(seed) {}

  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(FRandom); }
  static UString Bracket(const UString& s) { return u"(" + s + u")"; }

  // The binary form number `form` around `left`: 0 a sum, 1 a difference, 2 and 3 a product,
  // 4 a quotient, any other a power. The right operand or the exponent is drawn after left.
  template <typename TRight, typename TExponent>
  static UString Binary(int form, const UString& left, TRight right, TExponent exponent) {
    switch (form) {
      case 0:
        return left + u"+" + right();
      case 1:
        return left + u"-" + right();
      case 2:
      case 3:
        return Bracket(left) + u"*" + Bracket(right());
      case 4:
        return Bracket(left) + u"/" + Bracket(right());
      default:
        return Bracket(left) + u"^" + exponent();
    }
  }

  std::mt19937 FRandom;
};

}  // namespace engine::test_kit
