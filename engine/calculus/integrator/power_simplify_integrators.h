// Powers moved inside the function or operator they raise: sqrt, pow and root powers become a
// power of the former argument, exp powers an exp of a product, if powers an if of powered
// branches, and powers of the absolute-value operator powers of the function "abs".
#pragma once

#include <memory>

#include "engine/expressions/integrator_bases.h"

namespace engine {

class TFunctionPowerMatchData;

// f(u)^p = u^(e*p), e the exponent that f applies to its argument.
class TPowerFunctionSimplifyIntegrator : public TFunctionSimplifyIntegrator {
  ZV_CLASS_DECL(TPowerFunctionSimplifyIntegrator)
 public:
  static bool IsRealized() { return false; }
  PExpression Integral(const TBaseExpression& expr, const UString& vName) const override;
  // u^(e*p), simplified in place; null when MatchPower finds nothing.
  PExpression Simplify(const TBaseExpression& expr, const UString& vName) const override;
  // The power of the call with any exponent (symbolic form), or null.
  virtual std::unique_ptr<TFunctionPowerMatchData> MatchPower(const TBaseExpression& expr,
                                                              const UString& vName) const = 0;
  // e as a new tree.
  virtual PExpression MakeExponentFactor(const TFunctionPowerMatchData& match) const = 0;
};

// sqrt(x)^p = x^((1/2)*p), the argument being x itself.
class TSqrtPowerSimplifyIntegrator : public TPowerFunctionSimplifyIntegrator {
  ZV_CLASS_DECL(TSqrtPowerSimplifyIntegrator)
 public:
  static bool IsRealized() { return true; }
  UString GetFunctionName() const override;
  std::unique_ptr<TFunctionPowerMatchData> MatchPower(const TBaseExpression& expr,
                                                      const UString& vName) const override;
  PExpression MakeExponentFactor(const TFunctionPowerMatchData& match) const override;
};

// pow{q}(u)^p = u^(q*p), any argument u.
class TPowerPowerSimplifyIntegrator : public TPowerFunctionSimplifyIntegrator {
  ZV_CLASS_DECL(TPowerPowerSimplifyIntegrator)
 public:
  static bool IsRealized() { return true; }
  UString GetFunctionName() const override;
  std::unique_ptr<TFunctionPowerMatchData> MatchPower(const TBaseExpression& expr,
                                                      const UString& vName) const override;
  PExpression MakeExponentFactor(const TFunctionPowerMatchData& match) const override;
};

// root{q}(u)^p = u^((1/q)*p), any argument u.
class TRootPowerSimplifyIntegrator : public TPowerFunctionSimplifyIntegrator {
  ZV_CLASS_DECL(TRootPowerSimplifyIntegrator)
 public:
  static bool IsRealized() { return true; }
  UString GetFunctionName() const override;
  // An odd root of a linear argument to a whole power keeps its root in the primitive, real
  // where the argument is negative; any other power is rewritten as u^((1/q)*p).
  PExpression Integral(const TBaseExpression& expr, const UString& vName) const override;
  std::unique_ptr<TFunctionPowerMatchData> MatchPower(const TBaseExpression& expr,
                                                      const UString& vName) const override;
  PExpression MakeExponentFactor(const TFunctionPowerMatchData& match) const override;
};

// exp(x)^p = exp(p*x), 1/exp(x)^p = exp((-p)*x), any exponent p.
class TExponentPowerSimplifyIntegrator : public TFunctionSimplifyIntegrator {
  ZV_CLASS_DECL(TExponentPowerSimplifyIntegrator)
 public:
  static bool IsRealized() { return true; }
  UString GetFunctionName() const override;
  PExpression Integral(const TBaseExpression& expr, const UString& vName) const override;
  PExpression Simplify(const TBaseExpression& expr, const UString& vName) const override;
};

// if{c}(a, b)^p = if{c}(a^p, b^p)
class TIfPowerSimplifyIntegrator : public TFunctionSimplifyIntegrator {
  ZV_CLASS_DECL(TIfPowerSimplifyIntegrator)
 public:
  static bool IsRealized() { return true; }
  UString GetFunctionName() const override;
  PExpression Integral(const TBaseExpression& expr, const UString& vName) const override;
  PExpression Simplify(const TBaseExpression& expr, const UString& vName) const override;
};

// |x|^p = abs(x)^p, the operand being x itself; left unsimplified for the abs template.
class TAbsolutePowerSimplifyIntegrator : public TOperationSimplifyIntegrator {
  ZV_CLASS_DECL(TAbsolutePowerSimplifyIntegrator)
 public:
  static bool IsRealized() { return true; }
  TOperatorType Op() const override;
  PExpression Integral(const TBaseExpression& expr, const UString& vName) const override;
  PExpression Simplify(const TBaseExpression& expr, const UString& vName) const override;
};

}  // namespace engine
