/*
 * Queues what event handlers ask for and carries it out later. The tui_command functions append a
 * command to the context's list, with its own copy of any text, and tui_command_execute_all runs
 * the list in order, changing the app's state or writing to its terminal. Text is allocated with
 * the context's allocator and freed with the app's, so the two must be the same.
 */
#include "engine/tui/tui_command.h"

#include <cstring>

#include "engine/base/log.h"
#include "engine/tui/tui_clipboard.h"
#include "engine/tui/tui_run.h"
#include "engine/tui/tui_sequence.h"

namespace plinket::tui {
namespace {

Result<TuiOwnedText> copy_text(const Allocator& allocator, std::string_view text) {
  // Empty text needs no memory, so a null pointer from the allocation below can only mean failure.
  if (text.empty()) return TuiOwnedText{};
  auto* data = static_cast<char*>(allocator.alloc(text.size(), 1));
  if (data == nullptr) return fail(Error::OutOfMemory);
  std::memcpy(data, text.data(), text.size());
  return TuiOwnedText{data, text.size()};
}

void free_text(const Allocator& allocator, TuiOwnedText& text) {
  allocator.free(text.data, text.size, 1);
  text = {};
}

// Later deadlines first; a new timer goes before the ones due at the same
// time, so that those fire first.
Result<void> add_timer(WidgetApp& app, const TuiTimer& timer) {
  TuiList<TuiTimer>& timers = app.timers;
  // Growing the list is the one step that can fail, and it comes before any timer is moved.
  if (auto added = tui_list_append(timers, app.allocator, timer); !added) return added;
  size_t at = timers.size - 1;
  // The next timer due is the last item. Adding 20 to deadlines 30, 20, 10 moves the 10 and the
  // old 20 up one place and gives 30, new 20, old 20, 10, so the old 20 still fires before the new
  // one.
  while (at > 0 && timers.items[at - 1].deadline <= timer.deadline) {
    timers.items[at] = timers.items[at - 1];
    at--;
  }
  timers.items[at] = timer;
  return {};
}

Result<void> write_notify(ByteWriter& writer, const TuiCommand& command) {
  // A title needs the OSC 777 form, which has a field for it; OSC 9 carries the body alone.
  Result<void> w = command.has_title ? tui_write(writer, "\x1b]777;notify;") : tui_write(writer, "\x1b]9;");
  if (w && command.has_title) w = tui_write(writer, command.title.view());
  if (w && command.has_title) w = tui_write(writer, ";");
  if (w) w = tui_write(writer, command.text.view());
  if (w) w = tui_write(writer, kSt);
  if (w) w = byte_writer_flush(writer);
  return w;
}

// A question mark in place of a colour makes the terminal report the current one. Palette queries
// name the entry first, so index 5 sends "4;5;?" between the OSC introducer and the terminator.
Result<void> write_query_color(ByteWriter& writer, const TuiCommand& command) {
  Result<void> w;
  switch (command.color) {
    case TuiColorReport::Kind::foreground:
      w = tui_write(writer, "\x1b]10;?");
      break;
    case TuiColorReport::Kind::background:
      w = tui_write(writer, "\x1b]11;?");
      break;
    case TuiColorReport::Kind::cursor:
      w = tui_write(writer, "\x1b]12;?");
      break;
    case TuiColorReport::Kind::palette:
      w = tui_write(writer, "\x1b]4;");
      if (w) w = tui_write_decimal(writer, command.palette_index);
      if (w) w = tui_write(writer, ";?");
      break;
  }
  if (w) w = tui_write(writer, kSt);
  if (w) w = byte_writer_flush(writer);
  return w;
}

void log_failed(std::string_view what, const Result<void>& result) {
  if (!result) log_error(kDefaultScope, "{} error: {}", what, result.error());
}

// Returns an error only when memory runs out. A command that fails to reach the terminal is logged
// and counts as done, so the commands after it still run.
Result<void> execute(WidgetApp& app, const TuiCommand& command) {
  ByteWriter& writer = app.tty.writer;
  switch (command.kind) {
    case TuiCommand::Kind::schedule_tick:
      return add_timer(app, TuiTimer{command.deadline, command.widget});
    case TuiCommand::Kind::set_mouse_shape:
      app.tui.screen.mouse_shape = command.mouse_shape;
      return {};
    case TuiCommand::Kind::request_focus:
      // Only one request is kept, so a later one in the same batch replaces it.
      app.focus_request = {command.widget, true};
      return {};
    case TuiCommand::Kind::copy: {
      auto copied = tui_copy_to_clipboard(writer, command.text.view(), app.allocator);
      // Encoding needs memory, so this one error is passed on while the writer's errors are just
      // logged.
      if (!copied && copied.error() == Error::OutOfMemory) return copied;
      log_failed("copy", copied);
      return {};
    }
    case TuiCommand::Kind::set_title:
      log_failed("set_title", tui_write_osc(writer, command.text.view()));
      return {};
    case TuiCommand::Kind::refresh:
      app.tui.refresh = true;
      return {};
    case TuiCommand::Kind::notify:
      log_failed("notify", write_notify(writer, command));
      return {};
    case TuiCommand::Kind::query_color:
      log_failed("queryColor", write_query_color(writer, command));
      return {};
  }
  return {};
}

}  // namespace

// On failure the command is not in the list, and any text it carries still belongs to the caller,
// who must free it.
Result<void> tui_command_append(TuiEventContext& context, const TuiCommand& command) {
  return tui_list_append(*context.commands, context.allocator, command);
}

Result<void> tui_command_schedule_tick(TuiEventContext& context, TuiWidget widget, uint64_t deadline) {
  TuiCommand command;
  command.kind = TuiCommand::Kind::schedule_tick;
  command.widget = widget;
  command.deadline = deadline;
  return tui_command_append(context, command);
}

Result<void> tui_command_with_text(TuiEventContext& context, TuiCommand::Kind kind, std::string_view text) {
  TuiCommand command;
  command.kind = kind;
  // The command runs after the handler has returned, when the caller's text may be gone, so it
  // needs its own copy.
  auto copied = copy_text(context.allocator, text);
  if (!copied) return fail(copied.error());
  command.text = *copied;
  if (auto added = tui_command_append(context, command); !added) {
    free_text(context.allocator, command.text);
    return added;
  }
  return {};
}

Result<void> tui_command_notify(TuiEventContext& context, std::optional<std::string_view> title,
                                std::string_view body) {
  TuiCommand command;
  command.kind = TuiCommand::Kind::notify;
  auto copied_body = copy_text(context.allocator, body);
  if (!copied_body) return fail(copied_body.error());
  command.text = *copied_body;
  // A title that is present but empty still selects the form with a title; only a missing one
  // leaves has_title unset.
  if (title) {
    auto copied_title = copy_text(context.allocator, *title);
    if (!copied_title) {
      // The body was copied first and no list owns it yet, so it has to be released here.
      free_text(context.allocator, command.text);
      return fail(copied_title.error());
    }
    command.has_title = true;
    command.title = *copied_title;
  }
  if (auto added = tui_command_append(context, command); !added) {
    free_text(context.allocator, command.text);
    free_text(context.allocator, command.title);
    return added;
  }
  return {};
}

Result<void> tui_command_execute_all(WidgetApp& app, TuiList<TuiCommand>& commands) {
  Result<void> result;
  for (TuiCommand& command : commands.view()) {
    // After the first error the remaining commands are skipped, but the loop goes on because their
    // texts still have to be freed.
    if (result) result = execute(app, command);
    free_text(app.allocator, command.text);
    free_text(app.allocator, command.title);
  }
  // Emptied even after an error, since the texts are gone and running the commands again would use
  // freed memory.
  commands.size = 0;
  return result;
}

}  // namespace plinket::tui
