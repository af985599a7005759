/*
 * Parses the metadata of clipboard requests, collects a chunked write and formats the replies. A
 * write is begun from a parsed request; data chunks are decoded onto the end of one shared buffer,
 * where representations are ranges given by offset, and aliases only name a representation. The
 * open representation has to be closed before the contents are built, because its length is set
 * only then. Grants form a separate list keyed by password bytes. Small texts live in block arenas
 * and go with them, while grant keys are allocated and freed one by one.
 */
#include "engine/terminal/kitty/kitty_clipboard.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/base/log.h"
#include "engine/base/simd.h"
#include "engine/terminal/base64.h"
#include "pkg/simdutf/simdutf.h"

namespace plinket::terminal {

namespace {

constexpr std::string_view kLogScope = "kitty_clipboard";

// Both tables are indexed by the numeric value of their enum, so their order must follow the enum
// declarations. The type names are also searched when parsing.
constexpr std::array<std::string_view, 4> kTypeNames = {"read", "walias", "wdata", "write"};
constexpr std::array<std::string_view, 9> kStatusNames = {"DATA", "DONE",   "EBUSY", "EFBIG", "EINVAL",
                                                          "EIO",  "ENOSYS", "EPERM", "OK"};

// Space and the range 0x09 to 0x0D (tab, line feed, vertical tab, form feed, carriage return),
// without regard to the locale.
bool is_white(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The next piece of `rest` between whitespace, taken off it; empty at the end.
std::string_view next_word(std::string_view& rest) {
  // Leading whitespace goes first, so an empty word can only mean that the text is used up: " a
  // b" yields "a", then "b", then an empty word.
  rest.remove_prefix(size_t(std::find_if_not(rest.begin(), rest.end(), is_white) - rest.begin()));
  const size_t end = size_t(std::find_if(rest.begin(), rest.end(), is_white) - rest.begin());
  const std::string_view word = rest.substr(0, end);
  rest.remove_prefix(end);
  return word;
}

// The id is echoed in replies without encoding, and this set contains neither ":" nor ";", which
// separate the parts of a reply.
bool is_id_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
         c == '.' || c == '_';
}

bool valid_utf8(std::string_view text) {
  return simdutf::validate_utf8_with_errors(text.data(), text.size()).error == simdutf::SUCCESS;
}

const uint8_t* bytes_of(std::string_view text) { return reinterpret_cast<const uint8_t*>(text.data()); }

// Counts at most two trailing "=", the most that a base64 group can end with.
size_t padding_of(std::string_view text) {
  size_t padding = 0;
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
  return padding;
}

// Decodes whole groups; -1 unless "=" only ends the text.
ptrdiff_t decode_groups(std::string_view text, uint8_t* out) {
  const std::optional<size_t> n = base64_decode(text, Base64Padding::required, out);
  return n ? ptrdiff_t(*n) : -1;
}

// Callers read null as out of memory, whatever the length of the text.
char* arena_copy(BlockArena& arena, const Allocator& allocator, std::string_view text) {
  auto* copy = static_cast<char*>(block_arena_alloc(arena, allocator, text.size(), 1));
  if (copy != nullptr && !text.empty()) std::memcpy(copy, text.data(), text.size());
  return copy;
}

// Calls `item(key, value)` for each item; false when an item has no "=".
template <typename F>
bool split_metadata(std::string_view metadata, F&& item) {
  size_t start = 0;
  while (true) {
    // The last item has no ":" after it, so npos is cut down to the end of the metadata.
    const size_t end = std::min(metadata.find(':', start), metadata.size());
    const std::string_view text = metadata.substr(start, end - start);
    const size_t equals = text.find('=');
    // Empty metadata and a trailing ":" both produce an empty item and so fail here. Items before
    // the bad one have already been passed to the callback.
    if (equals == std::string_view::npos) return false;
    // Only the first "=" splits, so base64 padding stays in the value: "pw=QQ==" gives "pw" and
    // "QQ==".
    item(text.substr(0, equals), text.substr(equals + 1));
    if (end == metadata.size()) return true;
    start = end + 1;
  }
}

std::optional<KittyClipboardRequestType> type_from_name(std::string_view name) {
  for (size_t i = 0; i < kTypeNames.size(); ++i) {
    if (kTypeNames[i] == name) return KittyClipboardRequestType(i);
  }
  return std::nullopt;
}

struct RawRequest {
  std::optional<std::string_view> type, loc, id, mime, pw, name;
};

// Unknown keys are skipped, and of a repeated key the last value counts. The results are views
// into `metadata`, still undecoded.
std::optional<RawRequest> kitty_clipboard_split_metadata(std::string_view metadata) {
  RawRequest raw;
  const bool valid = split_metadata(metadata, [&](std::string_view key, std::string_view value) {
    if (key == "type") raw.type = value;
    else if (key == "loc") raw.loc = value;
    else if (key == "id") raw.id = value;
    else if (key == "mime") raw.mime = value;
    else if (key == "pw") raw.pw = value;
    else if (key == "name") raw.name = value;
  });
  if (!valid) return std::nullopt;
  return raw;
}

// Drops the characters an id may not have instead of refusing the id: "a b/c" becomes "abc". The
// length limit counts kept characters, so dropped ones do not use it up.
Result<std::string_view> filter_id(BlockArena& arena, const Allocator& allocator, std::string_view raw) {
  const size_t room = std::min(raw.size(), kKittyClipboardMaxIdLength);
  if (room == 0) return std::string_view{};
  auto* out = static_cast<char*>(block_arena_alloc(arena, allocator, room, 1));
  if (out == nullptr) return fail(Error::OutOfMemory);
  size_t length = 0;
  for (char c : raw) {
    if (length == room) break;
    if (is_id_char(c)) out[length++] = c;
  }
  return std::string_view(out, length);
}

// Grows `data` for `extra` more bytes by half the need again plus 128.
Result<void> reserve_data(ByteList& data, const Allocator& allocator, size_t extra) {
  // With 90 bytes held and 10 more to come, 100 are needed and 100 + 50 + 128 = 278 are reserved,
  // which spares small chunks a reallocation each.
  const size_t needed = data.length + extra;
  if (needed <= data.capacity) return {};
  return byte_list_reserve(data, allocator, needed + needed / 2 + 128);
}

// The chunk's characters, carried ones first, decoded onto the end of data;
// up to three trailing characters are carried on.
KittyClipboardChunkResult decode_chunk(KittyClipboardWrite& write, const Allocator& allocator,
                                       std::string_view payload) {
  // The whole payload is checked before the write changes, so a bad character adds nothing to the
  // data or the carry.
  if (!std::all_of(payload.begin(), payload.end(), base64_char)) return KittyClipboardStatus::einval;
  const size_t total = write.carry_count + payload.size();
  // An empty chunk with nothing carried is accepted even after padding, since it adds no
  // characters.
  if (total == 0) return std::nullopt;
  if (write.padded) return KittyClipboardStatus::einval;
  // Too few characters for a group of four: they join the carry, which therefore never holds more
  // than three.
  if (total < 4) {
    std::memcpy(write.carry.data() + write.carry_count, payload.data(), payload.size());
    write.carry_count = uint8_t(total);
    return std::nullopt;
  }
  std::array<char, 4> head{};
  // Completes the carried characters to one group. With 3 carried and a payload of 6, the head
  // takes 1, the bulk is 4 and the tail is 1. The payload is long enough because the total is at
  // least 4 here.
  const size_t head_from_payload = write.carry_count == 0 ? 0 : 4 - write.carry_count;
  std::memcpy(head.data(), write.carry.data(), write.carry_count);
  std::memcpy(head.data() + write.carry_count, payload.data(), head_from_payload);
  // Without a carry there is no separate first group, and the whole payload goes through bulk and
  // tail.
  const std::string_view first(head.data(), head_from_payload == 0 ? 0 : 4);
  const std::string_view rest = payload.substr(head_from_payload);
  const std::string_view bulk = rest.substr(0, rest.size() / 4 * 4);
  const std::string_view tail = rest.substr(bulk.size());

  const size_t first_padding = padding_of(first);
  // Padding ends the data, so nothing may follow a padded first group.
  if (first_padding > 0 && !rest.empty()) return KittyClipboardStatus::einval;
  // The decoded size follows from the character counts alone: a first group without padding and a
  // bulk of 8 characters ending in one "=" give 3 + 6 - 1 = 8 bytes.
  const size_t implied = first.size() / 4 * 3 - first_padding + bulk.size() / 4 * 3 - padding_of(bulk);
  // The size is refused before memory is reserved. Taking the smaller value first keeps the
  // unsigned subtraction from wrapping when the data is already longer than the limit.
  if (implied > write.limit - std::min<uint64_t>(write.limit, write.data.length)) return KittyClipboardStatus::efbig;
  // The room follows the decoder's own upper bound, not the implied size, and covers both pieces
  // so that the buffer does not move between the two decodes.
  const size_t bound = plinket_simd_base64_max_length(bytes_of(first), first.size()) +
                       plinket_simd_base64_max_length(bytes_of(bulk), bulk.size());
  if (Result<void> room = reserve_data(write.data, allocator, bound); !room) {
    log_warn("stream_terminal", "error handling kitty clipboard err={}", room.error());
    return KittyClipboardStatus::eio;
  }
  const ptrdiff_t a = decode_groups(first, write.data.data + write.data.length);
  if (a < 0) return KittyClipboardStatus::einval;
  write.data.length += size_t(a);
  const ptrdiff_t b = decode_groups(bulk, write.data.data + write.data.length);
  if (b < 0) return KittyClipboardStatus::einval;
  write.data.length += size_t(b);
  // Remembered across chunks, so that a later chunk with characters for this representation fails
  // as well.
  write.padded = first_padding > 0 || padding_of(bulk) > 0;
  if (write.padded && !tail.empty()) return KittyClipboardStatus::einval;
  // The old carry was used up by the first group, so the tail replaces it.
  std::memcpy(write.carry.data(), tail.data(), tail.size());
  write.carry_count = uint8_t(tail.size());
  return std::nullopt;
}

KittyClipboardRepresentation* find_representation(KittyClipboardWrite& write, std::string_view mime) {
  for (KittyClipboardRepresentation& representation : write.representations.span()) {
    if (representation.mime == mime) return &representation;
  }
  return nullptr;
}

// The type list of a read answer fits one chunk with its newline.
constexpr size_t kTypeListBytes = 4095;

// Writes everything up to the payload and leaves the sequence open; the caller adds the payload
// and the terminator. Empty fields are left out with their keys. The MIME type and password are
// encoded because their bytes could otherwise break the key=value form.
Result<void> kitty_clipboard_write_reply_metadata(const KittyClipboardReply& reply, ReplyWriter& writer) {
  if (Result<void> ok = reply_write(writer, "\x1b]5522;type="); !ok) return ok;
  if (Result<void> ok = reply_write(writer, kitty_clipboard_request_type_name(reply.type)); !ok) return ok;
  if (Result<void> ok = reply_write(writer, ":status="); !ok) return ok;
  if (Result<void> ok = reply_write(writer, kitty_clipboard_status_name(reply.status)); !ok) return ok;
  if (reply.loc_primary) {
    if (Result<void> ok = reply_write(writer, ":loc=primary"); !ok) return ok;
  }
  if (!reply.id.empty()) {
    if (Result<void> ok = reply_write(writer, ":id="); !ok) return ok;
    if (Result<void> ok = reply_write(writer, reply.id); !ok) return ok;
  }
  if (!reply.mime.empty()) {
    if (Result<void> ok = reply_write(writer, ":mime="); !ok) return ok;
    if (Result<void> ok = reply_write_base64(writer, {bytes_of(reply.mime), reply.mime.size()}); !ok) return ok;
  }
  if (!reply.pw.empty()) {
    if (Result<void> ok = reply_write(writer, ":pw="); !ok) return ok;
    if (Result<void> ok = reply_write_base64(writer, {bytes_of(reply.pw), reply.pw.size()}); !ok) return ok;
  }
  return {};
}

}  // namespace

std::string_view kitty_clipboard_request_type_name(KittyClipboardRequestType type) {
  return kTypeNames[size_t(type)];
}

std::string_view kitty_clipboard_status_name(KittyClipboardStatus status) {
  // A value past the table gives the last name, "OK", and not a read out of bounds.
  return kStatusNames[std::min<size_t>(size_t(status), kStatusNames.size() - 1)];
}

Result<std::string_view> kitty_clipboard_decode_base64(BlockArena& arena, const Allocator& allocator,
                                                       std::string_view text) {
  if (text.empty()) return std::string_view{};
  // Unpadded text is refused here, before any memory is taken.
  if (text.size() % 4 != 0) return fail(Error::InvalidValue);
  const size_t bound = plinket_simd_base64_max_length(bytes_of(text), text.size());
  auto* out = static_cast<uint8_t*>(block_arena_alloc(arena, allocator, bound, 1));
  if (out == nullptr) return fail(Error::OutOfMemory);
  const ptrdiff_t n = decode_groups(text, out);
  if (n < 0) return fail(Error::InvalidValue);
  const std::string_view decoded(reinterpret_cast<const char*>(out), size_t(n));
  // Base64 can carry any bytes, while the results are used as text, so the decoded form is checked
  // too.
  if (!valid_utf8(decoded)) return fail(Error::InvalidValue);
  return decoded;
}

Result<std::string_view> kitty_clipboard_decode_field(BlockArena& arena, const Allocator& allocator,
                                                      std::string_view text, size_t limit) {
  Result<std::string_view> decoded = kitty_clipboard_decode_base64(arena, allocator, text);
  // The limit applies to decoded bytes and is tested last, so text that is both malformed and too
  // long reports InvalidValue.
  if (decoded && decoded->size() > limit) return fail(Error::Overflow);
  return decoded;
}

Result<std::optional<KittyClipboardRequest>> kitty_clipboard_parse_request(BlockArena& arena,
                                                                           const Allocator& allocator,
                                                                           std::string_view metadata) {
  const std::optional<RawRequest> raw = kitty_clipboard_split_metadata(metadata);
  // A missing or unknown type yields no request, which callers can tell apart from an error.
  if (!raw || !raw->type) return std::nullopt;
  const std::optional<KittyClipboardRequestType> type = type_from_name(*raw->type);
  if (!type) return std::nullopt;

  // The MIME type is neither decoded nor copied and stays a view into `metadata`, so it lives only
  // as long as that text. A location other than exactly "primary", or none, means the standard
  // clipboard.
  KittyClipboardRequest request{.mime = raw->mime.value_or(std::string_view{}),
                                .loc = raw->loc == "primary" ? ClipboardKind::primary : ClipboardKind::standard,
                                .type = *type};
  Result<std::string_view> id = filter_id(arena, allocator, raw->id.value_or(std::string_view{}));
  if (!id) return fail(id.error());
  request.id = *id;

  Result<std::string_view> pw =
      kitty_clipboard_decode_field(arena, allocator, raw->pw.value_or(std::string_view{}), kKittyClipboardMaxPasswordLength);
  // An overlong password makes the request invalid. Only running out of memory keeps its own
  // error.
  if (!pw) return fail(pw.error() == Error::OutOfMemory ? Error::OutOfMemory : Error::InvalidValue);
  request.pw = *pw;

  Result<std::string_view> name =
      kitty_clipboard_decode_field(arena, allocator, raw->name.value_or(std::string_view{}), kKittyClipboardMaxNameLength);
  // An overlong name, unlike an overlong password, is dropped and the request goes on without it.
  if (!name && name.error() != Error::Overflow) return fail(name.error());
  request.name = name.value_or(std::string_view{});
  return request;
}

// The pieces are views into `text`, and repeated types are kept. A "." counts even when `out` is
// already full.
KittyClipboardReadTypes kitty_clipboard_split_read_types(std::string_view text, std::span<std::string_view> out) {
  KittyClipboardReadTypes types;
  for (std::string_view word = next_word(text); !word.empty(); word = next_word(text)) {
    if (word == ".") {
      types.list_types = true;
    } else if (types.count < out.size()) {
      out[types.count++] = word;
    }
  }
  return types;
}

std::optional<KittyClipboardRequestType> kitty_clipboard_request_type(std::string_view metadata) {
  std::optional<KittyClipboardRequestType> type;
  // The result of the split is ignored on purpose: "type=read:junk" still gives read, as the type
  // was seen before the bad item. If the type is repeated, the last one decides, even when it is
  // unknown.
  split_metadata(metadata, [&](std::string_view key, std::string_view value) {
    if (key == "type") type = type_from_name(value);
  });
  return type;
}

// An empty key matches nothing. The pointer leads into the list's storage, so it must not be kept
// over an operation that adds or removes grants.
KittyClipboardGrant* kitty_clipboard_find_grant(KittyClipboardGrantList& list, std::span<const uint8_t> key) {
  if (key.empty()) return nullptr;
  for (KittyClipboardGrant& grant : list.span()) {
    if (std::ranges::equal(grant.key, key)) return &grant;
  }
  return nullptr;
}

namespace {

// The last grant moves into the gap, so removal takes no shifting but the list does not keep its
// order.
void remove_grant(KittyClipboardGrantList& list, const Allocator& allocator, KittyClipboardGrant* grant) {
  allocator.free_array(grant->key);
  *grant = list.items[list.count - 1];
  --list.count;
}

}  // namespace

// Rights accumulate: recording a read for a key that already has a write leaves both set.
Result<void> kitty_clipboard_record_grant(KittyClipboardGrantList& list, const Allocator& allocator,
                                          std::span<const uint8_t> key, bool write, bool once) {
  if (key.empty() || key.size() > kKittyClipboardMaxPasswordLength) return {};
  KittyClipboardGrant* grant = kitty_clipboard_find_grant(list, key);
  if (grant == nullptr) {
    // The key copy and the list's room are obtained before a grant is dropped, so running out of
    // memory costs no existing grant.
    std::span<uint8_t> copy = allocator.alloc_array<uint8_t>(key.size());
    if (copy.empty()) return fail(Error::OutOfMemory);
    if (list.count == list.capacity && list.count < kKittyClipboardMaxGrants) {
      if (Result<void> room = record_list_reserve(list, allocator, uint64_t{list.count} + 1); !room) {
        allocator.free_array(copy);
        return room;
      }
    }
    // At 32 grants the first one makes way: its key is freed and the other 31 move down, which
    // leaves the last slot for the new grant.
    if (list.count == kKittyClipboardMaxGrants) {
      allocator.free_array(list.items[0].key);
      std::memmove(static_cast<void*>(list.items), list.items + 1, sizeof(KittyClipboardGrant) * (list.count - 1));
      --list.count;
    }
    std::ranges::copy(key, copy.begin());
    list.items[list.count++] = KittyClipboardGrant{.key = copy, .once = once};
    grant = &list.items[list.count - 1];
  } else {
    // A lasting grant stays lasting, and a one-time grant becomes lasting once it is recorded
    // without `once`.
    grant->once = grant->once && once;
  }
  (write ? grant->write : grant->read) = true;
  return {};
}

// A one-time grant goes as a whole, so using its read right also ends its write right.
void kitty_clipboard_consume_grant(KittyClipboardGrantList& list, const Allocator& allocator,
                                   std::span<const uint8_t> key) {
  KittyClipboardGrant* grant = kitty_clipboard_find_grant(list, key);
  if (grant != nullptr && grant->once) remove_grant(list, allocator, grant);
}

void kitty_clipboard_grants_clear(KittyClipboardGrantList& list, const Allocator& allocator) {
  // The list holds only spans of the keys, so they have to be freed while it can still be walked.
  for (KittyClipboardGrant& grant : list.span()) allocator.free_array(grant.key);
  record_list_free(list, allocator);
}

// The id, password, name, MIME types and alias names are views into the arena and end with it.
void kitty_clipboard_state_deinit(KittyClipboardWrite& write, const Allocator& allocator) {
  byte_list_free(write.data, allocator);
  record_list_free(write.representations, allocator);
  record_list_free(write.aliases, allocator);
  block_arena_deinit(write.arena, allocator);
}

void kitty_clipboard_free_write(KittyClipboardWrite* write, const Allocator& allocator) {
  if (write == nullptr) return;
  kitty_clipboard_state_deinit(*write, allocator);
  allocator.destroy(write);
}

void kitty_clipboard_state_free(KittyClipboardState& state, const Allocator& allocator) {
  kitty_clipboard_free_write(state.pending, allocator);
  // Cleared so that the state does not point at the freed write and a second call finds nothing
  // pending.
  state.pending = nullptr;
  kitty_clipboard_grants_clear(state.grants, allocator);
}

// The texts are copied because the request's views belong to the arena of the parse, while the
// write lasts over many chunks. `limit` counts the decoded bytes of all representations together.
Result<KittyClipboardWrite*> kitty_clipboard_begin_write(const Allocator& allocator, const KittyClipboardRequest& request,
                                                         uint64_t limit) {
  auto* write = allocator.create<KittyClipboardWrite>();
  if (write == nullptr) return fail(Error::OutOfMemory);
  write->limit = limit;
  write->loc = request.loc;
  const char* id = arena_copy(write->arena, allocator, request.id);
  const char* pw = arena_copy(write->arena, allocator, request.pw);
  const char* name = arena_copy(write->arena, allocator, request.name);
  // One check serves all three copies, since freeing the write also releases those that succeeded.
  if (id == nullptr || pw == nullptr || name == nullptr) {
    kitty_clipboard_free_write(write, allocator);
    return fail(Error::OutOfMemory);
  }
  write->id = {id, request.id.size()};
  write->pw = {pw, request.pw.size()};
  write->name = {name, request.name.size()};
  return write;
}

// With nothing open this succeeds and changes nothing. After a failure the representation stays
// open.
KittyClipboardChunkResult kitty_clipboard_close_representation(KittyClipboardWrite& write) {
  if (!write.open) return std::nullopt;
  if (write.carry_count > 0) return KittyClipboardStatus::einval;
  KittyClipboardRepresentation& representation = write.representations.items[write.current];
  // Only one representation is open at a time and new bytes go to the end of the data, so
  // everything from its start onwards belongs to it.
  representation.length = write.data.length - representation.start;
  write.open = false;
  write.padded = false;
  return std::nullopt;
}

KittyClipboardChunkResult kitty_clipboard_add_data(KittyClipboardWrite& write, const Allocator& allocator,
                                                   std::string_view mime, std::string_view payload) {
  // A chunk of another type ends the open one. Characters still carried make that an error, as
  // they cannot go over into the next type.
  if (write.open && write.representations.items[write.current].mime != mime) {
    if (KittyClipboardChunkResult closed = kitty_clipboard_close_representation(write)) return closed;
  }
  if (!write.open) {
    if (KittyClipboardRepresentation* existing = find_representation(write, mime)) {
      // A type sent again starts afresh at the end of the data but keeps its place in the list.
      // Its earlier bytes stay in the buffer unreferenced and still count towards the limit.
      existing->start = write.data.length;
      existing->length = 0;
      write.current = uint32_t(existing - write.representations.items);
    } else if (write.representations.count >= kKittyClipboardMaxRepresentations) {
      log_warn(kLogScope, "clipboard write has too many MIME types, ignoring mime={}", mime);
      return std::nullopt;
    } else {
      const char* copy = arena_copy(write.arena, allocator, mime);
      const KittyClipboardRepresentation added{.mime = {copy, mime.size()}, .start = write.data.length};
      if (copy == nullptr || !record_list_append(write.representations, allocator, added)) {
        log_warn("stream_terminal", "error handling kitty clipboard err={}", Error::OutOfMemory);
        return KittyClipboardStatus::eio;
      }
      // An index and not a pointer, because the list may move when it grows.
      write.current = write.representations.count - 1;
    }
    write.open = true;
    write.padded = false;
  }
  return decode_chunk(write, allocator, payload);
}

KittyClipboardChunkResult kitty_clipboard_add_alias(KittyClipboardWrite& write, const Allocator& allocator,
                                                    std::string_view mime, std::string_view payload) {
  // Checked first because the name is later copied into the fixed target array of each alias.
  if (mime.size() > kKittyClipboardMaxMimeLength) return KittyClipboardStatus::einval;
  Result<std::string_view> text = kitty_clipboard_decode_base64(write.arena, allocator, payload);
  if (!text) {
    if (text.error() != Error::OutOfMemory) return KittyClipboardStatus::einval;
    log_warn("stream_terminal", "error handling kitty clipboard err={}", text.error());
    return KittyClipboardStatus::eio;
  }
  std::string_view rest = *text;
  for (std::string_view token = next_word(rest); !token.empty(); token = next_word(rest)) {
    if (token.size() > kKittyClipboardMaxMimeLength) continue;

    KittyClipboardAlias* alias = nullptr;
    for (KittyClipboardAlias& existing : write.aliases.span()) {
      // A known name is reused, so naming an alias again points it at the newest target and does
      // not take a second slot.
      if (existing.name == token) alias = &existing;
    }
    if (alias == nullptr) {
      // The remaining names are dropped, while the aliases taken so far stay and the call
      // succeeds.
      if (write.aliases.count >= kKittyClipboardMaxAliases) {
        log_warn(kLogScope, "clipboard write has too many aliases, ignoring");
        break;
      }
      const char* name = arena_copy(write.arena, allocator, token);
      if (name == nullptr || !record_list_append(write.aliases, allocator, KittyClipboardAlias{.name = {name, token.size()}})) {
        log_warn("stream_terminal", "error handling kitty clipboard err={}", Error::OutOfMemory);
        return KittyClipboardStatus::eio;
      }
      // Taken after the append, which may have moved the list.
      alias = &write.aliases.items[write.aliases.count - 1];
    }
    std::memcpy(alias->target.data(), mime.data(), mime.size());
    alias->target_length = uint16_t(mime.size());
  }
  return std::nullopt;
}

// The open representation must be closed beforehand, as lengths are read as they stand. The
// contents point into the write's buffer and arena, so they hold only while the write is neither
// changed nor freed.
size_t kitty_clipboard_build_contents(const KittyClipboardWrite& write, std::span<ClipboardContent> out) {
  size_t count = 0;
  for (const KittyClipboardRepresentation& representation : write.representations.span()) {
    out[count++] = ClipboardContent{.mime = representation.mime,
                                    .data = {write.data.data + representation.start, representation.length}};
  }
  // Aliases are matched only against the representations counted so far, so an alias that targets
  // another alias is left out.
  const size_t representations = count;
  for (const KittyClipboardAlias& alias : write.aliases.span()) {
    const ClipboardContent* target = nullptr;
    for (size_t i = 0; i < representations; ++i) {
      if (out[i].mime == alias.target_mime()) target = &out[i];
    }
    if (target == nullptr) continue;
    const bool known = std::any_of(out.begin(), out.begin() + ptrdiff_t(count),
                                   [&](const ClipboardContent& content) { return content.mime == alias.name; });
    // An alias shares its target's bytes: "text/plain" with the alias "STRING" gives two contents
    // over the same data. A name already present, as a representation or an earlier alias, keeps
    // its first content.
    if (!known) out[count++] = ClipboardContent{.mime = alias.name, .data = target->data};
  }
  return count;
}

Result<void> kitty_clipboard_write_reply(const KittyClipboardReply& reply, ReplyWriter& writer) {
  if (Result<void> ok = kitty_clipboard_write_reply_metadata(reply, writer); !ok) return ok;
  // Without a payload the ";" is left out too, and the terminator follows the metadata directly.
  if (!reply.payload.empty()) {
    if (Result<void> ok = reply_write(writer, ";"); !ok) return ok;
    if (Result<void> ok = reply_write_base64(writer, reply.payload); !ok) return ok;
  }
  return reply_write(writer, reply.bel ? "\x07" : "\x1b\\");
}

Result<void> kitty_clipboard_write_data_reply(const KittyClipboardReadAnswer& answer, ReplyWriter& writer) {
  // One reply record is reused for the whole answer, so the id, password and terminator repeat in
  // each sequence.
  KittyClipboardReply reply{.id = answer.id, .pw = answer.pw, .type = KittyClipboardRequestType::read, .status = KittyClipboardStatus::ok,
                            .loc_primary = answer.loc_primary, .bel = answer.bel};
  if (Result<void> ok = kitty_clipboard_write_reply(reply, writer); !ok) return ok;
  // The location is sent with the opening OK only.
  reply.loc_primary = false;
  reply.status = KittyClipboardStatus::data;
  if (answer.list_types) {
    std::array<uint8_t, kTypeListBytes + 1> list;
    size_t length = 0;
    for (std::string_view type : answer.available_types) {
      const size_t separator = length == 0 ? 0 : 1;
      // The list ends at the first type that does not fit, even if a later one would. With 4000
      // bytes used, a type of 94 still fits (4000 + 1 + 94 = 4095) and one of 95 does not.
      if (length + separator + type.size() > kTypeListBytes) break;
      if (separator != 0) list[length++] = ' ';
      std::ranges::copy(type, list.begin() + ptrdiff_t(length));
      length += type.size();
    }
    // The array has one byte beyond the list limit for this newline. With no types available the
    // reply has no payload.
    if (!answer.available_types.empty()) list[length++] = '\n';
    reply.mime = ".";
    // The payload points into the local `list`, so it has to be sent within this block; it is
    // replaced or cleared before the next reply.
    reply.payload = std::span<const uint8_t>(list.data(), length);
    if (Result<void> ok = kitty_clipboard_write_reply(reply, writer); !ok) return ok;
  }
  for (const ClipboardContent& content : answer.contents) {
    reply.mime = content.mime;
    // Content of 10000 bytes goes out as 4096, 4096 and 1808, each encoded on its own. Empty
    // content sends no reply at all.
    for (size_t at = 0; at < content.data.size(); at += kKittyClipboardChunkBytes) {
      reply.payload = content.data.subspan(at, std::min(kKittyClipboardChunkBytes, content.data.size() - at));
      if (Result<void> ok = kitty_clipboard_write_reply(reply, writer); !ok) return ok;
    }
  }
  // The record still holds the last type and chunk, which must not be sent again with the closing
  // DONE.
  reply.mime = {};
  reply.payload = {};
  reply.status = KittyClipboardStatus::done;
  return kitty_clipboard_write_reply(reply, writer);
}

}  // namespace plinket::terminal
