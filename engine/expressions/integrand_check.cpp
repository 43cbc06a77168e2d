// The test that a definite integral F(b) - F(a) stands for a proper integral: the integrand
// must stay finite on the whole closed interval. The tree names the places where it may not:
// the zeros of divisors and of bases raised to negative powers, and of the arguments of the
// functions with poles (tan, sec, cotan, cosec, coth, cosech, the logarithms). Those zeros are
// found numerically on the interval, and each is confirmed by the integrand growing without
// bound towards it, so that a removable gap such as sin(x)/x at 0 is no refusal.
#include <cmath>
#include <limits>
#include <vector>

#include "engine/expressions/binary_expression.h"
#include "engine/expressions/function_expression.h"
#include "engine/expressions/implicit_expression.h"
#include "engine/expressions/integral_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/power_expression.h"
#include "engine/expressions/product_expression.h"
#include "engine/expressions/translator.h"
#include "engine/expressions/unary_expression.h"
#include "engine/foundation/formulae.h"
#include "engine/foundation/messages.h"
#include "engine/foundation/utilities.h"
#include "engine/foundation/value_model.h"
#include "engine/foundation/variables.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/exceptions.h"

namespace engine {

namespace {

constexpr UStringView MsgImproperIntegral = u"Integral diverges or is improper on [%s, %s].";

constexpr TFloat kNaN = std::numeric_limits<TFloat>::quiet_NaN();
// Samples of each place's function over the interval.
constexpr int kSamples = 512;

// Where a function of the tree vanishes, the integrand may have a pole.
enum class TZeroOf { Value, Cosine, Sine };

struct TSingularPlace {
  const TBaseExpression* Expression;
  TZeroOf Kind;
};

// The real value of a formula; NaN where it fails or is not real.
TFloat RealValue(TFormula& f) {
  try {
    const TValue v = f.Calculate();
    const TFloat* x = v.FloatPointer();
    return x ? *x : kNaN;
  } catch (const Exception&) {
    return kNaN;
  }
}

// The real value of an expression of no variable (a limit, an exponent); NaN when it has
// none here.
TFloat ConstantValue(TTranslator& t, const TBaseExpression& e) {
  try {
    std::unique_ptr<TFormula> f = t.BuildExpressionFormula(&e);
    return f ? RealValue(*f) : kNaN;
  } catch (const Exception&) {
    return kNaN;
  }
}

bool IsConstantBelowZero(TTranslator& t, const TBaseExpression& e, const UString& vName) {
  return !e.DependsOn(vName) && ConstantValue(t, e) < 0;
}

class TPlaceFinder {
 public:
  TPlaceFinder(TTranslator& t, const UString& vName) : T(t), Var(vName) {}

  std::vector<TSingularPlace> Places;

  void Walk(const TBaseExpression* e) {
    if (e == nullptr || !e->DependsOn(Var) || ++Visited > kMaxVisited) return;
    if (auto chain = NodeAs<TBinaryOperationsExpression>(e)) {
      const TExpressionList& ops = chain->Operands();
      const TStringList& signs = chain->Operators();
      const bool power = NodeAs<TPowerExpression>(e) != nullptr;
      if (power && ops.size() == 2 && ops[0] && ops[1] && IsConstantBelowZero(T, *ops[1], Var))
        Add(ops[0].get(), TZeroOf::Value);
      if (NodeAs<TProductExpression>(e) != nullptr) {
        for (std::size_t i = 1; i < ops.size() && i - 1 < signs.size(); ++i)
          if (signs[i - 1] == u"/") Add(ops[i].get(), TZeroOf::Value);
      }
      for (const auto& op : ops) Walk(op.get());
      return;
    }
    if (auto call = NodeAs<TFunctionExpression>(e)) {
      const UString& name = call->Name();
      if (call->ArgumentCount() == 1) {
        const TBaseExpression* u = call->Arguments()[0].get();
        if (name == u"tan" || name == u"sec")
          Add(u, TZeroOf::Cosine);
        else if (name == u"cotan" || name == u"cosec")
          Add(u, TZeroOf::Sine);
        else if (name == u"ln" || name == u"lg" || name == u"lb" || name == u"log" ||
                 name == u"coth" || name == u"cosech")
          Add(u, TZeroOf::Value);
      }
      for (const auto& a : call->Arguments()) Walk(a.get());
      return;
    }
    if (auto unary = NodeAs<TUnaryOperatorExpression>(e)) {
      Walk(unary->Operand());
      return;
    }
    if (auto implicit = NodeAs<TImplicitOperatorExpression>(e)) {
      const TBaseExpression* x = nullptr;
      try {
        x = implicit->Explicit();
      } catch (const Exception&) {
        x = nullptr;
      }
      Walk(x);
    }
  }

