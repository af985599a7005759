// A stream handler for tests: records every action (and every complete CSI
// and ESC record before it is decoded) as a line of text, so a test compares
// what a byte string did with a list of expected lines.
#pragma once

#include <fmt/format.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/error.h"
#include "engine/terminal/osc/osc_test_util.h"
#include "engine/terminal/stream.h"

namespace plinket::terminal::testing {

// Bytes as they would be typed in a test: printable ASCII as is, '"' and
// '\' escaped, other bytes below 0x80 as \xNN, codepoints above as UTF-8.
inline void append_quoted_codepoint(std::string& out, uint32_t codepoint) {
  // Quote and backslash are escaped so that the closing quote of a line stays unambiguous. DEL
  // (0x7F) falls through to the hex form with the other controls.
  if (codepoint == '"' || codepoint == '\\') {
    out += '\\';
    out += static_cast<char>(codepoint);
  } else if (codepoint >= 0x20 && codepoint < 0x7F) {
    out += static_cast<char>(codepoint);
  } else if (codepoint < 0x80) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[codepoint >> 4];
    out += kHex[codepoint & 0xF];
  } else if (codepoint < 0x800) {
    // U+00E9 gives C3 A9: 0xE9 >> 6 is 3, and its low six bits are 0x29.
    out += static_cast<char>(0xC0 | (codepoint >> 6));
    out += static_cast<char>(0x80 | (codepoint & 0x3F));
  } else if (codepoint < 0x10000) {
    // U+20AC gives E2 82 AC, four bits in the lead byte and six in each of the others.
    out += static_cast<char>(0xE0 | (codepoint >> 12));
    out += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codepoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codepoint >> 18));
    out += static_cast<char>(0x80 | ((codepoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codepoint & 0x3F));
  }
}

inline std::string quoted_text(std::u32string_view text) {
  std::string out = "\"";
  for (uint32_t c : text) append_quoted_codepoint(out, c);
  return out + "\"";
}

// Unlike `quoted_text`, this shows each byte from 0x80 up as \xNN, so that invalid UTF-8 stays
// visible and comparable: the two bytes of U+00E9 come out as \xc3\xa9.
inline std::string quoted_bytes(std::string_view bytes) {
  std::string out = "\"";
  for (char c : bytes) {
    // Plain `char` may be signed; without the cast a byte such as 0xC3 would be negative and pass
    // the test below as ASCII.
    auto b = static_cast<uint8_t>(c);
    if (b < 0x80) {
      append_quoted_codepoint(out, b);
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    }
  }
  return out + "\"";
}

// "<intermediates><params> <final>", params joined by their separators.
inline std::string sequence_text(std::span<const uint8_t> intermediates,
                                 std::span<const uint16_t> params, uint32_t params_sep,
                                 uint8_t final) {
  std::string out(intermediates.begin(), intermediates.end());
  for (size_t i = 0; i < params.size(); ++i) {
    // Bit `i - 1` of `params_sep` belongs to the separator between parameters `i - 1` and `i`, and
    // a set bit means a colon. Parameters 1, 2, 3 with the bits 0b10 give "1;2:3". The shift must
    // stay below 32, which allows at most 33 parameters.
    if (i > 0) out += (params_sep >> (i - 1)) & 1 ? ':' : ';';
    out += std::to_string(params[i]);
  }
  // The space sets the final byte apart, and is left out when nothing stands before it.
  if (!out.empty()) out += ' ';
  out += static_cast<char>(final);
  return out;
}

// `kind` decides what `merged` may join. An `other` entry is kept as its `line` alone and leaves
// `data` empty.
struct Recorded {
  enum class Kind : uint8_t { other, text, apc };
  Kind kind = Kind::other;
  std::string line;
  std::u32string data;  // the characters of a text or APC entry
};

inline std::string record_kitty_protocol(const OscKittyProtocol& protocol) {
  // An absent payload prints as a bare -, an empty one as a pair of quotes, so a test can tell
  // them apart.
  return fmt::format("{} {} {}", quoted_bytes(protocol.metadata),
                     protocol.payload ? quoted_bytes(*protocol.payload) : "-",
                     osc_terminator_name(protocol.terminator));
}

