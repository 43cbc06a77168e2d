// Small builders shared by the tests of the chain and array nodes.
#pragma once

#include <initializer_list>
#include <memory>

#include "engine/expressions/base_expression.h"
#include "engine/expressions/literal_expression.h"
#include "engine/expressions/variable_expression.h"

namespace engine::testing_chains {

inline PExpression Lit(const char16_t* text) { return TLiteralExpression::Create(text); }
inline PExpression Var(const char16_t* name) { return TVariableExpression::Create(name); }

// The tree of a formula text, built without a context.
inline PExpression Parse(const char16_t* text) { return TBaseExpression::Build(nullptr, text); }

inline TExpressionList ListOf(std::initializer_list<const char16_t*> texts) {
  TExpressionList r;
  for (const char16_t* t : texts) r.push_back(Parse(t));
  return r;
}

// A chain of class C over the parsed operand texts and the signs.
template <class C>
std::unique_ptr<C> Chain(std::initializer_list<const char16_t*> operands, TStringList signs) {
  return std::make_unique<C>(u"NOT_DEFINED", std::move(signs), ListOf(operands));
}

template <class C>
const C* As(const PExpression& e) {
  return dynamic_cast<const C*>(e.get());
}

}  // namespace engine::testing_chains
