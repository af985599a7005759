// The records of the two clipboard callbacks, shared by OSC 52 and the kitty
// clipboard protocol: what a program writes, what it asks to read, and how
// the host answers. Slices are borrowed for the callback's duration only.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace plinket::terminal {

enum class ClipboardKind : uint32_t { standard = 0, selection = 1, primary = 2 };

// OSC 52's selection byte: 's' the selection, 'p' the primary, anything
// else the standard clipboard.
inline ClipboardKind clipboard_kind_from_byte(uint8_t kind) {
  switch (kind) {
    case 's': return ClipboardKind::selection;
    case 'p': return ClipboardKind::primary;
    default: return ClipboardKind::standard;
  }
}

struct ClipboardContent {
  std::string_view mime;
  std::span<const uint8_t> data;
};

// How the host finished a write.
struct ClipboardWriteOutcome {
  enum class Tag : uint8_t { denied, unsupported, busy, invalid, failed, done };
  Tag tag = Tag::done;
  bool remember = false;  // for `done`
};

struct ClipboardWriteDone {
  void (*function)(void* context, const ClipboardWriteOutcome& outcome) = nullptr;
  void* context = nullptr;
};

struct ClipboardWriteRequest {
  std::span<const ClipboardContent> contents;  // none for an empty write
  std::string_view name;
  ClipboardWriteDone done;
  ClipboardKind kind = ClipboardKind::standard;
  bool granted = false;       // a remembered grant already allows it
  bool can_remember = false;  // a password came with the request
};

// `contents` lists the host's representations in its order of preference.
struct ClipboardReadReply {
  enum class Tag : uint8_t { denied, unsupported, busy, failed, contents };
  Tag tag = Tag::denied;
  std::span<const ClipboardContent> contents;
  bool remember = false;
};

// The host calls it at most once, before its clipboard_read returns.
struct ClipboardReadReplyFunction {
  void (*function)(void* context, const ClipboardReadReply& reply) = nullptr;
  void* context = nullptr;
};

struct ClipboardReadRequest {
  std::span<const std::string_view> mime_types;
  std::string_view name;
  ClipboardReadReplyFunction reply;
  ClipboardKind kind = ClipboardKind::standard;
  bool list_types = false;
  bool granted = false;
  bool can_remember = false;
};

}  // namespace plinket::terminal
