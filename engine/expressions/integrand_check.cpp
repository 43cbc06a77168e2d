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
#include "engine/expressions/cancelled_difference.h"
#include "engine/expressions/function_expression.h"
#include "engine/expressions/implicit_expression.h"
#include "engine/expressions/integral_expression.h"
#include "engine/expressions/linear_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/power_expression.h"
#include "engine/expressions/primitive_limits.h"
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
    // a limit where the function falls towards 0 may be a pole's place (tan at a rounded π/2)
    if (std::fabs(ys[0]) < std::fabs(ys[1])) zeros.push_back(A);
    if (std::fabs(ys[kSamples]) < std::fabs(ys[kSamples - 1])) zeros.push_back(B);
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

// A function a*x+b of constant a and b whose zero is x1 or x2.
bool IsZeroAt(TTranslator& t, const TBaseExpression& e, const UString& vName, TFloat x1,
              TFloat x2) {
  std::unique_ptr<TLinearExpression> linear = TLinearExpression::Extract(&e, vName);
  if (!linear || !linear->A()->IsConstant() || (linear->B() && !linear->B()->IsConstant()))
    return false;
  const TFloat a = ConstantValue(t, *linear->A());
  const TFloat b = linear->B() ? ConstantValue(t, *linear->B()) : 0;
  const TFloat zero = -b / a;
  return std::isfinite(zero) && (zero == x1 || zero == x2);
}

// A place compiled once: its function of the integration variable and the kind of zero.
struct TCompiledPlace {
  std::unique_ptr<TFormula> Formula;
  TZeroOf Kind;
};

// Where the integrand grows without bound at a zero of one of the places on [a, b]: strictly
// inside (no integral), or at a limit (F is taken as a limit there, which tells).
struct TPoles {
  bool Interior = false;
  bool AtA = false;
  bool AtB = false;
  // The interior ones, in no order.
  std::vector<TFloat> Inner;
};

// How many interior poles are looked at before the integral is taken as divergent.
constexpr std::size_t kMostInnerPoles = 8;

