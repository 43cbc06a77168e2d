// Match data: what one pattern test of the integrator found in an integrand. A datum names the
// pieces of the shape (the base and exponent of a power, the matched call or operator node, two
// factors and how they enter, the linear form a*x+b of an inner argument) so that an integrator
// builds the primitive without matching again.
//
// Node pointers refer into the matched integrand and are never owned: a datum must die before
// that tree. Sub-results (inner data, linear forms) are owned. The rebuild operations return
// copies that belong to the caller.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/expressions/integrator_bases.h"
#include "engine/foundation/operator_catalogue.h"
#include "engine/runtime/exceptions.h"

namespace engine {

class TFunctionExpression;
class TUnaryOperatorExpression;
class TLinearExpression;

// A power base^p. Integer form: Base and Power null, the exponent is PowerValue. Symbolic
// form: Base and Power set, PowerValue a sign flag (-1: the exponent is -Power; 0 or 1: it is
// Power itself).
class TPowerMatchData : public TMatchData {
  ZV_CLASS_DECL(TPowerMatchData)
 public:
  explicit TPowerMatchData(std::int32_t p);
  TPowerMatchData(const TBaseExpression* b, const TBaseExpression* p, bool negate);

  // A new tree of the exponent, its sign applied.
  virtual PExpression GetPowerCopy() const;
  // Negates the exponent in place. The integer form refuses -2^31 (EIntOverflow).
  virtual void InversePower();

  const TBaseExpression* Base = nullptr;
  const TBaseExpression* Power = nullptr;
  std::int32_t PowerValue = 0;
};

class TFunctionMatchData : public TMatchData {
  ZV_CLASS_DECL(TFunctionMatchData)
 public:
  explicit TFunctionMatchData(const TFunctionExpression* f) : Func(f) {}
  const TFunctionExpression* Func = nullptr;
};

class TUnaryOperatorMatchData : public TMatchData {
  ZV_CLASS_DECL(TUnaryOperatorMatchData)
 public:
  explicit TUnaryOperatorMatchData(const TUnaryOperatorExpression* u) : Operation(u) {}
  const TUnaryOperatorExpression* Operation = nullptr;
};

// A power of a call f(u).
class TFunctionPowerMatchData : public TPowerMatchData {
  ZV_CLASS_DECL(TFunctionPowerMatchData)
 public:
  TFunctionPowerMatchData(std::int32_t p, std::unique_ptr<TFunctionMatchData> f);
  TFunctionPowerMatchData(const TBaseExpression* b, const TBaseExpression* p, bool negate,
                          std::unique_ptr<TFunctionMatchData> f);
  ~TFunctionPowerMatchData() override;

  std::unique_ptr<TFunctionMatchData> Func;
};

// A power of a call f(a*x+b).
class TLinearFunctionPowerMatchData : public TFunctionPowerMatchData {
  ZV_CLASS_DECL(TLinearFunctionPowerMatchData)
 public:
  TLinearFunctionPowerMatchData(std::int32_t p, std::unique_ptr<TFunctionMatchData> f,
                                std::unique_ptr<TLinearExpression> le);
  TLinearFunctionPowerMatchData(const TBaseExpression* b, const TBaseExpression* p, bool negate,
                                std::unique_ptr<TFunctionMatchData> f,
                                std::unique_ptr<TLinearExpression> le);
  // Takes over data's call match and frees data (the caller's pointer becomes null).
  TLinearFunctionPowerMatchData(std::unique_ptr<TFunctionPowerMatchData>& data,
                                std::unique_ptr<TLinearExpression> le);
  ~TLinearFunctionPowerMatchData() override;

  std::unique_ptr<TLinearExpression> Arg;
};

// A power of a unary operator node.
class TUnaryPowerMatchData : public TPowerMatchData {
  ZV_CLASS_DECL(TUnaryPowerMatchData)
 public:
  TUnaryPowerMatchData(std::int32_t p, std::unique_ptr<TUnaryOperatorMatchData> u);
  TUnaryPowerMatchData(const TBaseExpression* b, const TBaseExpression* p, bool negate,
                       std::unique_ptr<TUnaryOperatorMatchData> u);
  ~TUnaryPowerMatchData() override;

  std::unique_ptr<TUnaryOperatorMatchData> Operation;
};

// One matched expression and how it enters the integrand: otUnknown (itself), otDivide (its
// reciprocal) or otMinus (its negation). Any other code is refused by the operations.
class TUnaryMatchData : public TMatchData {
  ZV_CLASS_DECL(TUnaryMatchData)
 public:
  TUnaryMatchData(const TBaseExpression* e1, TOperatorType op1) : Expr1(e1), Operation1(op1) {}

