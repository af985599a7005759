/*
 * Keeps the import's key lists free of repeats and in order of first appearance, by searching
 * before each append.
 */
#include "OrvaneApp/settings/model/SettingsImportResult.h"

#include <algorithm>


namespace orvane {
namespace {

bool holds(const std::vector<std::string>& list, std::string_view key) {
  return std::find(list.begin(), list.end(), key) != list.end();
}

void addOnce(std::vector<std::string>& list, std::string_view key) {
  if (!holds(list, key)) list.emplace_back(key);
}

}  // namespace

void SettingsImportResult::noteAccepted(std::string_view key) { addOnce(keys, key); }

void SettingsImportResult::noteIgnored(std::string_view key) {
  if (!holds(skipped, key)) addOnce(ignored, key);
}

// Takes back an earlier noteIgnored(); the check there covers the opposite order, so skipped wins
// either way.
void SettingsImportResult::noteSkipped(std::string_view key) {
  addOnce(skipped, key);
  std::erase(ignored, key);
}

}  // namespace orvane
