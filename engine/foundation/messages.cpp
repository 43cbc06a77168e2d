/*
 * Builds message texts by copying the format unit by unit and putting the next argument in place
 * of each "%s" while arguments remain.
 */
#include "engine/foundation/messages.h"

namespace engine {

UString FormatMsg(UStringView format, std::initializer_list<UStringView> args) {
  UString result;
  result.reserve(format.size() + 32);
  auto next = args.begin();
  std::size_t i = 0;
  while (i < format.size()) {
    if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u's' && next != args.end()) {
      result.append(*next++);
      i += 2;
    } else {
      result.push_back(format[i++]);
    }
  }
  return result;
}

}  // namespace engine
