// Test main of the engine's tests: starts the engine once with "." as the decimal separator.
#include <gtest/gtest.h>

#include "engine/engine_startup.h"
#include "engine/runtime/format_settings.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  engine::EngineStartup();
  engine::SetDecimalSeparator(u'.');
  int rc = RUN_ALL_TESTS();
  engine::EngineShutdown();
  return rc;
}
