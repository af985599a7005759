// Layout texts for tests: a body with its checksum in front, and a body
// nested to any depth around one pane.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "engine/terminal/tmux/tmux_layout.h"

namespace plinket::terminal {

inline std::string with_checksum(std::string_view body) {
  char sum[5];
  std::snprintf(sum, sizeof sum, "%04x", unsigned{tmux_layout_checksum(body)});
  return std::string(sum) + "," + std::string(body);
}

// `depth` 1x1 cells in braces, each holding the next, the innermost pane `pane`.
inline std::string nested_layout_body(size_t depth, uint64_t pane) {
  std::string body;
  for (size_t i = 0; i < depth; i++) body += "1x1,0,0{";
  body += "1x1,0,0," + std::to_string(pane);
  body.append(depth, '}');
  return body;
}

}  // namespace plinket::terminal