 private:
  static constexpr int kMaxVisited = 2000;
  TTranslator& T;
  UString Var;
  int Visited = 0;

  // A zero of a product is a zero of a factor, and of a positive power one of its base.
  void Add(const TBaseExpression* e, TZeroOf kind) {
    if (e == nullptr || !e->DependsOn(Var) || Places.size() > 64) return;
    if (kind == TZeroOf::Value) {
      if (auto product = NodeAs<TProductExpression>(e)) {
        const TStringList& signs = product->Operators();
        const TExpressionList& ops = product->Operands();
        for (std::size_t i = 0; i < ops.size(); ++i)
          if (i == 0 || (i - 1 < signs.size() && signs[i - 1] != u"/")) Add(ops[i].get(), kind);
        return;
      }
      if (auto power = NodeAs<TPowerExpression>(e)) {
        const TExpressionList& ops = power->Operands();
        if (ops.size() == 2 && ops[0] && ops[1] && !ops[1]->DependsOn(Var)) {
          Add(ops[0].get(), kind);
          return;
        }
      }
      if (auto unary = NodeAs<TUnaryOperatorExpression>(e)) {
        Add(unary->Operand(), kind);
        return;
      }
    }
    Places.push_back({e, kind});
  }
};

// Sets the integration variable for the scan and gives the translator back its variables as
// they were.
class TScanVariable {
 public:
  TScanVariable(TTranslator& t, const UString& name) : T(t), Name(name) {
    FVariable = T.Get(name);
    if (FVariable != nullptr) {
      if (!TUtilities::TypeCompatible(RealType, FVariable->ValueType())) {
        FVariable = nullptr;
        return;
      }
      FSaved = FVariable->Value();
      return;
    }
    T.Add(name, 0.0);
    FVariable = T.Get(name);
    FAdded = true;
  }
  ~TScanVariable() {
    if (FAdded) {
      T.Delete(Name);
    } else if (FVariable != nullptr) {
      FVariable->SetValue(FSaved);
    }
  }
  TScanVariable(const TScanVariable&) = delete;
  TScanVariable& operator=(const TScanVariable&) = delete;

  bool Usable() const { return FVariable != nullptr; }
  TVariable* Variable() const { return FVariable; }

 private:
  TTranslator& T;
  UString Name;
  TVariable* FVariable = nullptr;
  TValue FSaved;
  bool FAdded = false;
};

class TIntegrandScan {
 public:
  TIntegrandScan(TVariable* v, TFormula& integrand, TFloat a, TFloat b)
      : V(v), F(integrand), A(a), B(b) {}

  TFloat Integrand(TFloat x) { return At(F, x); }

  TFloat At(TFormula& f, TFloat x) {
    V->SetValue(TValue::From<TFloat>(x));
    return RealValue(f);
  }

