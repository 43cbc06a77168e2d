#include "engine/expressions/translator.h"

#include <cmath>
#include <unordered_map>

#include "engine/expressions/answer_form.h"
#include "engine/expressions/array_expressions.h"
#include "engine/expressions/derivative_rules.h"
#include "engine/expressions/expression_context.h"
#include "engine/expressions/function_expression.h"
#include "engine/expressions/functional_context.h"
#include "engine/expressions/integral_expression.h"
#include "engine/expressions/integral_rules.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/sum_expression.h"
#include "engine/expressions/syntax_check.h"
#include "engine/expressions/term_collection.h"
#include "engine/expressions/tree_reader.h"
#include "engine/expressions/unary_expression.h"
#include "engine/expressions/variable_expression.h"
#include "engine/foundation/complex.h"
#include "engine/foundation/formulae.h"
#include "engine/foundation/functions.h"
#include "engine/foundation/operation_registries.h"
#include "engine/foundation/parser.h"
#include "engine/foundation/standard_variables.h"
#include "engine/foundation/text_structure.h"
#include "engine/foundation/utilities.h"
#include "engine/foundation/value_model.h"
#include "engine/foundation/variable_set.h"
#include "engine/foundation/work_bounds.h"
#include "engine/foundation/zovezudi_exceptions.h"

