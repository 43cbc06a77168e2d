// Engine start-up and shut-down: the modules' start-up steps run once, in dependency order,
// before any engine work; shut-down runs them in reverse.
#pragma once

namespace engine {

void EngineStartup();
void EngineShutdown();
bool EngineStarted();

}  // namespace engine
