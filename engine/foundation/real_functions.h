// The engine's own functions of reals: the special functions ("abs", "sgn", "delta", "H",
// "ceil", "floor", "frac"), the real conditional "if", 29 transcendental functions and the
// algebraic "sqrt", "root" and "pow". IEEE arithmetic with masked exceptions: a division by zero
// gives an infinity, the root or logarithm of a negative number NaN; only "root" with a
// non-integral degree raises.
#pragma once

#include "engine/foundation/functions.h"

namespace engine {

#define ZV_REAL_FUNCTION(Name, Base, Text)            \
  class Name : public Base {                          \
    ZV_CLASS_DECL(Name)                               \
   public:                                            \
    UString GetName() const override { return Text; } \
    TFloat Evaluate(TFloat x) const override;         \
    static bool IsRealized() { return true; }         \
  };
#define ZV_REAL_PARAMETRIC_FUNCTION(Name, Text)           \
  class Name : public TRealParametricElementaryFunction { \
    ZV_CLASS_DECL(Name)                                   \
   public:                                                \
    UString GetName() const override { return Text; }     \
    TFloat Evaluate(TFloat p, TFloat x) const override;   \
    static bool IsRealized() { return true; }             \
  };

// The special family lives in a namespace of its own: its "frac" class shares the name TFraction
// with the rational number record.
namespace functions_special {
ZV_REAL_FUNCTION(TAbsolute, TRealSpecialFunction, u"abs")
ZV_REAL_FUNCTION(TSignum, TRealSpecialFunction, u"sgn")
ZV_REAL_FUNCTION(TDelta, TRealSpecialFunction, u"delta")
ZV_REAL_FUNCTION(THeaviside, TRealSpecialFunction, u"H")
ZV_REAL_FUNCTION(TCeiling, TRealSpecialFunction, u"ceil")
ZV_REAL_FUNCTION(TFloor, TRealSpecialFunction, u"floor")
ZV_REAL_FUNCTION(TFraction, TRealSpecialFunction, u"frac")

using TRealIfBase = TGenericIfFunction<TFloat>;
// if{condition}(a b) of reals.
class TRealIf : public TRealIfBase {
  ZV_CLASS_DECL(TRealIf)
 public:
  static bool IsRealized() { return true; }
};
}  // namespace functions_special

ZV_REAL_FUNCTION(TSine, TRealElementaryFunction, u"sin")
ZV_REAL_FUNCTION(TCosine, TRealElementaryFunction, u"cos")
ZV_REAL_FUNCTION(TTangent, TRealElementaryFunction, u"tan")
ZV_REAL_FUNCTION(TCotangent, TRealElementaryFunction, u"cotan")
ZV_REAL_FUNCTION(TSecant, TRealElementaryFunction, u"sec")
ZV_REAL_FUNCTION(TCosecant, TRealElementaryFunction, u"cosec")
ZV_REAL_FUNCTION(TArcsine, TRealElementaryFunction, u"arcsin")
ZV_REAL_FUNCTION(TArccosine, TRealElementaryFunction, u"arccos")
ZV_REAL_FUNCTION(TArctangent, TRealElementaryFunction, u"arctan")
ZV_REAL_FUNCTION(TArccotangent, TRealElementaryFunction, u"arccot")
ZV_REAL_FUNCTION(TArcsecant, TRealElementaryFunction, u"arcsec")
ZV_REAL_FUNCTION(TArccosecant, TRealElementaryFunction, u"arccsc")
ZV_REAL_FUNCTION(THyperbolicSine, TRealElementaryFunction, u"sinh")
ZV_REAL_FUNCTION(THyperbolicCosine, TRealElementaryFunction, u"cosh")
ZV_REAL_FUNCTION(THyperbolicTangent, TRealElementaryFunction, u"tanh")
ZV_REAL_FUNCTION(THyperbolicCotangent, TRealElementaryFunction, u"coth")
ZV_REAL_FUNCTION(THyperbolicSecant, TRealElementaryFunction, u"sech")
ZV_REAL_FUNCTION(THyperbolicCosecant, TRealElementaryFunction, u"cosech")
ZV_REAL_FUNCTION(THyperbolicArcsine, TRealElementaryFunction, u"arsinh")
ZV_REAL_FUNCTION(THyperbolicArccosine, TRealElementaryFunction, u"arcosh")
ZV_REAL_FUNCTION(THyperbolicArctangent, TRealElementaryFunction, u"artanh")
ZV_REAL_FUNCTION(THyperbolicArccotangent, TRealElementaryFunction, u"arcoth")
ZV_REAL_FUNCTION(THyperbolicArcsecant, TRealElementaryFunction, u"arsech")
ZV_REAL_FUNCTION(THyperbolicArcosecant, TRealElementaryFunction, u"arcsch")
ZV_REAL_PARAMETRIC_FUNCTION(TLogarithm, u"log")
ZV_REAL_FUNCTION(TNaturalLogarithm, TRealElementaryFunction, u"ln")
ZV_REAL_FUNCTION(TDecimalLogarithm, TRealElementaryFunction, u"lg")
ZV_REAL_FUNCTION(TBinaryLogarithm, TRealElementaryFunction, u"lb")
ZV_REAL_FUNCTION(TExponent, TRealElementaryFunction, u"exp")
ZV_REAL_FUNCTION(TSquareRoot, TRealElementaryFunction, u"sqrt")
ZV_REAL_PARAMETRIC_FUNCTION(TNthRoot, u"root")
ZV_REAL_PARAMETRIC_FUNCTION(TPower, u"pow")

#undef ZV_REAL_FUNCTION
#undef ZV_REAL_PARAMETRIC_FUNCTION

// Registers the 40 functions in their fixed order (with the generic base of "if").
void RegisterRealFunctions();

}  // namespace engine
