// The one place where an exception that reaches an event handler ends: it is shown by the
// default exception display and never travels on into Qt's event loop.
#pragma once

#include <functional>

namespace quillfer {

// Runs a handler; any exception leaving it is shown and swallowed, but for EAbort (the user
// stopped a long work), which is swallowed without a word.
void RunHandler(const std::function<void()>& handler);
// How many handlers run now, one inside another's event loop (a modal window, long work that
// lets events through): 0 when the program waits for the user.
int HandlersRunning();

// A slot-ready wrapper: Guarded(obj, &T::Handler) gives a callable that runs the handler guarded.
template <typename T>
auto Guarded(T* object, void (T::*handler)()) {
  return [object, handler] { RunHandler([object, handler] { (object->*handler)(); }); };
}

}  // namespace quillfer