TPoles FindPoles(TVariable* v, TFormula& integrand, std::vector<TCompiledPlace>& places, TFloat a,
                 TFloat b) {
  TPoles r;
  const bool swapped = b < a;
  if (swapped) std::swap(a, b);
  if (!(a < b)) return r;
  TIntegrandScan scan(v, integrand, a, b);
  // A zero found this close to a limit is the limit's own.
  const TFloat nearEnd = 1e-9 * (b - a);
  bool atLow = false, atHigh = false;
  // Each zero costs a few values of the whole integrand; past this many (a tangent of a fast
  // argument has hundreds) the integral is let through rather than scanned for long.
  int zerosLeft = 256;
  for (TCompiledPlace& place : places) {
    for (TFloat zero : scan.Zeros(*place.Formula, place.Kind)) {
      if (--zerosLeft < 0) break;
      const bool low = zero - a <= nearEnd, high = b - zero <= nearEnd;
      if ((low && atLow) || (high && atHigh)) continue;
      if (!scan.Unbounded(low ? a : high ? b : zero)) continue;
      if (low) {
        atLow = true;
      } else if (high) {
        atHigh = true;
      } else {
        r.Interior = true;
        r.Inner.push_back(zero);
        if (r.Inner.size() > kMostInnerPoles) return r;
      }
    }
    if (zerosLeft < 0) break;
  }
  r.AtA = swapped ? atHigh : atLow;
  r.AtB = swapped ? atLow : atHigh;
  return r;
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

// F's limit at the limit x of an integral whose other limit is `other`: towards ±∞ on the
// interval's side, towards a finite x from inside the interval.
TFloat PrimitiveLimit(const primitive_limits::TFunctionOfX& F, TFloat x, TFloat other) {
  if (std::isinf(x))
    return primitive_limits::AtInfinity(F, std::isinf(other) ? 0 : other, std::copysign(1.0, x));
  const TFloat reach = std::isinf(other) ? std::fmax(1.0, std::fabs(x)) : std::fabs(other - x);
  return primitive_limits::AtEnd(F, x, other > x ? 1.0 : -1.0, reach);
}

// An integrable pole inside [a, b] (1/∛x at 0): F has the same finite limit from both sides
// of each, so F(b) - F(a) is the integral; one where F goes infinite, or jumps, is not.
bool PrimitiveContinuousAcross(const primitive_limits::TFunctionOfX& F,
                               const std::vector<TFloat>& poles, TFloat a, TFloat b) {
  if (b < a) std::swap(a, b);
  if (poles.empty() || poles.size() > kMostInnerPoles) return false;
  for (const TFloat x : poles) {
    const TFloat below = primitive_limits::AtEnd(F, x, -1, x - a);
    const TFloat above = primitive_limits::AtEnd(F, x, 1, b - x);
    // A pole found a rounding away from its true place (tan just beside π/2) leaves F settling
    // at 1/ε on both sides: a limit far beyond F's size away from the pole is none.
    const TFloat size =
        std::fmax(1.0, std::fmax(std::fabs(F(x - (x - a) / 2)), std::fabs(F(x + (b - x) / 2))));
    if (!std::isfinite(below) || !std::isfinite(above) || std::fabs(below) > 1e6 * size ||
        std::fabs(above) > 1e6 * size ||
        std::fabs(above - below) > 1e-9 * std::fmax(1.0, std::fabs(above)))
      return false;
  }
  return true;
}

// A definite integral whose poles are looked for at each calculation with new limit values
// (limits or integrand with variables), or one where the antiderivative is taken as a limit at
// an end: at ±∞ (F(∞) written into the tree is ∞·0 for x·e^-x), at a pole of the integrand and
// where F written there is no number (0·ln 0 for x·ln x at 0).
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
  // have no pole between the limits, and where it has one at a limit.
  void CheckedAt(TFloat a, TFloat b, bool singularA, bool singularB) {
    FCheckedA = a;
    FCheckedB = b;
    ParametersChanged();
    FPoles = TPoles{false, singularA, singularB, {}};
    FKeptDue = true;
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
  TPoles FPoles;
  // Whether F(b) - F(a) cancels is asked once for the same ends and parameters (it costs two
  // more values of F): the difference it gave and the value kept for it.
  bool FKeptDue = true;
  TFloat FKeptFrom = kNaN, FKept = kNaN;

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

  [[noreturn]] void Diverges() const {
    throw EZovezudi(FormatMsg(MsgImproperIntegral, {FText1, FText2}));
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
      FPoles = Poles(a, b);
      FKeptDue = true;
    }
    if (FPoles.Interior) Diverges();
    if (a == b) return 0;
    if (std::isfinite(a) && std::isfinite(b) && FDifference && !FPoles.AtA && !FPoles.AtB) {
      const TFloat d = Real(*FDifference);
      if (std::isfinite(d) && FPrimitive) {
        if (FKeptDue || !(d == FKeptFrom)) {
          FKeptDue = false;
          FKeptFrom = d;
          FKept = KeptDifference(d, a, b);
        }
        return FKept;
      }
      if (std::isfinite(d) || !FPrimitive) return d;
    }
    if (!FPrimitive) return kNaN;
    const TFloat atB = End(b, a, FPoles.AtB), atA = End(a, b, FPoles.AtA);
    // F going to the same infinity at both (x on (-∞, ∞)): no value
    if (std::isinf(atA) && atA == atB) Diverges();
    return atB - atA;
  }

  TPoles Poles(TFloat a, TFloat b) {
    const bool infiniteA = std::isinf(a), infiniteB = std::isinf(b);
    if (infiniteA && infiniteB) {
      a = -kScanReach;
      b = kScanReach;
    } else if (infiniteA) {
      a = b - std::copysign(kScanReach * (1 + std::fabs(b)), -a);
    } else if (infiniteB) {
      b = a + std::copysign(kScanReach * (1 + std::fabs(a)), b);
    }
    TPoles r = FindPoles(FVariable, *FIntegrand, FPlaces, a, b);
    if (r.Interior && FPrimitive &&
        PrimitiveContinuousAcross([this](TFloat t) { return At(t); }, r.Inner, a, b))
      r.Interior = false;
    // the scan's end in place of an infinite limit is no end of the integral
    r.AtA = r.AtA && !infiniteA;
    r.AtB = r.AtB && !infiniteB;
    return r;
  }

  TFloat At(TFloat x) {
    FVariable->SetValue(TValue::From<TFloat>(x));
    return RealValue(*FPrimitive);
  }

  // F(b) - F(a), or the integrand integrated numerically where that difference cancels.
  TFloat KeptDifference(TFloat d, TFloat a, TFloat b) {
    const auto integrand = [this](TFloat x) {
      FVariable->SetValue(TValue::From<TFloat>(x));
      return RealValue(*FIntegrand);
    };
    return cancelled_difference::Kept(
        d, a, b, [this](TFloat x) { return At(x); }, integrand);
  }

  // F at the limit x, or its limit there; an infinite one at a finite x is a divergence.
  TFloat End(TFloat x, TFloat other, bool singular) {
    if (std::isfinite(x) && !singular) {
      const TFloat y = At(x);
      if (std::isfinite(y)) return y;
    }
    const primitive_limits::TFunctionOfX F = [this](TFloat t) { return At(t); };
    const TFloat r = PrimitiveLimit(F, x, other);
    if (std::isfinite(x) && std::isinf(r)) Diverges();
    // F swinging for good towards ±∞ (sin x): no value; a limit merely not found stays NaN
    if (std::isnan(r) && std::isinf(x) &&
        primitive_limits::Oscillates(F, std::isinf(other) ? 0 : other, std::copysign(1.0, x)))
      Diverges();
    return r;
  }
};

