// Work solved aside for a pairing: it answers only to an object still there, and stops once that
// object goes, however it went.
#include "app/platform/gui/pairing_work.h"

#include <gtest/gtest.h>

#include <QObject>

#include "lan_test_support.h"

namespace quillfer {
namespace {

// An owner going away may cut every connection of the objects it holds before deleting them: a
// work answering to one of them stops all the same, and never answers.
TEST(PairingWorkTest, AWorkAsideStopsOnceItsContextGoesWithItsConnectionsCut) {
  for (const bool cut : {false, true}) {
    auto* context = new QObject;
    bool answered = false;
    // No answer exists in reach: only the context's going ends the work before its budget.
    SolvePairingWorkAside(context, QByteArray(16, 'c'), 200, 600000,
                          [&](const QByteArray&) { answered = true; });
    EXPECT_EQ(PairingWorksAside(), 1) << cut;
    if (cut) context->disconnect();
    delete context;
    EXPECT_TRUE(WaitFor([] { return PairingWorksAside() == 0; })) << cut;
    EXPECT_FALSE(answered) << cut;
  }
}

}  // namespace
}  // namespace quillfer
