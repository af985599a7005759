// The kitty clipboard protocol (OSC 5522) apart from the stream: its
// metadata, the write a program sends in chunks (several MIME types and
// aliases decoded into one buffer), the grants that remember a user's
// answer for programs presenting a password, and the answers as the program
// reads them. The stream handler owns one `KittyClipboardState`; hosts that
// answer later use the grant operations and the write teardown too.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/terminal/containers/byte_list.h"
#include "engine/terminal/osc/clipboard.h"
#include "engine/terminal/containers/block_arena.h"
#include "engine/terminal/containers/record_list.h"
#include "engine/terminal/reply_writer.h"

namespace plinket::terminal {

enum class KittyClipboardRequestType : uint8_t { read = 0, walias = 1, wdata = 2, write = 3 };

// The words of the replies in lower case: EBUSY and its kind are errno
// macros. Written upper case ("DATA", "EPERM").
enum class KittyClipboardStatus : uint8_t { data, done, ebusy, efbig, einval, eio, enosys, eperm, ok };

std::string_view kitty_clipboard_request_type_name(KittyClipboardRequestType type);
std::string_view kitty_clipboard_status_name(KittyClipboardStatus status);

inline constexpr uint64_t kKittyClipboardTransferLimit = 67'108'864;
inline constexpr size_t kKittyClipboardMaxGrants = 32;
inline constexpr size_t kKittyClipboardMaxRepresentations = 64;
inline constexpr size_t kKittyClipboardMaxAliases = 64;
inline constexpr size_t kKittyClipboardMaxIdLength = 512;
inline constexpr size_t kKittyClipboardMaxPasswordLength = 128;
inline constexpr size_t kKittyClipboardMaxNameLength = 256;
inline constexpr size_t kKittyClipboardMaxMimeLength = 256;

// Parsed metadata; the texts live in the arena the parse was given. `mime`
// is still base64 text.
struct KittyClipboardRequest {
  std::string_view id;
  std::string_view mime;
  std::string_view pw;
  std::string_view name;
  ClipboardKind loc = ClipboardKind::standard;
  KittyClipboardRequestType type = KittyClipboardRequestType::read;
};

// Invariant: key is an owned copy of 1 to 128 bytes.
struct KittyClipboardGrant {
  std::span<uint8_t> key;
  bool read = false;
  bool write = false;
  bool once = false;
};

using KittyClipboardGrantList = RecordList<KittyClipboardGrant>;

struct KittyClipboardRepresentation {
  std::string_view mime;  // decoded, in the write's arena
  size_t start = 0;       // into the write's data
  size_t length = 0;      // valid once closed
};

struct KittyClipboardAlias {
  std::string_view name;  // in the write's arena
  std::array<char, kKittyClipboardMaxMimeLength> target{};
  uint16_t target_length = 0;

