// The template integrators close the integrator list of every integral registry, in this order.
#include "engine/calculus/integrator/template_integrators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/expressions/integral_rules.h"
#include "engine/expressions/integrator_bases.h"

namespace engine {
namespace {

// The expected names in the expected order. The registry's tail and the discovery list are both
// compared against this vector, so any reordering here must match both.
const std::vector<UString> kTemplateOrder = {
    u"TSinePowerIntegrator",
    u"TCosinePowerIntegrator",
    u"TTangentPowerIntegrator",
    u"TCotangentPowerIntegrator",
    u"TSecantPowerIntegrator",
    u"TCosecantPowerIntegrator",
    u"TSineCosineIntegrator",
    u"TSineCosinePowerIntegrator",
    u"TCosineSinePowerIntegrator",
    u"TNaturalLogarithmPowerIntegrator",
    u"TExponentPowerIntegrator",
    u"THyperbolicSinePowerIntegrator",
    u"THyperbolicCosinePowerIntegrator",
    u"THyperbolicTangentPowerIntegrator",
    u"THyperbolicCotangentPowerIntegrator",
    u"THyperbolicSecantPowerIntegrator",
    u"THyperbolicCosecantPowerIntegrator",
    u"THyperbolicSineCosineIntegrator",
    u"THyperbolicSineCosinePowerIntegrator",
    u"THyperbolicCosineSinePowerIntegrator",
    u"TAbsPowerIntegrator",
    u"TSignumPowerIntegrator",
    u"TDeltaPowerIntegrator",
    u"THeavisidePowerIntegrator",
    u"TInverseSumOfSquaresIntegrator",
    u"TInverseSqrtIntegrator",
    u"TPowerLogarithmProductIntegrator",
    u"TInverseLogarithmProductIntegrator",
    u"TPowerOddRootProductIntegrator",
    u"TExponentSineProductIntegrator",
    u"TExponentCosineProductIntegrator",
    u"TInverseLogarithmPowerIntegrator",
};

TEST(TemplateIntegratorRegistration, TheRegistryEndsWithTheTemplatesInDiscoveryOrder) {
  TAutoIntegralContext registry;
  std::vector<UString> names;
  // Names are collected in registry order, so positions in this vector follow the order in which
  // integrators are tried.
  for (const auto& i : registry.ExpressionIntegrators()) names.push_back(i->ClassName());
  // The check stops the test before the subtraction below, which would otherwise point before
  // begin when the registry holds fewer names than the list.
  ASSERT_GE(names.size(), kTemplateOrder.size());
  // This takes the last 32 names: for a registry of N names, indexes N-32 to N-1.
  const std::vector<UString> last(names.end() - static_cast<std::ptrdiff_t>(kTemplateOrder.size()),
                                  names.end());
  // Vector equality checks both the names and their order.
  EXPECT_EQ(last, kTemplateOrder);
  // the abstract steps of the family are discovered but never registered
  for (const char16_t* abstract :
       {u"TFunctionPowerIntegrator", u"TFunctionPositivePowerIntegrator",
        u"TFunctionCommonPowerIntegrator", u"TFunctionPositivePowerRecursiveIntegrator",
        u"TD2PowerIntegrator", u"TFunctionProductPowerIntegrator",
        u"TExponentFunctionProductIntegrator", u"TExponentTrigonometricProductIntegrator"})
    EXPECT_EQ(std::count(names.begin(), names.end(), UString(abstract)), 0) << ToUtf8(abstract);

  std::vector<UString> listed;
  // The discovery list itself must equal the same sequence, so registration adds nothing between
  // templates and drops none.
  for (TClass c : TemplateIntegratorClasses()) listed.push_back(c->Name);
  EXPECT_EQ(listed, kTemplateOrder);
}

TEST(TemplateIntegratorRegistration, EveryTemplateIsTriedInTheTemplatePass) {
  for (TClass c : TemplateIntegratorClasses()) {
    // The streamed class name says which template failed when one does not derive from the
    // template base.
    EXPECT_TRUE(c->InheritsFrom(TTemplateIntegrator::StaticClass())) << ToUtf8(c->Name);
  }
}

}  // namespace
}  // namespace engine
