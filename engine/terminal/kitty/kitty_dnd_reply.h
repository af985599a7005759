// The terminal's answers in the kitty drag-and-drop protocol: OSC 72
// strings with a metadata text, an optional id and a payload cut into
// chunks, ended like the request that caused them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/base/error.h"
#include "engine/terminal/reply_writer.h"

namespace plinket::terminal {

inline constexpr size_t kKittyDndReplyChunkBytes = 4096;

// The word before the message of an error reply.
// Lower case: the words themselves are errno macros.
enum class KittyDndErrorCode : uint8_t { eperm = 1, enoent = 2, eio = 3, einval = 4, emfile = 5 };

std::string_view kitty_dnd_error_word(KittyDndErrorCode code);

// The numbers an error reply shows; each is left out while it is 0.
struct KittyDndErrorNumbers {
  int32_t x = 0;
  int32_t y = 0;
  int32_t Y = 0;
};

// ESC ] 72 ; metadata [":i=" id] then the terminator; with a payload, one
// string per 4096-byte chunk, each with ":m=1" (more follow) or ":m=0" and
// ";" before its bytes.
Result<void> kitty_dnd_write_reply(ReplyWriter& writer, std::string_view metadata, uint32_t id,
                                   std::span<const uint8_t> payload, bool bel);

// A reply of kind 'E' or 'R': "t=" kind, the non-zero numbers, and the
// payload "WORD:message".
Result<void> kitty_dnd_write_error(ReplyWriter& writer, char kind, KittyDndErrorNumbers numbers, uint32_t id,
                                   KittyDndErrorCode code, std::string_view message, bool bel);

}  // namespace plinket::terminal
