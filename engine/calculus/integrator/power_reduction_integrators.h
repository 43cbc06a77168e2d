// Template integrators, first half: integer powers of one elementary function of the
// integration variable, by a reduction formula I(n) = term(n) + coef(n)·I(next(n)) unrolled by
// the integrator itself; integer powers of "exp"; and the products sin·cos, sin·cos^m and
// their hyperbolic twins. Every function here must have the variable itself as its argument.
//
// The reduction is evaluated by a loop, not by recursion, and refuses powers above
// MaxReductionPower with EIntegral: the tree it would build grows with n and every later walk
// of it (text, copies, simplification) recurses once per level.
#pragma once

#include <cstdint>

#include "engine/expressions/integrator_bases.h"

namespace engine {

class TFunctionPowerMatchData;

// name(x)^k or 1/name(x)^k with k an integer literal (PowerValue k or -k).
class TFunctionPowerIntegrator : public TFunctionTemplateIntegrator {
  ZV_CLASS_DECL(TFunctionPowerIntegrator)
 public:
  static bool IsRealized() { return false; }
  std::unique_ptr<TMatchData> Match(const TBaseExpression& expr,
                                    const UString& vName) const override;
};

// Only powers above 1.
class TFunctionPositivePowerIntegrator : public TFunctionPowerIntegrator {
  ZV_CLASS_DECL(TFunctionPositivePowerIntegrator)
 public:
  std::unique_ptr<TMatchData> Match(const TBaseExpression& expr,
                                    const UString& vName) const override;
};

// Powers above 1 or below 0.
class TFunctionCommonPowerIntegrator : public TFunctionPowerIntegrator {
  ZV_CLASS_DECL(TFunctionCommonPowerIntegrator)
 public:
  std::unique_ptr<TMatchData> Match(const TBaseExpression& expr,
                                    const UString& vName) const override;
};

// I(n) = term(n) + coef(n)·I(next(n)), I(1) = the base integral, I(0) = x.
class TFunctionPositivePowerRecursiveIntegrator : public TFunctionPositivePowerIntegrator {
  ZV_CLASS_DECL(TFunctionPositivePowerRecursiveIntegrator)
 public:
  static bool IsRealized() { return false; }
  // The largest power the reduction unrolls. The unrolled tree nests about two levels per
  // step: "ln" (one step per power) passes the 200 levels that the expression builder reads
  // back (so the tree can be neither copied nor simplified) near 100, the D2 family near 200,
  // and the final simplification of the nested tree grows with the cube of the steps (about a
  // second for ln(x)^60). Beyond this power the translator would work for seconds to fail.
  static constexpr std::int32_t MaxReductionPower = 50;

  PExpression Integrate(const TBaseExpression& expr, TMatchData& match,
                        const UString& vName) const override;
  // I(1); by default the matched call integrated through its own Integrate.
  virtual PExpression MakeBaseIntegral(const UString& vName,
                                       const TFunctionPowerMatchData& match) const;
  virtual PExpression MakeCoefficient(std::int32_t n) const = 0;
  virtual PExpression MakeTerm(const UString& vName, std::int32_t n) const = 0;
  virtual std::int32_t GetNextPower(std::int32_t n) const = 0;
  // I(n), nested t(n) + c(n)*(t(next) + c(next)*(...)) without simplification; null when the
  // base integral has none. n outside 0..MaxReductionPower raises EIntegral.
  virtual PExpression MakeRecursiveIntegral(const UString& vName, std::int32_t n,
                                            const TFunctionPowerMatchData& match) const;
};

// Reductions whose power drops by two.
class TD2PowerIntegrator : public TFunctionPositivePowerRecursiveIntegrator {
  ZV_CLASS_DECL(TD2PowerIntegrator)
 public:
  static bool IsRealized() { return false; }
  std::int32_t GetNextPower(std::int32_t n) const override { return n - 2; }
};

}  // namespace engine

#define ZV_D2_POWER_INTEGRATOR(Name)                                                               \
  class Name : public ::engine::TD2PowerIntegrator {                                               \
    ZV_CLASS_DECL(Name)                                                                            \
   public:                                                                                         \
    static bool IsRealized() { return true; }                                                      \
    ::engine::UString GetFunctionName() const override;                                            \
    ::engine::PExpression MakeBaseIntegral(                                                        \
        const ::engine::UString& vName,                                                            \
        const ::engine::TFunctionPowerMatchData& match) const override;                            \
    ::engine::PExpression MakeCoefficient(std::int32_t n) const override;                          \
    ::engine::PExpression MakeTerm(const ::engine::UString& vName, std::int32_t n) const override; \
  };

