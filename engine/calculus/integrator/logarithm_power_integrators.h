// Integer powers of a logarithm to another base rewritten as powers of the natural logarithm
// over a constant: log_b(x)^n = ln(x)^n/ln(b)^n.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/expressions/integrator_bases.h"

namespace engine {

class TFunctionExpression;
class TFunctionPowerMatchData;

// A logarithm of x to an integer power n above 1.
class TLogarithmPowerIntegrator : public TFunctionSimplifyIntegrator {
  ZV_CLASS_DECL(TLogarithmPowerIntegrator)
 public:
  static bool IsRealized() { return false; }
  PExpression Integral(const TBaseExpression& expr, const UString& vName) const override;
  // (ln(x)^n)/(ln(b)^n), unsimplified; null for another shape or n <= 1.
  PExpression Simplify(const TBaseExpression& expr, const UString& vName) const override;
  // The logarithm's power with an integer exponent, or null.
  virtual std::unique_ptr<TFunctionPowerMatchData> MatchPower(const TBaseExpression& expr,
                                                              const UString& vName) const = 0;
  // The base b of the matched logarithm, as a new tree.
  virtual PExpression MakeLogarithmBase(const TFunctionExpression& func) const = 0;
};

// A logarithm with a fixed integer base and no parameter.
class TSimpleLogarithmPowerIntegrator : public TLogarithmPowerIntegrator {
  ZV_CLASS_DECL(TSimpleLogarithmPowerIntegrator)
 public:
  static bool IsRealized() { return false; }
  // name(x)^n or 1/name(x)^n, n an integer literal.
  std::unique_ptr<TFunctionPowerMatchData> MatchPower(const TBaseExpression& expr,
                                                      const UString& vName) const override;
  // The literal GetBase; the call is not read.
  PExpression MakeLogarithmBase(const TFunctionExpression& func) const override;
  virtual std::int64_t GetBase() const = 0;
};

// lg(x)^n
class TDecimalLogarithmPowerIntegrator : public TSimpleLogarithmPowerIntegrator {
  ZV_CLASS_DECL(TDecimalLogarithmPowerIntegrator)
 public:
  static bool IsRealized() { return true; }
  UString GetFunctionName() const override;
  std::int64_t GetBase() const override { return 10; }
};

// lb(x)^n
class TBinaryLogarithmPowerIntegrator : public TSimpleLogarithmPowerIntegrator {
  ZV_CLASS_DECL(TBinaryLogarithmPowerIntegrator)
 public:
  static bool IsRealized() { return true; }
  UString GetFunctionName() const override;
  std::int64_t GetBase() const override { return 2; }
};

// log{b}(x)^n with b free of x.
class TParametricLogarithmPowerIntegrator : public TLogarithmPowerIntegrator {
  ZV_CLASS_DECL(TParametricLogarithmPowerIntegrator)
 public:
  static bool IsRealized() { return true; }
  UString GetFunctionName() const override;
  std::unique_ptr<TFunctionPowerMatchData> MatchPower(const TBaseExpression& expr,
                                                      const UString& vName) const override;
  // A copy of the parameter b.
  PExpression MakeLogarithmBase(const TFunctionExpression& func) const override;
};

}  // namespace engine
