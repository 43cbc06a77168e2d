// Linear substitution integrators: ∫F(a·x+b)dx = (1/a)·∫F(u)du with u = a·x+b, for a power of
// one call f(a·x+b)^p, a product or quotient of two calls f(a·x+b)·g(a·x+b), and a product of
// their powers f(a·x+b)^m·g(a·x+b)^n. They are the last integrators of the algorithm pass: F(u)
// goes through the whole integration again, in a fresh variable u, and u is then replaced by
// a·x+b.
#pragma once

#include "engine/expressions/integrator_bases.h"
#include "engine/runtime/object.h"

namespace engine {

class TLinearExpression;

class TLinearSubstituteIntegrator : public TMatchSubstituteIntegrator {
  ZV_CLASS_DECL(TLinearSubstituteIntegrator)
 public:
  static bool IsRealized() { return false; }
  // The substitution, answering nothing once the integrations are nested too deeply (each level
  // takes a new substitution variable, so a rewrite that brings the shape back cannot loop).
  PExpression Integral(const TBaseExpression& expr, const UString& vName) const override;
  // f with every x replaced by (u-b)/a, divided by a, simplified.
  PExpression Substitute(TSubstituteData& data) const override;
  // A coefficient a that may be 0 makes the integrand the constant f(b) there.
  PExpression CompletePrimitive(PExpression primitive, TSubstituteData& data) const override;
  // g = a·x+b (simplified), h = (u-b)/a (simplified); both with the integrand's context.
  void SetSubstitution(TMatchSubstituteData& data) const override;
  // The linear argument of data.match; it stays the match's.
  virtual const TLinearExpression& GetLinearArg(const TMatchSubstituteData& data) const = 0;

 protected:
  // False when the form cannot be substituted: a coefficient that simplifies to 0, NaN or an
  // infinity (dividing by it gives no primitive), or an offset that simplifies to NaN or an
  // infinity.
  static bool IsUsableLinearForm(const TLinearExpression& le);
  // F(u)/a simplified in place, with the integrand's context; takes F(u).
  PExpression DivideByCoefficient(PExpression fu, const TMatchSubstituteData& data) const;
  // The record CreateSubstitution made, as its own type.
  static TMatchSubstituteData& MatchSubstitution(TSubstituteData& data);
};

// f(a·x+b)^p or 1/f(a·x+b)^p, p free of x and not a bare call: F(u) = f(u)^p/a.
class TFunctionPowerLinearSubstituteIntegrator : public TLinearSubstituteIntegrator {
  ZV_CLASS_DECL(TFunctionPowerLinearSubstituteIntegrator)
 public:
  static bool IsRealized() { return true; }
  PExpression Substitute(TSubstituteData& data) const override;
  std::unique_ptr<TMatchData> Match(const TBaseExpression& expr,
                                    const UString& vName) const override;
  const TLinearExpression& GetLinearArg(const TMatchSubstituteData& data) const override;
};

class TProductLinearSubstituteIntegrator : public TLinearSubstituteIntegrator {
  ZV_CLASS_DECL(TProductLinearSubstituteIntegrator)
 public:
  static bool IsRealized() { return false; }
  // e1·e2, e1/e2, e2/e1 or 1/(e1·e2) by the operation codes (otUnknown: a factor, otDivide: a
  // divisor); takes both. Any other code raises EIntegral.
  static PExpression CombineFactors(PExpression e1, PExpression e2, TOperatorType op1,
                                    TOperatorType op2);
};

// f(a·x+b)·g(a·x+b), f/g, g/f or 1/(f·g): F(u) = f(u)·g(u)/a, joined as in the integrand.
class TFunctionProductLinearSubstituteIntegrator : public TProductLinearSubstituteIntegrator {
  ZV_CLASS_DECL(TFunctionProductLinearSubstituteIntegrator)
 public:
  static bool IsRealized() { return true; }
  PExpression Substitute(TSubstituteData& data) const override;
  std::unique_ptr<TMatchData> Match(const TBaseExpression& expr,
                                    const UString& vName) const override;
  const TLinearExpression& GetLinearArg(const TMatchSubstituteData& data) const override;
};

// f(a·x+b)^m·g(a·x+b)^n, exponents free of x, a divisor's exponent negated:
// F(u) = f(u)^m·g(u)^n/a.
class TFunctionPowerProductLinearSubstituteIntegrator : public TProductLinearSubstituteIntegrator {
  ZV_CLASS_DECL(TFunctionPowerProductLinearSubstituteIntegrator)
 public:
  static bool IsRealized() { return true; }
  PExpression Substitute(TSubstituteData& data) const override;
  std::unique_ptr<TMatchData> Match(const TBaseExpression& expr,
                                    const UString& vName) const override;
  const TLinearExpression& GetLinearArg(const TMatchSubstituteData& data) const override;
};

// The registrable linear substitution integrators, in discovery order.
const TClassArray& LinearSubstituteIntegratorClasses();
// Registers the two abstract linear substitution integrators and then the registrable ones.
void RegisterLinearSubstituteIntegrators();

}  // namespace engine
