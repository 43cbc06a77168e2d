// Engine start-up and shut-down: the modules' start-up steps run once, in dependency order,
// before any engine work; shut-down runs them in reverse.
#pragma once

namespace engine {

// decimalSeparator: the mark the host program shows numbers with, so that the engine reads and
// writes them as the rest of its window does; 0 takes it from the C library's locale.
void EngineStartup(char16_t decimalSeparator = 0);
void EngineShutdown();
bool EngineStarted();

}  // namespace engine
