// Matchers: the integrator's pattern tests. Each looks at an integrand and answers null (the
// shape is not there) or a new match datum that names the pieces of the shape. A matcher keeps
// no state, never changes the integrand, raises nothing for a shape it does not recognise and
// frees every intermediate datum it made. The answer refers to nodes of the integrand and
// belongs to the caller.
//
// Every Match is class-level (static). The power family shares one algorithm whose hooks
// (which base it accepts, which datum it builds) are the virtual operations of a stateless
// object; the static Match of each member runs the algorithm with that member's hooks.
//
// Words: an empty variable accepts any variable, an empty function name any function. A node
// depends on v when DependsOn(v) is true.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/calculus/integrator/match_data.h"

namespace engine {

class TMatcher {
 public:
  virtual ~TMatcher() = default;
};

// base^n, 1/base^n and, with acceptone, base and 1/base, for whatever base MatchOperation
// accepts. With intpower the exponent must be an integer literal (integer form); an integer
// exponent beyond the 32-bit range raises EIntegral, never a narrowed value. Without intpower
// the datum takes the symbolic form.
class TBasePowerMatcher : public TMatcher {
 public:
  virtual std::unique_ptr<TMatchData> MatchOperation(const TBaseExpression* expr,
                                                     const UString& operation,
                                                     const UString& variable) const = 0;
  virtual std::unique_ptr<TPowerMatchData> CreateMatch(std::int32_t p,
                                                       std::unique_ptr<TMatchData> om) const = 0;
  virtual std::unique_ptr<TPowerMatchData> CreateMatch(const TBaseExpression* b,
                                                       const TBaseExpression* p, bool negate,
                                                       std::unique_ptr<TMatchData> om) const = 0;
  virtual std::unique_ptr<TPowerMatchData> MatchPower(const TBaseExpression* expr,
                                                      const UString& operation,
                                                      const UString& variable, bool intpower,
                                                      bool acceptone) const;
};

// Powers of a call accepted by IsFunc; the datum is a TFunctionPowerMatchData.
class TBaseFunctionPowerMatcher : public TBasePowerMatcher {
 public:
  virtual bool IsFunc(const TBaseExpression* expr, const UString& func,
                      const UString& variable) const = 0;
  std::unique_ptr<TMatchData> MatchOperation(const TBaseExpression* expr, const UString& operation,
                                             const UString& variable) const override;
  std::unique_ptr<TPowerMatchData> CreateMatch(std::int32_t p,
                                               std::unique_ptr<TMatchData> om) const override;
  std::unique_ptr<TPowerMatchData> CreateMatch(const TBaseExpression* b, const TBaseExpression* p,
                                               bool negate,
                                               std::unique_ptr<TMatchData> om) const override;

