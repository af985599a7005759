// The commands the tmux viewer sends, and the ring that holds them. Its
// head is the one command in flight: tmux answers each command with one
// block, in order, so blocks are matched to commands by position alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/base/allocator.h"
#include "engine/base/byte_writer.h"
#include "engine/base/error.h"

namespace plinket::terminal {

enum class ViewerCommandKind : uint8_t {
  list_windows = 0,
  capture_history = 1,
  capture_visible = 2,
  list_panes = 3,
  tmux_version = 4,
};

// `pane_id` and `alternate` belong to the two capture kinds only.
struct ViewerCommand {
  uint64_t pane_id = 0;
  bool alternate = false;
  ViewerCommandKind kind = ViewerCommandKind::list_windows;
};

// Growable ring. Entries: `capacity` when full, else write - read modulo
// capacity. Storage comes from the viewer's allocator.
struct CommandQueue {
  ViewerCommand* storage = nullptr;
  uint64_t capacity = 0;
  uint64_t write_index = 0;
  uint64_t read_index = 0;
  bool full = false;
};

inline constexpr uint64_t kCommandQueueInitialCapacity = 8;

Result<CommandQueue> command_queue_init(const Allocator& allocator);
void command_queue_deinit(CommandQueue& queue, const Allocator& allocator);
uint64_t command_queue_count(const CommandQueue& queue);

// Room for `n` more entries, growing to exactly count + n slots with the
// oldest entry moved to slot 0. OutOfMemory on overflow or allocation
// failure, the queue untouched.
Result<void> command_queue_ensure_capacity(CommandQueue& queue, const Allocator& allocator, uint64_t n);

// Only after room was ensured.
void command_queue_append(CommandQueue& queue, const ViewerCommand& command);
std::optional<ViewerCommand> command_queue_head(const CommandQueue& queue);
std::optional<ViewerCommand> command_queue_pop(CommandQueue& queue);

// The text tmux is sent for a command, line feed included.
Result<void> tmux_viewer_format_command(const ViewerCommand& command, ByteWriter& writer);

}  // namespace plinket::terminal
