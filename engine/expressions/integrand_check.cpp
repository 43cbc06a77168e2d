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
  void Set(TFloat x) { FVariable->SetValue(TValue::From<TFloat>(x)); }

 private:
  TTranslator& T;
  UString Name;
  TVariable* FVariable = nullptr;
  TValue FSaved;
  bool FAdded = false;
};

class TIntegrandScan {
 public:
  TIntegrandScan(TScanVariable& v, TFormula& integrand, TFloat a, TFloat b)
      : V(v), F(integrand), A(a), B(b) {}

  TFloat Integrand(TFloat x) { return At(F, x); }

  TFloat At(TFormula& f, TFloat x) {
    V.Set(x);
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
  TScanVariable& V;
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

}  // namespace

void TTranslator::CheckIntegrandFinite(const TBaseExpression& integrand, const UString& vName,
                                       const TBaseExpression& x1, const TBaseExpression& x2) {
  if (!integrand.DependsOn(vName)) return;
  // Limits or an integrand that cannot be calculated here leave nothing to decide.
  TFloat a = ConstantValue(*this, x1);
  TFloat b = ConstantValue(*this, x2);
  if (!std::isfinite(a) || !std::isfinite(b) || a == b) return;
  if (b < a) std::swap(a, b);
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
  TIntegrandScan scan(variable, *f, a, b);
  // Each zero costs a few values of the whole integrand; past this many (a tangent of a fast
  // argument has hundreds) the integral is let through rather than scanned for long.
  int zerosLeft = 256;
  for (const TSingularPlace& place : finder.Places) {
    std::unique_ptr<TFormula> h;
    try {
      h = BuildExpressionFormula(place.Expression);
    } catch (const Exception&) {
      continue;
    }
    if (!h) continue;
    for (TFloat zero : scan.Zeros(*h, place.Kind)) {
      if (--zerosLeft < 0) return;
      if (scan.Unbounded(zero))
        throw EZovezudi(FormatMsg(MsgImproperIntegral, {x1.Reconstruct(), x2.Reconstruct()}));
    }
  }
}

}  // namespace engine