namespace engine {

ZV_CLASS_DEF(TTranslator, TObject)

struct TTranslator::TCheckedText {
  explicit TCheckedText(const UString& text) : Text(text), Structure(Text) {}
  UString Text;
  TTextStructure Structure;
};

namespace {
std::unique_ptr<TVariableSet> gSharedVariables;
}  // namespace

TVariableSet* SharedVariables() { return gSharedVariables.get(); }

void TranslatorStartup() {
  if (!gSharedVariables) gSharedVariables = std::make_unique<TVariableSet>();
}

void TranslatorShutdown() {
  // reset clears the reference before the set is freed
  gSharedVariables.reset();
}

// ---------------------------------------------------------------------------------------------
// construction and destruction

// A part that raises leaves the members made so far to their destructors.
TTranslator::TTranslator() { CreateParts(); }

TTranslator::TTranslator(TNoParts) {}

TTranslator::~TTranslator() {
  FOperations.reset();
  FDerivatives.reset();
  FIntegrals.reset();
  FFunctions.reset();
  FEContext.reset();
  FVariables.reset();
}

void TTranslator::CreateVariables() {
  if (!FVariables) FVariables = std::make_unique<TAutoVariableSet>();
}

void TTranslator::CreateOperations() {
  if (!FOperations) FOperations = std::make_unique<TAutoOperations>();
}

void TTranslator::CreateDerivatives() {
  if (!FDerivatives) FDerivatives = std::make_unique<TAutoDerivativeContext>();
}

void TTranslator::CreateIntegrals() {
  if (!FIntegrals) FIntegrals = std::make_unique<TAutoIntegralContext>();
}

void TTranslator::CreateFunctions() {
  if (!FFunctions) FFunctions = std::make_unique<TFunctionalContext>();
}

void TTranslator::CreateContext() {
  if (!FEContext) {
    FEContext = std::make_unique<TExpressionContext>(FDerivatives.get(), FIntegrals.get(),
                                                     FFunctions.get());
  }
}

void TTranslator::CreateParts() {
  CreateVariables();
  CreateOperations();
  CreateDerivatives();
  CreateIntegrals();
  CreateFunctions();
  CreateContext();
}

// ---------------------------------------------------------------------------------------------
// variables

int TTranslator::VariableCount() const { return FVariables ? FVariables->VariableCount() : 0; }

bool TTranslator::VariableExists(const UString& name) const {
  return FVariables && FVariables->VariableExists(name) >= 0;
}

bool TTranslator::IsConstantName(const UString& name) {
  return TParser::IsValidName(name) && TParser::IsLiteral(name);
}

bool TTranslator::AddVariable(std::unique_ptr<TVariable>&& v) {
  CreateVariables();
  return FVariables->Add(std::move(v));
}

bool TTranslator::Add(std::unique_ptr<TVariable>&& v) {
  if (!v || VariableExists(v->Name())) return false;
  return AddVariable(std::move(v));
}

bool TTranslator::Add(const UString& name, TFloat value) {
  if (VariableExists(name)) return false;
  return AddVariable(std::make_unique<TRealVariable>(name, value));
}

bool TTranslator::Add(const UString& name, const TArray<TFloat>& value) {
  if (VariableExists(name)) return false;
  return AddVariable(std::make_unique<TRealArrayVariable>(name, value));
}

bool TTranslator::Add(const UString& name, const TArray<TArray<TFloat>>& value) {
  if (VariableExists(name)) return false;
  return AddVariable(std::make_unique<TRealMatrixVariable>(name, value));
}

bool TTranslator::Add(const UString& name, const TArray<TArray<TArray<TFloat>>>& value) {
  if (VariableExists(name)) return false;
  return AddVariable(std::make_unique<TRealBlockVariable>(name, value));
}

TVariable* TTranslator::Get(const UString& name) const {
  return FVariables ? FVariables->GetValues(name) : nullptr;
}

TVariable* TTranslator::Get(int index) const {
  return FVariables ? FVariables->GetVariables(index) : nullptr;
}

std::unique_ptr<TVariable> TTranslator::Delete(const UString& name) {
  return FVariables ? FVariables->Delete(name) : nullptr;
}

std::unique_ptr<TVariable> TTranslator::Delete(int index) {
  return FVariables ? FVariables->Delete(index) : nullptr;
}

void TTranslator::DeleteAll() {
  FVariables.reset();
  CreateVariables();
}

// ---------------------------------------------------------------------------------------------
// calculation and syntax

PExpression TTranslator::BuildTree(const UString& text) const {
  if (FChecked && FChecked->Text == text)
    return BuildFromStructure(FEContext.get(), text, FChecked->Structure);
  return TBaseExpression::Build(FEContext.get(), text);
}

TValue TTranslator::Calculate(const UString& value) {
  TRequestScope request;
  std::unique_ptr<TFormula> f = BuildFormula(value);
  if (!f) throw ENULLArgument(u"Calculate", u"value");
  return f->Calculate();
}

TValue TTranslator::Calculate(const TBaseExpression* expr) {
  TRequestScope request;
  std::unique_ptr<TFormula> f = BuildExpressionFormula(expr);
  if (!f) throw ENULLArgument(u"Calculate", u"expr");
  return f->Calculate();
}

bool TTranslator::CheckSyntax(const UString& value) {
  auto checked = std::make_unique<TCheckedText>(value);
  TSyntax::Check(value, checked->Structure);
  FChecked = std::move(checked);
  return true;
}

int TTranslator::DestroyFormulaList(TFormulaList& fl) {
  int count = 0;
  while (!fl.empty()) {
    if (fl.back()) ++count;
    fl.pop_back();
  }
  fl.shrink_to_fit();
  return count;
}

// ---------------------------------------------------------------------------------------------
// symbolic operations on trees

namespace {

// The variable a derivative or integral is taken by: an empty name raises ENULLArgument, a text
// that is no variable name (or reads as a constant, as e does) EInvalidName. Without the check
// Integral("x^2+sin(x)", "") answered (x^2+sin(x))*.
void CheckVariableName(UStringView method, const UString& vName) {
  if (vName.empty()) throw ENULLArgument(method, u"vName");
  if (!TParser::IsVariableName(vName)) throw EInvalidName(vName);
}

// A derivative may also be taken by an array item such as a[i], which is 1 by itself.
void CheckDerivativeName(const UString& vName) {
  // a plain name is told at once; only another text is read as an array item
  if (!vName.empty() && TParser::IsVariableName(vName)) return;
  UString name;
  TStringArray indexes;
  if (!vName.empty() && TParser::IsArrayItem(vName, name, indexes)) return;
  CheckVariableName(u"Derivative", vName);
}

// A limit that calculates to ±∞ with the variables' present values (2*∞, 1/0, b with b = ∞):
// F written there is no value of the integral, so it is taken as a limit like ∞ itself.
bool IsInfiniteNow(TTranslator& t, const TBaseExpression& e) {
  if (TIntegralExpression::IsInfiniteLimit(e)) return true;
  try {
    std::unique_ptr<TFormula> f = t.BuildExpressionFormula(&e);
    if (!f) return false;
    const TValue v = f->Calculate();
    const TFloat* x = v.FloatPointer();
    return x != nullptr && std::isinf(*x);
  } catch (const Exception&) {
    return false;
  }
}

// The same for a limit without variables, whose text F may be written at.
bool IsInfiniteConstant(TTranslator& t, const TBaseExpression& e) {
  return (TIntegralExpression::IsInfiniteLimit(e) || e.IsConstant()) && IsInfiniteNow(t, e);
}

// False where the expression calculates to a real number that is not finite here; true where
// it is finite or has no value yet (a variable not defined).
bool IsFiniteOrUnknown(TTranslator& t, const TBaseExpression& e) {
  try {
    std::unique_ptr<TFormula> f = t.BuildExpressionFormula(&e);
    if (!f) return true;
    const TValue v = f->Calculate();
    const TFloat* x = v.FloatPointer();
    return x == nullptr || std::isfinite(*x);
  } catch (const Exception&) {
    return true;
  }
}

// The simplified answer in the one form answers are written in (like terms collected, one
// notation for roots and for negative powers). That form is made on a copy: where a step of it
// fails, the answer is still right as it is.
PExpression WrittenAnswer(PExpression answer) {
  if (!answer) return answer;
  const unsigned steps = AnswerFormSteps(*answer);
  if (steps == 0) return answer;
  try {
    return AnswerForm(answer->Copy(false), steps);
  } catch (const Exception&) {
    return answer;
  }
}

// The same for an answer that remake() gives again: the form is made on the answer itself, so
// that the texts its unchanged parts keep are not written anew, and only where a step fails is
// the answer made again as it was.
template <class TRemake>
PExpression WrittenAnswer(PExpression answer, const TRemake& remake) {
  if (!answer) return answer;
  const unsigned steps = AnswerFormSteps(*answer);
  if (steps == 0) return answer;
  try {
    return AnswerForm(std::move(answer), steps);
  } catch (const Exception&) {
    return remake();
  }
}

// The derivative simplified, not yet in the written form: the steps of a derivative of a
// higher order need only the last one in that form.
PExpression SimplifiedDerivative(const TBaseExpression& expr, const UString& vName) {
  PExpression d = expr.Derivative(vName);
  if (d) d->Simplify();
  return d;
}

}  // namespace

PExpression TTranslator::Derivative(const TBaseExpression* expr, const UString& vName) {
  TRequestScope request;
  if (expr == nullptr) return nullptr;
  CheckDerivativeName(vName);
  return WrittenAnswer(SimplifiedDerivative(*expr, vName),
                       [expr, &vName] { return SimplifiedDerivative(*expr, vName); });
}

PExpression TTranslator::Integral(const TBaseExpression* expr, const UString& vName) {
  TRequestScope request;
  if (expr == nullptr) return nullptr;
  CheckVariableName(u"Integral", vName);
  const auto integral = [expr, &vName] {
    PExpression f = expr->Integral(vName);
    if (f) f->Simplify();
    return f;
  };
  return WrittenAnswer(integral(), integral);
}

PExpression TTranslator::Integral(const TBaseExpression* expr, const TBaseExpression* x1,
                                  const TBaseExpression* x2, const UString& vName) {
  TRequestScope request;
  return WrittenDefiniteIntegral(expr, x1, x2, vName);
}

// F(x2) - F(x1) in the written form. At an infinite limit F written there is no value (∞·0 for
// x·e^-x), nor between limits whose poles can be looked for only once they have values: the
// integral is then the notation's value, a number when nothing but the integration variable is
// free, else the notation itself, which takes the limit or finds the pole when it is
// calculated.
PExpression TTranslator::WrittenDefiniteIntegral(const TBaseExpression* expr,
                                                 const TBaseExpression* x1,
                                                 const TBaseExpression* x2, const UString& vName) {
  if (expr == nullptr) return nullptr;
  if (x1 == nullptr) throw ENULLArgument(u"Integral", u"x1");
  if (x2 == nullptr) throw ENULLArgument(u"Integral", u"x2");
  CheckVariableName(u"Integral", vName);
  if (!IsInfiniteConstant(*this, *x1) && !IsInfiniteConstant(*this, *x2)) {
    const TIntegrandEnds ends = CheckIntegrandFinite(*expr, vName, *x1, *x2);
    // raises as the notation would where there is no antiderivative
    PExpression f = expr->Integral(vName);
    if (ends.Empty && x1->IsConstant() && x2->IsConstant()) return TLiteralExpression::MakeZero();
    if (!ends.MayHavePoles) {
      PExpression d = LimitsDifference(std::move(f), vName, *x1, *x2, ends);
      // F written at a variable limit whose value needs F's limit (0·ln 0, ∞·0) is no number:
      // the notation takes that limit when it is calculated
      if ((x1->IsConstant() && x2->IsConstant()) || IsFiniteOrUnknown(*this, *d))
        return WrittenAnswer(std::move(d));
    }
  }
  auto integral =
      std::make_unique<TIntegralExpression>(Context(), UString(NotDefinedText), expr->Copy(false),
                                            x1->Copy(false), x2->Copy(false), vName);
  TStringList names;
  expr->AddVariableNames(names);
  const bool free = x1->IsConstant() && x2->IsConstant() &&
                    (names.empty() || (names.size() == 1 && names[0] == vName));
  if (free) {
    std::unique_ptr<TFormula> f = BuildExpressionFormula(integral.get());
    const TValue v = f->Calculate();
    if (const TFloat* x = v.FloatPointer()) return TLiteralExpression::Make(*x);
  }
  return integral;
}

// The notation's value: it finds the poles, and takes F as a limit at ±∞ and where F written
// at a limit is no number.
TValue TTranslator::Integrate(const TBaseExpression* expr, const TBaseExpression* x1,
                              const TBaseExpression* x2, const UString& vName) {
  TRequestScope request;
  if (expr == nullptr) throw ENULLArgument(u"Integrate", u"integral");
  if (x1 == nullptr) throw ENULLArgument(u"Integral", u"x1");
  if (x2 == nullptr) throw ENULLArgument(u"Integral", u"x2");
  CheckVariableName(u"Integral", vName);
  TIntegralExpression integral(Context(), UString(NotDefinedText), expr->Copy(false),
                               x1->Copy(false), x2->Copy(false), vName);
  std::unique_ptr<TFormula> f = BuildExpressionFormula(&integral);
  return f->Calculate();
}

// ---------------------------------------------------------------------------------------------
// symbolic operations on text

UString TTranslator::Simplify(const UString& value) {
  TRequestScope request;
  UString text = SimplifiedText(value);
  // One run of the passes does not always reach their fixed point: a few nodes that a pass
  // makes late (a sum of fractions split by another term, the base of a power reduced after its
  // merge) are simplified further only when their text is read again. The text is read again
  // until it stays, so that Simplify of its own result gives the same text.
  constexpr int MaxRereads = 3;
  for (int round = 0; round < MaxRereads; ++round) {
    UString next = SimplifiedText(text);
    if (next == text) break;
    text = std::move(next);
  }
  return text;
}

UString TTranslator::SimplifiedText(const UString& value) {
  PExpression tree = BuildTree(value);
  if (!tree) return value;
  tree->Simplify();
  // The rules do not know the types of the variables: c*c becomes c^2, which has no operator
  // for a complex c (nor I^2 for I*I). Where the simplified text no longer calculates but the
  // given one does, the given one is the answer.
  try {
    BuildExpressionFormula(tree.get());
  } catch (const EBinaryOperatorNotFound&) {
    PExpression original = BuildTree(value);
    try {
      BuildExpressionFormula(original.get());
      return original->Reconstruct();
    } catch (const Exception&) {
    }
  } catch (const Exception&) {
  }
  return tree->Reconstruct();
}

UString TTranslator::Explicit(const UString& value) {
  TRequestScope request;
  PExpression tree = BuildTree(value);
  if (!tree) return value;
  PExpression e = TBaseExpression::ExplicitExpression(tree.get(), false);
  return e ? e->Reconstruct() : value;
}

UString TTranslator::Derivative(const UString& formula, const UString& vName) {
  TRequestScope request;
  PExpression tree = BuildTree(formula);
  if (!tree) return UString();
  tree->Simplify();
  PExpression d = Derivative(tree.get(), vName);
  return d ? d->Reconstruct() : UString();
}

UString TTranslator::Derivative(const UString& formula, const UString& vName, int order) {
  TRequestScope request;
  if (order < 0) throw ENonnegativeValue(u"N-th derivative");
  PExpression d = BuildTree(formula);
  if (!d) return UString();
  CheckDerivativeName(vName);
  d->Simplify();
  // A call whose rule writes this order at once needs no steps.
  if (const auto* call = NodeAs<TFunctionExpression>(d.get()); call != nullptr && order > 1) {
    if (PExpression direct = call->DerivativeOfOrder(vName, order))
      return WrittenAnswer(std::move(direct))->Reconstruct();
  }
  // Each step differentiates the previous tree itself, never its text. Between orders the like
  // terms are collected, so that the trees stay as short as the sums they stand for. The texts
  // of those trees, by order, find a cycle (sin, e^x): the orders left then go round it.
  std::unordered_map<UString, int> seen;
  for (int i = 0; i < order && d; ++i) {
    // Free of the variable: every further derivative is 0.
    if (!d->DependsOn(vName)) return u"0";
    d = SimplifiedDerivative(*d, vName);
    if (!d || i + 1 == order) break;
    if (PExpression collected = CollectLikeTerms(*d)) d = std::move(collected);
    auto [at, added] = seen.emplace(d->Reconstruct(), i + 1);
    if (!added) {
      const int period = i + 1 - at->second;
      const int left = order - (i + 1);
      i = order - 1 - left % period;
    }
  }
  if (order > 0) d = WrittenAnswer(std::move(d));
  return d ? d->Reconstruct() : UString();
}

UString TTranslator::Derivative(const UString& formula, const TStringArray& vNames) {
  TRequestScope request;
  PExpression d = BuildTree(formula);
  if (!d) return UString();
  for (const UString& vName : vNames) CheckDerivativeName(vName);
  d->Simplify();
  for (std::size_t i = 0; i < vNames.size() && d; ++i) {
    d = SimplifiedDerivative(*d, vNames[i]);
    // Like terms collected between the steps, as between the orders of one variable.
    if (d && i + 1 < vNames.size()) {
      if (PExpression collected = CollectLikeTerms(*d)) d = std::move(collected);
    }
  }
  if (!vNames.empty()) d = WrittenAnswer(std::move(d));
  return d ? d->Reconstruct() : UString();
}

UString TTranslator::Integral(const UString& formula, const UString& vName) {
  TRequestScope request;
  PExpression tree = BuildTree(formula);
  if (!tree) return UString();
  tree->Simplify();
  PExpression f = Integral(tree.get(), vName);
  return f ? f->Reconstruct() : UString();
}

UString TTranslator::Integral(const UString& formula, const UString& vName, const UString& x1,
                              const UString& x2) {
  TRequestScope request;
  PExpression tree = BuildTree(formula);
  PExpression lim1 = BuildTree(x1);
  PExpression lim2 = BuildTree(x2);
  for (PExpression* e : {&tree, &lim1, &lim2}) {
    if (*e) (*e)->Simplify();
  }
  if (!tree) return UString();
  PExpression d = WrittenDefiniteIntegral(tree.get(), lim1.get(), lim2.get(), vName);
  return d ? d->Reconstruct() : UString();
}

TValue TTranslator::Integrate(const UString& formula, const UString& vName, const UString& x1,
                              const UString& x2) {
  TRequestScope request;
  PExpression tree = BuildTree(formula);
  if (!tree) throw ENULLArgument(u"Integrate", u"expr");
  PExpression lim1 = BuildTree(x1);
  if (!lim1) throw ENULLArgument(u"Integrate", u"x1");
  PExpression lim2 = BuildTree(x2);
  if (!lim2) throw ENULLArgument(u"Integrate", u"x2");
  return Integrate(tree.get(), lim1.get(), lim2.get(), vName);
}

// ---------------------------------------------------------------------------------------------
// class-level

namespace {

// The last row of the value table whose type accepts the variable's value type.
const TValueData* ValueRow(const TVariable& v) {
  const TValueData* row = nullptr;
  for (const TValueData& d : ValueDataTable) {
    if (TUtilities::TypeCompatible(d.TypeData, v.ValueType())) row = &d;
  }
  return row;
}

template <class T>
PExpression MakeNode(const TValue& value, TValueType shape) {
  switch (shape) {
    case vtScalar:
      return TLiteralExpression::Make(value.AsType<T>());
    case vtVector:
      return TVectorExpression::Make(value.AsType<TArray<T>>());
    case vtMatrix:
      return TMatrixExpression::Make(value.AsType<TArray<TArray<T>>>());
    case vtBlock:
      return TBlockExpression::Make(value.AsType<TArray<TArray<TArray<T>>>>());
  }
  return nullptr;
}

// The literal or array node of a variable's current value; nullptr for an empty array.
PExpression ValueNode(const TVariable& v, const TValueData& row) {
  const TValue value = v.Value();
  switch (row.NumberType) {
    case ntReal:
      return MakeNode<TFloat>(value, row.ValueType);
    case ntComplex:
      return MakeNode<TComplex>(value, row.ValueType);
    case ntNotNumber:
      return MakeNode<bool>(value, row.ValueType);
  }
  return nullptr;
}

}  // namespace

bool TTranslator::Evaluate(const std::vector<TVariable*>& values, TBaseExpression* expr) {
  if (values.empty() || expr == nullptr) return false;
  std::vector<const TValueData*> rows;
  rows.reserve(values.size());
  for (const TVariable* v : values) {
    const TValueData* row = v ? ValueRow(*v) : nullptr;
    if (row == nullptr) {
      throw EWrongArgument(
          u"Evaluate supports Boolean/Real/Complex Scalar/Vector/Matrix/Block types",
          TValue::From<UString>(TUtilities::TypeToString(RealType)),
          TValue::From<UString>(TUtilities::TypeToString(v ? v->ValueType() : nullptr)));
    }
    rows.push_back(row);
  }
  auto* structured = NodeAs<TStructuredExpression>(expr);
  int count = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    PExpression node = ValueNode(*values[i], *rows[i]);
    // an empty array has no node to put in the variable's place
    if (node && structured) count += structured->Replace(values[i]->Name(), *node);
  }
  return count > 0;
}

