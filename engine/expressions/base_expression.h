// The syntactic expression tree: the abstract root of every node, leaves and structured nodes,
// the degenerate-node machinery, copies, variable replacement and the helpers over node lists.
//
// Ownership: a node owns its children through std::unique_ptr; there are no parent pointers;
// whoever owns a slot replaces what is in it. The expression context is shared and never owned.
// A missing list is an empty TExpressionList (there are no null lists); entries may be null.
#pragma once

#include <cassert>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/expressions/node_pool.h"
#include "engine/runtime/object.h"
#include "engine/runtime/type_info.h"
#include "engine/runtime/ustring.h"

namespace engine {

enum TBinaryOperationType : int;
enum TOperatorPosition : int;

class TExpressionContext;
class TBaseExpression;

using PExpression = std::unique_ptr<TBaseExpression>;
using TExpressionList = std::vector<PExpression>;
using TStringList = std::vector<UString>;

// The text of a node made by a factory, a calculus rule or an explicit copy.
inline constexpr UStringView NotDefinedText = u"NOT_DEFINED";

class TBaseExpression : public TObject {
  ZV_CLASS_DECL(TBaseExpression)
 public:
  explicit TBaseExpression(UString aValue);
  ~TBaseExpression() override = default;
  TBaseExpression(const TBaseExpression&) = delete;
  TBaseExpression& operator=(const TBaseExpression&) = delete;

  // Nodes are made and freed by the hundred per request: their blocks are kept per thread.
  static void* operator new(std::size_t size) { return TNodePool::Allocate(size); }
  static void operator delete(void* block, std::size_t size) noexcept {
    TNodePool::Release(block, size);
  }

  // --- context ---
  // The context of the tree; when none is set, the first found among the children is cached.
  TExpressionContext* GetContext() const;
  // Sets the context on this node and every child.
  void SetContext(TExpressionContext* ctx);
  virtual TExpressionContext* GetChildrenContext() const = 0;
  virtual void SetChildrenContext(TExpressionContext* ctx) = 0;

  // --- text ---
  // The text the node was built from. A copy's is its own text, written when first read: most
  // copies are parts of new trees whose texts are never read.
  const UString& PrimaryValue() const;
  // PrimaryValue, or Reconstruct when the node has no source text.
  UString GetText() const;
  // Formula text of the subtree (never reads PrimaryValue).
  virtual UString Reconstruct() const = 0;
  // Reconstruct's text without a copy where the node keeps it, else written into scratch;
  // valid until the subtree or scratch changes. The passes that compare the texts of many
  // operands read them so.
  virtual const UString& KeptText(UString& scratch) const {
    scratch = Reconstruct();
    return scratch;
  }
  // Equal stamps of one node mean an equal text: the stamp changes whenever the text may have
  // changed. A leaf's text changes only through SetPrimaryValue. The kinds that keep their
  // text (chains, unary nodes, calls) answer the stamp of the text they keep; the others a new
  // stamp at every call.
  virtual std::uint64_t TextStamp() const;
  // A stamp never answered before.
  static std::uint64_t NewTextStamp();
  // One-line description of the node.
  virtual UString ToString() const = 0;
  // Multi-line dump, lines separated by a single carriage return, indented 2 blanks per level.
  virtual UString Print(int level) const = 0;

  // --- shape ---
  // ClassType kept by the node: a node never changes its class once made, and the kind tests
  // ask for it many times per node.
  TClass Kind() const {
    if (FKind == nullptr) FKind = ClassType();
    // asked while a constructor of the node ran, it would keep a class of a part of the node
    assert(FKind == ClassType());
    return FKind;
  }
  int Precedence() const { return GetPrecedence(); }
  virtual int GetPrecedence() const = 0;
  // The node this node stands for: the inner node of a degenerate wrapper (one level).
  TBaseExpression* This() const { return GetThis(); }
  virtual TBaseExpression* GetThis() const;

  // --- dependency ---
  virtual bool IsConstant() const = 0;
  virtual bool DependsOn(const UString& vName) const = 0;
  // Appends the variable names of the subtree not yet in names, in the order met.
  virtual void AddVariableNames(TStringList& names) const = 0;

  // --- calculus ---
  // New tree of the derivative; the base raises EDerivative.
  virtual PExpression Derivative(const UString& vName) const;
  // Antiderivative by the node kind's own rule, or null.
  virtual PExpression DirectIntegral(const UString& vName) const;
  // New tree of an antiderivative, or null when none is found. The outermost call starts a
  // search with a budget of MaxIntegralSearchNodes nodes, which every nested call shares: a
  // search that reaches it answers null (a bound of work, never of time, so that the answer
  // does not depend on the machine).
  virtual PExpression Integrate(const UString& vName) const;
  // As Integrate, but raises EExpressionIntegral instead of answering null.
  virtual PExpression Integral(const UString& vName) const;
  // The nodes one integral search may make. The largest primitives found (expansions of a
  // thousand products, chains of twenty by-parts steps) take some 25000; searches that never
  // end in a primitive, such as by-parts chains whose ∫v du doubles at every step, reach it
  // in a fraction of a second.
  static constexpr std::int64_t MaxIntegralSearchNodes = 150000;