  // The places in [A, B] where the place's function vanishes or comes closest to 0.
  std::vector<TFloat> Zeros(TFormula& h, TZeroOf kind) {
    auto value = [&](TFloat x) {
      const TFloat y = At(h, x);
      if (kind == TZeroOf::Cosine) return std::cos(y);
      if (kind == TZeroOf::Sine) return std::sin(y);
      return y;
    };
    std::vector<TFloat> xs(kSamples + 1), ys(kSamples + 1);
    for (int i = 0; i <= kSamples; ++i) {
      xs[i] = i == kSamples ? B : A + (B - A) * i / kSamples;
      ys[i] = value(xs[i]);
    }
    std::vector<TFloat> zeros;
    for (int i = 0; i <= kSamples; ++i) {
      if (ys[i] == 0) zeros.push_back(xs[i]);
      if (i == kSamples || std::isnan(ys[i]) || std::isnan(ys[i + 1])) continue;
      if ((ys[i] < 0) != (ys[i + 1] < 0) && ys[i] != 0 && ys[i + 1] != 0) {
        zeros.push_back(Bisect(value, xs[i], xs[i + 1], ys[i]));
      } else if (i > 0 && !std::isnan(ys[i - 1]) && std::fabs(ys[i]) < std::fabs(ys[i - 1]) &&
                 std::fabs(ys[i]) <= std::fabs(ys[i + 1])) {
        zeros.push_back(Closest(value, xs[i - 1], xs[i + 1]));
      }
    }
    return zeros;
  }

  // True where |f| grows without bound towards x from a side inside the interval.
  bool Unbounded(TFloat x) {
    const TFloat y = Integrand(x);
    if (std::isinf(y)) return true;
    const TFloat scale = std::fmax(std::fabs(x), B - A);
    for (int side : {-1, 1}) {
      const TFloat far = x + side * 1e-4 * scale;
      if (far < A || far > B) continue;
      const TFloat f1 = std::fabs(Integrand(far));
      const TFloat f2 = std::fabs(Integrand(x + side * 1e-8 * scale));
      const TFloat f3 = std::fabs(Integrand(x + side * 1e-12 * scale));
      if (std::isinf(f2) || std::isinf(f3)) return true;
      if (f3 > f2 && f2 > f1 && f3 > 2 * f1) return true;
    }
    return false;
  }

 private:
  TVariable* V;
  TFormula& F;
  TFloat A, B;

  template <class Fn>
  static TFloat Bisect(Fn& value, TFloat lo, TFloat hi, TFloat ylo) {
    for (int i = 0; i < 200; ++i) {
      const TFloat mid = lo + (hi - lo) / 2;
      if (mid <= lo || mid >= hi) break;
      const TFloat y = value(mid);
      if (y == 0) return mid;
      if (std::isnan(y)) break;
      if ((y < 0) == (ylo < 0)) {
        lo = mid;
        ylo = y;
      } else {
        hi = mid;
      }
    }
    return lo + (hi - lo) / 2;
  }

  // The place of the smallest |value| in [lo, hi], by golden-section search.
  template <class Fn>
  static TFloat Closest(Fn& value, TFloat lo, TFloat hi) {
    const TFloat g = (std::sqrt(5.0) - 1) / 2;
    TFloat c = hi - g * (hi - lo), d = lo + g * (hi - lo);
    TFloat fc = std::fabs(value(c)), fd = std::fabs(value(d));
    for (int i = 0; i < 120 && hi - lo > 0; ++i) {
      if (fc <= fd) {
        hi = d;
        d = c;
        fd = fc;
        c = hi - g * (hi - lo);
        fc = std::fabs(value(c));
      } else {
        lo = c;
        c = d;
        fc = fd;
        d = lo + g * (hi - lo);
        fd = std::fabs(value(d));
      }
    }
    return fc <= fd ? c : d;
  }
};

// A place compiled once: its function of the integration variable and the kind of zero.
struct TCompiledPlace {
  std::unique_ptr<TFormula> Formula;
  TZeroOf Kind;
};

// True when the integrand grows without bound at a zero of one of the places in [a, b].
bool Unbounded(TVariable* v, TFormula& integrand, std::vector<TCompiledPlace>& places, TFloat a,
               TFloat b) {
  if (b < a) std::swap(a, b);
  if (!(a < b)) return false;
  TIntegrandScan scan(v, integrand, a, b);
  // Each zero costs a few values of the whole integrand; past this many (a tangent of a fast
  // argument has hundreds) the integral is let through rather than scanned for long.
  int zerosLeft = 256;
  for (TCompiledPlace& place : places) {
    for (TFloat zero : scan.Zeros(*place.Formula, place.Kind)) {
      if (--zerosLeft < 0) return false;
      if (scan.Unbounded(zero)) return true;
    }
  }
  return false;
}

// The real value of a formula as it is calculated (an exception passes on); NaN when the
// value is not real.
TFloat Real(TFormula& f) {
  const TValue v = f.Calculate();
  const TFloat* x = v.FloatPointer();
  return x ? *x : kNaN;
}

// Gives a variable its value back when the scope ends.
class TKeptValue {
 public:
  explicit TKeptValue(TVariable* v) : V(v), Saved(v->Value()) {}
  ~TKeptValue() { V->SetValue(Saved); }
  TKeptValue(const TKeptValue&) = delete;
  TKeptValue& operator=(const TKeptValue&) = delete;

