/*
 * Keeps an ordered list of named variables that it owns, with lookup by name or position, removal
 * that hands the variable back, and a four-column text table. FindCreator picks the first
 * compatible entry of FCreators. Realized creators are discovered through the class finder and
 * held in one shared cache, which VariableCreatorsStartup fills and VariableCreatorsShutdown
 * resets. TAutoVariableSet copies that cached list into its own creators when it is constructed.
 */
#include "engine/foundation/variable_set.h"

#include "engine/foundation/base_utilities.h"
#include "engine/foundation/class_finder.h"
#include "engine/foundation/shared_registry.h"
#include "engine/foundation/utilities.h"

namespace engine {

ZV_CLASS_DEF(TVariableSet, TObject)
ZV_CLASS_DEF(TAutoVariableSet, TVariableSet)

TVariableSet::TVariableSet() {
  // Qualified calls run this class's versions; a derived part is not yet built during the base
  // constructor in any case.
  TVariableSet::InitializeData();
  TVariableSet::InitializeCreators();
}

// Frees the variables in list order (destructors never raise here).
TVariableSet::~TVariableSet() {
  // Resetting each pointer in turn frees the variables front to back before the vector itself is
  // destroyed.
  for (auto& v : FData) v.reset();
}

void TVariableSet::InitializeData() {}
void TVariableSet::InitializeCreators() {}

TVariableCreatorClass TVariableSet::FindCreator(PTypeInfo TargetType) const {
  if (!TargetType) return nullptr;
  // The first compatible creator wins, so a creator earlier in FCreators shadows a later one for
  // any type both accept.
  for (TVariableCreatorClass c : FCreators)
    if (TUtilities::TypeCompatible(TargetType, c->TargetType())) return c;
  return nullptr;
}

int TVariableSet::VariableExists(const UString& name) const {
  // A linear scan with exact == on names, so lookup cost grows with the number of variables.
  for (std::size_t i = 0; i < FData.size(); ++i)
    if (FData[i]->Name() == name) return static_cast<int>(i);
  return -1;
}

bool TVariableSet::Add(std::unique_ptr<TVariable>&& v) {
  // The checks come before FData is touched, so on refusal v still owns its variable.
  // InitializeData is a virtual hook run before each append; here it does nothing.
  if (!v || VariableExists(v->Name()) >= 0) return false;
  InitializeData();
  FData.push_back(std::move(v));
  return true;
}

TVariable* TVariableSet::GetValues(const UString& index) const {
  const int i = VariableExists(index);
  return i < 0 ? nullptr : FData[i].get();
}

TVariable* TVariableSet::GetVariables(int index) const {
  if (index < 0 || index >= GetVariableCount()) return nullptr;
  return FData[index].get();
}

std::unique_ptr<TVariable> TVariableSet::Delete(const UString& name) {
  const int i = VariableExists(name);
  // The by-name form resolves to an index, so both overloads share the bounds check and the shift
  // of later entries.
  return i < 0 ? nullptr : Delete(i);
}

std::unique_ptr<TVariable> TVariableSet::Delete(int index) {
  if (index < 0 || index >= GetVariableCount()) return nullptr;
  // Moving out before erase keeps the variable alive for the caller. Erase shifts later entries
  // down, so every index after it drops by one.
  std::unique_ptr<TVariable> v = std::move(FData[index]);
  FData.erase(FData.begin() + index);
  return v;
}

UString TVariableSet::Print() const {
  UString headers[4] = {u"Variable", u"Name", u"Type", u"Value"};
  TStringArray columns[4];
  for (const auto& v : FData) {
    // Each row pushes to all four columns, so the columns stay the same length and line up row by
    // row.
    columns[0].push_back(GetDisplayName(v->ClassName()));
    columns[1].push_back(v->Name());
    UString type = v->TypeToString();
    StripTypePrefix(type);
    columns[2].push_back(type);
    columns[3].push_back(v->ValueToString());
  }
  UString headerLine;
  TStringArray lines;
  for (int i = 0; i < 4; ++i) {
    AlignColumn(0, headers[i], columns[i]);
    AppendColumn(headers[i], columns[i], headerLine, lines);
  }
  return JoinLines(headerLine, lines);
}

namespace {

// Every descendant of TVariableCreator whose class-level IsRealized answers true; the generic
// bases inherit TVariableCreator's false.
std::vector<TVariableCreatorClass> DiscoverCreators() {
  std::vector<TVariableCreatorClass> creators;
  TClassArray classes;
  TClassFinder::FindAllDescendants(TVariableCreator::StaticClass(), classes);
  for (TClass c : classes) {
    const TClassOperation* realized = c->FindOperation(u"IsRealized");
    // A class with no IsRealized operation, or whose operation answers false, is skipped; this is
    // how the generic creator bases stay out.
    if (!realized || !realized->Call()) continue;
    // ClassReference also gives nullptr for a class without Create, so such a class is dropped
    // even if it answers true.
    if (TVariableCreatorClass reference = TVariableCreator::ClassReference(c))
      creators.push_back(reference);
  }
  return creators;
}

TDiscoveryCache<std::vector<TVariableCreatorClass>>& SharedCreators() {
  // One cache for the process, built on first use with DiscoverCreators as its discovery function.
  static TDiscoveryCache<std::vector<TVariableCreatorClass>> cache(&DiscoverCreators);
  return cache;
}

}  // namespace

// Get is called only for its effect of filling the cache; the returned list is dropped.
void VariableCreatorsStartup() { SharedCreators().Get(); }

void VariableCreatorsShutdown() { SharedCreators().Reset(); }

TAutoVariableSet::TAutoVariableSet() { TAutoVariableSet::UpdateDefault(); }

void TAutoVariableSet::UpdateDefault() {
  InitializeCreators();
  // Holding the shared_ptr keeps the list alive for the copy even if the cache is reset meanwhile.
  const std::shared_ptr<std::vector<TVariableCreatorClass>> creators = SharedCreators().Get();
  // The list is appended after any creators InitializeCreators added, so those come first and win
  // in FindCreator.
  FCreators.insert(FCreators.end(), creators->begin(), creators->end());
}

}  // namespace engine
