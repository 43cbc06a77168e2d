#include "engine/engine_startup.h"

#include <cfenv>
#include <stdexcept>

#include "engine/runtime/class_list.h"
#include "engine/runtime/format_settings.h"

namespace engine {

namespace {
bool gStarted = false;
}

bool EngineStarted() { return gStarted; }

void EngineStartup() {
  if (gStarted) return;
  // Real arithmetic relies on masked floating-point exceptions (x/0 gives an infinity).
#ifdef __GLIBC__
  if (fegetexcept() != 0) fedisableexcept(FE_ALL_EXCEPT);
#endif
  SetDecimalSeparator(LocaleDecimalSeparator());

  // Module start-up steps, in dependency order. Each module adds its own line here.
  // -- runtime and value model
  // -- foundation
  // -- expressions
  // -- calculus

  gStarted = true;
}

void EngineShutdown() {
  if (!gStarted) return;
  // Reverse order of start-up.
  ClearProgramClasses();
  gStarted = false;
}

}  // namespace engine