 private:
  TVariable* V;
  TValue Saved;
};

// A definite integral whose poles are looked for at each calculation with new limit values
// (limits or integrand with variables), or one with an infinite limit, where the antiderivative
// is taken as a limit: F(∞) written into the tree is ∞·0 for x·e^-x.
class TDefiniteIntegralFormula : public TStructuredFormula {
  ZV_CLASS_DECL(TDefiniteIntegralFormula)
 public:
  TDefiniteIntegralFormula(std::unique_ptr<TVariable> owned, TVariable* v,
                           std::unique_ptr<TFormula> lim1, std::unique_ptr<TFormula> lim2,
                           std::unique_ptr<TFormula> difference,
                           std::unique_ptr<TFormula> primitive, std::unique_ptr<TFormula> integrand,
                           std::vector<TCompiledPlace> places, UString text1, UString text2)
      : FOwned(std::move(owned)),
        FVariable(v),
        FLimit1(std::move(lim1)),
        FLimit2(std::move(lim2)),
        FDifference(std::move(difference)),
        FPrimitive(std::move(primitive)),
        FIntegrand(std::move(integrand)),
        FPlaces(std::move(places)),
        FText1(std::move(text1)),
        FText2(std::move(text2)) {
    FResultType = RealType;
    FRealPath = true;
  }
  TValue Calculate() override { return TValue::From<TFloat>(Value()); }
  TFloat CalculateFloat() override { return Value(); }

  // The variables besides the integration variable that the integrand reads: where its
  // poles lie may change with them.
  void SetParameters(std::vector<TVariable*> parameters) {
    FParameters = std::move(parameters);
    FCheckedParameters.assign(FParameters.size(), kNaN);
  }

  // Limit values (and the parameters' present values) for which the integrand is known to
  // have no pole.
  void CheckedAt(TFloat a, TFloat b) {
    FCheckedA = a;
    FCheckedB = b;
    ParametersChanged();
    FDiverges = false;
  }

 private:
  // How far beyond a finite limit the poles are looked for when the other limit is infinite.
  static constexpr TFloat kScanReach = 64;

  std::unique_ptr<TVariable> FOwned;
  TVariable* FVariable;
  std::unique_ptr<TFormula> FLimit1, FLimit2, FDifference, FPrimitive, FIntegrand;
  std::vector<TCompiledPlace> FPlaces;
  UString FText1, FText2;
  TFloat FCheckedA = kNaN, FCheckedB = kNaN;
  std::vector<TVariable*> FParameters;
  std::vector<TFloat> FCheckedParameters;
  bool FDiverges = false;

  // Takes the parameters' present values; true when any differs from the last taken.
  bool ParametersChanged() {
    bool changed = false;
    for (std::size_t i = 0; i < FParameters.size(); ++i) {
      const TValue v = FParameters[i]->Value();
      const TFloat* x = v.FloatPointer();
      const TFloat value = x ? *x : kNaN;
      // NaN never equals itself: a parameter without a real value is checked every time
      if (!(value == FCheckedParameters[i])) changed = true;
      FCheckedParameters[i] = value;
    }
    return changed;
  }

