/*
 * Keeps a translator's user functions in a vector, in order of addition, found by a linear search
 * on the exact name. Add refuses a name already present, and Remove erases by position, so the
 * rest keep their order.
 */
#include "engine/expressions/functional_context.h"

#include "engine/foundation/builder.h"

namespace engine {

ZV_CLASS_DEF(TFunctionalData, TObject)
ZV_CLASS_DEF(TFunctionalContext, TObject)

UString TFunctionalData::ToString() const {
  // Built with an empty parameter list, so the text reads name(variables)->formula.
  return TBuilder::BuildFunction(FName, {}, FVariables) + u"->" + FFormula;
}

int TFunctionalContext::IndexOf(const UString& name) const {
  for (std::size_t i = 0; i < FData.size(); ++i) {
    if (FData[i]->Name() == name) return static_cast<int>(i);
  }
  return -1;
}

bool TFunctionalContext::Add(std::unique_ptr<TFunctionalData> f) {
  if (!f || IndexOf(f->Name()) >= 0) return false;
  FData.push_back(std::move(f));
  return true;
}

bool TFunctionalContext::Remove(const UString& name) {
  const int i = IndexOf(name);
  if (i < 0) return false;
  FData.erase(FData.begin() + i);
  return true;
}

UString TFunctionalContext::Print() const {
  UString s;
  for (const auto& d : FData) s += d->ToString() + u"\r";
  return s;
}

const TFunctionalData* TFunctionalContext::GetData(const UString& name) const {
  const int i = IndexOf(name);
  return i < 0 ? nullptr : FData[static_cast<std::size_t>(i)].get();
}

}  // namespace engine
