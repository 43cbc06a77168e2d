// The compiler from expression trees to evaluation trees. Types flow bottom-up: a node is
// compiled after its children, and the result types of the child formulas choose the operator
// or function overload of the parent. Formulas under construction are held by unique_ptr, so a
// failure anywhere frees everything made so far and leaves the tree as it was.
#include <cmath>
#include <memory>

#include "engine/expressions/array_expressions.h"
#include "engine/expressions/binary_expression.h"
#include "engine/expressions/function_expression.h"
#include "engine/expressions/implicit_expression.h"
#include "engine/expressions/indexing_expression.h"
#include "engine/expressions/integral_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/power_expression.h"
#include "engine/expressions/product_expression.h"
#include "engine/expressions/sequence_expression.h"
#include "engine/expressions/sum_expression.h"
#include "engine/expressions/translator.h"
#include "engine/expressions/unary_expression.h"
#include "engine/expressions/variable_expression.h"
#include "engine/foundation/builder.h"
#include "engine/foundation/formulae.h"
#include "engine/foundation/operation_registries.h"
#include "engine/foundation/parser.h"
#include "engine/foundation/utilities.h"
#include "engine/foundation/value_model.h"
#include "engine/foundation/variable_set.h"
#include "engine/foundation/work_bounds.h"
#include "engine/foundation/zovezudi_exceptions.h"
#include "engine/runtime/exceptions.h"