  TFloat Value() {
    const TFloat a = Real(*FLimit1);
    const TFloat b = Real(*FLimit2);
    if (std::isnan(a) || std::isnan(b)) return kNaN;
    TKeptValue kept(FVariable);
    const bool parametersChanged = ParametersChanged();
    if (parametersChanged || !(a == FCheckedA && b == FCheckedB)) {
      FCheckedA = a;
      FCheckedB = b;
      FDiverges = Diverges(a, b);
    }
    if (FDiverges) throw EZovezudi(FormatMsg(MsgImproperIntegral, {FText1, FText2}));
    if (a == b) return 0;
    if (std::isfinite(a) && std::isfinite(b) && FDifference) return Real(*FDifference);
    if (!FPrimitive) return kNaN;
    return End(b) - End(a);
  }

  bool Diverges(TFloat a, TFloat b) {
    if (std::isinf(a) && std::isinf(b)) {
      a = -kScanReach;
      b = kScanReach;
    } else if (std::isinf(a)) {
      a = b - std::copysign(kScanReach * (1 + std::fabs(b)), -a);
    } else if (std::isinf(b)) {
      b = a + std::copysign(kScanReach * (1 + std::fabs(a)), b);
    }
    return Unbounded(FVariable, *FIntegrand, FPlaces, a, b);
  }

  TFloat At(TFloat x) {
    FVariable->SetValue(TValue::From<TFloat>(x));
    return RealValue(*FPrimitive);
  }

  TFloat End(TFloat x) { return std::isinf(x) ? LimitAt(std::copysign(1.0, x)) : At(x); }

