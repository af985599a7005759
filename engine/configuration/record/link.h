// `link` rules: a regular expression whose matches become clickable, what a
// click does and when a match is highlighted. The surfaces compile the
// expressions; the configuration only holds them.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/input/trigger.h"

namespace plinket::config {

enum class LinkAction : uint8_t {
  open = 0,  // with the system's default application for the match
};

enum class LinkHighlightMode : uint8_t {
  hover_mods = 3,  // under the pointer while `mods` are held
};

struct LinkHighlight {
  LinkHighlightMode mode = LinkHighlightMode::hover_mods;
  input::Mods mods = 0;

  friend bool operator==(LinkHighlight, LinkHighlight) = default;
};

struct LinkRule {
  std::string_view regex;  // not NUL-terminated
  LinkAction action = LinkAction::open;
  LinkHighlight highlight;
};

// The URL and file-path matcher every configuration starts with; its
// expression is constant data, not a copy.
LinkRule link_rule_default();

}  // namespace plinket::config
