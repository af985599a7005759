/*
 * Carries out one mailbox message at a time: a switch on the tag calls the matching function or
 * sets a flag in data.io. Where this code touches the terminal itself, it does so through
 * locked(), which holds the renderer state's mutex for one closure. The bytes of the write
 * messages go through write_bytes, which looks for the end of the shell's input line before it
 * queues them. Messages that own memory are released after use, whether or not the work succeeded.
 */
#include "engine/termio/io_message.h"

#include <algorithm>
#include <cstdlib>

#include "engine/base/log.h"
#include "engine/runtime/surface_paste.h"
#include "engine/terminal/page/page_list_viewport.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/screen/screen_prompt.h"
#include "engine/terminal/terminal.h"
#include "engine/termio/io_thread.h"
#include "engine/termio/io_timers.h"
#include "engine/termio/termio_config_change.h"
#include "engine/termio/termio_handlers.h"

namespace plinket::termio {

namespace {

constexpr std::string_view kVisible = "\x1b[?999;1n";
constexpr std::string_view kHidden = "\x1b[?999;2n";

std::span<const uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Runs `body` with the terminal mutex held.
template <class Body>
auto locked(IoThreadData& data, Body body) {
  FutexMutex* mutex = data.renderer_state->mutex;
  futex_mutex_lock(mutex);
  // The result is held in a variable so that the mutex is released before returning. A body
  // therefore has to return a value, which is why some closures below end in `return 0`.
  auto result = body(*data.renderer_state->terminal);
  futex_mutex_unlock(mutex);
  return result;
}

Result<void> visibility_reply(IoThreadData& data, VisibilityReply reply) {
  return locked(data, [&](terminal::Terminal& terminal) -> Result<void> {
    // An unforced reply is dropped without an error while the program has not turned the mode on.
    // The mode is read and the reply queued under one lock, so the mode cannot change in between.
    if (!reply.force && !terminal::modes_get(terminal.modes, terminal::Mode::report_visibility)) return {};
    return io_writer_queue_bytes(data.allocator, &data, bytes_of(reply.visible ? kVisible : kHidden), false);
  });
}

void prompt_jump(IoThreadData& data, int64_t delta) {
  locked(data, [&](terminal::Terminal& terminal) {
    terminal::Screen& screen = *terminal.active;
    screen.images.revision += 1;
    terminal::page_list_scroll(screen.pages, {.kind = terminal::ScrollKind::delta_prompts, .delta = delta});
    return 0;
  });
  // Done after the mutex is released, so the woken renderer does not have to wait for this thread
  // to let go of it. The wakeup may be null, and a failed notify is ignored.
  if (data.termio->renderer_wakeup != nullptr) (void)async_notify(data.termio->renderer_wakeup);
}

Result<void> config_change(IoThreadData& data, const ConfigChange& change) {
  // The result is kept until the record is destroyed, so a failed change frees it too. The order
  // matters, because the call still reads `change`.
  auto changed = termio_config_change(data, change);
  // The arena is the termio's now: only the record goes.
  change.allocator.destroy(change.config);
  return changed;
}

Result<void> clipboard_grant(IoThreadData& data, const TermioMessage& message, bool write) {
  auto name = termio_message_payload<OwnedBytes>(message);
  auto granted = termio_record_clipboard_grant(data, {name.ptr, name.len}, write);
  // `name` points into memory the message owns, so the release has to wait until the grant is
  // recorded.
  runtime::termio_message_deinit(message);
  return granted;
}

bool starts_with(std::span<const uint8_t> bytes, std::string_view text) {
  // The size is checked first because std::equal takes its length from `text` alone and would read
  // past shorter `bytes`.
  return bytes.size() >= text.size() && std::equal(text.begin(), text.end(), bytes.begin());
}

// Whether `bytes` end the line the shell is reading: a carriage return or
// line feed, except inside a bracketed paste, whose line ends the shell
// takes as text. `pasting` carries the paste across writes.
bool ends_line(bool& pasting, std::span<const uint8_t> bytes) {
  bool ends = false;
  // The loop goes on after the first line end, because a later paste marker must still update
  // `pasting` for the next write. "x\ry" ends the line at its second byte. Sent as three writes, a
  // paste start, "a\rb" and a paste end do not end it, but a "\r" after them does.
  for (size_t i = 0; i < bytes.size(); ++i) {
    const std::span<const uint8_t> rest = bytes.subspan(i);
    if (bytes[i] == '\x1b' && starts_with(rest, runtime::kPasteStart)) pasting = true;
    else if (bytes[i] == '\x1b' && starts_with(rest, runtime::kPasteEnd)) pasting = false;
    else if (!pasting && (bytes[i] == '\r' || bytes[i] == '\n')) ends = true;
  }
  return ends;
}

// The prompt's input is marked submitted before the shell can answer it,
// so that no mark of the shell's comes first.
Result<void> write_bytes(IoThreadData& data, std::span<const uint8_t> bytes) {
  // ends_line runs on every write, since it also keeps data.pasting up to date, but the terminal
  // is locked only when a line really ends.
  if (ends_line(data.pasting, bytes)) {
    locked(data, [](terminal::Terminal& terminal) {
      terminal::screen_prompt_submit(*terminal.active);
      return 0;
    });
  }
  return io_writer_queue_bytes(data.allocator, &data, bytes, data.io->flags.linefeed);
}

}  // namespace

Result<void> io_message_handle(IoThreadData& data, const TermioMessage& message) {
  switch (message.tag) {
    case TermioMessageTag::color_scheme_reply: {
      bool force = termio_message_payload<bool>(message);
      return locked(data, [&](terminal::Terminal&) { return termio_color_scheme_report(data, force); });
    }
    case TermioMessageTag::visibility_reply:
      return visibility_reply(data, termio_message_payload<VisibilityReply>(message));
    case TermioMessageTag::crash_request:
      log_error(kDefaultScope, "crash request, crashing intentionally");
      // Does not return, so this case needs no return of its own.
      std::abort();
    case TermioMessageTag::config_change:
      return config_change(data, termio_message_payload<ConfigChange>(message));
    case TermioMessageTag::inspector_attached:
      data.io->flags.inspector = termio_message_payload<bool>(message);
      return {};
    case TermioMessageTag::resize:
      io_resize(data, termio_message_payload<runtime::SurfaceSize>(message));
      return {};
    case TermioMessageTag::size_reply: {
      auto style = termio_message_payload<uint8_t>(message);
      return locked(data, [&](terminal::Terminal&) { return termio_size_report(data, style); });
    }
    case TermioMessageTag::clear_screen:
      return termio_clear_screen(data, termio_message_payload<bool>(message));
    case TermioMessageTag::scroll_viewport: {
      auto request = termio_message_payload<terminal::ScreenScroll>(message);
      // The return type is spelled out because `return {}` gives the compiler nothing to deduce it
      // from.
      return locked(data, [&](terminal::Terminal& terminal) -> Result<void> {
        terminal::viewport_scroll(*terminal.active, request);
        return {};
      });
    }
    case TermioMessageTag::selection_scroll:
      io_selection_scroll(data, termio_message_payload<bool>(message));
      return {};
    case TermioMessageTag::prompt_jump:
      prompt_jump(data, termio_message_payload<int64_t>(message));
      return {};
    case TermioMessageTag::sync_output_start:
      io_sync_output_start(data);
      return {};
    case TermioMessageTag::linefeed_mode:
      // write_bytes reads this flag for each write, so the change applies to write messages
      // handled after this one, not to bytes already queued.
      data.io->flags.linefeed = termio_message_payload<bool>(message);
      return {};
    case TermioMessageTag::focus_change:
      return termio_focus_change(data, termio_message_payload<bool>(message));
    case TermioMessageTag::grant_clipboard_read:
      return clipboard_grant(data, message, false);
    case TermioMessageTag::grant_clipboard_write:
      return clipboard_grant(data, message, true);
    case TermioMessageTag::write_inline:
      // These bytes are part of the message itself, so there is nothing to free.
      return write_bytes(data, termio_message_inline_bytes(message));
    case TermioMessageTag::write_static: {
      auto bytes = termio_message_payload<StaticBytes>(message);
      return write_bytes(data, {bytes.ptr, bytes.len});
    }
    case TermioMessageTag::write_owned: {
      auto owned = termio_message_payload<OwnedBytes>(message);
      auto written = write_bytes(data, {owned.ptr, owned.len});
      // Freed as soon as the bytes are queued, also when queueing failed, so the writer must not
      // need this memory once its call has returned.
      runtime::termio_message_deinit(message);
      return written;
    }
  }
  // Reached only by a tag that none of the cases matches, since each of them returns or aborts.
  runtime::termio_message_deinit(message);
  return {};
}

}  // namespace plinket::termio
