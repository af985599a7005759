/*
 * Turns the collected body of a glyph protocol string into a command, runs it against the
 * terminal's glyph registry and writes the reply as another APC string. Parsing takes over the
 * body's buffer and checks just the verb and separators; the fields are read later, when the
 * command is executed. Execution returns a plain reply value, which the encoder turns into text,
 * so no output is written while the registry changes.
 */
#include "engine/terminal/apc/glyph_protocol.h"

#include <array>
#include <initializer_list>

#include "engine/terminal/apc/apc_parse_int.h"
#include "engine/terminal/reply_writer.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {
namespace {

using K = GlyphProtocolKind;

std::string_view body_text(const GlyphProtocolCommand& command) {
  // The first two bytes are the verb and its ";". A bare "q;" leaves no fields, and a support
  // command has no body at all.
  std::string_view text = byte_list_text(command.body);
  return text.size() > 2 ? text.substr(2) : std::string_view{};
}

GlyphProtocolReply query(const GlyphRegistry& registry, const GlyphProtocolCommand& command) {
  std::optional<std::string_view> text = glyph_protocol_find_cp(body_text(command));
  if (!text) return {};
  std::optional<uint32_t> cp = glyph_protocol_parse_cp(*text);
  if (!cp) return {};
  // No namespace check here: a codepoint outside it is simply looked up. An unregistered one still
  // gets a reply, with no source set and so an empty status.
  bool registered = glyph_registry_find(registry, *cp) != nullptr;
  return GlyphProtocolReply{.present = true,
                            .kind = K::query,
                            .sources = registered ? kGlyphSourceGlossary : uint8_t{0},
                            .codepoint = *cp};
}

GlyphProtocolReply clear(const Allocator& allocator, GlyphRegistry& registry, const GlyphProtocolCommand& command) {
  GlyphProtocolReply reply{.present = true, .kind = K::clear};
  std::optional<std::string_view> text = glyph_protocol_find_cp(body_text(command));
  // Only a missing cp clears the whole registry; one that is present but unreadable is refused
  // below and removes nothing.
  if (!text) {
    glyph_registry_clear(registry, allocator);
    return reply;
  }
  std::optional<uint32_t> cp = glyph_protocol_parse_cp(*text);
  // Stands for failure until the removal has run. Removing a codepoint that was not registered
  // reports 0 as well, since the outcome is not looked at.
  reply.status = 1;
  if (!cp) {
    reply.reason = "malformed_payload";
  } else if (!glyph_protocol_in_namespace(*cp)) {
    reply.reason = "out_of_namespace";
  } else {
    glyph_registry_remove(registry, allocator, *cp);
    reply.status = 0;
  }
  return reply;
}

Result<void> write_hex(ReplyWriter& writer, uint32_t value) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::array<char, 8> digits;
  size_t at = digits.size();
  // Digits fill the array from its end, and the loop runs at least once so that 0 gives "0". Eight
  // places hold any 32-bit value; 0xE000 gives "e000".
  do {
    digits[--at] = kHex[value & 0xF];
    value >>= 4;
  } while (value != 0);
  return reply_write(writer, std::string_view(digits.data() + at, digits.size() - at));
}

// Writes the names of the bits set in `set`, separated by ",".
Result<void> write_set(ReplyWriter& writer, uint8_t set, std::initializer_list<std::string_view> names) {
  bool first = true;
  uint8_t bit = 1;
  for (std::string_view name : names) {
    if ((set & bit) != 0) {
      if (!first) {
        if (Result<void> w = reply_write(writer, ","); !w) return w;
      }
      if (Result<void> w = reply_write(writer, name); !w) return w;
      first = false;
    }
    // The bit advances for absent names too, so the order of `names` defines the bits: set 5 over
    // the three formats writes "glyf,colrv1".
    bit = uint8_t(bit << 1);
  }
  return {};
}

Result<void> write_body(const GlyphProtocolReply& reply, ReplyWriter& writer) {
  switch (reply.kind) {
    case K::support:
      if (Result<void> w = reply_write(writer, "s;fmt="); !w) return w;
      return write_set(writer, reply.formats, {"glyf", "colrv0", "colrv1"});
    case K::query:
      if (Result<void> w = reply_write(writer, "q;cp="); !w) return w;
      if (Result<void> w = write_hex(writer, reply.codepoint); !w) return w;
      if (Result<void> w = reply_write(writer, ";status="); !w) return w;
      return write_set(writer, reply.sources, {"system", "glossary"});
    case K::register_:
      if (Result<void> w = reply_write(writer, "r;cp="); !w) return w;
      if (Result<void> w = write_hex(writer, reply.codepoint); !w) return w;
      // Register and clear leave the switch to share the numeric status and optional reason below.
      // Query has returned already, because its status is a list of names.
      break;
    case K::clear:
      if (Result<void> w = reply_write(writer, "c"); !w) return w;
      break;
  }
  if (Result<void> w = reply_write(writer, ";status="); !w) return w;
  if (Result<void> w = reply_write_decimal(writer, reply.status); !w) return w;
  if (reply.reason.empty()) return {};
  if (Result<void> w = reply_write(writer, ";reason="); !w) return w;
  return reply_write(writer, reply.reason);
}

}  // namespace