 protected:
  std::unique_ptr<TFunctionPowerMatchData> MatchFunctionPower(const TBaseExpression* expr,
                                                              const UString& operation,
                                                              const UString& variable,
                                                              bool intpower, bool acceptone) const;
};

// f(v)^n: a call with no parameters and one argument, the variable.
class TFunctionPowerMatcher : public TBaseFunctionPowerMatcher {
 public:
  bool IsFunc(const TBaseExpression* expr, const UString& func,
              const UString& variable) const override;
  static std::unique_ptr<TFunctionPowerMatchData> Match(const TBaseExpression* expr,
                                                        const UString& operation,
                                                        const UString& variable, bool intpower,
                                                        bool acceptone);
};

// f(a*x+b)^p with p free of x; the argument must not be x itself.
class TLinearFunctionPowerMatcher : public TFunctionPowerMatcher {
 public:
  static std::unique_ptr<TLinearFunctionPowerMatchData> Match(const TBaseExpression* expr,
                                                              const UString& operation,
                                                              const UString& variable,
                                                              bool intpower, bool acceptone);
};

// f{p}(v)^n: one parameter.
class TParametricFunctionPowerMatcher : public TBaseFunctionPowerMatcher {
 public:
  bool IsFunc(const TBaseExpression* expr, const UString& func,
              const UString& variable) const override;
  static std::unique_ptr<TFunctionPowerMatchData> Match(const TBaseExpression* expr,
                                                        const UString& operation,
                                                        const UString& variable, bool intpower,
                                                        bool acceptone);
};

// f{p}(v w)^n: one parameter, two arguments, the first the variable.
class TParametricBinaryFunctionPowerMatcher1 : public TBaseFunctionPowerMatcher {
 public:
  bool IsFunc(const TBaseExpression* expr, const UString& func,
              const UString& variable) const override;
  static std::unique_ptr<TFunctionPowerMatchData> Match(const TBaseExpression* expr,
                                                        const UString& operation,
                                                        const UString& variable, bool intpower,
                                                        bool acceptone);
};

// (op v)^n for the unary operator whose sign is `operation`.
class TBaseUnaryPowerMatcher : public TBasePowerMatcher {
 public:
  std::unique_ptr<TMatchData> MatchOperation(const TBaseExpression* expr, const UString& operation,
                                             const UString& variable) const override;
  std::unique_ptr<TPowerMatchData> CreateMatch(std::int32_t p,
                                               std::unique_ptr<TMatchData> om) const override;
  std::unique_ptr<TPowerMatchData> CreateMatch(const TBaseExpression* b, const TBaseExpression* p,
                                               bool negate,
                                               std::unique_ptr<TMatchData> om) const override;
  static std::unique_ptr<TUnaryPowerMatchData> Match(const TBaseExpression* expr,
                                                     const UString& operation,
                                                     const UString& variable, bool intpower,
                                                     bool acceptone);
};

// --- one expression: Expr1 and how it enters (Operation1) ---

class TUnaryMatcher : public TMatcher {};

// 1/u (u no power) or u^(-1); with a vName, u must be that variable.
class TInverseMatcher : public TUnaryMatcher {
 public:
  static std::unique_ptr<TUnaryMatchData> Match(const TBaseExpression* expr, const UString& vName);
};

// u^2 with the integer literal 2; with a variable, u must be it.
class TSquareMatcher : public TUnaryMatcher {
 public:
  static std::unique_ptr<TUnaryMatchData> Match(const TBaseExpression* expr,
                                                const UString& variable);
};

// √u (the operator, not a call of "sqrt"); with a variable, u must depend on it.
class TSqrtMatcher : public TUnaryMatcher {
 public:
  static std::unique_ptr<TUnaryMatchData> Match(const TBaseExpression* expr,
                                                const UString& variable);
};

// 1/√u or 1/sqrt(u): u.
class TInverseSqrtMatcher : public TUnaryMatcher {
 public:
  static std::unique_ptr<TUnaryMatchData> Match(const TBaseExpression* expr,
                                                const UString& variable);
};

// x^n (n, otUnknown) or 1/x^n (n, otMinus), n free of x.
class TPowerMatcher : public TUnaryMatcher {
 public:
  static std::unique_ptr<TUnaryMatchData> Match(const TBaseExpression* expr,
                                                const UString& variable);
};

// a^x (a, otUnknown) or 1/a^x (a, otMinus), a free of x.
class TGeneralExponentMatcher : public TUnaryMatcher {
 public:
  static std::unique_ptr<TUnaryMatchData> Match(const TBaseExpression* expr,
                                                const UString& variable);
};

// e^x or 1/e^x.
class TExponentMatcher : public TGeneralExponentMatcher {
 public:
  static std::unique_ptr<TUnaryMatchData> Match(const TBaseExpression* expr,
                                                const UString& variable);
};

// --- two expressions ---

class TBinaryMatcher : public TMatcher {};

// t1 ± t2 with exactly one term depending on the variable: Expr1 the dependent term, Expr2
// the constant one, each with its sign (otMinus) or otUnknown. Only a leading unary minus of
// t1 is unwrapped.
class TSumMatcher : public TBinaryMatcher {
 public:
  static std::unique_ptr<TBinaryMatchData> Match(const TBaseExpression* expr,
                                                 const UString& variable);
};

// 1/(±x^2 ± c^2): (x, c) with the signs of the two squares.
class TInverseSumOfSquaresMatcher : public TBinaryMatcher {
 public:
  static std::unique_ptr<TBinaryMatchData> Match(const TBaseExpression* expr,
                                                 const UString& variable);
};

// 1/√(t1 ± t2): the sum match of the radicand.
class TInverseSqrtSumMatcher : public TBinaryMatcher {
 public:
  static std::unique_ptr<TBinaryMatchData> Match(const TBaseExpression* expr,
                                                 const UString& variable);
};

// f·g, f/g, or 1·f·g with any of the two signs "/": two factors that both depend on the
// variable; otDivide marks a divisor.
class TProductMatcher : public TBinaryMatcher {
 public:
  static std::unique_ptr<TBinaryMatchData> Match(const TBaseExpression* expr,
                                                 const UString& variable);
};

// A product of the two calls f and g (either order; InverseOrder when swapped). With
// matchargs both arguments must be the variable itself.
class TFunctionProductMatcher : public TMatcher {
 public:
  static std::unique_ptr<TBinaryMatchData> Match(const TBaseExpression* expr,
                                                 const UString& variable, const UString& f,
                                                 const UString& g, bool matchargs);
};

// f(x)·g(x)^n with f not a divisor: the power of g (negated when g divides).
class TFunctionProductPowerMatcher : public TMatcher {
 public:
  static std::unique_ptr<TFunctionPowerMatchData> Match(const TBaseExpression* expr,
                                                        const UString& variable, const UString& f,
                                                        const UString& g, bool intpower,
                                                        bool matchargs);
};

// f(x)^m·g(x)^n in either order; a divisor's power is negated, the operations stay otUnknown.
class TFunctionPowerProductMatcher : public TMatcher {
 public:
  static std::unique_ptr<TBinaryPowerMatchData> Match(const TBaseExpression* expr,
                                                      const UString& variable, const UString& f,
                                                      const UString& g, bool intpower,
                                                      bool matchargs, bool acceptone);
};

// The common linear argument a*x+b (not x itself) of two one-argument calls, or null.
class TLinearFunctionMatcher : public TMatcher {
 public:
  static std::unique_ptr<TLinearExpression> MatchLinear(const TFunctionExpression* fe1,
                                                        const TFunctionExpression* fe2,
                                                        const UString& variable);
};

// f(a*x+b)·g(a*x+b).
class TLinearFunctionProductMatcher : public TLinearFunctionMatcher {
 public:
  static std::unique_ptr<TLinearBinaryMatchData> Match(const TBaseExpression* expr,
                                                       const UString& variable, const UString& f,
                                                       const UString& g);
};

// f(a*x+b)^m·g(a*x+b)^n with exponents free of x.
class TLinearFunctionPowerProductMatcher : public TLinearFunctionMatcher {
 public:
  static std::unique_ptr<TLinearBinaryPowerMatchData> Match(const TBaseExpression* expr,
                                                            const UString& variable,
                                                            const UString& f, const UString& g,
                                                            bool intpower, bool acceptone);
};

}  // namespace engine
