/*
 * Turns the payload of a colour OSC into set, query and reset requests held in the parser's
 * command. The build step picks a reader by operation; the readers pull tokens, map them to
 * targets and append through the Builder. A reader returns false only when an append fails. Bad
 * input merely ends or thins the list and still counts as success, so the entry point throws the
 * list away for memory failures alone.
 */
#include "engine/terminal/osc/parsers/osc_color.h"

#include <array>

#include "engine/base/log.h"

namespace plinket::terminal {

namespace {

// Indexed by the enum's value in osc_color_op_number, so the macro must list the operations in the
// enum's order. More than 24 entries would not compile, but fewer would leave zeros at the end.
constexpr std::array<uint8_t, 24> kOpNumbers{{
#define PLINKET_OSC_COLOR_OP_NUMBER(name, number) number,
    PLINKET_OSC_COLOR_OPS(PLINKET_OSC_COLOR_OP_NUMBER)
#undef PLINKET_OSC_COLOR_OP_NUMBER
}};

constexpr size_t kPaletteSize = 256;
constexpr size_t kSpecialColors = 5;
// Ends the run of dynamic colours and also tells 10 to 19 from 110 to 119 in build.
constexpr uint8_t kLastDynamic = 19;

// Non-empty tokens between ';'s: "1;;red" reads as "1;red".
struct Tokens {
  std::string_view rest;

  std::optional<std::string_view> next() {
    while (!rest.empty() && rest.front() == ';') rest.remove_prefix(1);
    if (rest.empty()) return std::nullopt;
    size_t end = rest.find(';');
    std::string_view token = rest.substr(0, end);
    // substr clamps npos, but remove_prefix past the end is undefined, so the last token removes
    // exactly what is left. Otherwise the ';' stays in rest for the next call to skip.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    return token;
  }
};

// Decimal digits accumulated in 9 bits; none past 511 or on a non-digit.
std::optional<uint16_t> parse_index(std::string_view token) {
  uint16_t value = 0;
  for (char c : token) {
    if (c < '0' || c > '9') return std::nullopt;
    // The value is at most 511 before each step, so it reaches 5119 at worst and cannot wrap 16
    // bits, however long the digit run.
    value = static_cast<uint16_t>(value * 10 + (c - '0'));
    if (value > 511) return std::nullopt;
  }
  return value;
}

// Accepts 0 to 260 and turns a failed parse into none as well, so callers need a single check. 260
// becomes special colour 4; 261 is refused.
std::optional<OscColorTarget> palette_or_special(std::optional<uint16_t> index) {
  if (!index || *index >= kPaletteSize + kSpecialColors) return std::nullopt;
  // The special colours follow the palette: 256 is special colour 0.
  auto value = static_cast<uint8_t>(*index % kPaletteSize);
  if (*index < kPaletteSize) return OscColorTarget{OscColorTargetKind::palette, value};
  return OscColorTarget{OscColorTargetKind::special, value};
}

// Counts special colours from 0, unlike palette_or_special. The two share a signature so that
// pairs and resets can take either as their TargetOf.
std::optional<OscColorTarget> special(std::optional<uint16_t> index) {
  if (!index || *index >= kSpecialColors) return std::nullopt;
  return OscColorTarget{OscColorTargetKind::special, static_cast<uint8_t>(*index)};
}

// "?" queries; anything else must be a colour. None stops the list.
std::optional<OscColorRequest> set_or_query(std::string_view spec, OscColorTarget target) {
  if (spec == "?") return OscColorRequest{.tag = OscColorRequestTag::query, .target = target};
  auto color = config::color_parse(spec);
  if (!color) return std::nullopt;
  return OscColorRequest{.tag = OscColorRequestTag::set, .target = target, .color = *color};
}

OscColorRequest reset(OscColorTarget target) {
  return {.tag = OscColorRequestTag::reset, .target = target};
}

// Builds the list; false when memory ran out.
class Builder {
 public:
  Builder(OscColorRequestList& list, const Allocator& alloc) : list_(list), alloc_(alloc) {}

  bool add(const OscColorRequest& request) {
    auto added = osc_color_request_list_append(list_, alloc_, request);
    // Kept for the log line in osc_parse_color_operation; error() says something useful only after
    // add has returned false.
    if (!added) error_ = added.error();
    return added.has_value();
  }

  Error error() const { return error_; }

