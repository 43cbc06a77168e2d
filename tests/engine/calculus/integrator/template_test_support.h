// Helpers of the integrator tests: which registered template integrator accepts an integrand,
// the unsimplified primitive's text, and a numeric check that the primitive's derivative is the
// integrand.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/calculus/integrator/template_integrators.h"
#include "engine/expressions/base_expression.h"
#include "engine/expressions/integrator_bases.h"
#include "engine/expressions/translator.h"
#include "engine/foundation/variables.h"
#include "engine/runtime/value.h"
#include "support/primitive_check.h"
#include "support/trees.h"

namespace engine::template_test {

// A formula text as the trees write it: the text read and written again, blanks aside (the
// blank is the argument separator, so texts with several arguments are given as written).
inline UString Canonical(UString text) {
  std::erase(text, u' ');
  return test_kit::Parse(text)->Reconstruct();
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

// A translator with real values for the constants of the integrands.
struct TConstantValues {
  TConstantValues() {
    Translator.Add(u"a", 1.3);
    Translator.Add(u"c", 2.0);
    Translator.Add(u"k", 0.4);
  }
  TTranslator Translator;
};

// Trees of any context valued with those constants and x, and checked as primitives.
class TNumericCheck : private TConstantValues, public test_kit::TPrimitiveCheck {
 public:
  TNumericCheck() : TPrimitiveCheck(Translator) {}
  TFloat At(const TBaseExpression& e, TFloat x) {
    Translator.Get(u"x")->SetValue(TValue::From<TFloat>(x));
    return Translator.Calculate(&e).AsFloat();
  }
};

// An integrand that one template integrator alone takes, and the primitive it writes.
struct TTemplateSolved {
  const char16_t* integrand;
  const char16_t* integrator;
  const char16_t* primitive;   // unsimplified; blanks aside unless written as is
  std::vector<TFloat> points;  // where the integrand is real
  bool asWritten = false;      // primitive compared as written (argument lists)
};

// Only s.integrator takes the integrand; its primitive is the expected text and differentiates
// back to the integrand at every point; the integrand is left as it was.
inline void ExpectSolvedByTemplate(const TTemplateSet& templates, TNumericCheck& numeric,
                                   const TTemplateSolved& s) {
  SCOPED_TRACE(ToUtf8(s.integrand));
  PExpression f = test_kit::Parse(s.integrand);
  ASSERT_EQ(templates.Accepting(*f, u"x"), std::vector<UString>{s.integrator});
  PExpression F = templates.Get(s.integrator).Integral(*f->This(), u"x");
  ASSERT_TRUE(F);
  EXPECT_EQ(F->Reconstruct(), s.asWritten ? UString(s.primitive) : Canonical(s.primitive));
  numeric.ExpectAgrees(*f, *F, s.points);
  EXPECT_EQ(f->Reconstruct(), test_kit::Parse(s.integrand)->Reconstruct());
}

}  // namespace engine::template_test
