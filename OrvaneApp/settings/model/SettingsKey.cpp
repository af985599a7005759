/*
 * Looks a key up by exact, case-sensitive match in a fixed list.
 */
#include "OrvaneApp/settings/model/SettingsKey.h"

#include <algorithm>

namespace orvane {

bool SettingsKey::repeats(std::string_view key) {
  return std::find(repeating.begin(), repeating.end(), key) != repeating.end();
}

}  // namespace orvane