namespace engine {

namespace {

TValue TypeText(PTypeInfo t) { return TValue::From<UString>(TUtilities::TypeToString(t)); }

// False only for a formula whose value is a real NaN or infinity; one that raises is left to
// raise where it is calculated.
bool IsFiniteValue(TFormula& f) {
  try {
    const TValue v = f.Calculate();
    const TFloat* x = v.FloatPointer();
    return x == nullptr || std::isfinite(*x);
  } catch (const Exception&) {
    return true;
  }
}

// The array type of an element kind at a dimension (1 to 3).
PTypeInfo ArrayTypeOf(PTypeInfo element, int dimension) {
  const PTypeInfo real[] = {RealArrayType, RealMatrixType, RealBlockType};
  const PTypeInfo complex[] = {ComplexArrayType, ComplexMatrixType, ComplexBlockType};
  const PTypeInfo boolean[] = {BooleanArrayType, BooleanMatrixType, BooleanBlockType};
  const PTypeInfo* row = element == RealType ? real : element == ComplexType ? complex : boolean;
  return row[dimension - 1];
}

// sign operand{i=a:b}: the operand folded with the operator of the sign over the index range,
// iterated at evaluation time (no explicit tree is needed); index is the translator's variable
// of the node's index name, or nullptr
std::unique_ptr<TFormula> BuildSequenceFormula(TTranslator& translator,
                                               const TImplicitSequenceExpression& node,
                                               TVariable* index) {
  if (node.IsDegenerated()) return translator.BuildExpressionFormula(node.Operand());
  static constexpr UStringView kMethod = u"Build implicit sequence formula";
  if (index == nullptr) throw EVariableNotFound(node.Variable());
  if (!TUtilities::TypeEquals(index->ValueType(), RealType)) {
    throw EIndexType(RealType, index->ValueType());
  }
  std::unique_ptr<TFormula> operand = translator.BuildExpressionFormula(node.Operand());
  if (!operand) throw ENULLArgument(kMethod, u"Operand");
  const PTypeInfo t = operand->ResultType();
  TOperationSet* operations = translator.Operations();
  TBinaryOperator* op =
      operations ? operations->Operators()->FindBinary(node.OperatorType(), t, t) : nullptr;
  if (op == nullptr) throw EBinaryOperatorNotFound(node.Name(), t, t);
  std::unique_ptr<TFormula> lim1 = translator.BuildExpressionFormula(node.Limit1());
  if (!lim1) throw ENULLArgument(kMethod, u"Limit 1");
  std::unique_ptr<TFormula> lim2 = translator.BuildExpressionFormula(node.Limit2());
  if (!lim2) throw ENULLArgument(kMethod, u"Limit 2");
  return std::make_unique<TSequenceFormula>(std::move(operand), index, std::move(lim1),
                                            std::move(lim2), op);
}

// A constant formula below the root is calculated once, when it is built, and stands as its
// value: the value it would give at every calculation. One that raises stays as it is and
// raises when it is calculated, as it always did.
void FoldConstant(std::unique_ptr<TFormula>& f) {
  if (!f || !f->IsConstant() || f->ClassType() == TLiteralFormula::StaticClass()) return;
  try {
    const TFloat x = f->CalculateFloat();
    f = std::make_unique<TLiteralFormula>(RealType, TValue::From<TFloat>(x));
  } catch (const Exception&) {
    // calculated (and raised) at each calculation instead
  }
}

// The operands of a chain that begins with two or more real literals (constants folded before
// it included): those folded from the left into one, as the chain would fold them at every
// calculation. Nothing changes unless every operator of that part has a real kernel.
void FoldConstantPrefix(TFormulaList& operands, std::vector<TBinaryOperator*>& ops) {
  std::size_t k = 0;
  while (k < operands.size() && operands[k]->ClassType() == TLiteralFormula::StaticClass() &&
         operands[k]->IsConstant())
    ++k;
  if (k < 2 || k == operands.size()) return;
  TFloat r = operands[0]->CalculateFloat();
  for (std::size_t i = 0; i + 1 < k; ++i) {
    const TBinaryOperator::TRealKernel kernel = ops[i]->RealKernel();
    if (kernel == nullptr || ops[i]->ReturnType() != RealType) return;
    r = kernel(r, operands[i + 1]->CalculateFloat());
  }
  operands.erase(operands.begin() + 1, operands.begin() + static_cast<std::ptrdiff_t>(k));
  operands[0] = std::make_unique<TLiteralFormula>(RealType, TValue::From<TFloat>(r));
  ops.erase(ops.begin(), ops.begin() + static_cast<std::ptrdiff_t>(k - 1));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// entry points

std::unique_ptr<TFormula> TTranslator::BuildExpressionFormula(const TBaseExpression* exp) {
  TRequestScope request;
  if (exp == nullptr) return nullptr;
  // The common node kinds by their exact class first (a chain of failed casts cost more than
  // compiling such a node); none of them descends from a kind tested before it below.
  const TClass c = exp->ClassType();
  if (c == TLiteralExpression::StaticClass()) return BuildLiteral(*exp);
  if (c == TVariableExpression::StaticClass()) return BuildVariable(*exp);
  if (c == TSumExpression::StaticClass() || c == TProductExpression::StaticClass() ||
      c == TPowerExpression::StaticClass())
    return BuildChain(*exp);
  if (c == TFunctionExpression::StaticClass()) return BuildFunctionCall(*exp);
  if (c == TUnaryOperatorExpression::StaticClass()) return BuildUnary(*exp);
  if (NodeAs<TLiteralExpression>(exp)) return BuildLiteral(*exp);
  if (NodeAs<TVariableExpression>(exp)) return BuildVariable(*exp);
  if (NodeAs<TIndexingExpression>(exp)) return BuildIndexing(*exp);
  if (NodeAs<TFunctionExpression>(exp)) return BuildFunctionCall(*exp);
  if (NodeAs<TUnaryOperatorExpression>(exp)) return BuildUnary(*exp);
  if (NodeAs<TBinaryOperationsExpression>(exp)) return BuildChain(*exp);
  if (NodeAs<TArrayExpression>(exp)) return BuildArray(*exp);
  // sequences first: the other implicit operators compile their explicit tree
  if (auto seq = NodeAs<TImplicitSequenceExpression>(exp)) {
    return BuildSequenceFormula(*this, *seq,
                                seq->IsDegenerated() ? nullptr : FindVariable(seq->Variable()));
  }
  // derivative, integral and user-function notations: the formula of the explicit tree
  if (auto implicit = NodeAs<TImplicitOperatorExpression>(exp)) {
    auto integral = NodeAs<TIntegralExpression>(exp);
    TIntegrandEnds ends;
    if (integral && !integral->IsDegenerated() && integral->HasLimits() && integral->Operand()) {
      ends = CheckIntegrandFinite(*integral->Operand(), integral->Variable(), *integral->Limit1(),
                                  *integral->Limit2());
      if (std::unique_ptr<TFormula> f = BuildDefiniteIntegralFormula(*integral, ends, false))
        return f;
    } else {
      integral = nullptr;
    }
    std::unique_ptr<TFormula> e = BuildExpressionFormula(implicit->Explicit());
    if (!e) throw ENULLArgument(u"Build implicit operation formula", u"Explict formula");
    // F(b) - F(a) that is no number (0·ln 0 at 0 for x·ln x): F is taken as a limit at the ends
    if (integral && e->IsConstant() && !IsFiniteValue(*e)) {
      if (std::unique_ptr<TFormula> f = BuildDefiniteIntegralFormula(*integral, ends, true))
        return f;
    }
    return std::make_unique<TImplicitOperatorFormula>(std::move(e));
  }
  // Named by its text: the node's class name means nothing to the user.
  throw EUnsupportedExpressionType(TValue::From<UString>(exp->Reconstruct()));
}

TFormulaList TTranslator::BuildExpressionList(const TExpressionList& list) {
  TFormulaList r;
  r.reserve(list.size());
  for (const auto& item : list) r.push_back(BuildExpressionFormula(item.get()));
  return r;
}

TFormulaList TTranslator::BuildChildFormulas(const TExpressionList& list) {
  TFormulaList r = BuildExpressionList(list);
  for (auto& f : r) FoldConstant(f);
  return r;
}

std::unique_ptr<TFormula> TTranslator::BuildFormula(const UString& value) {
  TRequestScope request;
  PExpression tree = BuildTree(value);
  return BuildExpressionFormula(tree.get());
}

TFormulaList TTranslator::BuildFormulae(const TStringArray& values) {
  TFormulaList r;
  r.reserve(values.size());
  for (const auto& v : values) r.push_back(BuildFormula(v));
  return r;
}

TFormulaList TTranslator::BuildFormulaList(const TStringArray& values) {
  return BuildFormulae(values);
}

// ---------------------------------------------------------------------------------------------
// leaves

TValue TTranslator::LiteralValue(const UString& text, PTypeInfo& atype) {
  atype = nullptr;
  if (text == u"NULL") return TValue();
  TValue value;
  if (!TParser::EvaluateLiteral(text, value, atype)) throw EUnknownLiteral(text);
  return value;
}

// literal: a TLiteralFormula of the text's value and type
std::unique_ptr<TFormula> TTranslator::BuildLiteral(const TBaseExpression& exp) {
  const auto& literal = static_cast<const TLiteralExpression&>(exp);
  // With the engine's own readers a real text is a real whatever else they accept (no Boolean
  // text reads as a real, and the real reader comes before the complex one): the node's own
  // reading saves reading the text twice more.
  TFloat x;
  if (TParser::OwnLiteralReadersOnly() && literal.ReadReal(x))
    return std::make_unique<TLiteralFormula>(RealType, TValue::From<TFloat>(x));
  PTypeInfo atype = nullptr;
  TValue value = LiteralValue(literal.Value(), atype);
  return std::make_unique<TLiteralFormula>(atype, value);
}

// The translator's own variable first, then the shared one; nullptr when neither has it.
TVariable* TTranslator::FindVariable(const UString& name) const {
  TVariable* v = FVariables ? FVariables->GetValues(name) : nullptr;
  if (v == nullptr && SharedVariables() != nullptr) v = SharedVariables()->GetValues(name);
  return v;
}

// variable: read at each calculation
std::unique_ptr<TFormula> TTranslator::BuildVariable(const TBaseExpression& exp) {
  const auto& node = static_cast<const TVariableExpression&>(exp);
  TVariable* v = FindVariable(node.Name());
  if (v == nullptr) throw EVariableNotFound(node.Name());
  return std::make_unique<TVariableFormula>(v);
}

// ---------------------------------------------------------------------------------------------
// structured nodes

// name[i]...[k]: missing trailing indexes stay open (a whole-axis slice)
std::unique_ptr<TFormula> TTranslator::BuildIndexing(const TBaseExpression& exp) {
  const auto& node = static_cast<const TIndexingExpression&>(exp);
  TVariable* v = FVariables ? FVariables->GetValues(node.Name()) : nullptr;
  if (v == nullptr) throw EVariableNotFound(node.Name());
  auto* indexed = dynamic_cast<TIndexedVariable*>(v);
  if (indexed == nullptr)
    throw EArgumentType(TIndexedVariable::StaticClass()->Type, v->ClassType()->Type);
  const int count = indexed->IndexCount();
  if (count < node.IndexCount()) throw EIndexCount(count, node.IndexCount());
  TFormulaList indexes = BuildChildFormulas(node.Indexes());
  indexes.resize(static_cast<std::size_t>(count));
  return std::make_unique<TIndexingFormula>(indexed, std::move(indexes));
}

// name{parameters}(arguments): the overload chosen by name and the formulas' result types
std::unique_ptr<TFormula> TTranslator::BuildFunctionCall(const TBaseExpression& exp) {
  const auto& node = static_cast<const TFunctionExpression&>(exp);
  TFormulaList parameters = BuildChildFormulas(node.Parameters());
  TFormulaList arguments = BuildChildFormulas(node.Arguments());
  thread_local TTypeArray ptypeBuffer, atypeBuffer;
  const TTypeArray& ptypes = TFormula::GetResultTypes(parameters, ptypeBuffer);
  const TTypeArray& atypes = TFormula::GetResultTypes(arguments, atypeBuffer);
  TFunction* f =
      FOperations ? FOperations->Functions()->FindFunction(node.Name(), ptypes, atypes) : nullptr;
  if (f == nullptr) {
    throw EFunctionNotFound(TBuilder::BuildFunction(node.Name(), TUtilities::GetTypeNames(ptypes),
                                                    TUtilities::GetTypeNames(atypes)));
  }
  return std::make_unique<TFunctionFormula>(f, std::move(parameters), std::move(arguments));
}

// sign operand: the overload of the sign's unary kind for the operand's result type
std::unique_ptr<TFormula> TTranslator::BuildUnary(const TBaseExpression& exp) {
  const auto& node = static_cast<const TUnaryOperatorExpression&>(exp);
  std::unique_ptr<TFormula> operand = BuildExpressionFormula(node.Operand());
  if (node.IsDegenerated()) return operand;
  const TOperatorType kind = TUtilities::GetOperatorType(node.Sign(), oaUnary);
  if (kind == otUnknown) throw EUnknownOperator(node.Sign());
  if (!operand) throw ENULLArgument(u"Build formula", u"Operand");
  FoldConstant(operand);
  TUnaryOperator* op =
      FOperations ? FOperations->Operators()->FindUnary(kind, operand->ResultType()) : nullptr;
  if (op == nullptr) throw EUnaryOperatorNotFound(node.Sign(), operand->ResultType());
  return std::make_unique<TUnaryOperationFormula>(op, std::move(operand));
}

// o0 s1 o1 s2 o2 ...: typed from the left, each operator chosen for the running result type
// and the next operand's type, so in a-b+c the "+" sees the type of a-b
std::unique_ptr<TFormula> TTranslator::BuildChain(const TBaseExpression& exp) {
  const auto& node = static_cast<const TBinaryOperationsExpression&>(exp);
  if (node.Operands().empty()) throw ENULLArgument(u"Build formula", u"Operands");
  if (node.IsDegenerated()) return BuildExpressionFormula(node.Operands()[0].get());
  TFormulaList operands = BuildChildFormulas(node.Operands());
  for (const auto& f : operands) {
    if (!f) throw ENULLArgument(u"Build formula", u"Operand");
  }
  const TStringList& signs = node.Operators();
  // the formula keeps a copy: the list itself is the thread's, filled after the operands
  thread_local std::vector<TBinaryOperator*> ops;
  ops.clear();
  PTypeInfo running = operands[0]->ResultType();
  for (std::size_t i = 0; i < signs.size(); ++i) {
    const TOperatorType kind = TUtilities::GetOperatorType(signs[i], oaBinary);
    if (kind == otUnknown) throw EUnknownOperator(signs[i]);
    const PTypeInfo right = operands[i + 1]->ResultType();
    TBinaryOperator* op =
        FOperations ? FOperations->Operators()->FindBinary(kind, running, right) : nullptr;
    if (op == nullptr) throw EBinaryOperatorNotFound(signs[i], running, right);
    ops.push_back(op);
    running = op->ReturnType();
  }
  FoldConstantPrefix(operands, ops);
  return std::make_unique<TBinaryOperationsFormula>(ops, std::move(operands));
}

// [items]: every item of one element kind (real, complex or Boolean, chosen by the first)
std::unique_ptr<TFormula> TTranslator::BuildArray(const TBaseExpression& exp) {
  const auto& node = static_cast<const TArrayExpression&>(exp);
  const int dimension = node.Dimension();
  if (dimension < 1 || dimension > 3) {
    throw EWrongArgument(u"Array expressions dimension", TValue::From<std::int32_t>(3),
                         TValue::From<std::int32_t>(dimension));
  }
  TFormulaList items = BuildChildFormulas(node.Data());
  if (items.empty()) throw ENULLArgument(u"Build formula", u"Array items");
  static constexpr UStringView kItemsMessage =
      u"Array expression supports only Boolean/Real/Complex items.";
  for (const auto& f : items) {
    if (!f) throw ENULLArgument(u"Build formula", u"Array items");
  }
  const PTypeInfo first = items[0]->ResultType();
  PTypeInfo element = nullptr;
  for (PTypeInfo kind : {RealType, ComplexType, BooleanType}) {
    if (TUtilities::TypeCompatible(kind, first)) {
      element = kind;
      break;
    }
  }
  if (element == nullptr)
    throw EWrongArgument(kItemsMessage, TypeText(BooleanType), TypeText(first));
  for (std::size_t i = 1; i < items.size(); ++i) {
    const PTypeInfo t = items[i]->ResultType();
    if (!TUtilities::TypeCompatible(element, t)) {
      throw EWrongArgument(kItemsMessage, TypeText(element), TypeText(t));
    }
  }
  const PTypeInfo arrayType = ArrayTypeOf(element, dimension);
  switch (dimension) {
    case 1:
      return std::make_unique<TVectorFormula>(arrayType, std::move(items));
    case 2:
      return std::make_unique<TMatrixFormula>(arrayType, std::move(items), node.GetSize(1),
                                              node.GetSize(2));
    default:
      return std::make_unique<TBlockFormula>(arrayType, std::move(items), node.GetSize(1),
                                             node.GetSize(2), node.GetSize(3));
  }
}

}  // namespace engine
