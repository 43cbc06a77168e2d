/*
 * Keeps the registries of operators and functions that look-ups search by kind or name and by
 * operand or argument types, and fills them from the operator and function classes found at run
 * time. TOperatorSet holds one list per operator kind, TFunctionSet one list per function name;
 * each keeps its table in FData, which is either a private table or the shared one produced by
 * DiscoverOperators or DiscoverFunctions through a discovery cache. Look-ups try an exact type
 * match before a compatible one, and an operator set may also make a runtime operator and keep it
 * for later look-ups. TOperationSet owns one set of each, and TAutoOperations fills them when
 * constructed, sharing the discovered tables when its sets are empty.
 */
#include "engine/foundation/operation_registries.h"

#include <exception>

#include "engine/foundation/base_utilities.h"
#include "engine/foundation/builder.h"
#include "engine/foundation/class_finder.h"
#include "engine/foundation/utilities.h"

namespace engine {

ZV_CLASS_DEF(TOperatorSet, TObject)
ZV_CLASS_DEF(TFunctionSet, TObject)
ZV_CLASS_DEF(TOperationSet, TObject)
ZV_CLASS_DEF(TAutoOperations, TOperationSet)

namespace {
// A four-column table: headers and one row of cells per item, columns padded to their widest
// text and every line starting with the separator.
UString BuildTable(std::vector<UString> headers, std::vector<TStringArray> columns) {
  UString headerLine;
  TStringArray lines;
  // Assumes `columns` has an entry for each header, as both callers pass four of each; each column
  // is aligned against its header before it is appended to the header line and the rows.
  for (std::size_t i = 0; i < headers.size(); ++i) {
    AlignColumn(0, headers[i], columns[i]);
    AppendColumn(headers[i], columns[i], headerLine, lines);
  }
  return JoinLines(headerLine, lines);
}

UString TypeList(const TTypeArray& types) {
  TStringArray names;
  for (PTypeInfo t : types) names.push_back(TypeDisplayName(t));
  return TBuilder::MakeList(names, u" ");
}

// Runs one registration step of discovery; a class that raises is left out.
template <class F>
void Guarded(F&& step) {
  // Only std::exception is caught; anything else a class throws still leaves the discovery loop.
  try {
    step();
  } catch (const std::exception&) {
  }
}

// The operator as a unary / binary one, or nullptr: asked of every overload of a kind at every
// look-up, so through the class reference (every operator class declares its parent) rather
// than a cast that compares type names.
TUnaryOperator* AsUnary(TOperator* op) {
  return op->ClassType()->InheritsFrom(TUnaryOperator::StaticClass())
             ? static_cast<TUnaryOperator*>(op)
             : nullptr;
}
TBinaryOperator* AsBinary(TOperator* op) {
  return op->ClassType()->InheritsFrom(TBinaryOperator::StaticClass())
             ? static_cast<TBinaryOperator*>(op)
             : nullptr;
}

bool OverridesIsRealized(TClass c) { return c->FindOperation(u"IsRealized") != nullptr; }
// Dereferences the look-up unchecked, so both discovery loops ask OverridesIsRealized first.
bool AnswersRealized(TClass c) { return c->FindOperation(u"IsRealized")->Call(); }
}  // namespace

UString TypeDisplayName(PTypeInfo t) {
  UString s = TUtilities::TypeToString(t);
  StripTypePrefix(s);
  return s;
}

// -- TOperatorSet

// The kind lists are made when the first operator is added: a set that takes the shared table
// (every translator's) would only free them again.
TOperatorSet::TOperatorSet() = default;

TOperatorSet::~TOperatorSet() { FreeOwn(); }

// Frees its own operators kind by kind from the last, each list from its last entry.
void TOperatorSet::FreeOwn() {
  // A shared table is held by every set that took it, so only a private table is emptied here.
  if (!FData.Get() || FData.Shared()) return;
  TOperatorTable& table = FData.Write();
  for (auto kind = table.rbegin(); kind != table.rend(); ++kind)
    while (!kind->empty()) kind->pop_back();
}

void TOperatorSet::InitializeData() {
  // Slot 0 stays unused: kinds are indexed 1..OperatorCount(), so the table holds
  // OperatorCount()+1 lists.
  if (!FData.Get() || FData.Get()->empty()) FData.Write().resize(TUtilities::OperatorCount() + 1);
}

void TOperatorSet::Share(std::shared_ptr<TOperatorTable> table, TOperatorTable (*maker)()) {
  FreeOwn();
  FData.Share(std::move(table), maker);
}

const TOperatorSet::TOperatorList* TOperatorSet::List(TOperatorType atype) const {
  const int k = static_cast<int>(atype);
  // A kind outside 1..OperatorCount() is the only case that yields nullptr; callers read nullptr
  // as "no such kind", never as "empty".
  if (k < 1 || k > TUtilities::OperatorCount()) return nullptr;
  const TOperatorTable* table = FData.Get();
  // no lists made yet: every kind's list is empty
  static const TOperatorList kNone;
  if (!table || table->empty()) return &kNone;
  return &(*table)[k];
}

TOperatorSet::TOperatorList* TOperatorSet::MutableList(TOperatorType atype) {
  // The kind is checked before InitializeData, so a bad kind never causes the lists to be made.
  if (!List(atype)) return nullptr;
  InitializeData();
  return &FData.Write()[static_cast<std::size_t>(atype)];
}

const TOperatorSet::TOperatorList* TOperatorSet::Operators(TOperatorType atype) const {
  return List(atype);
}

bool TOperatorSet::Add(std::unique_ptr<TOperator>&& op) {
  if (!op) return false;
  TOperatorList* list = MutableList(op->AType());
  // For a null operator or an out-of-range kind nothing is moved, so the caller still owns `op`
  // when false comes back.
  if (!list) return false;
  list->push_back(std::move(op));
  return true;
}

TUnaryOperator* TOperatorSet::FindUnary(TOperatorType atype, PTypeInfo operand) {
  const TOperatorList* list = List(atype);
  if (!list) return nullptr;
  // First pass wants the identical operand type; the second accepts a compatible one, so an exact
  // overload wins even when a compatible one was added earlier.
  for (auto& op : *list)
    if (auto* u = AsUnary(op.get()); u && u->OperandType() == operand) return u;
  for (auto& op : *list)
    if (auto* u = AsUnary(op.get()); u && TUtilities::TypeCompatible(u->OperandType(), operand))
      return u;
  PTypeInfo res = nullptr;
  const UString name = TUtilities::GetExplicitUnaryOperator(atype, operand, res);
  // An empty name from GetExplicitUnaryOperator means no runtime operator can be made for this
  // operand type.
  if (name.empty()) return nullptr;
  auto made = std::make_unique<TRuntimeUnaryOperator>(atype, operand, name);
  TUnaryOperator* result = made.get();
  // Appended to its kind's list, so the next look-up with the same operand type finds this object
  // in the first pass instead of making another.
  MutableList(atype)->push_back(std::move(made));
  return result;
}

TBinaryOperator* TOperatorSet::FindBinary(TOperatorType atype, PTypeInfo operand1,
                                          PTypeInfo operand2) {
  const TOperatorList* list = List(atype);
  if (!list) return nullptr;
  // Same order as FindUnary: both operand types identical, then both compatible, then a runtime
  // operator built from the explicit operator's name and overloader type.
  for (auto& op : *list)
    if (auto* b = AsBinary(op.get());
        b && b->Operand1Type() == operand1 && b->Operand2Type() == operand2)
      return b;
  for (auto& op : *list)
    if (auto* b = AsBinary(op.get()); b &&
                                      TUtilities::TypeCompatible(b->Operand1Type(), operand1) &&
                                      TUtilities::TypeCompatible(b->Operand2Type(), operand2))
      return b;
  PTypeInfo overloader = nullptr;
  PTypeInfo res = nullptr;
  const UString name =
      TUtilities::GetExplicitBinaryOperator(atype, operand1, operand2, overloader, res);
  if (name.empty()) return nullptr;
  auto made = std::make_unique<TRuntimeBinaryOperator>(atype, operand1, operand2, overloader, name);
  TBinaryOperator* result = made.get();
  MutableList(atype)->push_back(std::move(made));
  return result;
}

void TOperatorSet::Clear() {
  FreeOwn();
  // FreeOwn empties only a private table; Reset then drops the table held, and InitializeData
  // makes empty lists for every kind.
  FData.Reset();
  InitializeData();
}

int TOperatorSet::Count() const {
  int n = 0;
  if (const TOperatorTable* table = FData.Get())
    for (const auto& list : *table) n += static_cast<int>(list.size());
  return n;
}

UString TOperatorSet::Print() const {
  std::vector<TStringArray> columns(4);
  // Kinds are printed from otAnd to otNorm; the operator sign appears only on the first row of
  // each kind, so later rows of that kind leave the first cell blank.
  for (int k = otAnd; k <= otNorm; ++k) {
    const TOperatorList* list = Operators(static_cast<TOperatorType>(k));
    if (!list) continue;
    bool first = true;
    for (const auto& op : *list) {
      columns[0].push_back(first ? op->Sign() : UString());
      first = false;
      if (auto* u = dynamic_cast<const TUnaryOperator*>(op.get())) {
        columns[1].push_back(TypeDisplayName(u->OperandType()));
        // A unary operator leaves the second operand cell blank so every row keeps four cells.
        columns[2].push_back(UString());
      } else if (auto* b = dynamic_cast<const TBinaryOperator*>(op.get())) {
        columns[1].push_back(TypeDisplayName(b->Operand1Type()));
        columns[2].push_back(TypeDisplayName(b->Operand2Type()));
      } else {
        columns[1].push_back(UString());
        columns[2].push_back(UString());
      }
      columns[3].push_back(TypeDisplayName(op->ReturnType()));
    }
  }
  return BuildTable({u"Operator", u"Operand 1", u"Operand 2", u"Result"}, std::move(columns));
}

// -- TFunctionSet

TFunctionSet::TFunctionSet() { InitializeData(); }

TFunctionSet::~TFunctionSet() = default;

void TFunctionSet::InitializeData() {}

bool TFunctionSet::Add(std::unique_ptr<TFunction>&& x) {
  if (!x) return false;
  InitializeData();
  const UString name = x->Name();
  // Overloads of one name stay in the order they were added, which is the order FindFunction's
  // passes try them.
  FData.Write()[name].push_back(std::move(x));
  return true;
}

void TFunctionSet::Share(std::shared_ptr<TFunctionTable> table, TFunctionTable (*maker)()) {
  FData.Share(std::move(table), maker);
}

TFunction* TFunctionSet::FindFunction(const UString& name, const TTypeArray& parameters,
                                      const TTypeArray& arguments) const {
  const TFunctionTable* table = FData.Get();
  // An empty name, or no table made yet, finds nothing.
  if (name.empty() || !table) return nullptr;
  auto entry = table->find(name);
  if (entry == table->end()) return nullptr;
  for (const auto& f : entry->second)
    if (TUtilities::TypesEqual(f->ParameterTypes(), parameters) &&
        TUtilities::TypesEqual(f->ArgumentTypes(), arguments))
      return f.get();
  // Reached only when no overload matches exactly; the first compatible overload in addition order
  // is returned.
  for (const auto& f : entry->second)
    if (TUtilities::TypesCompatible(f->ParameterTypes(), parameters) &&
        TUtilities::TypesCompatible(f->ArgumentTypes(), arguments))
      return f.get();
  return nullptr;
}

void TFunctionSet::Clear() {
  FData.Reset();
  InitializeData();
}

int TFunctionSet::Count() const {
  int n = 0;
  if (const TFunctionTable* table = FData.Get())
    for (const auto& [name, list] : *table) n += static_cast<int>(list.size());
  return n;
}

std::vector<TFunction*> TFunctionSet::GetAll() const {
  std::vector<TFunction*> all;
  if (const TFunctionTable* table = FData.Get())
    for (const auto& [name, list] : *table)
      for (const auto& f : list) all.push_back(f.get());
  return all;
}

UString TFunctionSet::Print() const {
  // The map keeps its names in code-unit order ("H" before "abs").
  std::vector<TStringArray> columns(4);
  static const TFunctionTable kNone;
  for (const auto& [name, list] : FData.Get() ? *FData.Get() : kNone) {
    bool first = true;
    for (const auto& f : list) {
      // The name is written on the first overload's row only.
      columns[0].push_back(first ? name : UString());
      first = false;
      columns[1].push_back(TypeList(f->ParameterTypes()));
      columns[2].push_back(TypeList(f->ArgumentTypes()));
      columns[3].push_back(TypeDisplayName(f->ResultType()));
    }
  }
  return BuildTable({u"Function", u"Parameters", u"Arguments", u"Returns"}, std::move(columns));
}

// -- TOperationSet

TOperationSet::TOperationSet() { TOperationSet::Initialize(); }

// The operator set goes first, then the function set.
TOperationSet::~TOperationSet() {
  FOperators.reset();
  FFunctions.reset();
}

void TOperationSet::InitializeOperators() {
  // Made only when missing, so repeated Initialize calls keep what the sets already hold.
  if (!FOperators) FOperators = std::make_unique<TOperatorSet>();
}

void TOperationSet::InitializeFunctions() {
  if (!FFunctions) FFunctions = std::make_unique<TFunctionSet>();
}

void TOperationSet::Initialize() {
  InitializeOperators();
  InitializeFunctions();
}

void TOperationSet::UpdateDefault() { Initialize(); }

std::vector<TFunction*> TOperationSet::GetAllFunctions() const {
  return FFunctions ? FFunctions->GetAll() : std::vector<TFunction*>();
}

UString TOperationSet::Print() const {
  // Each section heading is put between single carriage returns.
  const UString cr(1, u'\r');
  UString s = cr + u"Operators: " + cr;
  if (FOperators) s += FOperators->Print();
  s += cr + u"Functions: " + cr;
  if (FFunctions) s += FFunctions->Print();
  return s;
}

UString TOperationSet::PrintOperators() const {
  return FOperators ? FOperators->Print() : UString();
}

UString TOperationSet::PrintFunctions() const {
  return FFunctions ? FFunctions->Print() : UString();
}

// -- TAutoOperations

namespace {

// One instance of every realized, non-generic operator class, in class order.
TOperatorSet::TOperatorTable DiscoverOperators() {
  // One list per kind plus the unused slot 0, laid out as TOperatorSet::InitializeData does, so a
  // shared table fits the operator set's indexing.
  TOperatorSet::TOperatorTable table(static_cast<std::size_t>(TUtilities::OperatorCount()) + 1);
  TClassArray classes;
  TClassFinder::FindAllDescendants(TOperator::StaticClass(), classes);
  for (TClass c : classes) {
    // A class that does not declare IsRealized itself, or is generic, is passed over before any
    // instance is made.
    if (!OverridesIsRealized(c) || TClassFinder::IsClassGeneric(c)) continue;
    Guarded([&] {
      if (!AnswersRealized(c) || !c->Create) return;
      std::unique_ptr<TObject> obj = c->Create();
      if (auto* op = dynamic_cast<TOperator*>(obj.get())) {
        // Ownership moves from `obj` to `owned` before release, so the instance is freed exactly
        // once: by `owned` when its kind is out of range, by `obj` when the cast fails.
        std::unique_ptr<TOperator> owned(op);
        obj.release();
        const int k = static_cast<int>(owned->AType());
        if (k >= 1 && k <= TUtilities::OperatorCount())
          table[static_cast<std::size_t>(k)].push_back(std::move(owned));
      }
    });
  }
  return table;
}

// One instance of every realized, non-generic function class, in class order.
TFunctionSet::TFunctionTable DiscoverFunctions() {
  TFunctionSet::TFunctionTable table;
  TClassArray classes;
  TClassFinder::FindAllDescendants(TFunction::StaticClass(), classes);
  for (TClass c : classes) {
    if (!OverridesIsRealized(c) || TClassFinder::IsClassGeneric(c)) continue;
    Guarded([&] {
      if (!AnswersRealized(c)) return;
      std::unique_ptr<TFunction> f = TFunction::CreateFunction(c);
      if (!f) return;
      const UString name = f->Name();
      // Functions are grouped by the name each instance reports.
      table[name].push_back(std::move(f));
    });
  }
  return table;
}

TDiscoveryCache<TOperatorSet::TOperatorTable>& SharedOperators() {
  // Made on the first call and handed the discovery function that produces its table.
  static TDiscoveryCache<TOperatorSet::TOperatorTable> cache(&DiscoverOperators);
  return cache;
}

TDiscoveryCache<TFunctionSet::TFunctionTable>& SharedFunctions() {
  static TDiscoveryCache<TFunctionSet::TFunctionTable> cache(&DiscoverFunctions);
  return cache;
}

}  // namespace

void OperationRegistriesStartup() {
  // Runs both discoveries at start-up rather than on the first TAutoOperations.
  SharedOperators().Get();
  SharedFunctions().Get();
}

void OperationRegistriesShutdown() {
  SharedOperators().Reset();
  SharedFunctions().Reset();
}

// Qualified so this class's own UpdateDefault runs; TOperationSet's constructor has already made
// both sets.
TAutoOperations::TAutoOperations() { TAutoOperations::UpdateDefault(); }

// An empty set takes the shared table; a set that holds operators or functions already gets
// the discovered ones appended.
void TAutoOperations::UpdateDefault() {
  InitializeOperators();
  // An empty operator set shares the discovered table; one already holding operators gets a fresh
  // instance of each discovered operator added to its own lists.
  if (Operators()->Count() == 0) {
    Operators()->Share(SharedOperators().Get(), SharedOperators().Maker());
  } else {
    for (auto& list : DiscoverOperators())
      for (auto& op : list) Operators()->Add(std::move(op));
  }
  InitializeFunctions();
  // Functions follow the same rule as operators: share when empty, otherwise add freshly
  // discovered instances.
  if (Functions()->Count() == 0) {
    Functions()->Share(SharedFunctions().Get(), SharedFunctions().Maker());
  } else {
    for (auto& [name, list] : DiscoverFunctions())
      for (auto& f : list) Functions()->Add(std::move(f));
  }
}

}  // namespace engine