ZV_CLASS_DEF(TDefiniteIntegralFormula, TStructuredFormula)

}  // namespace

std::unique_ptr<TFormula> TTranslator::BuildDefiniteIntegralFormula(
    const TIntegralExpression& integral, const TIntegrandEnds& ends, bool endsAsLimits) {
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
  // Constant finite limits, no other variable and F a number at both: the check when it was
  // built holds for good, and F(b) - F(a) is the value.
  if (!infinite && !parametric && lim1->IsConstant() && lim2->IsConstant() && !endsAsLimits &&
      !ends.Singular1 && !ends.Singular2)
    return nullptr;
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
  try {
    integrand = BuildExpressionFormula(operand);
    // F itself, for the limits at which it is taken as a limit
    try {
      PExpression f = integral.Primitive();
      f->Simplify();
      primitive = BuildExpressionFormula(f.get());
    } catch (const Exception&) {
      if (infinite) throw;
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
  if (primitive && !TUtilities::TypeCompatible(RealType, primitive->ResultType()))
    primitive.reset();
  if (!integrand || !TUtilities::TypeCompatible(RealType, integrand->ResultType()) ||
      (infinite && !primitive))
    return nullptr;
  auto r = std::make_unique<TDefiniteIntegralFormula>(
      std::move(owned), v, std::move(lim1), std::move(lim2), std::move(difference),
      std::move(primitive), std::move(integrand), std::move(places),
      integral.Limit1()->Reconstruct(), integral.Limit2()->Reconstruct());
  r->SetParameters(std::move(parameters));
  // the check made when it was built covers the limits' and parameters' values then
  if (!infinite && ends.Checked) r->CheckedAt(a, b, ends.Singular1, ends.Singular2);
  return r;
}

TTranslator::TIntegrandEnds TTranslator::CheckIntegrandFinite(const TBaseExpression& integrand,
                                                              const UString& vName,
                                                              const TBaseExpression& x1,
                                                              const TBaseExpression& x2) {
  TIntegrandEnds r;
  if (!integrand.DependsOn(vName)) {
    r.Checked = true;
    return r;
  }
  TScanVariable variable(*this, vName);
  TPlaceFinder finder(*this, vName);
  finder.Walk(&integrand);
  TFloat a = ConstantValue(*this, x1);
  TFloat b = ConstantValue(*this, x2);
  // Limits or an integrand that cannot be calculated here leave nothing to decide now; only a
  // place whose one zero is a limit (x of ln(x) from 0 to b) keeps its poles off the inside.
  for (const TSingularPlace& place : finder.Places)
    if (!(place.Kind == TZeroOf::Value && IsZeroAt(*this, *place.Expression, vName, a, b)))
      r.MayHavePoles = true;
  if (!std::isfinite(a) || !std::isfinite(b) || !variable.Usable()) return r;
  if (a == b) return TIntegrandEnds{true, false, false, false, true};
  std::unique_ptr<TFormula> f;
  try {
    f = BuildExpressionFormula(&integrand);
  } catch (const Exception&) {
    return r;
  }
  if (!f || !TUtilities::TypeCompatible(RealType, f->ResultType())) return r;
  std::vector<TCompiledPlace> places;
  for (const TSingularPlace& place : finder.Places) {
    try {
      if (std::unique_ptr<TFormula> h = BuildExpressionFormula(place.Expression))
        places.push_back({std::move(h), place.Kind});
    } catch (const Exception&) {
    }
  }
  const TPoles poles = FindPoles(variable.Variable(), *f, places, a, b);
  if (poles.Interior) {
    bool continuous = false;
    try {
      PExpression primitive = integrand.Integral(vName);
      primitive->Simplify();
      std::unique_ptr<TFormula> F = BuildExpressionFormula(primitive.get());
      TVariable* x = variable.Variable();
      continuous = F && TUtilities::TypeCompatible(RealType, F->ResultType()) &&
                   PrimitiveContinuousAcross(
                       [&](TFloat t) {
                         x->SetValue(TValue::From<TFloat>(t));
                         return RealValue(*F);
                       },
                       poles.Inner, a, b);
    } catch (const Exception&) {
      continuous = false;
    }
    if (!continuous)
      throw EZovezudi(FormatMsg(MsgImproperIntegral, {x1.Reconstruct(), x2.Reconstruct()}));
  }
  r.Checked = true;
  r.MayHavePoles = false;
  r.Singular1 = poles.AtA;
  r.Singular2 = poles.AtB;
  return r;
}

PExpression TTranslator::LimitsDifference(PExpression f, const UString& vName,
                                          const TBaseExpression& x1, const TBaseExpression& x2,
                                          const TIntegrandEnds& ends) {
  f->Simplify();
  const TBaseExpression* limits[2] = {&x1, &x2};
  const bool singular[2] = {ends.Singular1, ends.Singular2};
  const TFloat values[2] = {ConstantValue(*this, x1), ConstantValue(*this, x2)};
  PExpression at[2];
  std::unique_ptr<TFormula> primitive;
  std::unique_ptr<TScanVariable> variable;
  for (int i = 0; i < 2; ++i) {
    const TFloat x = values[i];
    if (!limits[i]->IsConstant() || !std::isfinite(x)) continue;
    if (!variable) {
      variable = std::make_unique<TScanVariable>(*this, vName);
      if (!variable->Usable()) break;
      try {
        primitive = BuildExpressionFormula(f.get());
      } catch (const Exception&) {
        primitive.reset();
      }
      if (primitive && !TUtilities::TypeCompatible(RealType, primitive->ResultType()))
        primitive.reset();
    }
    if (!primitive) break;
    const primitive_limits::TFunctionOfX F = [&](TFloat t) {
      variable->Variable()->SetValue(TValue::From<TFloat>(t));
      return RealValue(*primitive);
    };
    if (!singular[i] && std::isfinite(F(x))) continue;
    const TFloat other = values[1 - i];
    TFloat limit = kNaN;
    if (!std::isnan(other)) {
      limit = PrimitiveLimit(F, x, other);
    } else {
      // the other limit has no value here: the side where F has a limit
      const TFloat reach = std::fmax(1.0, std::fabs(x));
      const TFloat above = primitive_limits::AtEnd(F, x, 1, reach);
      const TFloat below = primitive_limits::AtEnd(F, x, -1, reach);
      limit = std::isnan(above) ? below : std::isnan(below) || above == below ? above : kNaN;
    }
    if (std::isinf(limit))
      throw EZovezudi(FormatMsg(MsgImproperIntegral, {x1.Reconstruct(), x2.Reconstruct()}));
    // a limit below F's rounding is the 0 it stands for
    if (!std::isnan(limit)) at[i] = TLiteralExpression::Make(std::fabs(limit) <= 1e-15 ? 0 : limit);
  }
  variable.reset();
  return TIntegralExpression::LimitsDifference(std::move(f), vName, x1, x2, at[0].get(),
                                               at[1].get());
}

}  // namespace engine
