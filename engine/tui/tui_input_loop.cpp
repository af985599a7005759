/*
 * Reads terminal bytes into one fixed buffer, parses them a sequence at a time, and either acts on
 * the result or queues it. `Reader::run` queues the current window size, then alternates
 * `read_input` and `parse`; `parse` hands each event to `act`, which sets fields of the Tui or
 * calls `deliver`. Bytes of an unfinished sequence move to the front of the buffer and the next
 * read appends to them. Failed reads go through `tui_read_retry`, and the error that finally ends
 * `run` is the one the queue is closed with.
 */
#include "engine/tui/tui_input_loop.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/base/log.h"
#include "engine/tui/tui_input_parser.h"
#include "engine/tui/winch_handler.h"

namespace plinket::tui {
namespace {

constexpr std::string_view kScope = "tarnix";
constexpr size_t kReadBufferSize = 1024;
constexpr uint8_t kRetryLimit = 8;

Result<TuiWinsize> window_size(int fd) {
  winsize size{};
  errno = 0;
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 && errno != 0) return fail(Error::IoctlError);
  return TuiWinsize{size.ws_row, size.ws_col, size.ws_xpixel, size.ws_ypixel};
}

// The named results are the ones `tui_read_retry` tries again; `Unexpected` ends input at once.
Error read_error(int error) {
  switch (error) {
    case EIO:
      return Error::InputOutput;
    case EAGAIN:
      return Error::WouldBlock;
    case ENOMEM:
    case ENOBUFS:
      return Error::SystemResources;
    default:
      return Error::Unexpected;
  }
}

// Waits for input or a cancellation; then one read.
Result<size_t> read_input(TuiLoop& loop, char* into, size_t room) {
  pollfd fds[2] = {{loop.tty->fd, POLLIN, 0}, {loop.cancel_fd, POLLIN, 0}};
  while (true) {
    const int ready = poll(fds, 2, -1);
    if (ready < 0 && errno == EINTR) continue;  // a window-size signal, for one
    if (ready < 0) return fail(read_error(errno));
    // Looked at before the terminal, so a cancellation wins when both are ready. The terminal's
    // own flags are not tested: after a hang-up the read below reports the end or the error.
    if (fds[1].revents != 0) return fail(Error::Canceled);
    const ssize_t n = read(loop.tty->fd, into, room);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(read_error(errno));
    return size_t(n);
  }
}

bool input_waiting(int fd) {
  pollfd p{fd, POLLIN, 0};
  int ready;
  do {
    ready = poll(&p, 1, 0);
  } while (ready < 0 && errno == EINTR);
  return ready > 0 && (p.revents & POLLIN) != 0;
}

// Keeps a delivered key's text valid past the read buffer's reuse.
void copy_key_text(TuiLoop& loop, TuiKey& key) {
  if (!key.text) return;
  const std::string_view text = *key.text;
  // A text larger than the whole ring cannot be kept, so the key is delivered without it.
  if (text.size() > kTuiKeyTextSize) {
    key.text = std::nullopt;
    return;
  }
  // A text is never split across the end of the ring: when it does not fit in what is left,
  // writing starts again at 0, over the oldest texts.
  if (loop.key_text_len + text.size() > kTuiKeyTextSize) loop.key_text_len = 0;
  std::memcpy(loop.key_text + loop.key_text_len, text.data(), text.size());
  key.text = std::string_view(loop.key_text + loop.key_text_len, text.size());
  loop.key_text_len += text.size();
}

// `packed_size` holds, from the low end, 16 bits each of rows, columns, pixel width and pixel
// height. With 80 columns over 800 pixels a cell is 10 wide, so pixel 25 becomes column 2 with
// offset 5.
void pixels_to_cells(uint64_t packed_size, TuiMouse& mouse) {
  const auto rows = uint16_t(packed_size), cols = uint16_t(packed_size >> 16);
  const auto width_pix = uint16_t(packed_size >> 32), height_pix = uint16_t(packed_size >> 48);
  if (cols == 0 || rows == 0) return;
  // Past this test each cell is at least one pixel wide and high, so the divisions in `split`
  // never divide by zero.
  if (cols > width_pix || rows > height_pix) {
    mouse.xoffset = mouse.yoffset = 0;
    return;
  }
  const int32_t cell_width = width_pix / cols;
  const int32_t cell_height = height_pix / rows;
  auto split = [](int32_t pixel, int32_t cell, int16_t& index, uint16_t& offset) {
    // Rounds down for negative pixels too, which keeps the offset between 0 and cell - 1: pixel -1
    // with cells of 10 gives index -1 and offset 9.
    const int32_t whole = pixel >= 0 ? pixel / cell : -((-pixel + cell - 1) / cell);
    index = int16_t(whole);
    offset = uint16_t(pixel - whole * cell);
  };
  split(mouse.col, cell_width, mouse.col, mouse.xoffset);
  split(mouse.row, cell_height, mouse.row, mouse.yoffset);
}

Result<void> deliver(TuiLoop& loop, const TuiEvent& event) {
  // An unwanted kind counts as success; an error from the push travels up through `act` and
  // `parse` and ends the reader.
  if ((loop.delivered_kinds & tui_event_kind_bit(event.kind)) == 0) return {};
  return event_queue_push(loop.queue, event);
}

void set_unicode_width(Tui& tui) {
  tui.caps.width_method = TuiWidthMethod::unicode;
  tui.screen.width_method = TuiWidthMethod::unicode;
}

// The answers of capability queries set the Tui's fields; others go to the queue.
Result<void> act(TuiLoop& loop, TuiEvent event) {
  Tui& tui = *loop.tui;
  TuiCapabilities& caps = tui.caps;
  switch (event.kind) {
    case TuiEventKind::key_press:
    case TuiEventKind::key_release: {
      TuiKey& key = std::get<TuiKey>(event.payload);
      // The column of a cursor report arrives as F3's modifiers.
      if (event.kind == TuiEventKind::key_press && key.codepoint == tui_key::f1 + 2 && !tui.queries_done) {
        // A parameter m arrives as bits m - 1, so column 2 shows as shift and column 3 as alt.
        // Once `queries_done` is set, the same bytes are an ordinary F3 with modifiers.
        if (key.mods.bits & TuiKeyMods::shift) {
          log_info(kScope, "explicit width capability detected");
          caps.explicit_width = true;
          set_unicode_width(tui);
          return {};
        }
        if (key.mods.bits & TuiKeyMods::alt) {
          log_info(kScope, "scaled text capability detected");
          caps.scaled_text = true;
          return {};
        }
      }
      // Until here the text points into the read buffer or the parser's buffer, which later input
      // overwrites. `key` refers into `event`, so the event delivered next carries the new
      // pointer.
      copy_key_text(loop, key);
      return deliver(loop, event);
    }
    case TuiEventKind::mouse:
      if (tui.pixel_mouse_reports) pixels_to_cells(tui.reader_size, std::get<TuiMouse>(event.payload));
      return deliver(loop, event);
    case TuiEventKind::paste: {
      const TuiPaste paste = std::get<TuiPaste>(event.payload);
      const bool taken = (loop.delivered_kinds & tui_event_kind_bit(event.kind)) != 0;
      auto delivered = taken ? event_queue_push(loop.queue, event) : Result<void>{};
      // Ownership passes to the receiver only with a successful push; otherwise the text is freed
      // here. An empty paste has no block to free.
      if ((!taken || !delivered) && loop.paste_allocator != nullptr && paste.size > 0) {
        loop.paste_allocator->free(paste.data, paste.size, 1);
      }
      return delivered;
    }
    case TuiEventKind::window_size:
      // Set before the signal is unregistered, so a callback that still runs finds the flag and
      // adds no second size event.
      tui.in_band_resize = true;
      tui_winch_unregister();
      return deliver(loop, event);
    case TuiEventKind::cursor_position:
      return {};
    case TuiEventKind::cap_kitty_keyboard:
      caps.kitty_keyboard = true;
      log_info(kScope, "kitty keyboard capability detected");
      return {};
    case TuiEventKind::cap_kitty_graphics:
      if (!caps.kitty_graphics) {
        caps.kitty_graphics = true;
        log_info(kScope, "kitty graphics capability detected");
      }
      return {};
    case TuiEventKind::cap_pixel_mouse:
      caps.pixel_mouse = true;
      log_info(kScope, "pixel mouse capability detected");
      return {};
    case TuiEventKind::cap_unicode:
    case TuiEventKind::cap_unicode_on:
      set_unicode_width(tui);
      if (event.kind == TuiEventKind::cap_unicode_on) caps.grapheme_clusters_on = true;
      log_info(kScope, "unicode capability detected");
      return {};
    case TuiEventKind::cap_color_scheme_updates:
      caps.color_scheme_updates = true;
      log_info(kScope, "color_scheme_updates capability detected");
      return {};
    case TuiEventKind::cap_multi_cursor:
      caps.multi_cursor = true;
      log_info(kScope, "multi cursor capability detected");
      return {};
    case TuiEventKind::cap_program_status:
      caps.program_status = true;
      log_info(kScope, "program status capability detected");
      return {};
    case TuiEventKind::device_attributes:
      // Done before the wake, so that a woken waiter sees it.
      tui.queries_done = true;
      futex_word_wake_all(&tui.queries_answered);
      return {};
    default:
      return deliver(loop, event);
  }
}

// These errors mean malformed bytes: `parse` drops the rest of the buffer and reading goes on.
// Others, such as `OutOfMemory`, end the reader.
bool discards_buffer(Error error) {
  return error == Error::Overflow || error == Error::InvalidCharacter ||
         error == Error::Utf8CannotEncodeSurrogateHalf || error == Error::CodepointTooLarge ||
         error == Error::InvalidColorSpec || error == Error::InvalidUtf8;
}

struct Reader {
  TuiLoop& loop;
  TuiParser parser;
  char buffer[kReadBufferSize];
  // Count of bytes kept at the front of `buffer` for the next read; always below
  // `kReadBufferSize`, so that read has room.
  size_t carried = 0;
  uint8_t retry_count = 0;

