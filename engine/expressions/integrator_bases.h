// Integrators: strategies that look for the primitive of a whole tree when its node cannot
// integrate itself. The integration driver tries them in three passes decided by the base an
// integrator derives from: templates, then rewrites (simplify), then algorithms (by parts,
// substitution). Concrete integrators declare `static bool IsRealized()`.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/expressions/base_expression.h"

namespace engine {

enum TOperatorType : int;

// The base of every match record of the template and substitution integrators.
class TMatchData : public TObject {
  ZV_CLASS_DECL(TMatchData)
};

// u = g(x), x = h(u) for the integrand f.
class TSubstituteData : public TObject {
  ZV_CLASS_DECL(TSubstituteData)
 public:
  TSubstituteData() = default;
  ~TSubstituteData() override {
    g.reset();
    h.reset();
  }
  const TBaseExpression* f = nullptr;  // the integrand, not owned
  UString x;                           // the integration variable
  UString u;                           // the substitution variable
  PExpression g;                       // what u stands for
  PExpression h;                       // x written in u
};

class TMatchSubstituteData : public TSubstituteData {
  ZV_CLASS_DECL(TMatchSubstituteData)
 public:
  ~TMatchSubstituteData() override { match.reset(); }
  std::unique_ptr<TMatchData> match;
};

class TIntegrator : public TObject {
  ZV_CLASS_DECL(TIntegrator)
 public:
  // A new tree, or null when the integrator does not apply.
  virtual PExpression Integral(const TBaseExpression& expr, const UString& vName) const = 0;
};

class TTemplateIntegrator : public TIntegrator {
  ZV_CLASS_DECL(TTemplateIntegrator)
 public:
  PExpression Integral(const TBaseExpression& expr, const UString& vName) const override;
  // A new match record when expr has the pattern, else null.
  virtual std::unique_ptr<TMatchData> Match(const TBaseExpression& expr,
                                            const UString& vName) const = 0;
  virtual PExpression Integrate(const TBaseExpression& expr, TMatchData& match,
                                const UString& vName) const = 0;
};

class TFunctionTemplateIntegrator : public TTemplateIntegrator {
  ZV_CLASS_DECL(TFunctionTemplateIntegrator)
 public:
  virtual UString GetFunctionName() const = 0;
};

class TFunction2TemplateIntegrator : public TFunctionTemplateIntegrator {
  ZV_CLASS_DECL(TFunction2TemplateIntegrator)
 public:
  virtual UString GetFunctionName2() const = 0;
};

class TSimplifyIntegrator : public TIntegrator {
  ZV_CLASS_DECL(TSimplifyIntegrator)
 public:
  // Integrates the rewritten integrand (given expr's context when it has none).
  PExpression Integral(const TBaseExpression& expr, const UString& vName) const override;
  // A rewritten integrand, or null.
  virtual PExpression Simplify(const TBaseExpression& expr, const UString& vName) const = 0;
};

class TFunctionSimplifyIntegrator : public TSimplifyIntegrator {
  ZV_CLASS_DECL(TFunctionSimplifyIntegrator)
 public:
  virtual UString GetFunctionName() const = 0;
};

class TOperationSimplifyIntegrator : public TSimplifyIntegrator {
  ZV_CLASS_DECL(TOperationSimplifyIntegrator)
 public:
  virtual TOperatorType Op() const = 0;
};

class TAlgorithmIntegrator : public TIntegrator {
  ZV_CLASS_DECL(TAlgorithmIntegrator)
};

class TSubstituteIntegrator : public TAlgorithmIntegrator {
  ZV_CLASS_DECL(TSubstituteIntegrator)
 public:
  // ∫f(x)dx = F(u) with u := g(x) put back.
  PExpression Integral(const TBaseExpression& expr, const UString& vName) const override;
  // A new substitution record, or null when the integrator does not apply.
  virtual std::unique_ptr<TSubstituteData> CreateSubstitution(const TBaseExpression& expr,
                                                              const UString& vName) const = 0;
  // The integrand written in data.u (always a tree).
  virtual PExpression Substitute(TSubstituteData& data) const = 0;
  // The primitive in x once u := g(x) is put back; as it is here.
  virtual PExpression CompletePrimitive(PExpression primitive, TSubstituteData& data) const;

  // "subst___" + x + "_" + the process-wide counter, which then goes up by one.
  static UString SubstitutionName(const UString& x);
  // The next number SubstitutionName will use.
  static std::int32_t SubstitutionCounter();
};

class TMatchSubstituteIntegrator : public TSubstituteIntegrator {
  ZV_CLASS_DECL(TMatchSubstituteIntegrator)
 public:
  std::unique_ptr<TSubstituteData> CreateSubstitution(const TBaseExpression& expr,
                                                      const UString& vName) const override;
  virtual std::unique_ptr<TMatchData> Match(const TBaseExpression& expr,
                                            const UString& vName) const = 0;
  // Sets g and h from data.match.
  virtual void SetSubstitution(TMatchSubstituteData& data) const = 0;
};

// Registers the integrator bases and the data records in the program's class list.
void RegisterIntegratorBaseClasses();

}  // namespace engine
