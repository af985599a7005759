// The glyph-registration protocol (APC "25a1;" ... ST): a program registers
// TrueType outlines for Private-Use codepoints, asks whether a codepoint is
// registered, removes registrations and asks which outline formats the
// terminal takes. The APC handler collects the body; this module cuts the
// envelope, runs the command against the terminal's `GlyphRegistry` and
// encodes the answer, itself an APC string with the same identifier.
// Drawing registered glyphs is the font subsystem's; nothing here renders.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/terminal/containers/byte_list.h"
#include "engine/terminal/apc/glyph_registry.h"

namespace plinket::terminal {

struct Terminal;
struct ReplyWriter;

enum class GlyphProtocolKind : uint8_t { support = 0, query = 1, register_ = 2, clear = 3 };  // `register`

// `body` is the text after "25a1;", kind letter first, owned by the command
// (empty for `support`). `payload_separator` is, for `register`, the index
// of the body's last ";": the base64 outline follows it.
struct GlyphProtocolCommand {
  GlyphProtocolKind kind = GlyphProtocolKind::support;
  ByteList body;
  size_t payload_separator = 0;
};

inline constexpr uint8_t kGlyphFormatGlyf = 1;
inline constexpr uint8_t kGlyphFormatColrv0 = 2;
inline constexpr uint8_t kGlyphFormatColrv1 = 4;
inline constexpr uint8_t kGlyphSourceSystem = 1;
inline constexpr uint8_t kGlyphSourceGlossary = 2;

// Nothing is written unless `present`. The fields of `kind` are set:
// support: formats; query: codepoint, sources; register: codepoint, status,
// reason; clear: status, reason. An empty reason is none.
struct GlyphProtocolReply {
  bool present = false;
  GlyphProtocolKind kind = GlyphProtocolKind::support;
  uint8_t formats = 0;
  uint8_t sources = 0;
  uint32_t codepoint = 0;
  uint8_t status = 0;  // 0 accepted or done, 1 rejected
  std::string_view reason;
};

// The private-use areas, the only codepoints that may be registered or
// cleared one by one.
bool glyph_protocol_in_namespace(uint32_t codepoint);

// Turns a collected body into a command; the body moves into it.
// InvalidFormat for a malformed envelope and OutOfMemory when the body
// cannot be completed; on failure the body is freed.
Result<GlyphProtocolCommand> glyph_protocol_parse_envelope(ByteList body, const Allocator& allocator);

void glyph_protocol_command_deinit(GlyphProtocolCommand& command, const Allocator& allocator);

// Runs the command. `register` and `clear` change the registry and set the
// glyph dirty flag whatever their outcome.
GlyphProtocolReply glyph_protocol_execute(Terminal& terminal, const Allocator& allocator,
                                          const GlyphProtocolCommand& command);

GlyphProtocolReply glyph_protocol_parse_register(const Allocator& allocator, GlyphRegistry& registry,
                                                 const GlyphProtocolCommand& command);

// The value of the last "cp" field of ";"-separated key=value fields.
std::optional<std::string_view> glyph_protocol_find_cp(std::string_view text);

// A hexadecimal codepoint of at most 21 bits.
std::optional<uint32_t> glyph_protocol_parse_cp(std::string_view text);

// Fails with the writer's error when it is full.
Result<void> glyph_protocol_encode_reply(const GlyphProtocolReply& reply, ReplyWriter& writer);

// Calls `f(key, value)` for each field with an "=", in order.
template <typename F>
void glyph_protocol_fields(std::string_view text, F&& f) {
  while (true) {
    size_t end = text.find(';');
    std::string_view field = text.substr(0, end);
    if (size_t eq = field.find('='); eq != std::string_view::npos) f(field.substr(0, eq), field.substr(eq + 1));
    if (end == std::string_view::npos) return;
    text.remove_prefix(end + 1);
  }
}

}  // namespace plinket::terminal