  // lim F(x) for x → ±∞ along x = ±2^k: the value once it stays within rounding, ±∞ once |F|
  // keeps growing with one sign, else NaN (an oscillating F has no limit).
  TFloat LimitAt(TFloat sign) {
    TFloat previous = kNaN;
    int settled = 0, growing = 0;
    for (int k = 0; k <= 1023; ++k) {
      const TFloat y = At(sign * std::ldexp(1.0, k));
      if (std::isinf(y)) return y;
      if (std::isnan(y)) break;
      if (!std::isnan(previous)) {
        if (std::fabs(y - previous) <= 1e-15 * std::fmax(1.0, std::fabs(y))) {
          if (++settled >= 4) return y;
        } else {
          settled = 0;
        }
        const bool away = std::fabs(y) > std::fabs(previous) && (y < 0) == (previous < 0);
        growing = away ? growing + 1 : 0;
      }
      previous = y;
    }
    if (settled > 0) return previous;
    if (growing >= 16) return std::copysign(std::numeric_limits<TFloat>::infinity(), previous);
    return kNaN;
  }
};

ZV_CLASS_DEF(TDefiniteIntegralFormula, TStructuredFormula)

}  // namespace

std::unique_ptr<TFormula> TTranslator::BuildDefiniteIntegralFormula(
    const TIntegralExpression& integral) {
  const TBaseExpression* operand = integral.Operand();
  const UString& vName = integral.Variable();
  if (operand == nullptr || !operand->DependsOn(vName)) return nullptr;
  std::unique_ptr<TFormula> lim1 = BuildExpressionFormula(integral.Limit1());
  std::unique_ptr<TFormula> lim2 = BuildExpressionFormula(integral.Limit2());
  if (!lim1 || !lim2 || !TUtilities::TypeCompatible(RealType, lim1->ResultType()) ||
      !TUtilities::TypeCompatible(RealType, lim2->ResultType()))
    return nullptr;
  std::vector<TVariable*> parameters;
  for (const UString& name : VariableNames(operand)) {
    if (name == vName) continue;
    if (TVariable* p = FindVariable(name)) parameters.push_back(p);
  }
  const bool parametric = !parameters.empty();
  const TFloat a = RealValue(*lim1);
  const TFloat b = RealValue(*lim2);
  const bool infinite =
      lim1->IsConstant() && lim2->IsConstant() && (std::isinf(a) || std::isinf(b));
  // Constant finite limits and no other variable: the check when it was built holds for good.
  if (!infinite && !parametric && lim1->IsConstant() && lim2->IsConstant()) return nullptr;
  std::unique_ptr<TFormula> difference;
  if (!infinite) {
    const TBaseExpression* e = integral.Explicit();
    difference = BuildExpressionFormula(e);
    if (!difference || !TUtilities::TypeCompatible(RealType, difference->ResultType()))
      return nullptr;
  }
  // The integration variable: the translator's own, or one made for this formula alone.
  TVariable* v = Get(vName);
  if (v != nullptr && !TUtilities::TypeCompatible(RealType, v->ValueType())) return nullptr;
  std::unique_ptr<TVariable> owned;
  std::unique_ptr<TFormula> integrand, primitive;
  std::vector<TCompiledPlace> places;
  const bool added = v == nullptr;
  if (added) {
    Add(vName, 0.0);
    v = Get(vName);
  }
  // A limit with variables may be ±∞ at some calculation: the antiderivative is kept for it.
  const bool mayBeInfinite = infinite || !lim1->IsConstant() || !lim2->IsConstant();
  try {
    integrand = BuildExpressionFormula(operand);
    if (mayBeInfinite) {
      try {
        TExpressionContext* ctx = integral.GetContext();
        PExpression e = TBaseExpression::ExplicitExpression(operand, true);
        if (e->GetContext() == nullptr) e->SetContext(ctx);
        PExpression f = e->Integral(vName);
        if (f->GetContext() == nullptr) f->SetContext(ctx);
        f->Simplify();
        primitive = BuildExpressionFormula(f.get());
      } catch (const Exception&) {
        if (infinite) throw;
      }
    }
    TPlaceFinder finder(*this, vName);
    finder.Walk(operand);
    for (const TSingularPlace& place : finder.Places) {
      try {
        if (std::unique_ptr<TFormula> h = BuildExpressionFormula(place.Expression))
          places.push_back({std::move(h), place.Kind});
      } catch (const Exception&) {
      }
    }
  } catch (...) {
    if (added) Delete(vName);
    throw;
  }
  if (added) owned = Delete(vName);
  if (!integrand || !TUtilities::TypeCompatible(RealType, integrand->ResultType()) ||
      (infinite && (!primitive || !TUtilities::TypeCompatible(RealType, primitive->ResultType()))))
    return nullptr;
  auto r = std::make_unique<TDefiniteIntegralFormula>(
      std::move(owned), v, std::move(lim1), std::move(lim2), std::move(difference),
      std::move(primitive), std::move(integrand), std::move(places),
      integral.Limit1()->Reconstruct(), integral.Limit2()->Reconstruct());
  r->SetParameters(std::move(parameters));
  // the check made when it was built covers the limits' and parameters' values then
  if (!infinite) r->CheckedAt(a, b);
  return r;
}

void TTranslator::CheckIntegrandFinite(const TBaseExpression& integrand, const UString& vName,
                                       const TBaseExpression& x1, const TBaseExpression& x2) {
  if (!integrand.DependsOn(vName)) return;
  // Limits or an integrand that cannot be calculated here leave nothing to decide.
  TFloat a = ConstantValue(*this, x1);
  TFloat b = ConstantValue(*this, x2);
  if (!std::isfinite(a) || !std::isfinite(b) || a == b) return;
  TScanVariable variable(*this, vName);
  if (!variable.Usable()) return;
  std::unique_ptr<TFormula> f;
  try {
    f = BuildExpressionFormula(&integrand);
  } catch (const Exception&) {
    return;
  }
  if (!f || !TUtilities::TypeCompatible(RealType, f->ResultType())) return;
  TPlaceFinder finder(*this, vName);
  finder.Walk(&integrand);
  std::vector<TCompiledPlace> places;
  for (const TSingularPlace& place : finder.Places) {
    try {
      if (std::unique_ptr<TFormula> h = BuildExpressionFormula(place.Expression))
        places.push_back({std::move(h), place.Kind});
    } catch (const Exception&) {
    }
  }
  if (Unbounded(variable.Variable(), *f, places, a, b))
    throw EZovezudi(FormatMsg(MsgImproperIntegral, {x1.Reconstruct(), x2.Reconstruct()}));
}

}  // namespace engine
