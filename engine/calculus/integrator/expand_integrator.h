// Expansion as a rewrite: a product or power of sums is multiplied out and the expanded sum is
// integrated term by term.
#pragma once

#include <cstddef>

#include "engine/expressions/integrator_bases.h"

namespace engine {

class TExpandIntegrator : public TSimplifyIntegrator {
  ZV_CLASS_DECL(TExpandIntegrator)
 public:
  static bool IsRealized() { return true; }
  // The largest expansion rewritten: an estimate of the products Expand would build above it
  // answers no result. Every term is integrated on its own afterwards, so the work grows with
  // this count ((x^2+1)^12 already builds 4096 products).
  static constexpr std::size_t MaxExpansionTerms = 1024;

  PExpression Integral(const TBaseExpression& expr, const UString& vName) const override;
  // A chain with at least one sign that can be expanded: its expansion, simplified; else null.
  PExpression Simplify(const TBaseExpression& expr, const UString& vName) const override;
};

}  // namespace engine