namespace engine {

ZV_D2_POWER_INTEGRATOR(TSinePowerIntegrator)
ZV_D2_POWER_INTEGRATOR(TCosinePowerIntegrator)
ZV_D2_POWER_INTEGRATOR(TTangentPowerIntegrator)
ZV_D2_POWER_INTEGRATOR(TCotangentPowerIntegrator)
ZV_D2_POWER_INTEGRATOR(TSecantPowerIntegrator)
ZV_D2_POWER_INTEGRATOR(TCosecantPowerIntegrator)
ZV_D2_POWER_INTEGRATOR(THyperbolicSinePowerIntegrator)
ZV_D2_POWER_INTEGRATOR(THyperbolicCosinePowerIntegrator)
ZV_D2_POWER_INTEGRATOR(THyperbolicTangentPowerIntegrator)
ZV_D2_POWER_INTEGRATOR(THyperbolicCotangentPowerIntegrator)
ZV_D2_POWER_INTEGRATOR(THyperbolicSecantPowerIntegrator)
ZV_D2_POWER_INTEGRATOR(THyperbolicCosecantPowerIntegrator)

// ∫ln(x)^n = x*ln(x)^n - n*∫ln(x)^(n-1)
class TNaturalLogarithmPowerIntegrator : public TFunctionPositivePowerRecursiveIntegrator {
  ZV_CLASS_DECL(TNaturalLogarithmPowerIntegrator)
 public:
  static bool IsRealized() { return true; }
  UString GetFunctionName() const override;
  PExpression MakeBaseIntegral(const UString& vName,
                               const TFunctionPowerMatchData& match) const override;
  PExpression MakeCoefficient(std::int32_t n) const override;
  PExpression MakeTerm(const UString& vName, std::int32_t n) const override;
  std::int32_t GetNextPower(std::int32_t n) const override { return n - 1; }
};

// ∫exp(x)^n = exp(n*x)/n
class TExponentPowerIntegrator : public TFunctionCommonPowerIntegrator {
  ZV_CLASS_DECL(TExponentPowerIntegrator)
 public:
  static bool IsRealized() { return true; }
  UString GetFunctionName() const override;
  PExpression Integrate(const TBaseExpression& expr, TMatchData& match,
                        const UString& vName) const override;
};

// name1(x)·name2(x)^m (or /name2(x)^m) with any exponent m free of x.
class TFunctionProductPowerIntegrator : public TFunction2TemplateIntegrator {
  ZV_CLASS_DECL(TFunctionProductPowerIntegrator)
 public:
  static bool IsRealized() { return false; }
  std::unique_ptr<TMatchData> Match(const TBaseExpression& expr,
                                    const UString& vName) const override;
  // ∫name1·name2^m: m = -1 gives LogResult, any other m PowerResult with s = m+1 (the sum
  // node, unsimplified).
  PExpression Integrate(const TBaseExpression& expr, TMatchData& match,
                        const UString& vName) const override;

 protected:
  virtual PExpression LogResult(const UString& vName) const = 0;
  virtual PExpression PowerResult(const UString& vName, PExpression s) const = 0;
};

}  // namespace engine

#define ZV_PRODUCT_POWER_INTEGRATOR(Name)                                           \
  class Name : public ::engine::TFunctionProductPowerIntegrator {                   \
    ZV_CLASS_DECL(Name)                                                             \
   public:                                                                          \
    static bool IsRealized() { return true; }                                       \
    ::engine::UString GetFunctionName() const override;                             \
    ::engine::UString GetFunctionName2() const override;                            \
                                                                                    \
   protected:                                                                       \
    ::engine::PExpression LogResult(const ::engine::UString& vName) const override; \
    ::engine::PExpression PowerResult(const ::engine::UString& vName,               \
                                      ::engine::PExpression s) const override;      \
  };

namespace engine {

// ∫sin·cos^m = cos^(m+1)/(-(m+1)), ∫sin/cos = -ln(cos)
ZV_PRODUCT_POWER_INTEGRATOR(TSineCosinePowerIntegrator)
// ∫cos·sin^m = sin^(m+1)/(m+1), ∫cos/sin = ln(sin)
ZV_PRODUCT_POWER_INTEGRATOR(TCosineSinePowerIntegrator)
// ∫sinh·cosh^m = cosh^(m+1)/(m+1), ∫sinh/cosh = ln(cosh)
ZV_PRODUCT_POWER_INTEGRATOR(THyperbolicSineCosinePowerIntegrator)
// ∫cosh·sinh^m = sinh^(m+1)/(m+1), ∫cosh/sinh = ln(sinh)
ZV_PRODUCT_POWER_INTEGRATOR(THyperbolicCosineSinePowerIntegrator)

// The product of the two bare calls name1(x), name2(x), either order, either may divide.
class TSineCosineIntegrator : public TFunction2TemplateIntegrator {
  ZV_CLASS_DECL(TSineCosineIntegrator)
 public:
  static bool IsRealized() { return true; }
  UString GetFunctionName() const override;
  UString GetFunctionName2() const override;
  std::unique_ptr<TMatchData> Match(const TBaseExpression& expr,
                                    const UString& vName) const override;
  PExpression Integrate(const TBaseExpression& expr, TMatchData& match,
                        const UString& vName) const override;
};

class THyperbolicSineCosineIntegrator : public TFunction2TemplateIntegrator {
  ZV_CLASS_DECL(THyperbolicSineCosineIntegrator)
 public:
  static bool IsRealized() { return true; }
  UString GetFunctionName() const override;
  UString GetFunctionName2() const override;
  std::unique_ptr<TMatchData> Match(const TBaseExpression& expr,
                                    const UString& vName) const override;
  PExpression Integrate(const TBaseExpression& expr, TMatchData& match,
                        const UString& vName) const override;
};

}  // namespace engine
