// The engine's facade: one translator per calculation owns the variables, operations, rule
// registries and user functions that a formula is resolved against.
#pragma once

#include <memory>

#include "engine/runtime/object.h"
#include "engine/runtime/ustring.h"
#include "engine/runtime/value.h"

namespace engine {

class TTranslator : public TObject {
  ZV_CLASS_DECL(TTranslator)
 public:
  TTranslator();
  ~TTranslator() override;

  // Variables: names compare exactly; an existing name is refused and keeps its value.
  bool Add(const UString& name, TFloat value);

  // Calculation and syntax.
  TValue Calculate(const UString& value);
  bool CheckSyntax(const UString& value);

  // Symbolic operations on formula text.
  UString Derivative(const UString& formula, const UString& vName);
  UString Integral(const UString& formula, const UString& vName);
};

}  // namespace engine
