// Primitives of function calls and the integral registry. The registry holds two lists: the
// function rules, looked up by the call's name, parameter count and argument count, and the
// integrators, strategies tried in turn on any expression the nodes cannot integrate.
#pragma once

#include <memory>
#include <vector>

#include "engine/expressions/base_expression.h"
#include "engine/expressions/rule_registry.h"

namespace engine {

class TFunctionExpression;
class TIntegrator;

// Any primitive rule. Concrete rules declare `static bool IsRealized() { return true; }`.
class TFunctionalIntegral : public TObject {
  ZV_CLASS_DECL(TFunctionalIntegral)
 public:
  virtual UString GetFunctionName() const = 0;
  virtual int GetParameterCount() const = 0;
  virtual int GetArgumentCount() const = 0;
  // A primitive of the call by vName, a new tree.
  virtual PExpression Integral(const TFunctionExpression& afunction,
                               const UString& vName) const = 0;
  // Class-level in nature: true when the rule takes any argument; false when the call node
  // may only hand it the variable itself or a linear argument a*x+b (and then divides by a).
  virtual bool Overrides() const { return false; }

  UString FunctionName() const { return GetFunctionName(); }
  int ParameterCount() const { return GetParameterCount(); }
  int ArgumentCount() const { return GetArgumentCount(); }

 protected:
  // Entry `index` of a call's parameter or argument list; a missing entry raises
  // EArgumentException "Function call without an operand to integrate".
  static const TBaseExpression& CallOperand(const TExpressionList& l, std::size_t index);
};

// F(u): no parameter, one argument.
class TSimpleFunctionalIntegral : public TFunctionalIntegral {
  ZV_CLASS_DECL(TSimpleFunctionalIntegral)
 public:
  int GetParameterCount() const override { return 0; }
  int GetArgumentCount() const override { return 1; }
  PExpression Integral(const TFunctionExpression& afunction, const UString& vName) const override;
  // F(u) at an unsimplified copy of the argument, which the rule owns.
  virtual PExpression MakeIntegral(PExpression u) const = 0;
};

class TBaseParametricFunctionalIntegral : public TFunctionalIntegral {
  ZV_CLASS_DECL(TBaseParametricFunctionalIntegral)
 public:
  // Raises EFunctionIntegralParameter when a parameter depends on vName.
  virtual void CheckParameters(const UString& vName, const TFunctionExpression& afunction) const;
};

// F{p}(u)
class TParametricFunctionalIntegral : public TBaseParametricFunctionalIntegral {
  ZV_CLASS_DECL(TParametricFunctionalIntegral)
 public:
  int GetParameterCount() const override { return 1; }
  int GetArgumentCount() const override { return 1; }
  PExpression Integral(const TFunctionExpression& afunction, const UString& vName) const override;
  virtual PExpression MakeIntegral(PExpression p, PExpression u) const = 0;
};

using TIntegratorClass = TClass;
using TFunctionIntegralList = std::vector<std::unique_ptr<TFunctionalIntegral>>;
using TIntegratorList = std::vector<std::unique_ptr<TIntegrator>>;

class TIntegralContext : public TObject {
  ZV_CLASS_DECL(TIntegralContext)
 public:
  TIntegralContext();  // empty, no lists
  ~TIntegralContext() override;
  TIntegralContext(const TIntegralContext&) = delete;
  TIntegralContext& operator=(const TIntegralContext&) = delete;

  // The lists to change, each created empty when there is none; the lists to read (empty when
  // none).
  TFunctionIntegralList& FunctionIntegrals();
  TIntegratorList& ExpressionIntegrators();
  const TFunctionIntegralList& FunctionIntegrals() const;
  const TIntegratorList& ExpressionIntegrators() const;
  int FunctionCount() const { return FFunctions.Count(); }
  int IntegratorCount() const { return FIntegrators.Count(); }
  bool HasFunctionList() const { return FFunctions.HasList(); }
  bool HasIntegratorList() const { return FIntegrators.HasList(); }

  // Appends and takes i (i becomes null); false, i left with the caller, for a null i or a
  // key (an integrator class) already present.
  virtual bool Add(std::unique_ptr<TFunctionalIntegral>& i);
  virtual bool Add(std::unique_ptr<TIntegrator>& i);
  // Puts i in the place of the rule of its key (freeing that one) or appends it.
  virtual void SetIntegral(std::unique_ptr<TFunctionalIntegral> i);
  virtual bool Remove(const UString& func, int pcount, int acount);
  // Function rules only.
  virtual bool Remove(int index);
  // The integrator of exactly that class.
  virtual bool Remove(TIntegratorClass ic);
  // Frees the function rules (last to first), then the integrators; drops both lists.
  virtual void Clear();
  virtual void UpdateDefault() { Clear(); }

  TFunctionalIntegral* GetValues(const UString& func, int pcount, int acount) const;
  // Null for an index out of range.
  TIntegrator* GetIntegrators(int index) const;
  int IndexOf(const UString& func, int pcount, int acount) const;
  // First integrator whose class is exactly ic; -1 when none.
  int IndexOfClass(TIntegratorClass ic) const;

 protected:
  TRuleRegistry<TFunctionalIntegral, TFunctionRuleKeying> FFunctions;
  TRuleRegistry<TIntegrator, TClassKeying> FIntegrators;
};

// The registry of a translator: every realized primitive and integrator class of the program
// (the lists discovery built once, shared until the registry changes).
class TAutoIntegralContext : public TIntegralContext {
  ZV_CLASS_DECL(TAutoIntegralContext)
 public:
  TAutoIntegralContext();
  void UpdateDefault() override {
    FindFunctionIntegrals();
    FindIntegrators();
  }
  virtual void FindFunctionIntegrals();
  virtual void FindIntegrators();
};

// Registers the rule bases and the registries in the program's class list.
void RegisterIntegralRuleClasses();
// Builds the shared lists of discovered primitives and integrators (start-up, after every such
// class is registered) and drops them (shut-down).
void IntegralRegistryStartup();
void IntegralRegistryShutdown();

}  // namespace engine

// Declaration of a concrete rule F(u) over TSimpleFunctionalIntegral, at an unsimplified copy
// of u.
#define ZV_SIMPLE_PRIMITIVE(Name)                                               \
  class Name : public ::engine::TSimpleFunctionalIntegral {                     \
    ZV_CLASS_DECL(Name)                                                         \
   public:                                                                      \
    static bool IsRealized() { return true; }                                   \
    ::engine::UString GetFunctionName() const override;                         \
    ::engine::PExpression MakeIntegral(::engine::PExpression u) const override; \
  };
