#include "engine/terminal/osc/parsers/osc_hyperlink.h"

#include "engine/base/log.h"

namespace plinket::terminal {

namespace {

// Reads the options (the bytes before the first ';', ':' already replaced
// by NULs) into `link`. An option without '=' ends them silently.
void read_options(std::string_view options, OscHyperlinkStart& link) {
  while (true) {
    size_t end = options.find('\0');
    std::string_view option = options.substr(0, end);
    size_t equals = option.find('=');
    if (equals == std::string_view::npos) return;
    std::string_view key = option.substr(0, equals);
    std::string_view value = option.substr(equals + 1);
    if (key == "id") {
      if (!value.empty()) link.id = value;
    } else {
      log_warn("osc_hyperlink", "unknown hyperlink option: '{}'", key);
    }
    if (end == std::string_view::npos) return;
    options.remove_prefix(end + 1);
  }
}

}  // namespace

const OscCommand* osc_parse_hyperlink(OscParser& parser) {
  if (!osc_parser_capturing(parser)) return osc_parser_reject(parser);
  auto payload = osc_parser_zero_terminate(parser);
  if (!payload) return osc_parser_reject(parser);

  std::string_view text = osc_text(*payload);
  size_t semicolon = text.find(';');
  if (semicolon == std::string_view::npos) return osc_parser_reject(parser);
  // Each option and the URI end in a NUL inside the capture.
  (*payload)[semicolon] = 0;
  for (size_t i = 0; i < semicolon; ++i) {
    if ((*payload)[i] == ':') (*payload)[i] = 0;
  }
  OscHyperlinkStart link{.uri = text.substr(semicolon + 1)};
  read_options(text.substr(0, semicolon), link);

  if (link.uri.empty()) {
    if (link.id) return osc_parser_reject(parser);
    parser.command.tag = OscCommandTag::hyperlink_end;
    parser.command.none = 0;
    return &parser.command;
  }
  parser.command.tag = OscCommandTag::hyperlink_start;
  parser.command.hyperlink_start = link;
  return &parser.command;
}

}  // namespace plinket::terminal