  // --- simplification and copies ---
  // Simplifies the subtree in place; never replaces this node.
  virtual void Simplify() {}
  // Deep copy: the tree the reconstructed text builds in the same context, made node by node
  // where the kinds can (see CopyNode), so that a copy costs the size of the subtree and not
  // a parse of its text at every level.
  virtual PExpression Copy(bool simplified) const;
  // The copy Copy makes, in ctx: a degenerate wrapper is left out, as its text would be.
  PExpression CopyWithin(TExpressionContext* ctx) const;
  // This node and copies of its children, as the text of this node would build them in ctx;
  // null for a kind (or a case) whose copy is built from the text.
  virtual PExpression CopyNode(TExpressionContext* ctx) const;

  // --- class-level operations ---
  // Tree of the text; null for an empty text.
  static PExpression Build(TExpressionContext* context, const UString& value);
  // Chain node of the kind bt over the given signs and operands (takes both).
  static PExpression CreateBinaryExpression(const UString& x, TBinaryOperationType bt,
                                            TStringList operators, TExpressionList operands);
  // Trees of each text; an empty text gives a null entry.
  static TExpressionList BuildList(TExpressionContext* context, const TStringList& values);
  static TExpressionList BuildArray(TExpressionContext* context, const TStringList& values);

  // Null for null; a leaf's Copy; a structured node's CopyExplicit.
  static PExpression ExplicitExpression(const TBaseExpression* expr, bool simplified);
  static void SimplifyList(TExpressionList& expressions, bool mergeDegenerated);
  static TStringList GetPrimaries(const TExpressionList& expressions);
  static TStringList GetReconstructed(const TExpressionList& expressions);
  static void GetVariableNames(const TBaseExpression* expr, TStringList& names);
  // The blanks that start a line of a debug dump: two per level.
  static UString Indent(int level);
  // Appends name unless names holds it already (exact comparison).
  static void AddVariableName(TStringList& names, const UString& name);
  static bool IsDependant(const TExpressionList& expressions, const UString& vName);
  // A null entry counts as constant.
  static bool AreConstant(const TExpressionList& expressions);
  // A null entry gives a null entry.
  static TExpressionList Derivatives(const TExpressionList& expressions, const UString& vName);
  // Nothing as soon as one entry (a null one too) has no antiderivative.
  static std::optional<TExpressionList> Integrals(const TExpressionList& expressions,
                                                  const UString& vName);
  // Cancels equal operands of two chains with their signs; number of pairs removed.
  static int RemoveSame(TExpressionList& e1, TExpressionList& e2, TStringList& o1, TStringList& o2);
  static int FindCount(const TExpressionList& es, const TBaseExpression* item);
  // Frees the entries from the last to the first and empties the list; number freed.
  static int DestroyList(TExpressionList& el);
  static TExpressionContext* GetDataContext(std::initializer_list<const TBaseExpression*> x);
  static TExpressionContext* GetDataContext(const TExpressionList& x);
  static void SetDataContext(std::initializer_list<TBaseExpression*> x, TExpressionContext* ctx);
  static void SetDataContext(const TExpressionList& x, TExpressionContext* ctx);

 protected:
  // Replace rewrites the text.
  void SetPrimaryValue(UString value) {
    FValue = std::move(value);
    FTextPending = false;
    FStamp = NewTextStamp();
  }

  mutable TExpressionContext* FContext = nullptr;
  mutable UString FValue;

 private:
  // Integrate within the search under way: the node's own rule, then the integrators.
  PExpression SearchIntegral(const UString& vName) const;

  // A copy's text, not yet written into FValue.
  mutable bool FTextPending = false;
  mutable TClass FKind = nullptr;

 protected:
  // The leaf's text stamp.
  // 0 until first asked (LeafStamp): structured nodes never ask, and a stamp costs an atomic
  // step at every node made.
  mutable std::uint64_t FStamp = 0;
  std::uint64_t LeafStamp() const {
    if (FStamp == 0) FStamp = NewTextStamp();
    return FStamp;
  }
};

// Leaves: no children.
class TSimpleExpression : public TBaseExpression {
  ZV_CLASS_DECL(TSimpleExpression)
 public:
  using TBaseExpression::TBaseExpression;
  TExpressionContext* GetChildrenContext() const override { return nullptr; }
  void SetChildrenContext(TExpressionContext*) override {}
  std::uint64_t TextStamp() const override { return LeafStamp(); }
};

// The text of a structured node kept between reads. Simplification compares the texts of
// operands at every level, so without it every level would write the whole subtree below it
// again. The text stays valid while the node's children are the recorded nodes with the
// recorded stamps and the kind's own parts (signs, names) are unchanged; a node checks that
// on every read, which costs a walk over the subtree but writes nothing.
class TTextCache {
 public:
  // Child i is still the recorded node with the recorded text.
  bool Holds(std::size_t i, const TBaseExpression* child) const {
    if (i >= FCount) return false;
    const TChild& c = i < InlineChildren ? FInline[i] : FMore[i - InlineChildren];
    return c.first == child && (child ? child->TextStamp() : 0) == c.second;
  }
  std::size_t ChildCount() const { return FCount; }
  bool Written() const { return FStamp != 0; }
  const UString& Text() const { return FText; }
  std::uint64_t Stamp() const { return FStamp; }
  // Forgets the text before a new one is written (a raise while writing leaves none).
  void Clear() {
    FStamp = 0;
    FCount = 0;
    FMore.clear();
  }
  void Reserve(std::size_t children) {
    if (children > InlineChildren) FMore.reserve(children - InlineChildren);
  }
  void AddChild(const TBaseExpression* child) {
    const TChild c(child, child ? child->TextStamp() : 0);
    if (FCount < InlineChildren) {
      FInline[FCount] = c;
    } else {
      FMore.push_back(c);
    }
    ++FCount;
  }
  void Keep(UString text) {
    FText = std::move(text);
    FStamp = TBaseExpression::NewTextStamp();
  }

