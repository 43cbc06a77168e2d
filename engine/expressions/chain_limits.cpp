/*
 * Raises EZovezudi when an expansion would exceed ExpansionTermLimit terms or a pass repeats more
 * than PassRepeatLimit times, with the bound in the message.
 */
#include "engine/expressions/chain_limits.h"

#include "engine/foundation/zovezudi_exceptions.h"

namespace engine::chain_limits {

void CheckExpansionSize(std::size_t terms) {
  if (terms > ExpansionTermLimit) {
    throw EZovezudi(u"Expansion exceeds the limit of " +
                    IntToStr(static_cast<std::int64_t>(ExpansionTermLimit)) + u" terms.");
  }
}

void CheckPassRepeat(int count, const char16_t* pass) {
  if (count > PassRepeatLimit) {
    // A count equal to the limit still passes; only a count above it raises.
    throw EZovezudi(UString(u"Simplification did not settle: ") + pass + u" repeated more than " +
                    IntToStr(static_cast<std::int64_t>(PassRepeatLimit)) + u" times.");
  }
}

}  // namespace engine::chain_limits