inline std::string record_color_operation(const OscColorOperation& operation) {
  std::string out = fmt::format("{} {}", osc_color_op_number(operation.op),
                                osc_terminator_name(operation.terminator));
  // Requests keep their order, and an empty list ends the text without a colon.
  for (size_t i = 0; i < operation.requests.len; ++i) {
    out += i == 0 ? ": " : ", ";
    out += osc_color_request(osc_color_request_list_at(operation.requests, i));
  }
  return out;
}

// The OSC actions, or none for another tag.
inline std::optional<std::string> record_osc_action(const StreamAction& action) {
  using T = StreamActionTag;
  // The action's slices may borrow from a command that does not outlive the call, so each case
  // copies what it shows into a string of its own.
  switch (action.tag) {
    case T::window_title:
      return quoted_bytes(action.window_title);
    case T::report_pwd:
      return quoted_bytes(action.report_pwd);
    case T::show_desktop_notification:
      return quoted_bytes(action.show_desktop_notification.title) + " " +
             quoted_bytes(action.show_desktop_notification.body);
    case T::progress_report:
      return osc_progress_report(action.progress_report);
    case T::start_hyperlink: {
      const OscHyperlinkStart& link = action.start_hyperlink;
      // The id appears when there is one, even an empty one, so a link without an id reads
      // differently.
      return (link.id ? "id=" + quoted_bytes(*link.id) + " " : "") + quoted_bytes(link.uri);
    }
    case T::clipboard_contents:
      return fmt::format("{} {} {}", static_cast<char>(action.clipboard_contents.kind),
                         quoted_bytes(action.clipboard_contents.data),
                         osc_terminator_name(action.clipboard_contents.terminator));
    case T::mouse_shape:
      return std::string(mouse_shape_name(action.mouse_shape));
    case T::color_operation:
      // Held by pointer, as are the two kitty protocols below; the tag must match the member that
      // was set.
      return record_color_operation(*action.color_operation);
    case T::semantic_prompt:
      return fmt::format("{} {}", osc_semantic_prompt_action_name(action.semantic_prompt.action),
                         quoted_bytes(action.semantic_prompt.options_unvalidated));
    case T::kitty_clipboard:
      return record_kitty_protocol(*action.kitty_clipboard);
    case T::kitty_dnd:
      return record_kitty_protocol(*action.kitty_dnd);
    case T::osc_unknown:
      return fmt::format("{}{} {}", quoted_bytes(action.osc_unknown.content),
                         action.osc_unknown.truncated ? " truncated" : "",
                         osc_terminator_name(action.osc_unknown.terminator));
    default:
      // None rather than an empty string, so that `record_action` can fall back to the bare tag
      // name.
      return std::nullopt;
  }
}