 private:
  using TChild = std::pair<const TBaseExpression*, std::uint64_t>;
  // Most nodes have one to three children: their records need no list of their own, which
  // would be made again at every text written.
  static constexpr std::size_t InlineChildren = 3;
  TChild FInline[InlineChildren];
  std::vector<TChild> FMore;
  std::size_t FCount = 0;
  UString FText;
  std::uint64_t FStamp = 0;
};

// Nodes with children.
//
// A degenerate node only wraps one inner node (a unary node without sign, a chain with one
// operand); it stands for that node through This, Precedence and Reconstruct until the parent's
// merge step puts the inner node in its place.
class TStructuredExpression : public TBaseExpression {
  ZV_CLASS_DECL(TStructuredExpression)
 public:
  using TBaseExpression::TBaseExpression;

  int GetPrecedence() const override;
  TBaseExpression* GetThis() const override;

  // --- structure ---
  virtual int GetOperationPrecedence() const = 0;
  // Reduces the node in place to a wrapper of one inner node.
  virtual void MakeDegenerated() {}
  virtual bool IsDegenerated() const { return false; }
  virtual TBaseExpression* Degenerated() const { return nullptr; }
  // Detaches every child and hands them over (null entries kept, in the node's own order);
  // the node keeps no child afterwards and can be freed while its children live on.
  virtual TExpressionList Release() = 0;

  // --- copies ---
  // New node of the same kind over explicit copies of the children, text NOT_DEFINED.
  virtual PExpression CreateExplicit(bool simplified) const = 0;
  PExpression CopyExplicit(bool simplified) const;

  // --- replacement ---
  // Replaces the variable vName by copies of expr in the children; number replaced.
  virtual int ReplaceInChildren(const UString& vName, const TBaseExpression& expr) = 0;
  // As ReplaceInChildren; when anything was replaced the text becomes Replace{v->e}(old).
  int Replace(const UString& vName, const TBaseExpression& expr);

  // --- class-level operations ---
  // Empties the list without freeing anything it held: the entries are handed back.
  static TExpressionList ReleaseList(TExpressionList& l);
  // Puts the inner node of every degenerate entry in its place (one level); number replaced.
  static int MergeDegenerated(TExpressionList& expressions);
  // Takes the inner node out of a degenerate structured node; null when there is none.
  static PExpression TakeDegenerated(PExpression& wrapper);
  // Replace in every structured entry; a variable entry named vName becomes a copy of expr.
  static int ReplaceInList(TExpressionList& expressions, const UString& vName,
                           const TBaseExpression& expr);
  // The same for the one tree held by the slot: a root that is the variable is replaced.
  static int ReplaceInTree(PExpression& tree, const UString& vName, const TBaseExpression& expr);
};

// The node as a T when it is one, else null: what dynamic_cast answers, read from the class
// reference every node kind keeps, so that the kind tests of the simplification and calculus
// passes (asked many times per node) cost a look-up in the class's ancestry instead of
// comparisons of type names. T must declare its own class reference (ZV_CLASS_DECL).
// (inlined: a call costs as much as the test itself)
template <class T>
[[gnu::always_inline]] inline bool IsNodeOf(const TBaseExpression* e) {
  static const TClass target = T::StaticClass();
  // a kind without descendants is only itself: the leaf tests are the ones asked most
  if constexpr (std::is_final_v<T>) {
    return e != nullptr && e->Kind() == target;
  } else {
    return e != nullptr && e->Kind()->InheritsFrom(target);
  }
}
template <class T>
[[gnu::always_inline]] inline const T* NodeAs(const TBaseExpression* e) {
  return IsNodeOf<T>(e) ? static_cast<const T*>(e) : nullptr;
}
template <class T>
[[gnu::always_inline]] inline T* NodeAs(TBaseExpression* e) {
  return IsNodeOf<T>(e) ? static_cast<T*>(e) : nullptr;
}

}  // namespace engine