  // e, 1/e or -e as a new tree; another op raises EOperationNotApplicable.
  static PExpression GetExprCopy(const TBaseExpression* e, TOperatorType op);
  // Folds the operation r into op: otUnknown becomes r, otDivide and otMinus become otUnknown;
  // another op raises EOperationNotApplicable and stays as it was.
  static void InverseOp(TOperatorType r, TOperatorType& op);

  virtual PExpression GetExpr1Copy() const { return GetExprCopy(Expr1, Operation1); }
  virtual void InverseOp1(TOperatorType r) { InverseOp(r, Operation1); }

  const TBaseExpression* Expr1 = nullptr;
  TOperatorType Operation1 = otUnknown;
};

class TBinaryMatchData : public TUnaryMatchData {
  ZV_CLASS_DECL(TBinaryMatchData)
 public:
  TBinaryMatchData(const TBaseExpression* e1, const TBaseExpression* e2, TOperatorType op1,
                   TOperatorType op2)
      : TUnaryMatchData(e1, op1), Expr2(e2), Operation2(op2) {}

  virtual PExpression GetExpr2Copy() const { return GetExprCopy(Expr2, Operation2); }
  virtual void InverseOp2(TOperatorType r) { InverseOp(r, Operation2); }

  const TBaseExpression* Expr2 = nullptr;
  TOperatorType Operation2 = otUnknown;
  // Two named functions were found in the swapped order (the first name is Expr2).
  bool InverseOrder = false;
};

// Two calls sharing the linear argument a*x+b.
class TLinearBinaryMatchData : public TBinaryMatchData {
  ZV_CLASS_DECL(TLinearBinaryMatchData)
 public:
  TLinearBinaryMatchData(const TBaseExpression* e1, const TBaseExpression* e2, TOperatorType op1,
                         TOperatorType op2, std::unique_ptr<TLinearExpression> le);
  // Copies bmd's fields (InverseOrder too) and frees bmd.
  TLinearBinaryMatchData(std::unique_ptr<TBinaryMatchData> bmd,
                         std::unique_ptr<TLinearExpression> le);
  ~TLinearBinaryMatchData() override;

  std::unique_ptr<TLinearExpression> Arg;
};

// Two expressions whose second is a tree of the match's own, not a node of the integrand: the
// root a of a number c that a shape wants written a^2.
class TOwnedSecondMatchData : public TBinaryMatchData {
  ZV_CLASS_DECL(TOwnedSecondMatchData)
 public:
  TOwnedSecondMatchData(const TBaseExpression* e1, PExpression e2, TOperatorType op1,
                        TOperatorType op2);
  ~TOwnedSecondMatchData() override;

  PExpression Owned;
};

// Two expressions, each with the power with which it occurs.
class TBinaryPowerMatchData : public TBinaryMatchData {
  ZV_CLASS_DECL(TBinaryPowerMatchData)
 public:
  TBinaryPowerMatchData(const TBaseExpression* e1, const TBaseExpression* e2, TOperatorType op1,
                        TOperatorType op2, std::unique_ptr<TPowerMatchData> pd1,
                        std::unique_ptr<TPowerMatchData> pd2);
  ~TBinaryPowerMatchData() override;

  std::unique_ptr<TPowerMatchData> Power1;
  std::unique_ptr<TPowerMatchData> Power2;
};

class TLinearBinaryPowerMatchData : public TBinaryPowerMatchData {
  ZV_CLASS_DECL(TLinearBinaryPowerMatchData)
 public:
  TLinearBinaryPowerMatchData(const TBaseExpression* e1, const TBaseExpression* e2,
                              TOperatorType op1, TOperatorType op2,
                              std::unique_ptr<TPowerMatchData> pd1,
                              std::unique_ptr<TPowerMatchData> pd2,
                              std::unique_ptr<TLinearExpression> le);
  // Takes over bpmd's powers, copies its other fields (InverseOrder too) and frees it.
  TLinearBinaryPowerMatchData(std::unique_ptr<TBinaryPowerMatchData> bpmd,
                              std::unique_ptr<TLinearExpression> le);
  ~TLinearBinaryPowerMatchData() override;

  std::unique_ptr<TLinearExpression> Arg;
};

// Registers the match data classes in the program's class list.
void RegisterMatchDataClasses();

// The match record an integrator's own Match made, as its own type.
template <class T>
T& MatchAs(TMatchData& match) {
  auto* m = dynamic_cast<T*>(&match);
  if (m == nullptr) throw EInvalidCast(u"Template integrator: unexpected " + match.ClassName());
  return *m;
}

}  // namespace engine
