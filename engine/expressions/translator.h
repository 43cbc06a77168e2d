// The engine's facade: one translator per calculation owns the variables, operations, rule
// registries and user functions that a formula is resolved against. It turns text into
// expression trees (built in its own context), compiles trees into evaluation trees bound to its
// operators, functions and variables, calculates them, and drives simplification,
// differentiation and integration, writing results back as formula text.
#pragma once

#include <memory>
#include <vector>

#include "engine/expressions/base_expression.h"
#include "engine/runtime/base_types.h"
#include "engine/runtime/object.h"
#include "engine/runtime/ustring.h"
#include "engine/runtime/value.h"

namespace engine {

class TVariable;
class TVariableSet;
class TOperationSet;
class TDerivativeContext;
class TIntegralContext;
class TFunctionalContext;
class TExpressionContext;
class TFormula;
class TIntegralExpression;

using TFormulaList = std::vector<std::unique_ptr<TFormula>>;

class TTranslator : public TObject {
  ZV_CLASS_DECL(TTranslator)
 public:
  // Makes the parts (CreateParts). When a part cannot be made, what exists is freed and the
  // exception passes.
  TTranslator();
  // Frees the operations, the two rule registries, the user functions and the context, in that
  // order, then the variables.
  ~TTranslator() override;
  TTranslator(const TTranslator&) = delete;
  TTranslator& operator=(const TTranslator&) = delete;

  // --- parts (owned by the translator) ---
  TOperationSet* Operations() const { return FOperations.get(); }
  TVariableSet* Variables() const { return FVariables.get(); }
  // 0 when there is no variable set.
  int VariableCount() const;
  TExpressionContext* Context() const { return FEContext.get(); }
  // The rule registries, filled with every realized derivative rule, primitive rule and
  // integrator class of the program when the parts are created.
  TDerivativeContext* Derivatives() const { return FDerivatives.get(); }
  TIntegralContext* Integrals() const { return FIntegrals.get(); }
  TFunctionalContext* Functions() const { return FFunctions.get(); }

  // --- variables: names compare exactly (case-sensitive) and are not checked for validity ---
  bool VariableExists(const UString& name) const;
  // A name that formula text always reads as a constant (e, I, Pi, π, Inf, True, NaN, ...), so
  // that a variable added under it is never reached from text.
  static bool IsConstantName(const UString& name);
  // Takes v and answers true; false for an empty v or a name already held, and v then stays
  // with the caller.
  bool Add(std::unique_ptr<TVariable>&& v);
  // A new real, real vector, real matrix or real block variable. An existing name is refused
  // (false) before anything is made, and the stored variable keeps its value.
  bool Add(const UString& name, TFloat value);
  bool Add(const UString& name, const TArray<TFloat>& value);
  bool Add(const UString& name, const TArray<TArray<TFloat>>& value);
  bool Add(const UString& name, const TArray<TArray<TArray<TFloat>>>& value);
  // The variable of that name / at that position (0-based, order of Add); nullptr when absent.
  // The translator keeps it.
  TVariable* Get(const UString& name) const;
  TVariable* Get(int index) const;
  // Takes the variable out of the set and hands it to the caller; nullptr when absent or out
  // of range.
  std::unique_ptr<TVariable> Delete(const UString& name);
  std::unique_ptr<TVariable> Delete(int index);
  // Frees every variable and starts a new empty set.
  void DeleteAll();

  // --- calculation and syntax ---
  // Builds, compiles and calculates the text (never simplified). An empty text raises
  // ENULLArgument (Calculate, value).
  TValue Calculate(const UString& value);
  // The same over a tree, which stays the caller's; nullptr raises ENULLArgument (Calculate, expr).
  TValue Calculate(const TBaseExpression* expr);
  // true, or ESyntax with the first syntax error of the text; never false.
  bool CheckSyntax(const UString& value);

  // --- compiler: expression trees to evaluation trees bound to this translator ---
  // Every formula returned is the caller's and refers to this translator's variables,
  // operators and functions: free it before the translator. On failure everything made is
  // freed and the tree is unchanged.
  // nullptr for nullptr.
  std::unique_ptr<TFormula> BuildExpressionFormula(const TBaseExpression* exp);
  // One formula per tree, in order; a nullptr tree gives a nullptr entry.
  TFormulaList BuildExpressionList(const TExpressionList& list);
  // The text built in this translator's context and compiled; nullptr for an empty text.
  std::unique_ptr<TFormula> BuildFormula(const UString& value);
  // One BuildFormula per text, in order.
  TFormulaList BuildFormulae(const TStringArray& values);
  TFormulaList BuildFormulaList(const TStringArray& values);

