/*
 * Turns a parser action into text through fmt appenders: each function takes the output position
 * and returns the new one, so calls can be chained. inspector_vt_description picks a short form by
 * tag. For a DCS hook or unhook and an APC start or end it falls back to
 * inspector_format_parser_action, which wraps the tag name around what payload writes. Tag names
 * come from tables indexed by enum value, and no state is kept between calls.
 */
#include "engine/inspector/vt_description.h"

#include <array>

#include "engine/base/format_to.h"
#include "engine/terminal/dcs_handler.h"

namespace plinket::inspector {

namespace {

using terminal::OscCommandTag;
using terminal::ParserAction;
using terminal::ParserActionTag;

// Indexed by size_t(tag) with no range check. The macro list supplies the names; more than 29 of
// them stop the build, while fewer would leave empty names at the end.
constexpr std::array<std::string_view, 29> kOscTagNames = {
#define PLINKET_OSC_TAG_NAME(name) #name,
    PLINKET_OSC_COMMAND_TAGS(PLINKET_OSC_TAG_NAME)
#undef PLINKET_OSC_TAG_NAME
};

// Written by hand and indexed by tag value, so the entries have to stay in the order of
// ParserActionTag.
constexpr std::array<std::string_view, 11> kActionTagNames = {
    "print",    "execute",  "csi_dispatch", "esc_dispatch", "osc_dispatch", "dcs_hook",
    "dcs_put",  "dcs_unhook", "apc_start",  "apc_put",      "apc_end",
};

constexpr std::array<std::string_view, 16> kC0Names = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS", "HT", "LF", "VT", "FF", "CR", "SO", "SI",
};

// The text is passed as an argument, not as the format, so braces in it such as "{ ... }" come out
// unchanged.
fmt::appender put(fmt::appender out, std::string_view text) { return fmt::format_to(out, "{}", text); }

fmt::appender utf8(fmt::appender out, uint32_t codepoint) {
  // Surrogates and values above 0x10FFFF have no UTF-8 form. Only this copy is replaced, so
  // format_codepoint still prints the number it was given.
  if ((codepoint >= 0xD800 && codepoint <= 0xDFFF) || codepoint > 0x10FFFF) codepoint = 0xFFFD;
  char bytes[4];
  size_t len = 0;
  // The lead byte marks the length and each further byte carries six bits: 0xE9 is below 0x800, so
  // it becomes 0xC0 | 3 and 0x80 | 0x29, that is C3 A9.
  if (codepoint < 0x80) {
    bytes[len++] = char(codepoint);
  } else if (codepoint < 0x800) {
    bytes[len++] = char(0xC0 | (codepoint >> 6));
    bytes[len++] = char(0x80 | (codepoint & 0x3F));
  } else if (codepoint < 0x10000) {
    bytes[len++] = char(0xE0 | (codepoint >> 12));
    bytes[len++] = char(0x80 | ((codepoint >> 6) & 0x3F));
    bytes[len++] = char(0x80 | (codepoint & 0x3F));
  } else {
    bytes[len++] = char(0xF0 | (codepoint >> 18));
    bytes[len++] = char(0x80 | ((codepoint >> 12) & 0x3F));
    bytes[len++] = char(0x80 | ((codepoint >> 6) & 0x3F));
    bytes[len++] = char(0x80 | (codepoint & 0x3F));
  }
  return put(out, {bytes, len});
}

// Commands whose payload is a bare text print as a list.
bool osc_payload_is_text(OscCommandTag tag) {
  switch (tag) {
    case OscCommandTag::change_window_title:
    case OscCommandTag::change_window_icon:
    case OscCommandTag::conemu_show_message_box:
    case OscCommandTag::conemu_guimacro:
    case OscCommandTag::conemu_run_process:
    case OscCommandTag::conemu_output_environment_variable:
    case OscCommandTag::conemu_comment:
      return true;
    default:
      return false;
  }
}

bool osc_payload_is_void(OscCommandTag tag) {
  return tag == OscCommandTag::invalid || tag == OscCommandTag::hyperlink_end ||
         tag == OscCommandTag::conemu_wait_input;
}

fmt::appender osc_text_form(fmt::appender out, const terminal::OscCommand& command) {
  // Doubled braces are fmt's escape for a single one. A hyperlink_end command gives ".{
  // .hyperlink_end = void }".
  out = fmt::format_to(out, ".{{ .{} = ", osc_command_tag_name(command.tag));
  if (osc_payload_is_void(command.tag)) {
    out = put(out, "void");
  } else if (osc_payload_is_text(command.tag)) {
    out = put(out, "{ ... }");
  } else {
    out = put(out, ".{ ... }");
  }
  return put(out, " }");
}

// Reads only the field that the tag names. For osc_dispatch that field is a pointer and is
// dereferenced, so it must not be null.
fmt::appender payload(fmt::appender out, const ParserAction& action) {
  switch (action.tag) {
    case ParserActionTag::print:
      return format_codepoint(out, action.print);
    case ParserActionTag::execute:
      return format_byte_hex(out, action.execute);
    case ParserActionTag::dcs_put:
      return format_byte_hex(out, action.dcs_put);
    case ParserActionTag::apc_put:
      return format_byte_hex(out, action.apc_put);
    case ParserActionTag::dcs_unhook:
    case ParserActionTag::apc_start:
    case ParserActionTag::apc_end:
      return put(out, "void");
    case ParserActionTag::csi_dispatch:
      return fmt::format_to(out,
                            ".{{ .intermediates = {{ ... }}, .params = {{ ... }}, .params_sep = .{{ ... }}, "
                            ".final = {} }}",
                            int(action.csi_dispatch.final));
    case ParserActionTag::esc_dispatch:
      // The cast to int prints the final byte as a number, so '7' shows as 55.
      return fmt::format_to(out, ".{{ .intermediates = {{ ... }}, .final = {} }}", int(action.esc_dispatch.final));
    case ParserActionTag::dcs_hook:
      return terminal::dcs_format(out, action.dcs_hook, 1);
    case ParserActionTag::osc_dispatch:
      return osc_text_form(out, *action.osc_dispatch);
  }
  return out;
}

fmt::appender intermediates(fmt::appender out, std::span<const uint8_t> bytes) {
  for (uint8_t byte : bytes) out = fmt::format_to(out, "{} ", char(byte));
  return out;
}

// Parameters are joined with semicolons and set off from the final byte by a space: 1 and 31 with
// 'm' give "1;31 m". With neither intermediates nor parameters, only the final byte is written.
fmt::appender csi_description(fmt::appender out, const terminal::ParserCsi& csi) {
  out = intermediates(out, csi.intermediates);
  for (size_t i = 0; i < csi.params.size(); ++i) {
    if (i > 0) out = put(out, ";");
    out = fmt::format_to(out, "{}", csi.params[i]);
  }
  if (!csi.intermediates.empty() || !csi.params.empty()) out = put(out, " ");
  return fmt::format_to(out, "{}", char(csi.final));
}

}  // namespace