  // Parses what is in the buffer; true to read on, an error to end.
  Result<void> parse(size_t length) {
    size_t at = 0;
    while (at < length) {
      const std::string_view rest(buffer + at, length - at);
      // A lone ESC at the end of a read is either the Escape key or the start of a sequence. If
      // more input is already waiting it is carried over and joined to that; otherwise the parser
      // reports the key.
      if (rest.size() == 1 && rest[0] == '\x1b' && input_waiting(loop.tty->fd)) {
        buffer[0] = '\x1b';
        carried = 1;
        return {};
      }
      auto parsed = tui_parse_input(parser, rest, loop.paste_allocator);
      if (!parsed) {
        if (discards_buffer(parsed.error())) return {};
        return fail(parsed.error());
      }
      // Nothing consumed means the sequence is unfinished. Source and target may overlap, hence
      // `memmove`.
      if (parsed->consumed == 0) {
        std::memmove(buffer, rest.data(), rest.size());
        // A sequence that fills the whole buffer can never complete: let it go.
        carried = rest.size() < kReadBufferSize ? rest.size() : 0;
        return {};
      }
      if (parsed->event) {
        if (auto acted = act(loop, *parsed->event); !acted) return acted;
      }
      // Advances for dropped sequences too, which consume bytes without giving an event.
      at += parsed->consumed;
    }
    return {};
  }