  // --- symbolic operations on text: an empty formula gives empty text ---
  // The text of the simplified tree; an empty text comes back unchanged.
  UString Simplify(const UString& value);
  // The text with implicit notations (user-function calls, derivative, integral and sequence
  // notations) replaced by what they stand for; nothing is simplified.
  UString Explicit(const UString& value);
  // The simplified derivative of the simplified formula.
  UString Derivative(const UString& formula, const UString& vName);
  // The order-th derivative (order 0: the simplified formula); a negative order raises
  // ENonnegativeValue before anything is built.
  UString Derivative(const UString& formula, const UString& vName, int order);
  // Differentiates by each name in turn.
  UString Derivative(const UString& formula, const TStringArray& vNames);
  // The simplified integral of the simplified formula; EExpressionIntegral when none is found.
  UString Integral(const UString& formula, const UString& vName);
  // F(x2) - F(x1) of the integral F, simplified; formula and limits are simplified first. An
  // empty limit with a formula raises ENULLArgument (Integral, x1 / x2).
  UString Integral(const UString& formula, const UString& vName, const UString& x1,
                   const UString& x2);
  // The value of the definite integral; each empty text raises ENULLArgument (Integrate,
  // expr / x1 / x2). The texts are not simplified first.
  TValue Integrate(const UString& formula, const UString& vName, const UString& x1,
                   const UString& x2);

  // --- symbolic operations on trees: the trees passed stay the caller's and unchanged ---
  // New simplified tree; nullptr for nullptr.
  PExpression Derivative(const TBaseExpression* expr, const UString& vName);
  PExpression Integral(const TBaseExpression* expr, const UString& vName);
  // F(x2) - F(x1), simplified; nullptr for a nullptr expr; a nullptr limit raises ENULLArgument
  // (Integral, x1 / x2).
  PExpression Integral(const TBaseExpression* expr, const TBaseExpression* x1,
                       const TBaseExpression* x2, const UString& vName);
  // The value of the definite integral; a nullptr expr raises ENULLArgument (Integrate,
  // integral).
  TValue Integrate(const TBaseExpression* expr, const TBaseExpression* x1,
                   const TBaseExpression* x2, const UString& vName);

  // --- class-level ---
  // Puts the current value of every variable, as a literal or array node, in place of that
  // variable in the tree (changed in place); true when anything was replaced. A variable whose
  // value is not a Boolean, real or complex scalar, vector, matrix or block raises
  // EWrongArgument before anything is replaced. A tree that is itself one of the variables is
  // left unchanged (its node cannot be replaced in the caller's hands).
  static bool Evaluate(const std::vector<TVariable*>& values, TBaseExpression* expr);
  // The text of the tree of value after Evaluate, or value unchanged when nothing was replaced.
  static UString Evaluate(const std::vector<TVariable*>& values, TExpressionContext* context,
                          const UString& value);
  // The variable names of the tree, each once, in the order met.
  static TStringArray VariableNames(const TBaseExpression* expr);
  static TStringArray VariableNames(TExpressionContext* context, const UString& value);
  // Frees the formulas from the last to the first and empties the list; the number freed.
  static int DestroyFormulaList(TFormulaList& fl);

  // --- user functions ---
  // Defines aName(vars...) -> f. Raises EInvalidName for an invalid function or variable
  // name, EZovezudi for a repeated variable name or an existing function, ESyntax for a
  // formula that fails the syntax check.
  bool AddFunction(const UString& aName, const UString& f, const TStringArray& vars);
  // false when there is no such function.
  bool RemoveFunction(const UString& aName);
  void ClearFunctions();

  // --- reports: lines separated by CR, tables in "  |  " columns ---
  // "Translator: ", "Operations: " and "Variables: " headings over the two set listings.
  UString Print() const;
  // Empty when the translator has no such set.
  UString PrintVariables() const;
  UString PrintFunctions() const;
  UString PrintOperators() const;
  // "User Functions:" + CR, then name(variables)->formula + CR per function.
  UString PrintUserFunctions() const;
  // Each derivative rule's call and its derivative by x; a failing rule raises.
  UString PrintDerivatives();
  // The catalogue of the operator kinds: name, sign, arity, position, derivative defined.
  static UString PrintOperatorTypes();

  // --- statement interpreter ---
  // Runs one command line (formula, assignment, function definition or statement); never
  // raises: true on success, and msg reports the outcome either way.
  bool Run(const UString& command, UString& msg);

 protected:
  // For a descendant that installs parts of its own: nothing is made; the descendant sets the
  // fields it wants and then calls CreateParts.
  struct TNoParts {};
  explicit TTranslator(TNoParts);

