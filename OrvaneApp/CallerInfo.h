// The whoami verb's answer: who the application takes the caller to be,
// which pane it sits in, its standing answers, and why. Absent members are
// left out, never written as null.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/QueryCodec.h"

namespace orvane {

struct CallerInfo {
  struct Entry {
    std::string permission;
    std::string answer;               // "allowed", "refused" or "ask"
    std::optional<std::string> until;  // "always" or "until-exit"
    bool operator==(const Entry&) const = default;
    JsonOut toJSON() const;
    static Decoded<Entry> fromJSON(const JsonIn& value);
  };

  int64_t version = 2;
  std::string caller;  // "user", "outside", "program" or "remote"
  std::optional<std::string> program;
  std::optional<bool> remembered;
  std::optional<std::string> pane;
  std::optional<std::string> host;
  std::optional<std::vector<Entry>> permissions;
  std::optional<std::string> hint;

  bool operator==(const CallerInfo&) const = default;
  JsonOut toJSON() const;
  static Decoded<CallerInfo> fromJSON(const JsonIn& value);
};

}  // namespace orvane
