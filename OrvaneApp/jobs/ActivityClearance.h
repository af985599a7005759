// A terminal's record of the jobs-sidebar rows the user cleared, each kept
// at the state it had then. A cleared row stays hidden only while its item
// stays as it was: a change of state, or something new beneath it, brings
// it back. Keys read kind ":" path, with "/" between levels of the path.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

struct ActivityClearance {
  struct Item {
    std::string key;
    std::string state;  // compared as an exact text
    friend bool operator==(const Item&, const Item&) = default;
  };

  std::map<std::string, std::string, std::less<>> states;

  friend bool operator==(const ActivityClearance&, const ActivityClearance&) = default;

  // Ancestor keys, nearest first; the bare "kind:" prefix closes the list.
  // Only the first ":" splits the kind from the path.
  static std::vector<std::string> ancestors(std::string_view key);

  // Clears the key and, at their own states, every item of `among` below it.
  void clear(const std::string& key, const std::string& state, const std::vector<Item>& among);
  bool holds(std::string_view key, std::string_view state) const;
  // Like holds, but forgets a clearance made at another state.
  bool isCleared(std::string_view key, std::string_view state);
  void prune(const std::set<std::string>& keys);
  // Brings the record up to date with the current items; the keys to hide.
  std::set<std::string> resolve(const std::vector<Item>& items);
};

}  // namespace orvane
