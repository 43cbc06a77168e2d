#include "engine/expressions/translator.h"

#include "engine/runtime/exceptions.h"

namespace engine {

ZV_CLASS_DEF(TTranslator, TObject)

// The compiler and the symbolic drivers join here as they are built.
TTranslator::TTranslator() = default;
TTranslator::~TTranslator() = default;

bool TTranslator::Add(const UString&, TFloat) {
  throw ENotImplemented(u"TTranslator.Add is not available yet.");
}
TValue TTranslator::Calculate(const UString&) {
  throw ENotImplemented(u"TTranslator.Calculate is not available yet.");
}
bool TTranslator::CheckSyntax(const UString&) {
  throw ENotImplemented(u"TTranslator.CheckSyntax is not available yet.");
}
UString TTranslator::Derivative(const UString&, const UString&) {
  throw ENotImplemented(u"TTranslator.Derivative is not available yet.");
}
UString TTranslator::Integral(const UString&, const UString&) {
  throw ENotImplemented(u"TTranslator.Integral is not available yet.");
}

}  // namespace engine
