/*
 * Parses a kitty graphics command byte by byte and turns it into typed records. The feed function
 * gathers one-letter keys and their values until a semicolon, after which bytes are payload.
 * Values land in a slot per letter with a bit in key_mask, and they get their meaning only on
 * completion, when the action decides which records are built from them. Completion then decodes
 * the base64 payload and moves its buffer to the command. Until that move the parser owns the
 * payload and must be deinitialised to free it.
 */
#include "engine/terminal/kitty/kitty_graphics_command.h"

#include <algorithm>
#include <string_view>

#include "engine/base/log.h"
#include "engine/base/simd.h"
#include "engine/terminal/apc/apc_parse_int.h"

namespace plinket::terminal {
namespace {

using S = KittyGraphicsParserState;

// Lower case takes slots 0 to 25 and upper case 26 to 51, so 'i' is 8 and 'I' is 34, and each slot
// fits a bit of the 64-bit mask. Other bytes give -1, which must not be used as an index or a
// shift.
int key_slot(uint8_t key) {
  if (key >= 'a' && key <= 'z') return key - 'a';
  if (key >= 'A' && key <= 'Z') return key - 'A' + 26;
  return -1;
}

// These keys are parsed as signed 32-bit numbers. A negative value for another key goes to the
// unsigned parser instead.
bool is_signed_key(uint8_t key) { return key == 'H' || key == 'V' || key == 'z'; }

void clear_pending(KittyGraphicsCommandParser& parser) { parser.pending_len = 0; }

// Appends to the pending text; the byte past its room drops the text and
// moves to `overflow`.
void pend(KittyGraphicsCommandParser& parser, uint8_t byte, S overflow) {
  if (parser.pending_len == kKittyGraphicsPendingMax) {
    clear_pending(parser);
    parser.state = overflow;
    return;
  }
  parser.pending[parser.pending_len++] = static_cast<char>(byte);
}

// The payload grows by half again plus 128 bytes, never past its limit.
Result<void> payload_append(KittyGraphicsCommandParser& parser, std::span<const uint8_t> bytes) {
  ByteList& payload = parser.payload;
  // Comparing with the room left, instead of adding first, cannot overflow, and it relies on the
  // length never passing the limit. A refused append leaves the payload as it was.
  if (bytes.size() > parser.payload_limit - payload.length) return fail(Error::OutOfMemory);
  size_t needed = payload.length + bytes.size();
  if (needed > payload.capacity) {
    // Growing ahead of need keeps byte-by-byte feeding from reallocating each time. A needed size
    // of 1000 reserves 1628, unless the limit is lower.
    size_t wanted = std::min<uint64_t>(needed + needed / 2 + 128, parser.payload_limit);
    if (Result<void> grown = byte_list_reserve(payload, parser.allocator, wanted); !grown) return grown;
  }
  return byte_list_append(payload, parser.allocator, bytes);
}

// The keys of a finished parse. An absent key reads as 0.
struct Keys {
  // Held by reference, so a Keys must not outlive its parser.
  const KittyGraphicsCommandParser& parser;

