// Derivative rules of function calls and their registry. A call node never differentiates
// itself: it looks up the rule of its name, parameter count and argument count in the
// derivative registry of its context and hands itself over. The shape bases below supply the
// chain rule, so that a concrete rule only states the outer derivative.
#pragma once

#include <memory>
#include <vector>

#include "engine/expressions/base_expression.h"
#include "engine/expressions/rule_registry.h"

namespace engine {

class TFunctionExpression;

// Any rule: keyed by the function name (exact), the parameter count and the argument count.
// Concrete rules declare `static bool IsRealized() { return true; }`; the bases declare none,
// so that discovery skips them.
class TFunctionalDerivative : public TObject {
  ZV_CLASS_DECL(TFunctionalDerivative)
 public:
  virtual UString GetFunctionName() const = 0;
  virtual int GetParameterCount() const = 0;
  virtual int GetArgumentCount() const = 0;
  // The derivative of the call by vName: a new tree sharing nothing with the call.
  virtual PExpression Derivative(const TFunctionExpression& afunction,
                                 const UString& vName) const = 0;
  // The derivative of the given order written at once, for a rule whose stepwise derivatives
  // grow with every order; nullptr where the steps one by one are the way.
  virtual PExpression DerivativeOfOrder(const TFunctionExpression& /*afunction*/,
                                        const UString& /*vName*/, int /*order*/) const {
    return nullptr;
  }

  UString FunctionName() const { return GetFunctionName(); }
  int ParameterCount() const { return GetParameterCount(); }
  int ArgumentCount() const { return GetArgumentCount(); }

 protected:
  // Entry `index` of a call's parameter or argument list; a missing entry raises
  // EArgumentException "Function call without an operand to differentiate".
  static const TBaseExpression& CallOperand(const TExpressionList& l, std::size_t index);
};

// d f(u) = f'(u) * du, over argument 0.
class TCompositeFunctionalDerivative : public TFunctionalDerivative {
  ZV_CLASS_DECL(TCompositeFunctionalDerivative)
 public:
  PExpression Derivative(const TFunctionExpression& afunction, const UString& vName) const override;
  // f'(u) at the call's own argument.
  virtual PExpression OuterDerivative(const TFunctionExpression& f) const = 0;
};

// As the composite rule, but no parameter may depend on the variable.
class TCompositeParametricDerivative : public TCompositeFunctionalDerivative {
  ZV_CLASS_DECL(TCompositeParametricDerivative)
 public:
  PExpression Derivative(const TFunctionExpression& afunction, const UString& vName) const override;
};

// f(u): no parameter, one argument.
class TSimpleFunctionalDerivative : public TCompositeFunctionalDerivative {
  ZV_CLASS_DECL(TSimpleFunctionalDerivative)
 public:
  int GetParameterCount() const override { return 0; }
  int GetArgumentCount() const override { return 1; }
  PExpression OuterDerivative(const TFunctionExpression& f) const override;
  // f'(u) at a simplified copy of the argument, which the rule owns.
  virtual PExpression MakeDerivative(PExpression u) const = 0;
};

// f{p}(u)
class TParametricFunctionalDerivative : public TCompositeParametricDerivative {
  ZV_CLASS_DECL(TParametricFunctionalDerivative)
 public:
  int GetParameterCount() const override { return 1; }
  int GetArgumentCount() const override { return 1; }
  PExpression OuterDerivative(const TFunctionExpression& f) const override;
  virtual PExpression MakeDerivative(PExpression p, PExpression u) const = 0;
};

// f{p1 p2}(u)
class TBiparametricFunctionalDerivative : public TCompositeParametricDerivative {
  ZV_CLASS_DECL(TBiparametricFunctionalDerivative)
 public:
  int GetParameterCount() const override { return 2; }
  int GetArgumentCount() const override { return 1; }
  PExpression OuterDerivative(const TFunctionExpression& f) const override;
  virtual PExpression MakeDerivative(PExpression p1, PExpression p2, PExpression u) const = 0;
};

// d f(u, v) = f1(u, v) * du + f2(u, v) * dv
class TBicompositeFunctionalDerivative : public TFunctionalDerivative {
  ZV_CLASS_DECL(TBicompositeFunctionalDerivative)
 public:
  PExpression Derivative(const TFunctionExpression& afunction, const UString& vName) const override;
  virtual PExpression OuterDerivative1(const TFunctionExpression& f) const = 0;
  virtual PExpression OuterDerivative2(const TFunctionExpression& f) const = 0;
};

// f(u v): no parameter, two arguments.
class TBinaryFunctionalDerivative : public TBicompositeFunctionalDerivative {
  ZV_CLASS_DECL(TBinaryFunctionalDerivative)
 public:
  int GetParameterCount() const override { return 0; }
  int GetArgumentCount() const override { return 2; }
  PExpression OuterDerivative1(const TFunctionExpression& f) const override;
  PExpression OuterDerivative2(const TFunctionExpression& f) const override;
  virtual PExpression MakeDerivative1(PExpression u, PExpression v) const = 0;
  virtual PExpression MakeDerivative2(PExpression u, PExpression v) const = 0;
};

using TDerivativeList = std::vector<std::unique_ptr<TFunctionalDerivative>>;
struct TDerivativeIndex;

// The registry: rules in insertion order; look-ups answer the first rule of a key.
class TDerivativeContext : public TObject {
  ZV_CLASS_DECL(TDerivativeContext)
 public:
  TDerivativeContext();  // empty, no list
  ~TDerivativeContext() override;
  TDerivativeContext(const TDerivativeContext&) = delete;
  TDerivativeContext& operator=(const TDerivativeContext&) = delete;

