/*
 * Drives the viewer as a state machine: it waits for a first block, then for a session, then runs
 * until an exit or a fatal failure makes it defunct. Commands wait in a queue whose head is the
 * one in flight; the block that answers it pops it, is handed to the handler for that kind of
 * command, and lets the next head be sent. Handlers add to an action list built in the scratch
 * arena, which is reset at the start of the next running notification, so lists and command texts
 * last no longer than that. Failures travel up as results and become the single exit action at the
 * top.
 */
#include "engine/terminal/tmux/tmux_viewer.h"

#include <cstring>

#include "engine/base/log.h"
#include "engine/terminal/tmux/tmux_pane_feed.h"
#include "engine/terminal/tmux/tmux_pane_state.h"
#include "engine/terminal/tmux/tmux_response.h"

namespace plinket::terminal {
namespace {

using N = TmuxNotificationTag;

// The first `count` of an array of `capacity` windows, and the array.
void windows_free(const Allocator& allocator, ViewerWindow* windows, size_t count, size_t capacity) {
  // Just the first `count` entries hold a layout arena to release; the array itself goes back at
  // the full size it was allocated with, which may be larger.
  for (size_t i = 0; i < count; i++) block_arena_deinit(windows[i].layout_storage.arena, allocator);
  allocator.free_array(std::span(windows, capacity));
}

// The exit action sits in the viewer itself and needs no allocation, so this works after memory
// has run out. Actions gathered before the failure are dropped, since the returned list holds this
// one alone.
std::span<const ViewerAction> become_defunct(Viewer& viewer) {
  viewer.exit_action = ViewerAction{};
  viewer.state = ViewerState::defunct;
  return {&viewer.exit_action, 1};
}

// Room for the whole group is reserved before the first append, so either every command is queued
// or none is.
Result<void> queue_commands(Viewer& viewer, std::initializer_list<ViewerCommand> commands) {
  if (auto room = command_queue_ensure_capacity(viewer.queue, viewer.allocator, commands.size()); !room) return room;
  for (const ViewerCommand& command : commands) command_queue_append(viewer.queue, command);
  return {};
}

// The command's text, in the scratch arena.
Result<std::string_view> format_in_scratch(Viewer& viewer, const ViewerCommand& command) {
  // The text is not freed on its own; it goes when the scratch arena is next reset, together with
  // the action that points at it.
  ByteWriterGrowing growing(block_arena_allocator(viewer.scratch));
  if (auto written = tmux_viewer_format_command(command, growing.writer); !written) return fail(written.error());
  return byte_writer_growing_text(growing);
}

Result<void> append_command(Viewer& viewer, ArenaList<ViewerAction>& actions, const ViewerCommand& command) {
  auto text = format_in_scratch(viewer, command);
  if (!text) return fail(text.error());
  ViewerAction action;
  action.tag = ViewerActionTag::command;
  action.command = *text;
  return arena_list_append(actions, viewer.scratch.arena, viewer.allocator, action);
}

Result<void> append_windows(Viewer& viewer, ArenaList<ViewerAction>& actions) {
  ViewerAction action;
  action.tag = ViewerActionTag::windows;
  // The action refers to the viewer's window array and does not copy it, so a caller sees the
  // windows as they stand when it reads the list.
  action.windows = viewer.windows;
  return arena_list_append(actions, viewer.scratch.arena, viewer.allocator, action);
}

Result<void> take_version(Viewer& viewer, std::string_view block) {
  auto version = tmux_version_parse(block);
  if (!version) return fail(version.error());
  // A blank answer leaves the stored version as it was and is no failure.
  if (!*version) return {};
  // The new copy is made before the old version is freed, so running out of memory here leaves the
  // old one in place.
  auto copy = viewer.allocator.alloc_array<char>((*version)->size());
  if (copy.empty()) return fail(Error::OutOfMemory);
  std::memcpy(copy.data(), (*version)->data(), copy.size());
  viewer.allocator.free_array(viewer.version);
  viewer.version = copy;
  return {};
}

// One window line, its layout parsed into the window's own storage.
Result<ViewerWindow> window_from_line(const Allocator& allocator, std::string_view line) {
  auto parsed = tmux_list_windows_line_parse(line);
  if (!parsed) return fail(parsed.error());
  ViewerWindow window{.id = parsed->window_id, .width = parsed->width, .height = parsed->height,
                      .layout_storage = {.parent = allocator}};
  auto layout = tmux_layout_parse(block_arena_allocator(window.layout_storage), parsed->layout);
  if (!layout) {
    log_info(kTmuxViewerLogScope, "failed to parse window layout id={} layout={}", window.id, parsed->layout);
    // The caller receives just the error, so the half-built window's arena has to be released
    // here.
    block_arena_deinit(window.layout_storage.arena, allocator);
    return fail(layout.error());
  }
  window.layout = *layout;
  return window;
}

Result<void> take_window_list(Viewer& viewer, ArenaList<ViewerAction>& actions, std::string_view block) {
  const Allocator& allocator = viewer.allocator;
  std::span<ViewerWindow> windows;
  size_t count = 0;
  size_t position = 0;
  while (auto line = tmux_response_next_line(block, position)) {
    auto window = window_from_line(allocator, *line);
    // The array grows from 0 to 4 and then doubles: a fifth window finds count 4 equal to size 4
    // and moves the four before it into an array of 8. The window just parsed is not in the array
    // yet, so a failed growth releases its arena separately and then joins the common error path
    // below.
    if (window && count == windows.size()) {
      auto grown = allocator.alloc_array<ViewerWindow>(windows.empty() ? 4 : windows.size() * 2);
      if (grown.empty()) {
        block_arena_deinit(window->layout_storage.arena, allocator);
        window = fail(Error::OutOfMemory);
      } else {
        if (count > 0) std::memcpy(static_cast<void*>(grown.data()), windows.data(), count * sizeof(ViewerWindow));
        // Only the old array is freed, as the layout arenas now belong to the copied entries.
        allocator.free_array(windows);
        windows = grown;
      }
    }
    if (!window) {
      windows_free(allocator, windows.data(), count, windows.size());
      return fail(window.error());
    }
    windows[count++] = *window;
  }
  // An empty answer arrives here with no windows, which is valid and clears the viewer's list. On
  // failure the windows are still owned here and are freed with their layouts; on success their
  // layout storage has been taken over and just the temporary array is left to free.
  if (auto set = tmux_viewer_set_windows(viewer, windows.first(count)); !set) {
    windows_free(allocator, windows.data(), count, windows.size());
    return set;
  }
  allocator.free_array(windows);
  return append_windows(viewer, actions);
}

// Lines before a bad one stay applied.
Result<void> take_pane_states(Viewer& viewer, std::string_view block) {
  size_t position = 0;
  while (auto line = tmux_response_next_line(block, position)) {
    auto state = tmux_list_panes_line_parse(*line);
    if (!state) return fail(state.error());
    ViewerPane* pane = indexed_map_get(viewer.panes, state->pane_id);
    // A pane may be listed that no known layout names; it is skipped so that the lines after it
    // still apply.
    if (pane == nullptr) {
      log_info(kTmuxViewerLogScope, "received pane state for untracked pane id={}", state->pane_id);
      continue;
    }
    if (auto applied = tmux_pane_state_apply(pane->terminal, *state); !applied) return applied;
  }
  return {};
}

Result<void> change_layout(Viewer& viewer, ArenaList<ViewerAction>& actions, const TmuxLayoutChange& change) {
  ViewerWindow* window = nullptr;
  for (ViewerWindow& candidate : viewer.windows) {
    if (candidate.id == change.window_id) {
      window = &candidate;
      break;
    }
  }
  if (window == nullptr) {
    log_info(kTmuxViewerLogScope, "layout change for unknown window id={}", change.window_id);
    return {};
  }
  // The old layout's memory is reused for the new one, so the old layout is gone from here on even
  // if parsing fails; the caller answers such a failure by making the viewer defunct.
  block_arena_reset(window->layout_storage.arena);
  auto layout = tmux_layout_parse(block_arena_allocator(window->layout_storage), change.layout);
  if (!layout) {
    log_info(kTmuxViewerLogScope, "failed to parse window layout id={} layout={}", window->id, change.layout);
    return fail(layout.error());
  }
  // The window's recorded width and height stay as the last window list gave them; a layout change
  // renews the layout alone.
  window->layout = *layout;
  if (auto appended = append_windows(viewer, actions); !appended) return appended;
  // Passing the viewer's own array asks for the panes to be matched to the new layout without
  // handing over any window storage.
  return tmux_viewer_set_windows(viewer, viewer.windows);
}

// A fresh viewer for the new session, keeping the version; the old one goes
// only once the new one is whole.
Result<void> reset_session(Viewer& viewer, ArenaList<ViewerAction>& actions, uint64_t session_id) {
  Viewer fresh;
  if (auto made = tmux_viewer_init(fresh, viewer.page_allocator, viewer.allocator); !made) return made;
  fresh.state = ViewerState::running;
  fresh.session_id = session_id;
  ArenaList<ViewerAction> fresh_actions;
  auto version = fresh.allocator.alloc_array<char>(viewer.version.size());
  // A failed allocation shows as a size mismatch, for example 0 against 3 for `3.4`, while a
  // viewer without a version compares 0 with 0 and passes.
  bool whole = version.size() == viewer.version.size() &&
               queue_commands(fresh, {{.kind = ViewerCommandKind::list_windows}}) &&
               append_windows(fresh, fresh_actions);
  if (!whole) {
    fresh.allocator.free_array(version);
    tmux_viewer_deinit(fresh);
    return fail(Error::OutOfMemory);
  }
  if (!version.empty()) std::memcpy(version.data(), viewer.version.data(), version.size());
  fresh.version = version;
  // Nothing below can fail, so the old viewer can be torn down now. The new action list replaces
  // the caller's because its entries live in the fresh scratch arena, which moves into the viewer
  // with the rest.
  tmux_viewer_deinit(viewer);
  viewer = fresh;
  actions = fresh_actions;
  return {};
}

std::span<const ViewerAction> start_session(Viewer& viewer, uint64_t session_id) {
  viewer.session_id = session_id;
  block_arena_reset(viewer.scratch.arena);
  ArenaList<ViewerAction> actions;
  // Both commands are queued but just the version request becomes an action; the window list
  // request is sent once the version block has arrived.
  if (!queue_commands(viewer, {{.kind = ViewerCommandKind::tmux_version}, {.kind = ViewerCommandKind::list_windows}}) ||
      !append_command(viewer, actions, {.kind = ViewerCommandKind::tmux_version})) {
    log_warn(kTmuxViewerLogScope, "failed to queue command, becoming defunct");
    return become_defunct(viewer);
  }
  viewer.state = ViewerState::running;
  return actions.span();
}

std::span<const ViewerAction> handle_running(Viewer& viewer, const TmuxNotification& n) {
  block_arena_reset(viewer.scratch.arena);
  ArenaList<ViewerAction> actions;
  // Read before the notification is handled, because handling may queue commands: an empty queue
  // here means nothing is in flight and a new head may go out at once.
  bool was_empty = command_queue_count(viewer.queue) == 0;
  bool answered = false;
  switch (n.tag) {
    case N::exit:
      return become_defunct(viewer);
    case N::block_end:
    case N::block_err: {
      bool is_error = n.tag == N::block_err;
      if (!tmux_viewer_command_response(viewer, actions, is_error ? n.block_err : n.block_end, is_error)) {
        log_warn(kTmuxViewerLogScope, "failed to process command output, becoming defunct");
        return become_defunct(viewer);
      }
      answered = true;
      break;
    }
    case N::output:
      // Output that cannot be fed is logged and the viewer runs on, unlike the failures of the
      // other cases.
      if (auto fed = tmux_pane_feed_output(viewer, n.output.pane_id, n.output.data); !fed) {
        log_warn(kTmuxViewerLogScope, "failed to process output for pane id={}: error.{}", n.output.pane_id,
                 error_name(fed.error()));
      }
      break;
    case N::layout_change:
      if (!change_layout(viewer, actions, n.layout_change)) {
        log_warn(kTmuxViewerLogScope, "failed to handle layout change, becoming defunct");
        return become_defunct(viewer);
      }
      break;
    case N::session_changed:
      if (!reset_session(viewer, actions, n.session_changed.id)) {
        log_warn(kTmuxViewerLogScope, "failed to handle session change, becoming defunct");
        return become_defunct(viewer);
      }
      // The fresh queue holds a window list request that has not been sent, so its head must go
      // out as if an answer had just come in.
      answered = true;
      break;
    case N::window_add:
    case N::window_close:
      if (!queue_commands(viewer, {{.kind = ViewerCommandKind::list_windows}})) {
        log_warn(kTmuxViewerLogScope, "failed to handle window {}, becoming defunct",
                 n.tag == N::window_add ? "add" : "close");
        return become_defunct(viewer);
      }
      break;
    case N::session_window_changed: {
      // Window changes of other sessions are reported as well and are ignored.
      if (n.session_window_changed.session_id != viewer.session_id) break;
      ViewerAction action;
      action.tag = ViewerActionTag::active_window;
      action.active_window = n.session_window_changed.window_id;
      if (!arena_list_append(actions, viewer.scratch.arena, viewer.allocator, action)) {
        log_warn(kTmuxViewerLogScope, "failed to record active window, becoming defunct");
        return become_defunct(viewer);
      }
      break;
    }
    default:
      break;
  }
  auto head = command_queue_head(viewer.queue);
  // A command is sent when the queue had been empty or the one in flight is done with. Otherwise
  // the head is still waiting for its answer, and sending it here would send it twice.
  if ((was_empty || answered) && head && !append_command(viewer, actions, *head)) return become_defunct(viewer);
  return actions.span();
}

}  // namespace

Result<void> tmux_viewer_init(Viewer& viewer, Allocator page_allocator, const Allocator& allocator) {
  // The queue is the one thing that can fail here, and it is made before the viewer is assigned,
  // so a failure leaves `viewer` untouched.
  auto queue = command_queue_init(allocator);
  if (!queue) return fail(queue.error());
  viewer = Viewer{.page_allocator = page_allocator, .allocator = allocator, .queue = *queue,
                  .scratch = {.parent = allocator}};
  return {};
}

void tmux_viewer_deinit(Viewer& viewer) {
  windows_free(viewer.allocator, viewer.windows.data(), viewer.windows.size(), viewer.windows_capacity);
  command_queue_deinit(viewer.queue, viewer.allocator);
  // Panes go before their map, whose teardown frees its own storage and not the terminals and
  // streams inside.
  for (ViewerPane& pane : indexed_map_values(viewer.panes)) tmux_viewer_pane_deinit(pane, viewer.allocator);
  tmux_viewer_pane_map_deinit(viewer.panes, viewer.allocator);
  viewer.allocator.free_array(viewer.version);
  block_arena_deinit(viewer.scratch.arena, viewer.allocator);
  viewer.windows = {};
  viewer.windows_capacity = 0;
  viewer.version = {};
}

std::span<const ViewerAction> tmux_viewer_handle_notification(Viewer& viewer, const TmuxNotification& n) {
  switch (viewer.state) {
    case ViewerState::awaiting_first_block:
      // This block answers no command of the viewer's, so its text is ignored and an error block
      // counts as well. A session change that arrives before it is dropped.
      if (n.tag == N::block_end || n.tag == N::block_err) viewer.state = ViewerState::awaiting_session;
      if (n.tag == N::exit) return become_defunct(viewer);
      return {};
    case ViewerState::awaiting_session:
      if (n.tag == N::session_changed) return start_session(viewer, n.session_changed.id);
      if (n.tag == N::exit) return become_defunct(viewer);
      return {};
    case ViewerState::defunct:
      log_info(kTmuxViewerLogScope, "received notification in defunct state, ignoring");
      return {};
    case ViewerState::running:
      return handle_running(viewer, n);
  }
  return {};
}

Result<void> tmux_viewer_command_response(Viewer& viewer, ArenaList<ViewerAction>& actions, std::string_view block,
                                          bool is_error) {
  // Popped before its answer is read, so the command is gone from the queue even when its handler
  // fails.
  auto command = command_queue_pop(viewer.queue);
  if (!command) {
    log_info(kTmuxViewerLogScope, "unexpected block output err={}", is_error);
    return {};
  }
  // The handler is picked by the kind of command alone; `is_error` does not alter the choice. An
  // error text such as `can't find session` in reply to the window list request fails as a
  // malformed window line.
  switch (command->kind) {
    case ViewerCommandKind::tmux_version:
      return take_version(viewer, block);
    case ViewerCommandKind::list_windows:
      return take_window_list(viewer, actions, block);
    case ViewerCommandKind::capture_history:
      return tmux_pane_feed_history(viewer, command->alternate, command->pane_id, block);
    case ViewerCommandKind::capture_visible:
      return tmux_pane_feed_visible(viewer, command->alternate, command->pane_id, block);
    case ViewerCommandKind::list_panes:
      return take_pane_states(viewer, block);
  }
  return {};
}

}  // namespace plinket::terminal
