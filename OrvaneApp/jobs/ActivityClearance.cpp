/*
 * Keeps, for each cleared key, the state it was cleared at, and works out which rows stay hidden.
 * Clearing records a key and its descendants; resolving against the current items drops records
 * that no longer apply and returns the keys left. Descent is judged from the key text alone.
 */
#include "OrvaneApp/jobs/ActivityClearance.h"

#include <algorithm>

#include "OrvaneApp/jobs/ProgramStatus.h"

namespace orvane {

std::vector<std::string> ActivityClearance::ancestors(std::string_view key) {
  auto colon = key.find(':');
  if (colon == std::string_view::npos) return {};
  std::string_view prefix = key.substr(0, colon + 1);
  std::vector<std::string> out;
  for (const auto& path : ProgramStatus::ancestors(key.substr(colon + 1))) {
    out.push_back(std::string(prefix) + path);
  }
  return out;
}

void ActivityClearance::clear(const std::string& key, const std::string& state, const std::vector<Item>& among) {
  // The key takes the state passed in, whether or not `among` lists it.
  states[key] = state;
  for (const auto& item : among) {
    auto above = ancestors(item.key);
    if (std::ranges::find(above, key) != above.end()) states[item.key] = item.state;
  }
}

bool ActivityClearance::holds(std::string_view key, std::string_view state) const {
  auto it = states.find(key);
  return it != states.end() && it->second == state;
}

// A mismatch erases the record, so returning to the old state later does not hide the row again.
bool ActivityClearance::isCleared(std::string_view key, std::string_view state) {
  auto it = states.find(key);
  if (it == states.end()) return false;
  if (it->second == state) return true;
  states.erase(it);
  return false;
}

void ActivityClearance::prune(const std::set<std::string>& keys) {
  std::erase_if(states, [&](const auto& entry) { return !keys.contains(entry.first); });
}

std::set<std::string> ActivityClearance::resolve(const std::vector<Item>& items) {
  std::set<std::string> present;
  for (const auto& item : items) present.insert(item.key);
  // An item that left loses its record and counts as new if it returns.
  prune(present);
  // These views point into `items`, so erasing from the map leaves them valid.
  std::vector<std::string_view> shown;
  for (const auto& item : items) {
    if (holds(item.key, item.state)) continue;
    if (auto it = states.find(item.key); it != states.end()) states.erase(it);
    shown.push_back(item.key);
  }
  for (auto key : shown) {
    for (const auto& ancestor : ancestors(key)) states.erase(ancestor);
  }
  std::set<std::string> hidden;
  for (const auto& entry : states) hidden.insert(entry.first);
  return hidden;
}

}  // namespace orvane
