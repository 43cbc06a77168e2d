#include "engine/expressions/rule_registry.h"

#include "engine/foundation/class_finder.h"
#include "engine/runtime/class_list.h"
#include "engine/runtime/exceptions.h"

namespace engine {

namespace {

// The proper descendants of a root, cached per root while the class list keeps its length
// (registration only ever appends, so a longer list means new classes).
const TClassArray& DescendantsOf(TClass root) {
  struct Entry {
    TClass root;
    std::size_t listSize;
    TClassArray classes;
  };
  static std::vector<Entry> cache;
  const std::size_t n = ProgramClasses().size();
  for (Entry& e : cache) {
    if (e.root != root) continue;
    if (e.listSize != n) {
      TClassFinder::FindAllDescendants(root, e.classes);
      e.listSize = n;
    }
    return e.classes;
  }
  Entry e{root, n, {}};
  TClassFinder::FindAllDescendants(root, e.classes);
  cache.push_back(std::move(e));
  return cache.back().classes;
}

}  // namespace

void DiscoverRealizedInstances(TClass root,
                               const std::function<void(std::unique_ptr<TObject>)>& append) {
  if (root == nullptr) return;
  const TClassOperation* rootOp = root->FindOperation(u"IsRealized");
  const TClassArray classes = DescendantsOf(root);  // a copy: append may register classes
  for (TClass c : classes) {
    const TClassOperation* op = c->FindOperation(u"IsRealized");
    if (op == nullptr || op == rootOp) continue;  // not overridden
    if (TClassFinder::IsClassGeneric(c)) continue;
    try {
      if (!op->Call()) continue;
      if (!c->Create) continue;
      std::unique_ptr<TObject> o = c->Create();
      if (o) append(std::move(o));
    } catch (const Exception&) {
      // the class is left out
    }
  }
}

}  // namespace engine
