/*
 * Implements the shared control flow of the integrator bases. Each Integral override returns null
 * when its integrator does not apply, so the driver can go on to the next one. Template
 * integrators match a pattern and then integrate from the match record. Simplify integrators
 * rewrite the integrand and let the rewritten tree integrate itself. Substitution integrators
 * build a record holding u, g and h, integrate the integrand written in u, and then put g back in
 * place of u.
 */
#include "engine/expressions/integrator_bases.h"

#include <limits>

#include "engine/expressions/base_expression.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/class_list.h"

namespace engine {

// Each definition pairs a class with the parent it declares in the header.
ZV_CLASS_DEF(TMatchData, TObject)
ZV_CLASS_DEF(TSubstituteData, TObject)
ZV_CLASS_DEF(TMatchSubstituteData, TSubstituteData)
ZV_CLASS_DEF(TIntegrator, TObject)
ZV_CLASS_DEF(TTemplateIntegrator, TIntegrator)
ZV_CLASS_DEF(TFunctionTemplateIntegrator, TTemplateIntegrator)
ZV_CLASS_DEF(TFunction2TemplateIntegrator, TFunctionTemplateIntegrator)
ZV_CLASS_DEF(TSimplifyIntegrator, TIntegrator)
ZV_CLASS_DEF(TFunctionSimplifyIntegrator, TSimplifyIntegrator)
ZV_CLASS_DEF(TOperationSimplifyIntegrator, TSimplifyIntegrator)
ZV_CLASS_DEF(TAlgorithmIntegrator, TIntegrator)
ZV_CLASS_DEF(TSubstituteIntegrator, TAlgorithmIntegrator)
ZV_CLASS_DEF(TMatchSubstituteIntegrator, TSubstituteIntegrator)

namespace {
// Shared by every translator of the process; never reset.
std::int32_t gSubstitutionCounter = 0;
}  // namespace

PExpression TTemplateIntegrator::Integral(const TBaseExpression& expr, const UString& vName) const {
  std::unique_ptr<TMatchData> m = Match(expr, vName);
  // A failed match means the pattern is absent, not an error, so null lets the next integrator
  // try.
  if (!m) return nullptr;
  return Integrate(expr, *m, vName);
}

PExpression TSimplifyIntegrator::Integral(const TBaseExpression& expr, const UString& vName) const {
  PExpression s = Simplify(expr, vName);
  if (!s) return nullptr;
  // The rewritten tree gets expr's context only when it has none, so a context set by Simplify is
  // kept.
  if (s->GetContext() == nullptr) {
    TExpressionContext* ctx = expr.GetContext();
    if (ctx != nullptr) s->SetContext(ctx);
  }
  return s->Integrate(vName);
}

PExpression TSubstituteIntegrator::Integral(const TBaseExpression& expr,
                                            const UString& vName) const {
  std::unique_ptr<TSubstituteData> data = CreateSubstitution(expr, vName);
  if (!data) return nullptr;
  PExpression s = Substitute(*data);
  if (!s) return nullptr;
  // The integration runs in the substitution variable data->u, not in vName.
  PExpression r = s->Integrate(data->u);
  if (!r) return nullptr;
  if (!data->g) throw EIntegral(u"Substitution without the expression of " + data->u);
  // F(u) with u := g(x)
  TStructuredExpression::ReplaceInTree(r, data->u, *data->g);
  // The base returns the tree unchanged; a subclass can use the record, for instance h, to finish
  // the primitive.
  return CompletePrimitive(std::move(r), *data);
}

PExpression TSubstituteIntegrator::CompletePrimitive(PExpression primitive,
                                                     TSubstituteData&) const {
  return primitive;
}

UString TSubstituteIntegrator::SubstitutionName(const UString& x) {
  // The check comes before the increment, so at the int32 maximum every call throws instead of
  // wrapping. For example, x with counter 3 gives "subst___x_3" and leaves the counter at 4.
  if (gSubstitutionCounter == std::numeric_limits<std::int32_t>::max())
    throw EIntegral(u"Too many substitution variables in this process");
  UString r = u"subst___" + x + u"_" + IntToStr(gSubstitutionCounter);
  ++gSubstitutionCounter;
  return r;
}

std::int32_t TSubstituteIntegrator::SubstitutionCounter() { return gSubstitutionCounter; }

std::unique_ptr<TSubstituteData> TMatchSubstituteIntegrator::CreateSubstitution(
    const TBaseExpression& expr, const UString& vName) const {
  std::unique_ptr<TMatchData> m = Match(expr, vName);
  if (!m) return nullptr;
  auto data = std::make_unique<TMatchSubstituteData>();
  data->match = std::move(m);
  data->f = &expr;
  data->x = vName;
  // u is named before SetSubstitution runs, so g and h can be written in that name.
  data->u = SubstitutionName(vName);
  SetSubstitution(*data);
  return data;
}

// The loop registers all thirteen classes defined above, records and integrators alike.
void RegisterIntegratorBaseClasses() {
  for (TClass c : {TMatchData::StaticClass(), TSubstituteData::StaticClass(),
                   TMatchSubstituteData::StaticClass(), TIntegrator::StaticClass(),
                   TTemplateIntegrator::StaticClass(), TFunctionTemplateIntegrator::StaticClass(),
                   TFunction2TemplateIntegrator::StaticClass(), TSimplifyIntegrator::StaticClass(),
                   TFunctionSimplifyIntegrator::StaticClass(),
                   TOperationSimplifyIntegrator::StaticClass(), TAlgorithmIntegrator::StaticClass(),
                   TSubstituteIntegrator::StaticClass(), TMatchSubstituteIntegrator::StaticClass()})
    RegisterProgramClass(c);
}

}  // namespace engine
