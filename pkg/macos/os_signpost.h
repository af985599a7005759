// Signpost events on the road of a key's echo to the screen, for a
// benchmark that times the road from outside the process. When
// PLINKET_SIGNPOST_FILE names a file laid out as `SignpostFile` (the
// reader makes it), each event is written into the file's shared mapping,
// which the reader maps too; otherwise an event costs a load and a branch.
// Times are CLOCK_MONOTONIC_RAW, the signposts' clock.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

namespace plinket::macos {

// The stations in road order; `id` names what an event belongs to: the
// window for the toolkit's stations, the surface's render state for the
// engine's.
enum class Signpost : uint32_t {
  key_event = 1,   // the toolkit's key event reached the window
  key_sent,        // past the bindings, the key's bytes queued for the pty
  pty_write,       // written to the pty
  pty_read,        // the program's output taken by the io-reader
  output_applied,  // applied to the terminal, before the reader lets the renderer have it
  renderer_woken,  // the renderer thread's wake-up runs (woken as the output began)
  frame_drawn,     // a frame finished and handed to the main thread (value 1: one not shown before)
  layer_contents,  // on the main thread: the view's layer shows it (value 1: another frame than it showed)
  display_pass,    // the view tree's display pass asked GTK to draw
  frame_clock,     // the window's frame clock begins a frame
  snapshot,        // the window's snapshot taken
  frame_painted,   // GTK has painted the frame to the window
};
inline constexpr uint32_t kSignpostStations = 12;

inline constexpr std::string_view kSignpostStationNames[kSignpostStations] = {
    "key event",   "key sent",       "pty write",    "echo read",   "state applied", "renderer woken",
    "frame drawn", "layer contents", "display pass", "frame clock", "snapshot",      "frame painted"};

// What the file holds. A record is whole once its sequence number is
// 1 + its index; a reader checks it before and after copying the rest.
struct SignpostFileRecord {
  std::atomic<uint64_t> sequence{0};
  uint64_t ns = 0;
  uint64_t id = 0;
  uint64_t value = 0;
  uint32_t station = 0;
  uint32_t unused = 0;
};

inline constexpr uint64_t kSignpostFileMagic = 0x3174736f706e6773;  // "sgnpost1"
inline constexpr uint32_t kSignpostFileCapacity = 8192;

struct SignpostFile {
  uint64_t magic = kSignpostFileMagic;
  std::atomic<uint64_t> next{0};  // records ever written
  SignpostFileRecord records[kSignpostFileCapacity];
};

bool os_signpost_enabled();
void os_signpost_emit(Signpost station, const void* id, uint64_t value = 0);

}  // namespace plinket::macos