  Error run() {
    auto size = window_size(loop.tty->fd);
    if (!size) return size.error();
    // Pushed directly and not through `deliver`, so the first size reaches the queue whatever
    // `delivered_kinds` says.
    if (auto pushed = event_queue_push(loop.queue, TuiEvent{TuiEventKind::window_size, *size}); !pushed) {
      return pushed.error();
    }
    while (true) {
      auto n = read_input(loop, buffer + carried, kReadBufferSize - carried);
      if (!n) {
        if (auto retry = tui_read_retry(retry_count, loop, n.error()); !retry) return retry.error();
        continue;
      }
      // A read of zero bytes can only mean the end here, because the room passed is never zero.
      if (*n == 0) return Error::EndOfStream;
      // The retry limit thus counts failures in a row, not over the reader's lifetime.
      retry_count = 0;
      const size_t length = carried + *n;
      // Cleared before parsing, since `parse` sets it again only when it leaves something over.
      carried = 0;
      if (auto parsed = parse(length); !parsed) return parsed.error();
    }
  }
};

}  // namespace

Result<void> tui_read_retry(uint8_t& retry_count, TuiLoop& loop, Error error) {
  if (error != Error::InputOutput && error != Error::SystemResources && error != Error::WouldBlock) {
    return fail(error);
  }
  if (retry_count >= kRetryLimit) return fail(error);
  // Gives 10, 20, 40, 80, 160 and then three times 250 ms, 1060 ms in all. The limit above keeps
  // the shift at 7 or less.
  const int delay_ms = std::min(10 << retry_count, 250);
  if (retry_count == 0) log_warn(kScope, "input read failed: {}; retrying", error);
  retry_count++;
  // Waiting on the cancel descriptor instead of sleeping lets a stop cut the delay short.
  pollfd cancel{loop.cancel_fd, POLLIN, 0};
  int ready;
  do {
    ready = poll(&cancel, 1, delay_ms);
  } while (ready < 0 && errno == EINTR);
  if (ready > 0) return fail(Error::Canceled);
  return {};
}

void tui_winsize_callback(void* context) {
  auto& loop = *static_cast<TuiLoop*>(context);
  if (loop.tui->in_band_resize) return;
  auto size = window_size(loop.tty->fd);
  if (!size) return;
  event_queue_try_push(loop.queue, TuiEvent{TuiEventKind::window_size, *size});
}

void tui_input_loop(TuiLoop& loop) {
  Reader reader{loop, TuiParser{loop.tui}, {}};
  const Error error = reader.run();
  if (error != Error::Canceled && error != Error::Closed) log_warn(kScope, "input stopped: {}", error);
  // A stop is an orderly end, so whoever waits on the queue sees `Closed`; other errors are passed
  // on as they are.
  event_queue_close(loop.queue, error == Error::Canceled ? Error::Closed : error);
}

}  // namespace plinket::tui