std::string_view osc_command_tag_name(OscCommandTag tag) { return kOscTagNames[size_t(tag)]; }

std::string_view parser_action_tag_name(ParserActionTag tag) { return kActionTagNames[size_t(tag)]; }

fmt::appender format_codepoint(fmt::appender out, uint32_t codepoint) {
  out = put(out, "'");
  out = utf8(out, codepoint);
  return fmt::format_to(out, "' (U+{:X})", codepoint);
}

fmt::appender format_byte_hex(fmt::appender out, uint8_t byte) { return fmt::format_to(out, "0x{:x}", byte); }

fmt::appender inspector_format_parser_action(fmt::appender out, const ParserAction& action) {
  out = fmt::format_to(out, "terminal.Parser.Action{{ .{} = ", parser_action_tag_name(action.tag));
  out = payload(out, action);
  return put(out, " }");
}

fmt::appender inspector_vt_description(fmt::appender out, const ParserAction& action) {
  switch (action.tag) {
    case ParserActionTag::print:
      return format_codepoint(out, action.print);
    case ParserActionTag::execute:
      // The table covers bytes 0 to 15. 0x07 gives "BEL", while 0x1B lies past the end and gives
      // "? (0x1B)".
      if (action.execute < kC0Names.size()) return put(out, kC0Names[action.execute]);
      return fmt::format_to(out, "? (0x{:X})", action.execute);
    case ParserActionTag::csi_dispatch:
      return csi_description(out, action.csi_dispatch);
    case ParserActionTag::esc_dispatch:
      out = intermediates(out, action.esc_dispatch.intermediates);
      return fmt::format_to(out, "{}", char(action.esc_dispatch.final));
    case ParserActionTag::osc_dispatch:
      return fmt::format_to(out, "{} ", osc_command_tag_name(action.osc_dispatch->tag));
    case ParserActionTag::dcs_hook:
    case ParserActionTag::dcs_unhook:
    case ParserActionTag::apc_start:
    case ParserActionTag::apc_end:
      return inspector_format_parser_action(out, action);
    case ParserActionTag::dcs_put:
    case ParserActionTag::apc_put:
      return out;
  }
  return out;
}

}  // namespace plinket::inspector