  // --- creators: each leaves a field that is already set alone ---
  virtual void CreateVariables();
  virtual void CreateOperations();
  virtual void CreateDerivatives();
  virtual void CreateIntegrals();
  virtual void CreateFunctions();
  // Last: the context joins the three registries made before it.
  virtual void CreateContext();
  void CreateParts();

  std::unique_ptr<TVariableSet> FVariables;
  std::unique_ptr<TOperationSet> FOperations;
  std::unique_ptr<TDerivativeContext> FDerivatives;
  std::unique_ptr<TIntegralContext> FIntegrals;
  std::unique_ptr<TFunctionalContext> FFunctions;
  std::unique_ptr<TExpressionContext> FEContext;

 private:
  // The text the syntax check passed last, with the bracket structure the check found: a tree
  // of the same text is read from that structure instead of scanning the text again.
  struct TCheckedText;
  std::unique_ptr<TCheckedText> FChecked;

  bool AddVariable(std::unique_ptr<TVariable>&& v);
  // The tree of a text in this translator's context; nullptr for an empty text.
  PExpression BuildTree(const UString& text) const;
  // One run of Simplify over the text; the text itself when it builds to no tree.
  UString SimplifiedText(const UString& value);
  PExpression WrittenDefiniteIntegral(const TBaseExpression* expr, const TBaseExpression* x1,
                                      const TBaseExpression* x2, const UString& vName);
  // What the pole check of a definite integral found.
  struct TIntegrandEnds {
    // The limits and the integrand had real values to look at here.
    bool Checked = false;
    // The integrand grows without bound at x1, at x2: F there is taken as a limit.
    bool Singular1 = false;
    bool Singular2 = false;
    // Unchecked, and the integrand has places where it may have a pole.
    bool MayHavePoles = false;
    // Both limits have the same value: the integral is 0 whatever F is there.
    bool Empty = false;
  };
  // Raises EZovezudi when the integrand is not finite somewhere strictly between the limits,
  // where F(x2) - F(x1) is no integral; limits or an integrand without a real value here are
  // let through. A pole at a limit is reported, for F to be taken as a limit there.
  TIntegrandEnds CheckIntegrandFinite(const TBaseExpression& integrand, const UString& vName,
                                      const TBaseExpression& x1, const TBaseExpression& x2);
  // The formula of a definite integral notation that looks for poles again at each calculation
  // with new limit values (limits or integrand with variables), or takes the antiderivative at
  // an infinite limit or a singular end as a limit; nullptr where the plain difference
  // F(b) - F(a) serves. `endsAsLimits`: F(b) - F(a) was found to be no number.
  std::unique_ptr<TFormula> BuildDefiniteIntegralFormula(const TIntegralExpression& integral,
                                                         const TIntegrandEnds& ends,
                                                         bool endsAsLimits);
  // F(x2) - F(x1) where F at a constant limit that is no finite value (0·ln 0, ∞-∞) or where
  // the integrand has a pole is written as F's limit there; raises EZovezudi where that limit
  // is infinite. F is simplified.
  PExpression LimitsDifference(PExpression f, const UString& vName, const TBaseExpression& x1,
                               const TBaseExpression& x2, const TIntegrandEnds& ends);

  // --- compiler steps, one per node kind ---
  // The value of a literal text: "NULL" is the empty value with no type.
  static TValue LiteralValue(const UString& text, PTypeInfo& atype);
  TVariable* FindVariable(const UString& name) const;
  std::unique_ptr<TFormula> BuildLiteral(const TBaseExpression& exp);
  std::unique_ptr<TFormula> BuildVariable(const TBaseExpression& exp);
  std::unique_ptr<TFormula> BuildIndexing(const TBaseExpression& exp);
  std::unique_ptr<TFormula> BuildFunctionCall(const TBaseExpression& exp);
  std::unique_ptr<TFormula> BuildUnary(const TBaseExpression& exp);
  std::unique_ptr<TFormula> BuildChain(const TBaseExpression& exp);
  std::unique_ptr<TFormula> BuildArray(const TBaseExpression& exp);
  // The formulas of a node's children, each constant one calculated once and kept as its value.
  TFormulaList BuildChildFormulas(const TExpressionList& list);
};

// The process-wide fallback for variable names a translator does not hold; made by
// TranslatorStartup, freed by TranslatorShutdown (nullptr outside). Nothing in the engine adds
// to it.
TVariableSet* SharedVariables();
void TranslatorStartup();
void TranslatorShutdown();

}  // namespace engine
