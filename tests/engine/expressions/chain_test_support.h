// A chain node made directly, for the tests of the chain and array nodes.
#pragma once

#include <initializer_list>
#include <memory>

#include "engine/expressions/base_expression.h"
#include "support/trees.h"

namespace engine::testing_chains {

// A chain of class C over the parsed operand texts and the signs.
template <class C>
std::unique_ptr<C> Chain(std::initializer_list<const char16_t*> operands, TStringList signs) {
  return std::make_unique<C>(u"NOT_DEFINED", std::move(signs), test_kit::ParseAll(operands));
}

}  // namespace engine::testing_chains
