// The kitty graphics protocol's control data: the bytes of an APC string
// after its leading "G" are key=value pairs separated by ",", then
// optionally ";" and a base64 payload. The parser reads the keys byte by
// byte into fixed slots and collects the payload under a byte limit; when the
// string ends the keys become a `KittyGraphicsCommand` for the action the
// "a" key names, with the payload decoded in place.
#pragma once

#include <cstdint>
#include <span>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/terminal/containers/byte_list.h"

namespace plinket::terminal {

enum class KittyGraphicsParserState : uint8_t {
  control_key = 0,
  control_key_ignore = 1,
  control_value = 2,
  control_value_ignore = 3,
  data = 4,
};

inline constexpr uint64_t kKittyGraphicsPayloadLimit = 0x4100000;
inline constexpr uint32_t kKittyGraphicsKeySlots = 52;  // "a"-"z", then "A"-"Z"
inline constexpr uint8_t kKittyGraphicsPendingMax = 11;

// One string's parse. A slot holds the bits of a signed value for "H", "V"
// and "z" and an unsigned one for every other key; bit k of `key_mask` says
// slot k holds a value. The payload is still base64 text and never longer
// than `payload_limit`.
struct KittyGraphicsCommandParser {
  Allocator allocator;
  uint64_t key_mask = 0;
  uint32_t values[kKittyGraphicsKeySlots] = {};
  ByteList payload;
  uint64_t payload_limit = kKittyGraphicsPayloadLimit;
  char pending[kKittyGraphicsPendingMax] = {};
  uint8_t pending_len = 0;
  uint8_t key = 0;
  KittyGraphicsParserState state = KittyGraphicsParserState::control_key;
};

enum class KittyGraphicsAction : uint8_t {
  query = 0,
  transmit = 1,
  transmit_and_display = 2,
  put = 3,
  delete_ = 4,  // `delete`
  transmit_frame = 5,
  control_animation = 6,
  compose = 7,
};

enum class KittyQuiet : uint8_t { none = 0, ok = 1, failures = 2 };
// gray_alpha and gray come from no command; stored images may have them.
enum class KittyFormat : uint8_t { rgb = 0, rgba = 1, png = 2, gray_alpha = 3, gray = 4 };
enum class KittyMedium : uint8_t { direct = 0, file = 1, temporary_file = 2, shared_memory = 3 };
enum class KittyCompression : uint8_t { none = 0, zlib = 1 };

struct KittyTransmission {
  uint32_t width = 0;   // s
  uint32_t height = 0;  // v
  uint32_t size = 0;    // S
  uint32_t offset = 0;  // O
  uint32_t image_id = 0;
  uint32_t image_number = 0;
  uint32_t placement_id = 0;
  uint32_t evict_early = 0;  // N; bit 0 counts
  KittyFormat format = KittyFormat::rgba;
  bool format_unsupported = false;  // refused when the image is loaded
  KittyMedium medium = KittyMedium::direct;
  KittyCompression compression = KittyCompression::none;
  bool more_chunks = false;  // direct medium only
};

struct KittyDisplay {
  uint32_t image_id = 0;
  uint32_t image_number = 0;
  uint32_t placement_id = 0;
  uint32_t source_x = 0;
  uint32_t source_y = 0;
  uint32_t source_width = 0;   // 0: to the image's edge
  uint32_t source_height = 0;
  uint32_t cell_x_offset = 0;  // pixels inside the first cell
  uint32_t cell_y_offset = 0;
  uint32_t columns = 0;  // 0: from the pixel size
  uint32_t rows = 0;
  bool do_not_move_cursor = false;
  bool virtual_placement = false;
  int32_t z = 0;
  uint32_t parent_image_id = 0;
  uint32_t parent_placement_id = 0;
  int32_t parent_offset_horizontal = 0;  // cells
  int32_t parent_offset_vertical = 0;
};

enum class KittyDeleteKind : uint8_t { all, id, number, cursor, frames, cell, cell_z, range, column, row, z };

// The selector letter of "d": the upper-case form also frees the images it
// leaves without placements. "i", "I" and "p" are kept whatever the kind.
struct KittyDelete {
  KittyDeleteKind kind = KittyDeleteKind::all;
  bool delete_images = false;
  uint32_t image_id = 0;
  uint32_t image_number = 0;
  uint32_t placement_id = 0;
  uint32_t frame = 0;  // r
  uint32_t x = 0;      // also the first id of a range
  uint32_t y = 0;      // also the last id of a range
  int32_t z = 0;
};

struct KittyAnimationFrame {
  uint32_t base_frame = 0;  // c
  uint32_t edit_frame = 0;  // r
  uint32_t x = 0;
  uint32_t y = 0;
  int32_t gap_ms = 0;  // z
  bool overwrite = false;
  uint32_t background = 0;  // Y, 0xRRGGBBAA
};

struct KittyAnimationControl {
  uint32_t image_id = 0;
  uint32_t image_number = 0;
  uint32_t placement_id = 0;
  uint32_t current_frame = 0;  // c
  uint32_t frame = 0;          // r
  uint8_t state = 0;           // s: 0 no change, 1 stop, 2 wait for frames, 3 run
  uint32_t loops = 0;          // v
  int32_t gap_ms = 0;          // z
};

struct KittyCompose {
  uint32_t image_id = 0;
  uint32_t image_number = 0;
  uint32_t placement_id = 0;
  uint32_t destination_frame = 0;  // c
  uint32_t source_frame = 0;       // r
  uint32_t source_x = 0;  // X
  uint32_t source_y = 0;  // Y
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t destination_x = 0;  // x
  uint32_t destination_y = 0;  // y
  bool overwrite = false;
};

// Owns `payload` (decoded bytes, freed with `kitty_gfx_command_deinit`).
// Only the records of `action` are filled: `transmission` for query,
// transmit, transmit-and-display and frames, `display` for put and
// transmit-and-display, and one of the others for the rest.
struct KittyGraphicsCommand {
  ByteList payload;
  KittyGraphicsAction action = KittyGraphicsAction::transmit;
  KittyQuiet quiet = KittyQuiet::none;
  KittyTransmission transmission;
  KittyDisplay display;
  KittyDelete delete_;
  KittyAnimationFrame frame;
  KittyAnimationControl control;
  KittyCompose compose;
  // The payload was not base64: the command does nothing but answer so,
  // for a program that waits on its id.
  bool payload_invalid = false;
};

KittyGraphicsCommandParser kitty_gfx_command_parser_init(const Allocator& allocator, uint64_t payload_limit);

// One byte of the string after "G". OutOfMemory once the payload holds its
// limit or cannot grow; InvalidCharacter or Overflow for a value that does
// not parse.
Result<void> kitty_gfx_command_parser_feed(KittyGraphicsCommandParser& parser, uint8_t byte);

// Stores the pending value under the current key and moves on.
Result<void> kitty_gfx_command_parser_finish_value(KittyGraphicsCommandParser& parser,
                                                   KittyGraphicsParserState next);

// A run of payload bytes in the `data` state, in one copy: OutOfMemory when
// the payload would pass its limit (nothing is appended then).
Result<void> kitty_gfx_command_parser_append_payload(KittyGraphicsCommandParser& parser,
                                                     std::span<const uint8_t> bytes);

// The command of a finished string. The payload moves into the command on
// success; on failure the parser still owns it.
Result<KittyGraphicsCommand> kitty_gfx_command_parser_complete(KittyGraphicsCommandParser& parser);

// Frees the payload buffer, if any.
void kitty_gfx_command_parser_deinit(KittyGraphicsCommandParser& parser);

void kitty_gfx_command_deinit(KittyGraphicsCommand& command, const Allocator& allocator);

}  // namespace plinket::terminal