  std::string_view target_mime() const { return {target.data(), target_length}; }
};

// A write in progress. Representations point into `data` by offset, so the
// final contents need no copy. `padded` says the open representation's data
// ended with "=", after which nothing may follow.
struct KittyClipboardWrite {
  BlockArena arena;
  std::string_view id;
  std::string_view pw;
  std::string_view name;
  ByteList data;
  RecordList<KittyClipboardRepresentation> representations;
  RecordList<KittyClipboardAlias> aliases;
  uint64_t limit = kKittyClipboardTransferLimit;
  uint32_t current = 0;
  bool open = false;
  bool padded = false;
  ClipboardKind loc = ClipboardKind::standard;
  std::array<char, 3> carry{};
  uint8_t carry_count = 0;
};

// Held by the stream handler; everything is allocated from the active
// screen's allocator.
struct KittyClipboardState {
  KittyClipboardWrite* pending = nullptr;
  KittyClipboardGrantList grants;
  uint64_t transfer_limit = kKittyClipboardTransferLimit;
};

// None when the metadata is not a key=value list or names no valid type;
// InvalidValue for a bad pw or name, OutOfMemory.
Result<std::optional<KittyClipboardRequest>> kitty_clipboard_parse_request(BlockArena& arena,
                                                                           const Allocator& allocator,
                                                                           std::string_view metadata);
// The payload of a read, decoded, split at whitespace: "." asks for the list
// of types, every other piece is a MIME type, of which the first
// `out.size()` are kept in `out` and later ones dropped.
struct KittyClipboardReadTypes {
  size_t count = 0;
  bool list_types = false;
};
KittyClipboardReadTypes kitty_clipboard_split_read_types(std::string_view text, std::span<std::string_view> out);

// The type alone, for metadata that failed the full parse.
std::optional<KittyClipboardRequestType> kitty_clipboard_request_type(std::string_view metadata);

// Base64 whose length is a multiple of 4 and that decodes to exactly what it
// implies, then valid UTF-8; decoded into the arena. InvalidValue,
// OutOfMemory.
Result<std::string_view> kitty_clipboard_decode_base64(BlockArena& arena, const Allocator& allocator,
                                                       std::string_view text);
// The same, then Overflow when the result is longer than `limit`.
Result<std::string_view> kitty_clipboard_decode_field(BlockArena& arena, const Allocator& allocator,
                                                      std::string_view text, size_t limit);

// A key of 0 or more than 128 bytes is not recorded. A full list drops its
// first grant. OutOfMemory leaves the list as it was.
Result<void> kitty_clipboard_record_grant(KittyClipboardGrantList& list, const Allocator& allocator,
                                          std::span<const uint8_t> key, bool write, bool once);
// Removes the grant of that key when it is a one-time grant.
void kitty_clipboard_consume_grant(KittyClipboardGrantList& list, const Allocator& allocator,
                                   std::span<const uint8_t> key);
// The grant of that key, or null.
KittyClipboardGrant* kitty_clipboard_find_grant(KittyClipboardGrantList& list, std::span<const uint8_t> key);
// Frees every key and the list; the list is empty with no capacity.
void kitty_clipboard_grants_clear(KittyClipboardGrantList& list, const Allocator& allocator);

// Frees what a write owns (data, lists, arena), not the record itself.
void kitty_clipboard_state_deinit(KittyClipboardWrite& write, const Allocator& allocator);
// The pending write and its record, then the grants.
void kitty_clipboard_state_free(KittyClipboardState& state, const Allocator& allocator);

// A new write with copies of the request's id, pw and name. OutOfMemory.
Result<KittyClipboardWrite*> kitty_clipboard_begin_write(const Allocator& allocator, const KittyClipboardRequest& request,
                                                         uint64_t limit);
void kitty_clipboard_free_write(KittyClipboardWrite* write, const Allocator& allocator);

// What a chunk did to the write: nothing wrong, or the status it fails with.
using KittyClipboardChunkResult = std::optional<KittyClipboardStatus>;

// One wdata chunk of the (decoded) mime type.
KittyClipboardChunkResult kitty_clipboard_add_data(KittyClipboardWrite& write, const Allocator& allocator,
                                                   std::string_view mime, std::string_view payload);
// Closes the open representation; EINVAL when base64 characters are left.
KittyClipboardChunkResult kitty_clipboard_close_representation(KittyClipboardWrite& write);
// The payload names aliases of the (decoded) mime type.
KittyClipboardChunkResult kitty_clipboard_add_alias(KittyClipboardWrite& write, const Allocator& allocator,
                                                    std::string_view mime, std::string_view payload);

// One content per representation in order of creation, then one per alias
// whose target exists and whose name is new, into `out` (room for every
// representation and alias). Returns the count.
size_t kitty_clipboard_build_contents(const KittyClipboardWrite& write, std::span<ClipboardContent> out);

// One OSC 5522 answer; the mime, pw and payload are sent in base64.
struct KittyClipboardReply {
  std::string_view id;
  std::string_view mime;
  std::string_view pw;
  std::span<const uint8_t> payload;
  KittyClipboardRequestType type = KittyClipboardRequestType::read;
  KittyClipboardStatus status = KittyClipboardStatus::ok;
  bool loc_primary = false;
  bool bel = false;
};

// The whole answer to a read: OK, the type list when asked for, the data of
// each content in chunks, DONE.
struct KittyClipboardReadAnswer {
  std::string_view id;
  std::string_view pw;
  std::span<const std::string_view> available_types;
  std::span<const ClipboardContent> contents;
  bool loc_primary = false;
  bool list_types = false;
  bool bel = false;
};

inline constexpr size_t kKittyClipboardChunkBytes = 4096;

// OSC 5522 strings of one answer, and of the whole answer to a read.
Result<void> kitty_clipboard_write_reply(const KittyClipboardReply& reply, ReplyWriter& writer);
Result<void> kitty_clipboard_write_data_reply(const KittyClipboardReadAnswer& answer, ReplyWriter& writer);

}  // namespace plinket::terminal
