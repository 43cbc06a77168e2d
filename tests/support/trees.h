// Trees for tests: formula texts read into trees, leaves and unary wrappers made directly, and
// the node of a tree seen as one kind.
#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>

#include "engine/expressions/base_expression.h"
#include "engine/expressions/function_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/unary_expression.h"
#include "engine/expressions/variable_expression.h"
#include "engine/runtime/ustring.h"

namespace engine::test_kit {

// The tree of a formula text, its nodes in `context` (none by default); null for an empty text.
inline PExpression Parse(const UString& text, TExpressionContext* context = nullptr) {
  return TBaseExpression::Build(context, text);
}

// The trees of several texts, in order.
inline TExpressionList ParseAll(std::initializer_list<const char16_t*> texts) {
  TExpressionList trees;
  for (const char16_t* text : texts) trees.push_back(Parse(text));
  return trees;
}

inline PExpression Lit(const char16_t* text) { return TLiteralExpression::Create(text); }
inline PExpression Var(const char16_t* name) { return TVariableExpression::Create(name); }

// -(operand) as a factory would make it, with no text of its own.
inline PExpression Minus(PExpression operand) {
  return TUnaryOperatorExpression::Create(u"NOT_DEFINED", u"-", opPrefix, std::move(operand));
}

// A unary node without sign: it only stands for its operand.
inline PExpression Wrapper(PExpression inner) {
  return TUnaryOperatorExpression::Create(u"NOT_DEFINED", u"", opPrefix, std::move(inner));
}

// The tree's own node as a T; null when it is another kind.
template <class T>
const T* As(const PExpression& e) {
  return dynamic_cast<const T*>(e.get());
}

// The call node a tree stands for; a tree of another kind is a fault of the test itself.
inline const TFunctionExpression& Call(const PExpression& e) {
  if (!e) throw std::logic_error("no tree, so no call");
  auto* f = dynamic_cast<const TFunctionExpression*>(e->This());
  if (f == nullptr) throw std::logic_error("not a call: " + ToUtf8(e->Reconstruct()));
  return *f;
}

}  // namespace engine::test_kit
