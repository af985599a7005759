// The per-thread crash context and what a report says about it.
#include "engine/base/crash_context.h"

#include <algorithm>
#include <cstring>

namespace plinket {

namespace {

// Trivial and constant-initialised, so that the signal handler reads it
// without a TLS initialiser.
constinit thread_local CrashContext t_crash_context{};

// Copies the size by value, so the snapshot stays usable without the surface's record. An unset
// context gives a default snapshot, which readers recognise by `set`.
CrashContextSnapshot snapshot_of(const CrashContext& context) {
  CrashContextSnapshot snapshot;
  if (!context.set) return snapshot;
  snapshot.set = 1;
  snapshot.kind = static_cast<uint8_t>(context.kind);
  if (context.size != nullptr) {
    snapshot.has_size = 1;
    snapshot.size = *context.size;
  }
  return snapshot;
}

// The crashed thread's context when the reporter recorded one.
CrashContextSnapshot snapshot_for(const void* hint) {
  // Without a hint the event is taken to come from the calling thread, so its own context applies.
  if (hint == nullptr) return snapshot_of(t_crash_context);
  const auto* crash = static_cast<const sentry_crash_hint_t*>(hint);
  CrashContextSnapshot snapshot;
  // A recorded context of another size cannot be a snapshot of this layout, so the event goes
  // without one rather than with misread fields.
  if (crash->crash_context == nullptr || crash->crash_context_size != sizeof(snapshot)) return {};
  std::memcpy(&snapshot, crash->crash_context, sizeof(snapshot));
  // The kind is a raw byte here and is cast to the enum later, so values beyond the last
  // enumerator are refused first.
  if (snapshot.kind > static_cast<uint8_t>(CrashThreadKind::io)) return {};
  return snapshot;
}

// The event's object under `key`, made when missing (borrowed).
sentry_value_t object_member(sentry_value_t event, const char* key) {
  sentry_value_t member = sentry_value_get_by_key(event, key);
  if (sentry_value_get_type(member) == SENTRY_VALUE_TYPE_OBJECT) return member;
  // The event takes ownership of the new object, so it is fetched again as a borrowed reference.
  // Any value of another type under `key` is replaced.
  sentry_value_set_by_key(event, key, sentry_value_new_object());
  return sentry_value_get_by_key(event, key);
}

// The reporter's integers are signed 32-bit, so larger values are held at 2147483647 instead of
// turning negative.
sentry_value_t pixels(uint32_t value) {
  return sentry_value_new_int32(static_cast<int32_t>(std::min<uint32_t>(value, INT32_MAX)));
}

// Whole cells that fit, from 1 to 65535. A screen of 800 with padding 20 and cells of 9 leaves
// 780, or 86.67 cells, and gives 86. Padding as large as the screen leaves 0 and gives 1.
uint16_t grid_cells(uint32_t screen, uint32_t padding, uint32_t cell) {
  uint32_t available = screen > padding ? screen - padding : 0;
  float cells = static_cast<float>(available) / static_cast<float>(cell);
  // Also catches a zero cell size (infinity, or NaN for 0 / 0).
  if (!(cells >= 1.0f)) return 1;
  // Converting a float beyond the range of uint16_t is undefined, so the limit is applied before
  // the cast.
  if (cells >= 65535.0f) return 65535;
  return static_cast<uint16_t>(cells);
}

}  // namespace

std::string_view crash_thread_kind_name(CrashThreadKind kind) {
  switch (kind) {
    case CrashThreadKind::main: return "main";
    case CrashThreadKind::renderer: return "renderer";
    case CrashThreadKind::io: return "io";
  }
  return "main";
}

// Keeps the pointer, not a copy, so `size` must stay alive until the context is cleared or
// replaced. Affects the calling thread alone.
void crash_context_set(CrashThreadKind kind, const runtime::SurfaceSize* size) {
  t_crash_context = CrashContext{.set = true, .kind = kind, .size = size};
}

void crash_context_clear() { t_crash_context = CrashContext{}; }

CrashContext crash_context_current() { return t_crash_context; }

CrashGridSize crash_context_grid_size(const runtime::SurfaceSize& size) {
  // The sums are formed in 64 bits so that two huge paddings cannot wrap.
  auto horizontal = std::min<uint64_t>(uint64_t{size.padding_left} + size.padding_right, UINT32_MAX);
  // After the clamp the sum fits the 32-bit parameter; the narrowing casts below lose nothing.
  auto vertical = std::min<uint64_t>(uint64_t{size.padding_top} + size.padding_bottom, UINT32_MAX);
  return CrashGridSize{
      .columns = grid_cells(size.screen_width, static_cast<uint32_t>(horizontal), size.cell_width),
      .rows = grid_cells(size.screen_height, static_cast<uint32_t>(vertical), size.cell_height),
  };
}

// Writes the calling thread's snapshot as raw bytes and returns their count, or 0 without writing
// when the buffer is null or too small. snapshot_for accepts exactly this size when it reads the
// bytes back.
size_t crash_context_capture(void* buffer, size_t capacity) {
  if (buffer == nullptr || capacity < sizeof(CrashContextSnapshot)) return 0;
  CrashContextSnapshot snapshot = snapshot_of(t_crash_context);
  std::memcpy(buffer, &snapshot, sizeof(snapshot));
  return sizeof(snapshot);
}

// Adds the thread kind as a tag and, when a size is known, the screen, grid and cell dimensions.
// Every path returns the event, so a missing context costs the extra details and not the report.
sentry_value_t crash_before_send(sentry_value_t event, void* hint, void*) {
  if (sentry_value_get_type(event) != SENTRY_VALUE_TYPE_OBJECT) return event;
  CrashContextSnapshot context = snapshot_for(hint);
  if (!context.set) return event;

  auto kind = static_cast<CrashThreadKind>(context.kind);
  std::string_view kind_name = crash_thread_kind_name(kind);
  sentry_value_set_by_key(object_member(event, "tags"), "thread-type",
                          sentry_value_new_string_n(kind_name.data(), kind_name.size()));
  if (!context.has_size) return event;

  const runtime::SurfaceSize& size = context.size;
  CrashGridSize grid = crash_context_grid_size(size);
  sentry_value_t dimensions = sentry_value_new_object();
  sentry_value_set_by_key(dimensions, "screen-width", pixels(size.screen_width));
  sentry_value_set_by_key(dimensions, "screen-height", pixels(size.screen_height));
  sentry_value_set_by_key(dimensions, "grid-columns", sentry_value_new_int32(grid.columns));
  sentry_value_set_by_key(dimensions, "grid-rows", sentry_value_new_int32(grid.rows));
  sentry_value_set_by_key(dimensions, "cell-width", pixels(size.cell_width));
  sentry_value_set_by_key(dimensions, "cell-height", pixels(size.cell_height));
  // Hands `dimensions` over to the event, which owns it from here on, so it is not released
  // separately.
  sentry_value_set_by_key(object_member(event, "contexts"), "Dimensions", dimensions);
  return event;
}

}  // namespace plinket