 private:
  OscColorRequestList& list_;
  const Allocator& alloc_;
  Error error_ = Error::Unknown;
};

using TargetOf = std::optional<OscColorTarget> (*)(std::optional<uint16_t>);

// OSC 4 and 5: (index, spec) pairs until one does not parse.
bool pairs(Builder& out, Tokens tokens, TargetOf target_of) {
  while (true) {
    auto index = tokens.next();
    auto spec = tokens.next();
    // An index without a spec is dropped, but the pairs already added stay: "1;red;300;blue" keeps
    // palette 1 and stops at 300.
    if (!index || !spec) return true;
    auto target = target_of(parse_index(*index));
    if (!target) return true;
    auto request = set_or_query(*spec, *target);
    if (!request) return true;
    if (!out.add(*request)) return false;
  }
}

// OSC 10 to 19: one spec per dynamic colour from the OSC's own on.
bool dynamic(Builder& out, Tokens tokens, uint8_t first) {
  // Specs beyond colour 19 are ignored: OSC 18 with three "?" queries 18 and 19 only.
  for (uint8_t color = first; color <= kLastDynamic; ++color) {
    auto spec = tokens.next();
    if (!spec) return true;
    auto request = set_or_query(*spec, {OscColorTargetKind::dynamic, color});
    if (!request) return true;
    if (!out.add(*request)) return false;
  }
  return true;
}

// OSC 104 and 105: bad indexes are skipped; no index at all resets all.
bool resets(Builder& out, const OscColorRequestList& list, Tokens tokens, TargetOf target_of,
            OscColorRequestTag reset_all) {
  while (auto token = tokens.next()) {
    auto target = target_of(parse_index(*token));
    if (target && !out.add(reset(*target))) return false;
  }
  // Looks at what was added, not at what was read, so "104;x;600" also resets the whole palette.
  // This needs the list to be empty on entry.
  if (list.len == 0) return out.add({.tag = reset_all});
  return true;
}

bool build(Builder& out, const OscColorRequestList& list, OscColorOp op, std::string_view payload) {
  uint8_t number = osc_color_op_number(op);
  Tokens tokens{payload};
  switch (op) {
    case OscColorOp::osc_4:
      return pairs(out, tokens, palette_or_special);
    case OscColorOp::osc_5:
      return pairs(out, tokens, special);
    case OscColorOp::osc_104:
      return resets(out, list, tokens, palette_or_special, OscColorRequestTag::reset_palette);
    case OscColorOp::osc_105:
      return resets(out, list, tokens, special, OscColorRequestTag::reset_special);
    default:
      break;
  }
  if (number <= kLastDynamic) return dynamic(out, tokens, number);
  // 110 to 119 take no payload: anything but ';'s asks for nothing.
  if (tokens.next()) return true;
  // The reset numbers lie 100 above the colours they reset, so 111 resets dynamic colour 11.
  return out.add(reset({OscColorTargetKind::dynamic, static_cast<uint8_t>(number - 100)}));
}

}  // namespace

// The macro expands to one case per operation, so each name must exist in both OscParserState and
// OscColorOp.
std::optional<OscColorOp> osc_color_op_of(OscParserState state) {
  switch (state) {
#define PLINKET_OSC_COLOR_OP_STATE(name, number) \
  case OscParserState::name:                     \
    return OscColorOp::name;
    PLINKET_OSC_COLOR_OPS(PLINKET_OSC_COLOR_OP_STATE)
#undef PLINKET_OSC_COLOR_OP_STATE
    default:
      return std::nullopt;
  }
}

uint8_t osc_color_op_number(OscColorOp op) { return kOpNumbers[static_cast<size_t>(op)]; }

const OscCommand* osc_parse_color_operation(OscParser& parser, OscColorOp op,
                                            OscTerminator terminator) {
  parser.command.tag = OscCommandTag::color_operation;
  // Starts from a fresh operation with an empty list, which resets relies on. The reference below
  // points into the command, so the builder fills it in place.
  parser.command.color_operation = OscColorOperation{.op = op, .terminator = terminator};
  OscColorRequestList& list = parser.command.color_operation.requests;
  std::string_view payload = osc_text(osc_parser_captured(parser));
  Builder builder(list, *parser.alloc);
  if (!build(builder, list, op, payload)) {
    // Requests added before the failure are freed too, so the caller sees either the full result
    // or an empty list.
    osc_color_request_list_deinit(list, *parser.alloc);
    log_info("osc_color", "failed to parse OSC {} color request err={} data={}",
             osc_parser_state_name(parser.state), builder.error(), payload);
  }
  return &parser.command;
}

}  // namespace plinket::terminal