  // The list to change, created empty when there is none; the list to read (empty when none).
  TDerivativeList& FunctionDerivatives();
  const TDerivativeList& FunctionDerivatives() const;
  int FunctionCount() const { return FFunctions.Count(); }
  bool HasList() const { return FFunctions.HasList(); }

  // Appends d and takes it (d becomes null); false, d left with the caller, when its key is
  // present or d is null.
  virtual bool Add(std::unique_ptr<TFunctionalDerivative>& d);
  // Puts d in the place of the rule of its key (freeing that one) or appends it.
  virtual void SetDerivative(std::unique_ptr<TFunctionalDerivative> d);
  virtual bool Remove(const UString& func, int pcount, int acount);
  virtual bool Remove(int index);
  // Frees the rules from the last to the first and drops the list.
  virtual void Clear();
  virtual void UpdateDefault() { Clear(); }

  // The first rule of the key, or null.
  TFunctionalDerivative* GetValues(const UString& func, int pcount, int acount) const;
  int IndexOf(const UString& func, int pcount, int acount) const;

 protected:
  TRuleRegistry<TFunctionalDerivative, TFunctionRuleKeying> FFunctions;
  // The look-up table of the shared list of discovered rules; used only while FFunctions
  // still shares that very list, which cannot change while shared.
  std::shared_ptr<const TDerivativeIndex> FSharedIndex;
};

// The registry of a translator: filled with every realized rule class of the program (the list
// discovery built once, shared until the registry changes).
class TAutoDerivativeContext : public TDerivativeContext {
  ZV_CLASS_DECL(TAutoDerivativeContext)
 public:
  TAutoDerivativeContext();
  void UpdateDefault() override { FindDerivatives(); }
  virtual void FindDerivatives();
};

// Registers the rule bases and the registries in the program's class list.
void RegisterDerivativeRuleClasses();
// Builds the shared list of discovered rules (start-up, after every rule class is registered)
// and drops it (shut-down).
void DerivativeRegistryStartup();
void DerivativeRegistryShutdown();

}  // namespace engine

// Declarations of concrete rules over the shape bases: each states only the outer derivative.
// f(u): at a simplified copy of u.
#define ZV_SIMPLE_DERIVATIVE(Name)                                                \
  class Name : public ::engine::TSimpleFunctionalDerivative {                     \
    ZV_CLASS_DECL(Name)                                                           \
   public:                                                                        \
    static bool IsRealized() { return true; }                                     \
    ::engine::UString GetFunctionName() const override;                           \
    ::engine::PExpression MakeDerivative(::engine::PExpression u) const override; \
  };

// f{p}(u)
#define ZV_PARAMETRIC_DERIVATIVE(Name)                                            \
  class Name : public ::engine::TParametricFunctionalDerivative {                 \
    ZV_CLASS_DECL(Name)                                                           \
   public:                                                                        \
    static bool IsRealized() { return true; }                                     \
    ::engine::UString GetFunctionName() const override;                           \
    ::engine::PExpression MakeDerivative(::engine::PExpression p,                 \
                                         ::engine::PExpression u) const override; \
  };

// f{p1 p2}(u)
#define ZV_BIPARAMETRIC_DERIVATIVE(Name)                                                     \
  class Name : public ::engine::TBiparametricFunctionalDerivative {                          \
    ZV_CLASS_DECL(Name)                                                                      \
   public:                                                                                   \
    static bool IsRealized() { return true; }                                                \
    ::engine::UString GetFunctionName() const override;                                      \
    ::engine::PExpression MakeDerivative(::engine::PExpression p1, ::engine::PExpression p2, \
                                         ::engine::PExpression u) const override;            \
  };
