/*
 * Builds OSC 72 answers piece by piece in a ReplyWriter, stopping at the first write that fails
 * and passing its error up. An error reply is first put together in two stack buffers, one for
 * metadata and one for payload, and then takes the same chunking path as a plain reply. Each chunk
 * is a complete escape string that repeats the metadata and the id.
 */
#include "engine/terminal/kitty/kitty_dnd_reply.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace plinket::terminal {

namespace {

// `more` also decides whether there is a payload part: when it is empty, `chunk` is ignored and
// the terminator follows the metadata directly, without a ';'.
Result<void> write_string(ReplyWriter& writer, std::string_view metadata, uint32_t id,
                          std::span<const uint8_t> chunk, std::string_view more, bool bel) {
  if (Result<void> ok = reply_write(writer, "\x1b]72;"); !ok) return ok;
  if (Result<void> ok = reply_write(writer, metadata); !ok) return ok;
  if (id != 0) {
    if (Result<void> ok = reply_write(writer, ":i="); !ok) return ok;
    if (Result<void> ok = reply_write_decimal(writer, id); !ok) return ok;
  }
  if (!more.empty()) {
    if (Result<void> ok = reply_write(writer, more); !ok) return ok;
    if (Result<void> ok = reply_write(writer, chunk); !ok) return ok;
  }
  return reply_write(writer, bel ? "\x07" : "\x1b\\");
}

Result<void> write_number(ReplyWriter& writer, std::string_view key, int32_t value) {
  if (value == 0) return {};
  // The longest value, -2147483648, takes 11 characters, so to_chars cannot run out of room and
  // its error code needs no check.
  std::array<char, 12> digits;
  const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  if (Result<void> ok = reply_write(writer, key); !ok) return ok;
  return reply_write(writer, std::string_view(digits.data(), end));
}

}  // namespace

std::string_view kitty_dnd_error_word(KittyDndErrorCode code) {
  switch (code) {
    case KittyDndErrorCode::eperm: return "EPERM";
    case KittyDndErrorCode::enoent: return "ENOENT";
    case KittyDndErrorCode::eio: return "EIO";
    case KittyDndErrorCode::einval: return "EINVAL";
    case KittyDndErrorCode::emfile: return "EMFILE";
  }
  return "EIO";
}

Result<void> kitty_dnd_write_reply(ReplyWriter& writer, std::string_view metadata, uint32_t id,
                                   std::span<const uint8_t> payload, bool bel) {
  if (payload.empty()) return write_string(writer, metadata, id, {}, {}, bel);
  // A payload of 5000 bytes goes out as 4096 with m=1 and 904 with m=0. One of exactly 8192 gives
  // two full chunks, the second with m=0, so no empty chunk closes it.
  for (size_t at = 0; at < payload.size(); at += kKittyDndReplyChunkBytes) {
    const size_t length = std::min(kKittyDndReplyChunkBytes, payload.size() - at);
    const std::string_view more = at + length == payload.size() ? ":m=0;" : ":m=1;";
    if (Result<void> ok = write_string(writer, metadata, id, payload.subspan(at, length), more, bel); !ok) return ok;
  }
  return {};
}

Result<void> kitty_dnd_write_error(ReplyWriter& writer, char kind, KittyDndErrorNumbers numbers, uint32_t id,
                                   KittyDndErrorCode code, std::string_view message, bool bel) {
  // At most 45 bytes are used: 3 for the kind, and for each of three numbers 3 for the key and up
  // to 11 for the value.
  std::array<uint8_t, 64> metadata_buffer;
  ReplyWriter metadata(metadata_buffer);
  const char head[] = {'t', '=', kind};
  // `head` has no terminating zero, so its length has to be passed along.
  Result<void> built = reply_write(metadata, std::string_view(head, sizeof head));
  if (built) built = write_number(metadata, ":x=", numbers.x);
  if (built) built = write_number(metadata, ":y=", numbers.y);
  if (built) built = write_number(metadata, ":Y=", numbers.Y);
  if (!built) return built;

  // Word, colon and message together must fit these 256 bytes. A longer message returns its error
  // here, before anything has reached `writer`.
  std::array<uint8_t, 256> payload_buffer;
  ReplyWriter payload(payload_buffer);
  built = reply_write(payload, kitty_dnd_error_word(code));
  if (built) built = reply_write(payload, ":");
  if (built) built = reply_write(payload, message);
  if (!built) return built;

  const std::string_view metadata_text(reinterpret_cast<const char*>(metadata.data), metadata.length);
  return kitty_dnd_write_reply(writer, metadata_text, id, {payload.data, payload.length}, bel);
}

}  // namespace plinket::terminal
