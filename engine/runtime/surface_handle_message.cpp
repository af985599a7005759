/*
 * Turns each message a surface receives into its effect by switching on the tag, with one helper
 * for each case that needs more than a line. Most helpers build an Action and hand it to the host,
 * while title reports and the stop of a selection scroll are queued for the io side instead.
 * Several first check the surface's configuration and log a refusal. Messages that own text or a
 * kitty record have it released here, or passed on with a clipboard request that is still pending.
 * Bell and command times are kept on the surface between messages.
 */
#include "engine/runtime/surface_handle_message.h"

#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "engine/runtime/app.h"
#include "engine/runtime/runtime_log.h"
#include "engine/runtime/surface.h"
#include "engine/runtime/surface_child_exit.h"
#include "engine/runtime/surface_clipboard.h"
#include "engine/runtime/surface_close.h"
#include "engine/runtime/surface_mailbox.h"
#include "engine/runtime/surface_requests.h"
#include "engine/runtime/surface_selection_scroll.h"
#include "engine/terminal/terminal.h"
#include "engine/runtime/surface_derived_config.h"

namespace plinket::runtime {

namespace {

using terminal::KittyClipboardRequestType;
using terminal::KittyClipboardStatus;

// Copies the four bytes to the start of the plain payload, so it suits just those tags whose
// payload is a single 32-bit value.
Action action_u32(plinket_action_tag_e tag, uint32_t value) {
  Action action(tag);
  std::memcpy(&action.plain, &value, sizeof value);
  return action;
}

// The text with a NUL after it, on the stack when it is short.
template <class Use>
Result<void> with_c_string(const Allocator& allocator, std::string_view text, Use use) {
  // Up to 255 characters fit here together with the NUL; a text of 256 needs 257 bytes and goes to
  // the allocator.
  std::array<char, 256> buffer;
  char* bytes = text.size() < buffer.size() ? buffer.data() : static_cast<char*>(allocator.alloc(text.size() + 1, 1));
  if (bytes == nullptr) return fail(Error::OutOfMemory);
  // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
  if (!text.empty()) std::memcpy(bytes, text.data(), text.size());
  bytes[text.size()] = '\0';
  use(static_cast<const char*>(bytes));
  // Freed with the same size it was allocated with, NUL included. The pointer given to use is dead
  // from here on, in the stack case as soon as the function returns.
  if (bytes != buffer.data()) allocator.free(bytes, text.size() + 1, 1);
  return {};
}

// Sends a text as an action's payload. The text is borrowed from data during the call, so data is
// released afterwards, and that happens whether or not the NUL-terminated copy could be allocated.
// When it could not, no action is performed and OutOfMemory is returned.
Result<void> perform_text(Surface& surface, plinket_action_tag_e tag, MessageData& data) {
  auto sent = with_c_string(surface.allocator, data.text(), [&](const char* text) {
    Action action(tag);
    // pwd and program_status share the one text pointer of their payloads.
    action.plain.pwd = text;
    surface_perform_action(surface, action);
  });
  message_data_deinit(data);
  return sent;
}

// Answers a program that asked for the title, if the configuration permits it. A surface without a
// title still answers, with an empty one.
Result<void> report_title(Surface& surface) {
  if (!surface_config(surface).title_report) {
    runtime_log(RuntimeLog::report_title_disabled);
    return {};
  }
  std::string_view title = surface.title != nullptr ? std::string_view(surface.title, surface.title_len) : "";
  auto report = title_report_alloc(surface.allocator, title);
  if (!report) return fail(report.error());
  // The report's buffer is not freed here: it travels in the message along with the allocator that
  // made it, so the receiver can release it.
  termio::OwnedBytes owned{surface.allocator, reinterpret_cast<uint8_t*>(report->data()), report->size()};
  surface_queue_io(surface, termio::termio_message(termio::TermioMessageTag::write_owned, owned), SurfaceLock::unlocked);
  return {};
}

// Points from pixels, with the configured paddings made pixels at the
// surface's scale.
void resize_window(Surface& surface, uint16_t rows, uint16_t columns) {
  const SurfaceDerivedConfig& settings = surface_config(surface);
  if (!settings.vt_window_resize_allowed) {
    runtime_log(RuntimeLog::resize_window_disabled);
    return;
  }
  // A scale the host never set counts as 1 rather than dividing by zero.
  const double xscale = surface.content_scale.x > 0 ? surface.content_scale.x : 1.0;
  // Scale and dpi are kept apart for the two axes, since a host may set them differently.
  const double yscale = surface.content_scale.y > 0 ? surface.content_scale.y : 1.0;
  const double xdpi = xscale * 72.0;
  const double ydpi = yscale * 72.0;
  // Rounds down to whole pixels. At scale 2 the dpi is 144, so 3 points become 6 pixels; at scale
  // 1.5 it is 108, and 3 points become 4.5, hence 4.
  auto pixels = [](double dpi, uint32_t points) { return std::floor(dpi * points / 72.0); };
  plinket_action_size_s size{};
  // A count of 0 leaves that side at 0 in the action instead of being raised to the minimum, so a
  // request can name one side alone.
  if (columns != 0) {
    double width = double(surface.size.cell_width) * std::max(columns, kResizeMinColumns) +
                   pixels(xdpi, settings.padding.left) + pixels(xdpi, settings.padding.right);
    // Rounded up, so that the points never cover fewer pixels than the cells and paddings take.
    // With 10-pixel cells, scale 2 and paddings of 4 and 6 pixels, 81 columns give 820 pixels, or
    // 410 points.
    size.width = static_cast<uint32_t>(std::ceil(width / xscale));
  }
  if (rows != 0) {
    double height = double(surface.size.cell_height) * std::max(rows, kResizeMinRows) +
                    pixels(ydpi, settings.padding.top) + pixels(ydpi, settings.padding.bottom);
    size.height = static_cast<uint32_t>(std::ceil(height / yscale));
  }
  Action action(PLINKET_ACTION_RESIZE_WINDOW);
  action.plain.resize_window = size;
  surface_perform_action(surface, action);
}

// A denied read is logged and otherwise ignored, with no reply to the program. Only a failure to
// start the request is an error; a refusal by the host is not.
Result<void> clipboard_read(Surface& surface, uint32_t clipboard) {
  if (surface_config(surface).clipboard_read == ClipboardAccess::deny) {
    runtime_log(RuntimeLog::clipboard_read_denied);
    return {};
  }
  ClipboardRequestStart request{PLINKET_CLIPBOARD_REQUEST_OSC_52_READ, static_cast<uint8_t>(clipboard), nullptr,
                                nullptr};
  auto started = clipboard_request_start(surface, request);
  if (!started) return fail(started.error());
  return {};
}

// How a kitty read or write is started and answered.
struct KittyRequest {
  // The access is read from a different setting for reads than for writes, so the caller fills it
  // in.
  ClipboardAccess access;
  uint8_t kind;  // plinket_clipboard_request_e
  KittyClipboardRequestType type;
};

// The record goes with the request while it is pending, else it is freed.
template <class Record>
Result<void> kitty_request(Surface& surface, Record* record, const KittyRequest& how, void (*free)(Record*)) {
  // Reads the id and password from the record, so it has to run before the record is freed.
  auto reply = [&](KittyClipboardStatus status) {
    return kitty_clipboard_reply(surface, record->id, record->pw, how.type, status,
                                 record->location == terminal::ClipboardKind::primary, record->bel);
  };
  Result<void> result;
  if (how.access == ClipboardAccess::deny) {
    runtime_log(how.type == KittyClipboardRequestType::read ? RuntimeLog::clipboard_read_denied
                                                            : RuntimeLog::clipboard_write_denied);
    result = reply(KittyClipboardStatus::eperm);
  } else {
    ClipboardRequestStart request{how.kind, static_cast<uint8_t>(record->location), nullptr, nullptr};
    // The request has a separate pointer for each record type. Choosing at compile time lets the
    // one template fill the right one.
    if constexpr (std::is_same_v<Record, KittyClipboardReadRecord>) {
      request.kitty_read = record;
    } else {
      request.kitty_write = record;
    }
    auto started = clipboard_request_start(surface, request);
    if (!started) {
      // A request that could not be started is reported to the program as EIO, and the error
      // itself is dropped: the result is then whatever sending the reply gives.
      result = reply(KittyClipboardStatus::eio);
    } else if (*started == ClipboardRequestOutcome::pending) {
      // The pending request now holds the record, so returning early skips the free below. Freeing
      // it here would leave the request with a dangling pointer.
      return {};
    } else if (*started == ClipboardRequestOutcome::refused) {
      result = reply(KittyClipboardStatus::enosys);
    }
  }
  // Reached after a denial, a failure, a refusal and a request finished at once. In the last case
  // no reply is sent from here and the result stays a success.
  free(record);
  return result;
}

// Pairs the read setting with the read request, reply type and free function; these must agree, as
// kitty_request trusts what it is given.
Result<void> kitty_read(Surface& surface, KittyClipboardReadRecord* record) {
  KittyRequest how{surface_config(surface).clipboard_read, PLINKET_CLIPBOARD_REQUEST_KITTY_READ,
                   KittyClipboardRequestType::read};
  return kitty_request(surface, record, how, kitty_clipboard_read_record_free);
}

// The write counterpart of kitty_read, governed by the clipboard_write setting, so one direction
// can be denied while the other is allowed.
Result<void> kitty_write(Surface& surface, KittyClipboardWriteRecord* record) {
  KittyRequest how{surface_config(surface).clipboard_write, PLINKET_CLIPBOARD_REQUEST_KITTY_WRITE,
                   KittyClipboardRequestType::write};
  return kitty_request(surface, record, how, kitty_clipboard_write_record_free);
}

// The text is lent to surface_osc52_write and released after it returns, whatever the outcome.
Result<void> clipboard_write(Surface& surface, ClipboardRequest& request) {
  auto written = surface_osc52_write(surface, request.data.text(), static_cast<plinket_clipboard_e>(request.clipboard));
  message_data_deinit(request.data);
  return written;
}

void desktop_notification(Surface& surface, const DesktopNotificationText& text) {
  if (!surface_config(surface).desktop_notifications) {
    runtime_log(RuntimeLog::notifications_disabled);
    return;
  }
  // The sender NUL-terminates both; the last byte is forced for safety.
  DesktopNotificationText copy = text;
  // The views below are built from bare pointers and run up to the first NUL, so without one they
  // would read past the array. The copy is needed because text is const.
  copy.title.back() = '\0';
  copy.body.back() = '\0';
  surface_desktop_notification(surface, std::string_view(copy.title.data()), std::string_view(copy.body.data()));
}

// The log knows two states, with every value but 0 counting as unhealthy, while the host gets the
// number unchanged.
void renderer_health(Surface& surface, uint32_t health) {
  runtime_log_value(RuntimeLog::renderer_health, health == 0 ? ".healthy" : ".unhealthy");
  surface_perform_action(surface, action_u32(PLINKET_ACTION_RENDERER_HEALTH, health));
}

// Compares and sets the terminal's flag under the mutex, and goes on only if it changed, so
// repeated messages reach the host once. The mutex is released before the host is called and the
// renderer woken; both exits must unlock it.
void password_input(Surface& surface, bool value) {
  futex_mutex_lock(&surface.mutex);
  bool current = surface.terminal->flags.password_input != 0;
  if (current == value) {
    futex_mutex_unlock(&surface.mutex);
    return;
  }
  surface.terminal->flags.password_input = value ? 1 : 0;
  futex_mutex_unlock(&surface.mutex);
  surface_perform_action(surface, action_u32(PLINKET_ACTION_SECURE_INPUT, value ? PLINKET_FLAG_ON : PLINKET_FLAG_OFF));
  surface_wake_renderer(surface);
}

// Maps the change to the one signed number the host gets: kind 0 passes its number on as it is, 0
// or above, and kind 2 turns 10 to 12 into negative numbers, so the two cannot collide. Anything
// else is dropped without a log line.
void color_change(Surface& surface, const ColorChange& change) {
  int32_t kind = 0;
  if (change.kind == 0) {
    kind = change.number;
  } else if (change.kind == 2 && change.number >= 10 && change.number <= 12) {
    kind = 9 - change.number;  // 10 foreground -1, 11 background -2, 12 cursor -3
  } else {
    return;
  }
  Action action(PLINKET_ACTION_COLOR_CHANGE);
  action.plain.color_change = plinket_action_color_change_s{kind, change.r, change.g, change.b};
  surface_perform_action(surface, action);
}

// Handles one tick of the scroll made while a selection is dragged past the edge. The flag is
// stored first, even when there is no drag to follow.
void selection_scroll(Surface& surface, bool active) {
  surface.selection_scroll_active = active;
  if (!active) return;
  if (surface.mouse.drag_direction == DragDirection::none) {
    // A tick without a drag asks the io side to stop, so that no more ticks come.
    surface_queue_io(surface, termio::termio_message(termio::TermioMessageTag::selection_scroll, false),
                     SurfaceLock::unlocked);
    return;
  }
  surface_selection_scroll_step(surface);
}

void ring_bell(Surface& surface) {
  const uint64_t now = surface.app->app->uptime_ns();
  // The division drops fractions, so 99.9 ms counts as 99 and is still too soon. A dropped bell
  // does not move last_bell_ns: the interval runs from the last bell that rang, and a steady
  // stream of bells cannot silence itself for good.
  if (surface.last_bell_ns && (now - *surface.last_bell_ns) / 1'000'000 < kBellMinIntervalMs) return;
  surface.last_bell_ns = now;
  surface_perform_action(surface, Action(PLINKET_ACTION_RING_BELL));
}

void progress_report(Surface& surface, const ProgressReportPayload& report) {
  Action action(PLINKET_ACTION_PROGRESS_REPORT);
  action.progress_report.state = report.state;
  // Keeps "no progress given" apart from a progress of 0.
  action.progress_report.progress = report.has_progress ? std::optional<uint8_t>(report.progress) : std::nullopt;
  surface_perform_action(surface, action);
}

// Reports a finished command with its duration. A stop without a start is ignored, and the start
// is cleared before reporting, so a second stop reports nothing.
void stop_command(Surface& surface, std::optional<uint8_t> exit_code) {
  const uint64_t now = surface.app->app->uptime_ns();
  if (!surface.command_start_ns) return;
  // A clock that could not be read gives 0, never a wrapped duration.
  const uint64_t duration = now > *surface.command_start_ns ? now - *surface.command_start_ns : 0;
  surface.command_start_ns.reset();
  app_perform_command_finished(*surface.app, ActionTarget{&surface}, CommandFinishedPayload{exit_code, duration});
}

// The three values are taken by position, so their order must match the fields of the host's
// struct; the second is the offset.
void scrollbar(Surface& surface, const std::array<uint64_t, 3>& values) {
  Action action(PLINKET_ACTION_SCROLLBAR);
  action.plain.scrollbar = plinket_action_scrollbar_s{values[0], values[1], values[2]};
  surface_perform_action(surface, action);
}

// An empty value is still sent, which lets the host clear a count it was showing.
void search_value(Surface& surface, plinket_action_tag_e tag, std::optional<uint64_t> value) {
  Action action(tag);
  action.search_value = value;
  surface_perform_action(surface, action);
}

}  // namespace

// Dispatches on the tag and reads just the members that belong to it, since the others carry
// nothing meaningful. An error is returned only where text, a reply, a request or the
// configuration can fail; plain host actions report success.
Result<void> surface_handle_message(Surface& surface, SurfaceMessage& message) {
  switch (message.tag) {
    case SurfaceMessageTag::set_title: {
      // A configured title wins: the program's title is neither stored nor sent to the host.
      if (surface_config(surface).title.has_value()) return {};
      message.title.back() = '\0';
      return surface_set_title(surface, std::string_view(message.title.data()));
    }
    case SurfaceMessageTag::program_status:
      return perform_text(surface, PLINKET_ACTION_PROGRAM_STATUS, message.data);
    case SurfaceMessageTag::report_title:
      return report_title(surface);
    case SurfaceMessageTag::resize_window:
      resize_window(surface, message.window_size[0], message.window_size[1]);
      return {};
    case SurfaceMessageTag::set_mouse_shape:
      surface_perform_action(surface, action_u32(PLINKET_ACTION_MOUSE_SHAPE, message.mouse_shape));
      return {};
    case SurfaceMessageTag::clipboard_read:
      return clipboard_read(surface, message.clipboard.clipboard);
    case SurfaceMessageTag::kitty_clipboard_read:
      return kitty_read(surface, message.kitty_clipboard_read);
    case SurfaceMessageTag::kitty_clipboard_write:
      return kitty_write(surface, message.kitty_clipboard_write);
    case SurfaceMessageTag::clipboard_write:
      return clipboard_write(surface, message.clipboard);
    case SurfaceMessageTag::change_config:
      return surface_update_config(surface, *message.config);
    case SurfaceMessageTag::close:
      surface_close_via_host(surface);
      return {};
    case SurfaceMessageTag::child_exited:
      surface_child_exited(surface, message.child_exited);
      return {};
    case SurfaceMessageTag::desktop_notification:
      desktop_notification(surface, message.notification);
      return {};
    case SurfaceMessageTag::renderer_health:
      renderer_health(surface, message.health);
      return {};
    case SurfaceMessageTag::unnamed_14:
      surface_perform_action(surface, Action(PLINKET_ACTION_RESERVED_21));
      return {};
    case SurfaceMessageTag::password_input:
      password_input(surface, message.flag);
      return {};
    case SurfaceMessageTag::color_change:
      color_change(surface, message.color_change);
      return {};
    case SurfaceMessageTag::selection_scroll_tick:
      selection_scroll(surface, message.flag);
      return {};
    case SurfaceMessageTag::pwd_change:
      return perform_text(surface, PLINKET_ACTION_PWD, message.data);
    case SurfaceMessageTag::ring_bell:
      ring_bell(surface);
      return {};
    case SurfaceMessageTag::progress_report:
      progress_report(surface, message.progress);
      return {};
    case SurfaceMessageTag::start_command:
      // A second start before any stop replaces the first, so the duration counts from the latest
      // one.
      surface.command_start_ns = surface.app->app->uptime_ns();
      return {};
    case SurfaceMessageTag::stop_command:
      stop_command(surface, message.exit_code);
      return {};
    case SurfaceMessageTag::scrollbar:
      scrollbar(surface, message.scrollbar);
      return {};
    case SurfaceMessageTag::search_total:
      search_value(surface, PLINKET_ACTION_SEARCH_TOTAL, message.search_value);
      return {};
    case SurfaceMessageTag::search_selected:
      search_value(surface, PLINKET_ACTION_SEARCH_SELECTED, message.search_value);
      return {};
    case SurfaceMessageTag::unnamed_26:
      surface_perform_action(surface, Action(PLINKET_ACTION_RENDER));
      return {};
  }
  // A tag that matches no case is ignored rather than treated as an error.
  return {};
}

}  // namespace plinket::runtime
