/*
 * Turns parser actions into stored inspector events. vt_recorder_feed binds the recorder to the
 * terminal and the ring and pushes one byte through the inspector's stream, whose handler comes
 * back in through parser_action and vt_recorder_record. There an event is built in its own arena,
 * tested against the text filter and handed to the ring. Until the ring has taken it, the
 * recording function owns that arena and has to release it on each way out.
 */
#include "engine/inspector/vt_recorder.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>

#include "engine/base/log.h"
#include "engine/inspector/inspector.h"
#include "engine/inspector/osc_metadata.h"
#include "engine/inspector/vt_description.h"
#include "engine/terminal/page/hyperlink.h"
#include "engine/terminal/terminal.h"

namespace plinket::inspector {

namespace {

using terminal::ParserAction;
using terminal::ParserActionTag;

// Keys longer than this are not matched against the filter.
constexpr size_t kFilterKeyBytes = 256;

// Allocates one byte more than the text for the NUL, so "abc" takes 4 bytes and an empty text
// still yields a valid "". The length is not returned; callers keep it from the source.
Result<const char*> arena_text(const Allocator& arena, std::string_view text) {
  char* copy = static_cast<char*>(arena.alloc(text.size() + 1, 1));
  if (copy == nullptr) return fail(Error::OutOfMemory);
  // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
  if (!text.empty()) std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

// The cursor without its references into the terminal's pages, which the
// terminal may free before the event leaves the ring.
Result<void> record_cursor(InspectorVtEvent& event, const Allocator& arena, const terminal::Terminal& terminal) {
  const terminal::ScreenCursor& cursor = terminal.active->cursor;
  event.cursor = cursor;
  event.cursor.hyperlink = nullptr;
  event.cursor.page_pin = nullptr;
  event.cursor.page_row = nullptr;
  event.cursor.page_cell = nullptr;
  event.scroll_region = terminal.scroll_region;
  // Asks the live cursor, since the link pointer in the event's copy has just been cleared.
  if (cursor.hyperlink == nullptr) return {};
  Result<const char*> uri = arena_text(arena, cursor.hyperlink->uri);
  if (!uri) return fail(uri.error());
  event.cursor_hyperlink_uri = std::string_view{*uri, cursor.hyperlink->uri.size()};
  return {};
}

// On an error the event stays partly filled; the caller releases its arena, which takes along
// whatever was already copied.
Result<void> build_event(InspectorVtEvent& event, const ParserAction& action, const terminal::Terminal& terminal) {
  const Allocator arena = vt_event_arena(event);
  fmt::memory_buffer text;
  inspector_vt_description(fmt::appender(text), action);
  // `text` ends with this function, so the description has to move into the arena.
  Result<const char*> description = arena_text(arena, {text.data(), text.size()});
  if (!description) return fail(description.error());
  event.description = *description;
  event.description_len = text.size();
  if (action.tag == ParserActionTag::osc_dispatch) {
    if (auto put = osc_metadata_put(arena, event.metadata, *action.osc_dispatch); !put) return put;
  }
  if (auto cursor = record_cursor(event, arena, terminal); !cursor) return cursor;
  event.kind = vt_event_kind(action.tag);
  return {};
}

// Passes an explicit end pointer because a view need not be NUL-terminated.
bool passes(const ImGuiTextFilter& filter, std::string_view text) {
  return filter.PassFilter(text.data(), text.data() + text.size());
}

// One passing text is enough: the description, a key or a value. An empty filter passes the
// description at once, so the loop does not run.
bool filter_keeps(const ImGuiTextFilter& filter, const InspectorVtEvent& event) {
  if (passes(filter, vt_event_description(event))) return true;
  for (uint32_t i = 0; i < event.metadata.len; ++i) {
    const VtMetadataEntry& entry = event.metadata.entries[i];
    // A 255-byte key is the longest that leaves room for the NUL; from 256 on the whole entry is
    // passed over, its value included.
    if (entry.key.size() >= kFilterKeyBytes) continue;
    char key[kFilterKeyBytes];
    std::memcpy(key, entry.key.data(), entry.key.size());
    key[entry.key.size()] = '\0';
    if (filter.PassFilter(key) || passes(filter, entry.value)) return true;
  }
  return false;
}

// Formats the action again rather than using the event, which has already been released when this
// runs.
void log_failure(Error error, const ParserAction& action) {
  fmt::memory_buffer text;
  inspector_format_parser_action(fmt::appender(text), action);
  log_warn("stream", "error handling action manually err={} action={}", error_name(error),
           std::string_view{text.data(), text.size()});
}

}  // namespace

Result<void> vt_ring_store(CircularBuffer<InspectorVtEvent>& ring, const Allocator& allocator,
                           const InspectorVtEvent& event) {
  if (ring.full && ring.capacity < kVtRingMax) {
    // Doubling from 64 would give 128, which the cap cuts to 100.
    if (auto grown = circular_buffer_resize(ring, allocator, std::min(ring.capacity * 2, kVtRingMax)); !grown) {
      return grown;
    }
  }
  if (ring.full && ring.capacity >= kVtRingMax) {
    // Index 0 is the oldest event. Its arena goes first, because after the delete index 0 names
    // the next event.
    vt_event_deinit(circular_buffer_at(ring, 0));
    circular_buffer_delete_oldest(ring);
  }
  return circular_buffer_append(ring, event);
}

// The arenas must be released before the ring is emptied; afterwards nothing would lead to them
// any more.
void vt_ring_clear(CircularBuffer<InspectorVtEvent>& ring) {
  auto events = circular_buffer_iterate(ring, true);
  while (InspectorVtEvent* event = events.next()) vt_event_deinit(*event);
  circular_buffer_empty(ring);
}

Result<void> vt_recorder_record(VtRecorder& recorder, const ParserAction& action) {
  Inspector& inspector = *recorder.inspector;
  const VtRecorderBinding& binding = recorder.binding;
  // The put actions carry a payload one byte at a time, so recording them would flood the ring.
  const bool skipped = inspector.paused || action.tag == ParserActionTag::dcs_put ||
                       action.tag == ParserActionTag::apc_put || inspector_kind_excluded(inspector, action.tag);
  // Counted before the early return, so skipped actions leave gaps: a DCS hook numbered 1 with two
  // payload bytes has its unhook numbered 4.
  const uint64_t seq = inspector.next_seq++;
  if (skipped) return {};

  Result<InspectorVtEvent> made = vt_event_init(*binding.allocator);
  if (!made) return fail(made.error());
  // Both copies point to the same arena, so only `event` may be released.
  InspectorVtEvent event = *made;
  event.seq = seq;
  Result<void> built = build_event(event, action, *binding.terminal);
  // A filtered event is no error, but it was never stored, so its arena is released here.
  if (built && !filter_keeps(inspector.text_filter, event)) {
    vt_event_deinit(event);
    return {};
  }
  // `built` takes over the result of the store, so the release below covers a failed build and a
  // failed store alike. After a success the ring's copy uses the arena, and releasing it here
  // would leave that copy dangling.
  if (built) built = vt_ring_store(*binding.ring, *binding.allocator, event);
  if (!built) vt_event_deinit(event);
  return built;
}

bool VtRecorder::parser_action(const ParserAction& action) {
  if (binding.ring == nullptr) return true;
  if (auto recorded = vt_recorder_record(*this, action); !recorded) log_failure(recorded.error(), action);
  return true;
}

void vt_recorder_feed(void* userdata, terminal::Terminal& terminal, uint8_t byte) {
  auto& inspector = *static_cast<Inspector*>(userdata);
  VtRecorder& recorder = inspector.recording.handler;
  recorder.binding = VtRecorderBinding{&inspector.allocator, &terminal, &inspector.vt_events};
  terminal::stream_next_byte(inspector.recording, byte);
  // Unbinding keeps the terminal pointer from outliving this call and makes parser_action ignore
  // bytes that reach the stream by another way.
  recorder.binding = VtRecorderBinding{};
}

}  // namespace plinket::inspector
