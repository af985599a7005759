/*
 * Validates a context sequence step by step, first the prefix, then the ID's length and bytes, and
 * fills in the parser's command only once all checks have passed. The ID and metadata are views
 * into the capture and are usable only as long as it is.
 */
#include "engine/terminal/osc/parsers/osc_context.h"

#include <algorithm>
#include <string_view>

#include "engine/base/log.h"

namespace plinket::terminal {

namespace {

constexpr std::string_view kScope = "osc_hierarchical_context";
// Bounds how much of a bad payload reaches the log: "stop=abcdefghijkl" is echoed as "stop=abcde".
constexpr size_t kPrefixEcho = 10;

}  // namespace

const OscCommand* osc_parse_hierarchical_context(OscParser& parser) {
  std::string_view payload = osc_text(osc_parser_captured(parser));
  // Refused without a log line, unlike the failures below.
  if (!osc_parser_capturing(parser) || payload.empty()) return osc_parser_reject(parser);
  HierarchicalContext context;
  if (payload.starts_with("start=")) {
    context.action = HierarchicalContext::Action::start;
    payload.remove_prefix(6);
  } else if (payload.starts_with("end=")) {
    context.action = HierarchicalContext::Action::end;
    payload.remove_prefix(4);
  } else {
    log_warn(kScope, "OSC 3008: expected 'start=' or 'end=' prefix, got: {}",
             payload.substr(0, kPrefixEcho));
    return osc_parser_reject(parser);
  }
  // Catches a bare "start="; "start=;k=v" gets past this and is refused below with length 0.
  if (payload.empty()) {
    log_warn(kScope, "OSC 3008: missing context ID");
    return osc_parser_reject(parser);
  }
  size_t semicolon = payload.find(';');
  // Only the first ';' splits, so metadata may contain more of them. With none, npos takes the
  // whole rest as the ID.
  context.id = payload.substr(0, semicolon);
  if (context.id.empty() || context.id.size() > kHierarchicalContextMaxId) {
    log_warn(kScope, "OSC 3008: context ID length {} out of range (1-{})", context.id.size(),
             kHierarchicalContextMaxId);
    return osc_parser_reject(parser);
  }
  // Space and '~' are the ends of the accepted range. Only the first bad byte is reported.
  auto bad = std::find_if(context.id.begin(), context.id.end(), [](char c) {
    return static_cast<uint8_t>(c) < 0x20 || static_cast<uint8_t>(c) > 0x7E;
  });
  if (bad != context.id.end()) {
    log_warn(kScope, "OSC 3008: invalid character 0x{:02x} in context ID",
             static_cast<uint8_t>(*bad));
    return osc_parser_reject(parser);
  }
  // Empty, but still a slice of the capture, when no ';' follows the ID.
  context.metadata =
      payload.substr(semicolon == std::string_view::npos ? payload.size() : semicolon + 1);
  parser.command.tag = OscCommandTag::hierarchical_context;
  parser.command.hierarchical_context = context;
  return &parser.command;
}

}  // namespace plinket::terminal