UString TTranslator::Evaluate(const std::vector<TVariable*>& values, TExpressionContext* context,
                              const UString& value) {
  TRequestScope request;
  PExpression tree = TBaseExpression::Build(context, value);
  if (tree && Evaluate(values, tree.get())) return tree->Reconstruct();
  return value;
}

TStringArray TTranslator::VariableNames(const TBaseExpression* expr) {
  TStringArray names;
  TBaseExpression::GetVariableNames(expr, names);
  return names;
}

TStringArray TTranslator::VariableNames(TExpressionContext* context, const UString& value) {
  TRequestScope request;
  PExpression tree = TBaseExpression::Build(context, value);
  return VariableNames(tree.get());
}

// ---------------------------------------------------------------------------------------------
// user functions

namespace {

// A user function may not take a name that reads as a constant (e(2) would be Euler's number
// times 2), the interpreter's word NULL, or the name of a built-in function, whose calls it
// would silently take over.
bool IsReservedFunctionName(const TOperationSet* operations, const UString& name) {
  if (!TParser::IsVariableName(name) || name == u"NULL") return true;
  if (operations == nullptr) return false;
  for (const TFunction* f : operations->GetAllFunctions()) {
    if (f->Name() == name) return true;
  }
  return false;
}

}  // namespace

bool TTranslator::AddFunction(const UString& aName, const UString& f, const TStringArray& vars) {
  if (IsReservedFunctionName(FOperations.get(), aName)) throw EInvalidName(aName);
  for (std::size_t i = 0; i < vars.size(); ++i) {
    // f(e) = e+1 would ignore its parameter: e reads as Euler's number
    if (!TParser::IsVariableName(vars[i])) throw EInvalidName(vars[i]);
    for (std::size_t j = i + 1; j < vars.size(); ++j) {
      if (vars[j] == vars[i]) throw EZovezudi(u"Duplicated variable name: " + vars[i] + u".");
    }
  }
  CheckSyntax(f);
  CreateFunctions();
  if (FFunctions->GetData(aName) != nullptr) {
    throw EZovezudi(u"Function '" + aName + u"' already exists.");
  }
  return FFunctions->Add(std::make_unique<TFunctionalData>(aName, vars, f));
}

bool TTranslator::RemoveFunction(const UString& aName) {
  return FFunctions && FFunctions->Remove(aName);
}

void TTranslator::ClearFunctions() {
  if (FFunctions) FFunctions->Clear();
}

}  // namespace engine