// Each line begins with the tag's name, except for `print`, followed by the details a test needs.
// Text and APC entries also carry their characters in `data`, from which `merged` rebuilds a run
// however it was cut.
inline Recorded record_action(const StreamAction& action) {
  using T = StreamActionTag;
  std::string name(stream_action_tag_name(action.tag));
  switch (action.tag) {
    case T::print:
      // The line shows the codepoint in hex, at least four digits, while `data` holds the
      // character itself, so that a single print joins with the slices beside it.
      return {Recorded::Kind::text, fmt::format("print U+{:04X}", action.print),
              std::u32string(1, action.print)};
    case T::print_slice: {
      std::u32string text;
      // Read through the slice's index, which serves both ASCII and wider text; the " U" below
      // marks a slice that is not flagged as ASCII.
      for (size_t i = 0; i < action.print_slice.size(); ++i) text += action.print_slice[i];
      return {Recorded::Kind::text,
              name + (action.print_slice.ascii ? " " : " U") + quoted_text(text), text};
    }
    case T::horizontal_tab:
      return {Recorded::Kind::other, name + " " + std::to_string(action.count), {}};
    case T::invoke_charset: {
      const InvokeCharset& invoke = action.invoke_charset;
      return {Recorded::Kind::other,
              fmt::format("{} {} g{}{}", name, invoke.bank == CharsetBank::gl ? "gl" : "gr",
                          static_cast<int>(invoke.slot), invoke.single ? " single" : ""),
              {}};
    }
    case T::dcs_hook:
      return {Recorded::Kind::other,
              name + " " +
                  sequence_text(action.dcs_hook.intermediates, action.dcs_hook.params, 0,
                                action.dcs_hook.final),
              {}};
    case T::dcs_put:
      return {Recorded::Kind::other,
              name + " " + quoted_bytes(std::string(1, static_cast<char>(action.dcs_put))), {}};
    case T::apc_put:
      return {Recorded::Kind::apc,
              name + " " + quoted_bytes(std::string(1, static_cast<char>(action.apc_put))),
              std::u32string(1, action.apc_put)};
    case T::apc_put_slice: {
      std::string bytes(action.apc_put_slice.begin(), action.apc_put_slice.end());
      return {Recorded::Kind::apc, name + " " + quoted_bytes(bytes),
              std::u32string(bytes.begin(), bytes.end())};
    }
    case T::apc_end:
      return {Recorded::Kind::other, name + (action.apc_end ? " true" : " false"), {}};
    default:
      // Tried last: an action with no details of its own still leaves a line with its name, so
      // nothing the stream emits goes unrecorded.
      if (std::optional<std::string> osc = record_osc_action(action)) {
        return {Recorded::Kind::other, name + " " + *osc, {}};
      }
      return {Recorded::Kind::other, name, {}};
  }
}

// The stream hands its actions to `vt` and its complete sequences to the two observers, all of
// which append to `entries` in the order of the calls. A sequence's record therefore stands among
// the actions in the place where it was observed.
struct StreamRecorder {
  static constexpr std::string_view kLogScope = "recorder";

  std::vector<Recorded> entries;
  std::optional<StreamActionTag> fail_tag;  // this action fails with OutOfMemory

  Result<void> vt(const StreamAction& action) {
    // Recorded before the failure is raised, so that a refused action still shows in the entries.
    entries.push_back(record_action(action));
    if (fail_tag && *fail_tag == action.tag) return fail(Error::OutOfMemory);
    return {};
  }
  void observe_csi(const ParserCsi& csi) {
    // ESC [ 1 ; 31 m is recorded as "csi 1;31 m".
    entries.push_back(
        {Recorded::Kind::other,
         "csi " + sequence_text(csi.intermediates, csi.params, csi.params_sep, csi.final), {}});
  }
  void observe_esc(const ParserEsc& esc) {
    // An ESC sequence has no parameters: ESC ( B is recorded as "esc ( B".
    entries.push_back({Recorded::Kind::other,
                       "esc " + sequence_text(esc.intermediates, {}, 0, esc.final), {}});
  }

  // One line per entry, for tests that care how runs were cut.
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const auto& entry : entries) out.push_back(entry.line);
    return out;
  }

  // As `lines`, with adjacent text joined into one "text" line and adjacent
  // APC bytes into one "apc" line: how runs are cut depends on where input
  // was split.
  std::vector<std::string> merged() const {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < entries.size()) {
      Recorded::Kind kind = entries[i].kind;
      // Entries of this kind are never joined, so two equal actions in a row remain two lines.
      if (kind == Recorded::Kind::other) {
        out.push_back(entries[i++].line);
        continue;
      }
      // The run ends at the first entry of another kind, so text and APC bytes side by side stay
      // apart. Text "a", text "b", a tab, text "c" become three lines: the joined "ab", the tab,
      // and "c". The inner loop takes at least the current entry, so the outer one always moves
      // on.
      std::u32string data;
      while (i < entries.size() && entries[i].kind == kind) data += entries[i++].data;
      out.push_back((kind == Recorded::Kind::text ? "text " : "apc ") + quoted_text(data));
    }
    return out;
  }

  // `fail_tag` stays set, so a failure asked for earlier still applies.
  void clear() { entries.clear(); }
};

using RecordingStream = Stream<StreamRecorder>;

// A view, not a copy: `text` must outlive the span.
inline std::span<const uint8_t> as_bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace plinket::terminal::testing
