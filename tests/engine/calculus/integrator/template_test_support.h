// Helpers of the template-integrator tests: which registered template integrator accepts an
// integrand, the unsimplified primitive's text, and a numeric check that the primitive's
// derivative is the integrand.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/calculus/integrator/template_integrators.h"
#include "engine/expressions/base_expression.h"
#include "engine/expressions/integrator_bases.h"
#include "engine/expressions/translator.h"
#include "engine/foundation/variables.h"
#include "engine/runtime/value.h"

namespace engine::template_test {

inline PExpression Parse(const UString& text) { return TBaseExpression::Build(nullptr, text); }

// A formula text as the trees write it: the text read and written again, blanks aside (the
// blank is the argument separator, so texts with several arguments are given as written).
inline UString Canonical(UString text) {
  std::erase(text, u' ');
  return Parse(text)->Reconstruct();
}

// One instance of every registrable template integrator, in discovery order.
class TTemplateSet {
 public:
  TTemplateSet() {
    for (TClass c : TemplateIntegratorClasses()) {
      std::unique_ptr<TObject> o = c->Create();
      FItems.emplace_back(static_cast<TIntegrator*>(o.release()));
    }
  }
  const TIntegrator& Get(const UString& className) const {
    for (const auto& i : FItems)
      if (i->ClassName() == className) return *i;
    throw std::logic_error("no template integrator " + ToUtf8(className));
  }
  // The names of the integrators that give a primitive of expr.
  std::vector<UString> Accepting(const TBaseExpression& expr, const UString& vName) const {
    std::vector<UString> names;
    for (const auto& i : FItems)
      if (i->Integral(*expr.This(), vName)) names.push_back(i->ClassName());
    return names;
  }

 private:
  std::vector<std::unique_ptr<TIntegrator>> FItems;
};

// Real values for the variables of the integrands, evaluated through a translator.
class TNumericCheck {
 public:
  TNumericCheck() {
    FTranslator.Add(u"x", 0.0);
    FTranslator.Add(u"a", 1.3);
    FTranslator.Add(u"c", 2.0);
    FTranslator.Add(u"k", 0.4);
  }
  TFloat At(const TBaseExpression& e, TFloat x) {
    FTranslator.Get(u"x")->SetValue(TValue::From<TFloat>(x));
    return FTranslator.Calculate(&e).AsFloat();
  }
  // F'(x) by a central difference against f(x).
  void ExpectDerivative(const TBaseExpression& f, const TBaseExpression& F, TFloat x) {
    const TFloat h = 1e-5 * std::max(1.0, std::fabs(x));
    const TFloat expected = At(f, x);
    const TFloat derivative = (At(F, x + h) - At(F, x - h)) / (2 * h);
    ASSERT_TRUE(std::isfinite(expected)) << "integrand at " << x;
    EXPECT_NEAR(derivative, expected, 1e-5 * std::max(1.0, std::fabs(expected)))
        << ToUtf8(F.Reconstruct()) << " at x = " << x;
  }

 private:
  TTranslator FTranslator;
};

}  // namespace engine::template_test
