// Integration by parts, the integrator's last resort for products: ∫u dv = u·v − ∫v du.
// Both registered integrators run in the algorithm pass. Each step integrates dv and v·du
// through the whole integrator again, so steps nest; the nesting is bounded by the integral
// depth guard, and the steps started inside one outermost step by a budget of 500 (a step
// beyond either answers no result).
#pragma once

#include <vector>

#include "engine/expressions/integrator_bases.h"

namespace engine {

class TProductExpression;

// The arithmetic of one by-parts step. No argument is consumed; the result is a new tree.
class TByPartsAlgorithm {
 public:
  // v = ∫dv and du = u' found here; null when either is missing or ∫v du is not found. An
  // exception of the differentiation means "no result"; one of an integration passes through.
  static PExpression Integrate(const TBaseExpression& u, const TBaseExpression& dv,
                               const UString& vName);
  // u·v − ∫v du with v and du given (dv is not used); null when ∫v du is not found.
  static PExpression Integrate(const TBaseExpression& u, const TBaseExpression& dv,
                               const TBaseExpression& v, const TBaseExpression& du,
                               const UString& vName);
};

// A product of exactly two dependent factors (f·g, f/g, 1/f·g).
class TByParts2Integrator : public TAlgorithmIntegrator {
  ZV_CLASS_DECL(TByParts2Integrator)
 public:
  PExpression Integral(const TBaseExpression& expr, const UString& vName) const override;
  static bool IsRealized() { return true; }
  // Which of f and g is u (differentiated) and which dv (integrated): u and dv are f and g
  // themselves, not copies; both null and false when no rule chooses.
  static bool Select(TBaseExpression* f, TBaseExpression* g, const UString& vName,
                     TBaseExpression*& u, TBaseExpression*& dv);
};

// A product of three or more dependent factors: each factor in turn against the product of
// the others. A product of more than 32 dependent factors is left alone.
class TByPartsMultiIntegrator : public TAlgorithmIntegrator {
  ZV_CLASS_DECL(TByPartsMultiIntegrator)
 public:
  PExpression Integral(const TBaseExpression& expr, const UString& vName) const override;
  static bool IsRealized() { return false; }
  // Operand `index` of the product as a new factor.
  virtual PExpression GetFactor(int index, const TProductExpression& product,
                                const std::vector<bool>& dependent) const = 0;
  // The other dependent factors as one new product.
  virtual PExpression GetOtherFactors(int index, const TProductExpression& product,
                                      const std::vector<bool>& dependent) const = 0;
  virtual bool ChooseParts(TBaseExpression* f, TBaseExpression* g, const UString& vName,
                           TBaseExpression*& u, TBaseExpression*& dv) const = 0;

 protected:
  // A copy of operand `index`, as 1/copy when the sign before it is a division.
  static PExpression FactorCopy(int index, const TStringList& operators,
                                const TExpressionList& operands);
  // FactorCopy of every other dependent operand, joined by "*" and simplified.
  static PExpression OtherFactorsProduct(int index, const TStringList& operators,
                                         const TExpressionList& operands,
                                         const std::vector<bool>& dependent);
};

class TByPartsReduceDVIntegrator : public TByPartsMultiIntegrator {
  ZV_CLASS_DECL(TByPartsReduceDVIntegrator)
 public:
  static bool IsRealized() { return true; }
  PExpression GetFactor(int index, const TProductExpression& product,
                        const std::vector<bool>& dependent) const override;
  PExpression GetOtherFactors(int index, const TProductExpression& product,
                              const std::vector<bool>& dependent) const override;
  bool ChooseParts(TBaseExpression* f, TBaseExpression* g, const UString& vName,
                   TBaseExpression*& u, TBaseExpression*& dv) const override;
};

// Registers the by-parts integrators in discovery order (the abstract step included).
void RegisterByPartsIntegrators();

}  // namespace engine