bool glyph_protocol_in_namespace(uint32_t codepoint) {
  // Unicode's three private use areas. The last two codepoints of planes 15 and 16 are
  // noncharacters, hence the ends at FFFD.
  return (codepoint >= 0xE000 && codepoint <= 0xF8FF) || (codepoint >= 0xF0000 && codepoint <= 0xFFFFD) ||
         (codepoint >= 0x100000 && codepoint <= 0x10FFFD);
}

// Owns `body` from the call on: it is either freed here or moved into the command, so the caller
// must not free it on failure.
Result<GlyphProtocolCommand> glyph_protocol_parse_envelope(ByteList body, const Allocator& allocator) {
  // A lone verb is completed with its separator, so "s" is handled as "s;".
  if (body.length == 1) {
    static constexpr uint8_t kSeparator = ';';
    if (Result<void> grown = byte_list_append(body, allocator, std::span(&kSeparator, 1)); !grown) {
      byte_list_free(body, allocator);
      return fail(Error::OutOfMemory);
    }
  }
  std::string_view text = byte_list_text(body);
  GlyphProtocolCommand command;
  bool valid = text.size() >= 2 && text[1] == ';';
  if (valid) {
    switch (text[0]) {
      case 's':
        command.kind = K::support;
        break;
      case 'q':
        command.kind = K::query;
        break;
      case 'r':
        command.kind = K::register_;
        // The last ";" divides the options from the payload: in "r;cp=e000;AAAA" it is at index 9.
        // With "r;cp=e000" the search finds the one after the verb, index 1, and the command is
        // invalid.
        command.payload_separator = text.rfind(';');
        valid = command.payload_separator > 1;
        break;
      case 'c':
        command.kind = K::clear;
        break;
      default:
        valid = false;
        break;
    }
  }
  // `text` points into this buffer and must not be read after this line.
  if (!valid || command.kind == K::support) byte_list_free(body, allocator);
  if (!valid) return fail(Error::InvalidFormat);
  if (command.kind != K::support) command.body = body;
  return command;
}

void glyph_protocol_command_deinit(GlyphProtocolCommand& command, const Allocator& allocator) {
  byte_list_free(command.body, allocator);
}

GlyphProtocolReply glyph_protocol_execute(Terminal& terminal, const Allocator& allocator,
                                          const GlyphProtocolCommand& command) {
  switch (command.kind) {
    case K::support:
      return GlyphProtocolReply{.present = true, .kind = K::support, .formats = kGlyphFormatGlyf};
    case K::query:
      return query(terminal.glyphs, command);
    case K::register_:
      // Set before the payload is parsed, so a refused registration marks the glyphs dirty too.
      terminal.flags.dirty_glyphs = 1;
      return glyph_protocol_parse_register(allocator, terminal.glyphs, command);
    case K::clear:
      terminal.flags.dirty_glyphs = 1;
      return clear(allocator, terminal.glyphs, command);
  }
  return {};
}

std::optional<std::string_view> glyph_protocol_find_cp(std::string_view text) {
  std::optional<std::string_view> found;
  glyph_protocol_fields(text, [&](std::string_view key, std::string_view value) {
    // Later fields overwrite earlier ones, so the last cp counts.
    if (key == "cp") found = value;
  });
  return found;
}

std::optional<uint32_t> glyph_protocol_parse_cp(std::string_view text) {
  // The bound is above Unicode's 0x10FFFF, so "110000" parses; clear then answers
  // out_of_namespace, not malformed_payload.
  Result<uint64_t> cp = apc_parse_unsigned(text, 16, 0x1FFFFF);
  if (!cp) return std::nullopt;
  return static_cast<uint32_t>(*cp);
}

// The first failed write ends the encoding, so after an error the string may lack its terminator.
Result<void> glyph_protocol_encode_reply(const GlyphProtocolReply& reply, ReplyWriter& writer) {
  if (Result<void> w = reply_write(writer, "\x1b_25a1;"); !w) return w;
  if (Result<void> w = write_body(reply, writer); !w) return w;
  return reply_write(writer, "\x1b\\");
}

}  // namespace plinket::terminal