  // The key must be a letter, since the slot is used as a shift count without a check.
  bool has(char key) const { return (parser.key_mask >> key_slot(uint8_t(key)) & 1) != 0; }
  uint32_t u(char key) const { return has(key) ? parser.values[key_slot(uint8_t(key))] : 0; }
  // Undoes the cast made when the value was stored: z=-1 is kept as 0xFFFFFFFF and reads as -1
  // again.
  int32_t i(char key) const { return static_cast<int32_t>(u(key)); }
};

// Letters are shared between actions: 's' and 'v' are width and height here but state and loops in
// parse_control. Each record builder therefore reads the keys its own way.
Result<KittyTransmission> parse_transmission(const Keys& keys) {
  KittyTransmission t{.width = keys.u('s'),
                      .height = keys.u('v'),
                      .size = keys.u('S'),
                      .offset = keys.u('O'),
                      .image_id = keys.u('i'),
                      .image_number = keys.u('I'),
                      .placement_id = keys.u('p'),
                      .evict_early = keys.u('N')};
  switch (keys.u('f')) {
    // An absent key reads as 0 and so selects rgba.
    case 0:
    case 32:
      t.format = KittyFormat::rgba;
      break;
    case 24:
      t.format = KittyFormat::rgb;
      break;
    case 100:
      t.format = KittyFormat::png;
      break;
    default:
      t.format = KittyFormat::rgba;
      // An unknown format does not fail the parse. The flag carries the problem along with the
      // command, whose ids are then still available for an answer.
      t.format_unsupported = true;
      break;
  }
  // Without the key, the medium keeps the default of KittyTransmission. An unknown letter fails
  // the whole command.
  if (keys.has('t')) {
    switch (keys.u('t')) {
      case 'd':
        t.medium = KittyMedium::direct;
        break;
      case 'f':
        t.medium = KittyMedium::file;
        break;
      case 't':
        t.medium = KittyMedium::temporary_file;
        break;
      case 's':
        t.medium = KittyMedium::shared_memory;
        break;
      default:
        return fail(Error::InvalidFormat);
    }
  }
  if (keys.has('o')) {
    if (keys.u('o') != 'z') return fail(Error::InvalidFormat);
    t.compression = KittyCompression::zlib;
  }
  // Chunking applies to direct data only, so m=1 together with t=f is ignored.
  t.more_chunks = keys.u('m') != 0 && t.medium == KittyMedium::direct;
  return t;
}

KittyDisplay parse_display(const Keys& keys) {
  return KittyDisplay{.image_id = keys.u('i'),
                      .image_number = keys.u('I'),
                      .placement_id = keys.u('p'),
                      .source_x = keys.u('x'),
                      .source_y = keys.u('y'),
                      .source_width = keys.u('w'),
                      .source_height = keys.u('h'),
                      .cell_x_offset = keys.u('X'),
                      .cell_y_offset = keys.u('Y'),
                      .columns = keys.u('c'),
                      .rows = keys.u('r'),
                      .do_not_move_cursor = keys.u('C') == 1,
                      .virtual_placement = keys.u('U') != 0,
                      .z = keys.i('z'),
                      .parent_image_id = keys.u('P'),
                      .parent_placement_id = keys.u('Q'),
                      .parent_offset_horizontal = keys.i('H'),
                      .parent_offset_vertical = keys.i('V')};
}

struct DeleteSelector {
  char letter;
  KittyDeleteKind kind;
};

// Holds lower case letters only, because parse_delete folds the case before searching and keeps it
// as a separate flag.
constexpr DeleteSelector kDeleteSelectors[] = {
    {'a', KittyDeleteKind::all},   {'i', KittyDeleteKind::id},     {'n', KittyDeleteKind::number},
    {'c', KittyDeleteKind::cursor}, {'f', KittyDeleteKind::frames}, {'p', KittyDeleteKind::cell},
    {'q', KittyDeleteKind::cell_z}, {'r', KittyDeleteKind::range},  {'x', KittyDeleteKind::column},
    {'y', KittyDeleteKind::row},   {'z', KittyDeleteKind::z},
};

Result<KittyDelete> parse_delete(const Keys& keys) {
  // A delete command without 'd' acts like d=a.
  uint32_t letter = keys.has('d') ? keys.u('d') : 'a';
  // Checked before the narrowing to char, where 353 would otherwise turn into 97, the letter 'a'.
  if (letter > 255) return fail(Error::InvalidFormat);
  bool upper = letter >= 'A' && letter <= 'Z';
  char lower = static_cast<char>(upper ? letter - 'A' + 'a' : letter);
  const auto* found = std::find_if(std::begin(kDeleteSelectors), std::end(kDeleteSelectors),
                                   [&](const DeleteSelector& s) { return s.letter == lower; });
  if (found == std::end(kDeleteSelectors)) return fail(Error::InvalidFormat);
  return KittyDelete{.kind = found->kind,
                     .delete_images = upper,
                     .image_id = keys.u('i'),
                     .image_number = keys.u('I'),
                     .placement_id = keys.u('p'),
                     .frame = keys.u('r'),
                     .x = keys.u('x'),
                     .y = keys.u('y'),
                     .z = keys.i('z')};
}

// The image id is not in this record. A frame command also gets a transmission record, and that
// one holds it.
KittyAnimationFrame parse_frame(const Keys& keys) {
  return KittyAnimationFrame{.base_frame = keys.u('c'),
                             .edit_frame = keys.u('r'),
                             .x = keys.u('x'),
                             .y = keys.u('y'),
                             .gap_ms = keys.i('z'),
                             .overwrite = keys.u('X') == 1,
                             .background = keys.u('Y')};
}

KittyAnimationControl parse_control(const Keys& keys) {
  uint32_t state = keys.u('s');
  return KittyAnimationControl{.image_id = keys.u('i'),
                               .image_number = keys.u('I'),
                               .placement_id = keys.u('p'),
                               .current_frame = keys.u('c'),
                               .frame = keys.u('r'),
                               .state = static_cast<uint8_t>(state <= 3 ? state : 0),
                               .loops = keys.u('v'),
                               .gap_ms = keys.i('z')};
}

KittyCompose parse_compose(const Keys& keys) {
  // Case tells the two corners apart: X and Y give the source, x and y the destination.
  return KittyCompose{.image_id = keys.u('i'),
                      .image_number = keys.u('I'),
                      .placement_id = keys.u('p'),
                      .destination_frame = keys.u('c'),
                      .source_frame = keys.u('r'),
                      .source_x = keys.u('X'),
                      .source_y = keys.u('Y'),
                      .width = keys.u('w'),
                      .height = keys.u('h'),
                      .destination_x = keys.u('x'),
                      .destination_y = keys.u('y'),
                      .overwrite = keys.u('C') != 0};
}

Result<KittyGraphicsAction> parse_action(const Keys& keys) {
  // A command that names no action is a transmission.
  if (!keys.has('a')) return KittyGraphicsAction::transmit;
  switch (keys.u('a')) {
    case 'q':
      return KittyGraphicsAction::query;
    case 't':
      return KittyGraphicsAction::transmit;
    case 'T':
      return KittyGraphicsAction::transmit_and_display;
    case 'p':
      return KittyGraphicsAction::put;
    case 'd':
      return KittyGraphicsAction::delete_;
    case 'f':
      return KittyGraphicsAction::transmit_frame;
    case 'a':
      return KittyGraphicsAction::control_animation;
    case 'c':
      return KittyGraphicsAction::compose;
    default:
      return fail(Error::InvalidFormat);
  }
}

Result<void> parse_records(const Keys& keys, KittyGraphicsCommand& command) {
  Result<KittyGraphicsAction> action = parse_action(keys);
  if (!action) return fail(action.error());
  command.action = *action;
  using A = KittyGraphicsAction;
  // Only records the action uses are filled, and the rest keep their defaults.
  // Transmit-and-display gets a transmission and a display record, a frame command a transmission
  // and a frame record.
  if (*action == A::query || *action == A::transmit || *action == A::transmit_and_display ||
      *action == A::transmit_frame) {
    Result<KittyTransmission> transmission = parse_transmission(keys);
    if (!transmission) return fail(transmission.error());
    command.transmission = *transmission;
  }
  if (*action == A::put || *action == A::transmit_and_display) command.display = parse_display(keys);
  if (*action == A::transmit_frame) command.frame = parse_frame(keys);
  if (*action == A::control_animation) command.control = parse_control(keys);
  if (*action == A::compose) command.compose = parse_compose(keys);
  if (*action == A::delete_) {
    Result<KittyDelete> selector = parse_delete(keys);
    if (!selector) return fail(selector.error());
    command.delete_ = *selector;
  }
  uint32_t quiet = keys.u('q');
  // Values of 2 and above all mean the quietest level.
  command.quiet = quiet == 0 ? KittyQuiet::none : quiet == 1 ? KittyQuiet::ok : KittyQuiet::failures;
  return {};
}

// Decodes the base64 payload where it lies. The buffer is trimmed only in
// place: moving it would take a second buffer of its size.
Result<void> decode_payload(KittyGraphicsCommandParser& parser) {
  ByteList& payload = parser.payload;
  if (payload.length == 0) return {};
  // Four base64 characters yield at most three bytes, so the output fits in the buffer it is read
  // from.
  ptrdiff_t decoded = plinket_simd_base64_decode(payload.data, payload.length, payload.data);
  if (decoded < 0) {
    log_warn("kitty_gfx", "failed to decode base64 payload data: error.Base64Invalid");
    return fail(Error::InvalidData);
  }
  payload.length = static_cast<size_t>(decoded);
  // Input that decodes to nothing leaves no bytes worth a buffer, so it is freed at once.
  if (payload.length == 0) {
    byte_list_free(payload, parser.allocator);
  } else if (parser.allocator.resize(payload.data, payload.capacity, 1, payload.length)) {
    // Changed only when the allocator really shrank the block. Otherwise the old capacity stays,
    // so that it keeps matching the allocated size.
    payload.capacity = payload.length;
  }
  return {};
}

}  // namespace

KittyGraphicsCommandParser kitty_gfx_command_parser_init(const Allocator& allocator, uint64_t payload_limit) {
  KittyGraphicsCommandParser parser;
  parser.allocator = allocator;
  parser.payload_limit = payload_limit;
  return parser;
}

Result<void> kitty_gfx_command_parser_finish_value(KittyGraphicsCommandParser& parser, S next) {
  // The state moves on before the value is parsed, so it is already the next one even when parsing
  // fails.
  parser.state = next;
  std::string_view text(parser.pending, parser.pending_len);
  // Only resets the length, so text still views the same characters while they are parsed below.
  clear_pending(parser);
  uint32_t value = 0;
  // A lone character that is not a digit stands for its own byte: a=T stores 84, which
  // parse_action compares with 'T'. A lone digit is parsed as a number.
  if (text.size() == 1 && (text[0] < '0' || text[0] > '9')) {
    value = static_cast<uint8_t>(text[0]);
  } else if (is_signed_key(parser.key)) {
    Result<int64_t> parsed = apc_parse_signed(text, 10, INT32_MIN, INT32_MAX);
    if (!parsed) return fail(parsed.error());
    value = static_cast<uint32_t>(static_cast<int32_t>(*parsed));
  } else {
    Result<uint64_t> parsed = apc_parse_unsigned(text, 10, UINT32_MAX);
    if (!parsed) return fail(parsed.error());
    value = static_cast<uint32_t>(*parsed);
  }
  // A key that is not a letter has its value parsed, then discarded. A repeated key overwrites the
  // earlier value, so i=1,i=2 leaves 2.
  if (int slot = key_slot(parser.key); slot >= 0) {
    parser.values[slot] = value;
    parser.key_mask |= uint64_t{1} << slot;
  }
  return {};
}

// For a=T,i=5;QUJD the state goes from key to value at each '=', back to key at the comma, and to
// data at the semicolon, with the four last bytes appended to the payload. Separators have no
// special meaning once the data state is reached.
Result<void> kitty_gfx_command_parser_feed(KittyGraphicsCommandParser& parser, uint8_t byte) {
  switch (parser.state) {
    case S::control_key:
      if (byte == ';') {
        clear_pending(parser);
        parser.state = S::data;
      } else if (byte == '=') {
        // A key has to be exactly one byte. For "ab=3" or "=3" the value is skipped instead of
        // being stored under a wrong letter.
        bool single = parser.pending_len == 1;
        parser.key = static_cast<uint8_t>(parser.pending[0]);
        clear_pending(parser);
        parser.state = single ? S::control_value : S::control_value_ignore;
      } else {
        pend(parser, byte, S::control_key_ignore);
      }
      return {};
    case S::control_key_ignore:
      if (byte == '=') parser.state = S::control_value_ignore;
      return {};
    case S::control_value:
      if (byte == ',') return kitty_gfx_command_parser_finish_value(parser, S::control_key);
      if (byte == ';') return kitty_gfx_command_parser_finish_value(parser, S::data);
      // A value too long for the pending buffer is dropped whole, not cut short, so its key stays
      // absent.
      pend(parser, byte, S::control_value_ignore);
      return {};
    case S::control_value_ignore:
      if (byte == ',') parser.state = S::control_key_ignore;
      if (byte == ';') parser.state = S::data;
      return {};
    case S::data:
      if (parser.payload.length >= parser.payload_limit) return fail(Error::OutOfMemory);
      return payload_append(parser, std::span(&byte, 1));
  }
  return {};
}

// Adds a run of bytes at once without looking at the state, so it is meant for use after the
// semicolon has been fed. The payload limit still applies.
Result<void> kitty_gfx_command_parser_append_payload(KittyGraphicsCommandParser& parser,
                                                     std::span<const uint8_t> bytes) {
  return payload_append(parser, bytes);
}

Result<KittyGraphicsCommand> kitty_gfx_command_parser_complete(KittyGraphicsCommandParser& parser) {
  // Input that stops where a key is expected, or inside one, is not a complete command.
  if (parser.state == S::control_key || parser.state == S::control_key_ignore) return fail(Error::InvalidFormat);
  // A command may end without a semicolon, as in a=d,d=a, and its last value is then still waiting
  // to be stored.
  if (parser.state == S::control_value) {
    if (Result<void> finished = kitty_gfx_command_parser_finish_value(parser, S::data); !finished) {
      return fail(finished.error());
    }
  }
  KittyGraphicsCommand command;
  if (Result<void> records = parse_records(Keys{parser}, command); !records) return fail(records.error());
  // Bad base64 still returns a command, with empty payload and a flag, so its ids and quiet level
  // remain usable. A bad record, by contrast, returns an error and leaves the payload with the
  // parser.
  if (Result<void> decoded = decode_payload(parser); !decoded) {
    byte_list_free(parser.payload, parser.allocator);
    command.payload_invalid = true;
    return command;
  }
  command.payload = parser.payload;
  // The command owns the buffer now. Emptying the parser's list keeps its deinit from freeing the
  // same memory a second time.
  parser.payload = ByteList{};
  return command;
}

void kitty_gfx_command_parser_deinit(KittyGraphicsCommandParser& parser) {
  byte_list_free(parser.payload, parser.allocator);
}

// The allocator must be the one the parser was given, since the payload buffer was allocated from
// it.
void kitty_gfx_command_deinit(KittyGraphicsCommand& command, const Allocator& allocator) {
  byte_list_free(command.payload, allocator);
}

}  // namespace plinket::terminal
