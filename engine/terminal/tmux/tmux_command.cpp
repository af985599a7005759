/*
 * Turns queued viewer commands into the text tmux reads and keeps those commands in a growable
 * ring. A caller first makes room with command_queue_ensure_capacity, then appends at the write
 * index; head and pop work at the read index, so entries leave in the order they came. The two
 * indexes meet both when the ring is empty and when it is full, and the `full` flag tells the
 * cases apart.
 */
#include "engine/terminal/tmux/tmux_command.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace plinket::terminal {
namespace {

constexpr std::string_view kListWindows =
    "list-windows -F '#{session_id} #{window_id} #{window_width} #{window_height} #{window_layout}'\n";

constexpr std::string_view kListPanes =
    "list-panes -F '#{pane_id};#{cursor_x};#{cursor_y};#{cursor_flag};#{cursor_shape};#{cursor_colour};"
    "#{cursor_blinking};#{alternate_on};#{alternate_saved_x};#{alternate_saved_y};#{insert_flag};#{wrap_flag};"
    "#{keypad_flag};#{keypad_cursor_flag};#{origin_flag};#{mouse_all_flag};#{mouse_button_flag};"
    "#{mouse_standard_flag};#{mouse_utf8_flag};#{mouse_sgr_flag};#{focus_flag};#{bracketed_paste};"
    "#{scroll_region_upper};#{scroll_region_lower};#{pane_tabs}'\n";

constexpr std::string_view kTmuxVersion = "display-message -p '#{version}'\n";

static_assert(kListWindows.size() == 95);
static_assert(kListPanes.size() == 447);
static_assert(kTmuxVersion.size() == 32);

// Wraps by comparison, since growth can leave a capacity that is not a power of two: with 11
// slots, 10 is followed by 0.
uint64_t ring_next(const CommandQueue& queue, uint64_t index) { return index + 1 == queue.capacity ? 0 : index + 1; }

Result<void> write_capture(const ViewerCommand& command, std::string_view range, ByteWriter& writer) {
  // The largest 64-bit id has 20 digits, so the conversion always fits and its error code can be
  // ignored.
  char digits[20];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, command.pane_id);
  (void)ec;
  // `range` ends in %, so the digits follow it directly to form a pane target such as %7. With -q
  // tmux reports no error when -a asks for an alternate screen the pane does not have.
  for (std::string_view part : {std::string_view("capture-pane -p -e -q "), std::string_view(command.alternate ? "-a " : ""), range,
                                std::string_view(digits, static_cast<size_t>(end - digits)), std::string_view("\n")}) {
    if (auto written = byte_writer_write_text(writer, part); !written) return written;
  }
  return {};
}

}  // namespace

Result<CommandQueue> command_queue_init(const Allocator& allocator) {
  auto storage = allocator.alloc_array<ViewerCommand>(kCommandQueueInitialCapacity);
  if (storage.empty()) return fail(Error::OutOfMemory);
  return CommandQueue{.storage = storage.data(), .capacity = kCommandQueueInitialCapacity};
}

void command_queue_deinit(CommandQueue& queue, const Allocator& allocator) {
  allocator.free_array(std::span(queue.storage, queue.capacity));
  queue = {};
}

uint64_t command_queue_count(const CommandQueue& queue) {
  if (queue.full) return queue.capacity;
  if (queue.write_index >= queue.read_index) return queue.write_index - queue.read_index;
  // Wrapped contents: capacity 8, read 5 and write 2 give 8 - 5 + 2 = 5 entries.
  return queue.capacity - queue.read_index + queue.write_index;
}

Result<void> command_queue_ensure_capacity(CommandQueue& queue, const Allocator& allocator, uint64_t n) {
  uint64_t count = command_queue_count(queue);
  if (n > UINT64_MAX - count) return fail(Error::OutOfMemory);
  uint64_t needed = count + n;
  if (needed <= queue.capacity) return {};
  auto grown = allocator.alloc_array<ViewerCommand>(needed);
  if (grown.empty()) return fail(Error::OutOfMemory);
  // Copies oldest first, following the wrap, before the old storage is freed: entries in slots 5,
  // 6, 7, 0, 1 land in 0 to 4.
  for (uint64_t i = 0, at = queue.read_index; i < count; i++, at = ring_next(queue, at)) grown[i] = queue.storage[at];
  allocator.free_array(std::span(queue.storage, queue.capacity));
  queue.storage = grown.data();
  queue.capacity = needed;
  queue.read_index = 0;
  queue.full = count == needed;
  queue.write_index = queue.full ? 0 : count;
  return {};
}

void command_queue_append(CommandQueue& queue, const ViewerCommand& command) {
  queue.storage[queue.write_index] = command;
  queue.write_index = ring_next(queue, queue.write_index);
  // An append never empties the ring, so the indexes meeting here can only mean full.
  queue.full = queue.write_index == queue.read_index;
}

std::optional<ViewerCommand> command_queue_head(const CommandQueue& queue) {
  if (command_queue_count(queue) == 0) return std::nullopt;
  return queue.storage[queue.read_index];
}

std::optional<ViewerCommand> command_queue_pop(CommandQueue& queue) {
  auto head = command_queue_head(queue);
  if (!head) return std::nullopt;
  queue.read_index = ring_next(queue, queue.read_index);
  // Left set, the flag would make the count report a full ring after the removal.
  queue.full = false;
  return head;
}

Result<void> tmux_viewer_format_command(const ViewerCommand& command, ByteWriter& writer) {
  switch (command.kind) {
    case ViewerCommandKind::list_windows:
      return byte_writer_write_text(writer, kListWindows);
    case ViewerCommandKind::capture_history:
      // -S - starts at the oldest history line and -E -1 stops at the line just above the visible
      // screen.
      return write_capture(command, "-S - -E -1 -t %", writer);
    case ViewerCommandKind::capture_visible:
      return write_capture(command, "-t %", writer);
    case ViewerCommandKind::list_panes:
      return byte_writer_write_text(writer, kListPanes);
    case ViewerCommandKind::tmux_version:
      return byte_writer_write_text(writer, kTmuxVersion);
  }
  return {};
}

}  // namespace plinket::terminal
