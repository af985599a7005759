// The whoami verb's answer: who the application takes the caller to be,
// which pane it sits in, its standing answers, and why. Absent members are
// left out, never written as null.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/base/QueryCodec.h"

namespace orvane {

struct CallerInfo {
  struct Entry {
    std::string permission;
    std::string answer;               // "allowed", "refused" or "ask"
    std::optional<std::string> until;  // "always" or "until-exit"
    bool operator==(const Entry&) const = default;
    JsonOut toJSON() const { return QueryCodec::encodeRecord(*this); }
    static Decoded<Entry> fromJSON(const JsonIn& value) { return QueryCodec::decodeRecord<Entry>(value); }
    template <class V, class Self>
    static void members(V& v, Self& self) {
      v("permission", self.permission);
      v("answer", self.answer);
      v("until", self.until);
    }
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
  JsonOut toJSON() const { return QueryCodec::encodeRecord(*this); }
  static Decoded<CallerInfo> fromJSON(const JsonIn& value) { return QueryCodec::decodeRecord<CallerInfo>(value); }
  template <class V, class Self>
  static void members(V& v, Self& self) {
    v("version", self.version);
    v("caller", self.caller);
    v("program", self.program);
    v("remembered", self.remembered);
    v("pane", self.pane);
    v("host", self.host);
    v("permissions", self.permissions);
    v("hint", self.hint);
  }
};

}  // namespace orvane
