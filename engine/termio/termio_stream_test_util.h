// A termio stream over a real terminal with every mailbox it writes to, for
// the handler's tests: the io mailbox and its wake-up count, the app
// mailbox, the renderer's mailbox and a clock the test moves.
#pragma once

#include <gtest/gtest.h>
#include <sys/eventfd.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/failing_allocator.h"
#include "engine/runtime/app_mailbox.h"
#include "engine/runtime/io_mailbox.h"
#include "engine/terminal/stream_warned_values.h"
#include "engine/terminal/terminal_probe_test_util.h"
#include "engine/termio/termio_harness_test_util.h"

namespace plinket::termio {

inline uint64_t g_test_clock_ms = 0;
inline uint64_t test_clock_ms() { return g_test_clock_ms; }

struct StreamFixture {
  terminal::TestTerminal t{80, 24};
  FailingAllocator allocator;
  // Checked once the harness has freed what the handler owns.
  struct NoLeak {
    FailingAllocator& allocator;
    ~NoLeak() { EXPECT_EQ(allocator.live_bytes, 0u); }
  } no_leak{allocator};
  TermioHarness harness{t.terminal, allocator.allocator()};
  FutexMutex& mutex = harness.mutex;
  runtime::RendererState& renderer = harness.renderer;
  runtime::AppMailbox& app = harness.app;
  runtime::RendererMailbox& renderer_mailbox = harness.renderer_mailbox;
  runtime::TermioMailbox& io_mailbox = harness.io_mailbox;
  Async& io_wakeup = harness.io_wakeup;
  Async& renderer_wakeup = harness.renderer_wakeup;
  std::atomic<bool>& closing = harness.closing;
  std::unique_ptr<Termio>& termio = harness.termio;

  // The once-a-value warnings start unclaimed, as in a fresh process.
  StreamFixture() {
    g_test_clock_ms = 0;
    termio->now_ms = test_clock_ms;
    terminal::stream_warned_values_reset_for_tests();
  }
  ~StreamFixture() {
    while (auto message = mailbox_pop(&io_mailbox)) runtime::termio_message_deinit(*message);
    while (auto message = mailbox_pop(&app)) release(message->message);
  }
  StreamFixture(const StreamFixture&) = delete;
  StreamFixture& operator=(const StreamFixture&) = delete;

  TermioStreamHandler& handler() { return termio->stream.handler; }

  // Fed as the io-reader does, with the terminal mutex held.
  void feed(std::string_view bytes) {
    termio_stream_next_slice(*termio, {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
  }

  // The notifies an Async took since the last call.
  static uint64_t wakeups(Async& async) {
    eventfd_t count = 0;
    return eventfd_read(async_fd(&async), &count) == 0 ? count : 0;
  }

  // The bytes of every queued write, one string each, in order.
  std::vector<std::string> replies() {
    std::vector<std::string> out;
    while (auto message = mailbox_pop(&io_mailbox)) {
      out.push_back(write_text(*message));
      runtime::termio_message_deinit(*message);
    }
    return out;
  }

  static std::string write_text(const TermioMessage& message) {
    switch (message.tag) {
      case TermioMessageTag::write_inline: {
        auto bytes = termio_message_inline_bytes(message);
        return {bytes.begin(), bytes.end()};
      }
      case TermioMessageTag::write_static: {
        auto bytes = termio_message_payload<StaticBytes>(message);
        return {bytes.ptr, bytes.ptr + bytes.len};
      }
      case TermioMessageTag::write_owned: {
        auto bytes = termio_message_payload<OwnedBytes>(message);
        return "owned:" + std::string(bytes.ptr, bytes.ptr + bytes.len);
      }
      default:
        return "tag:" + std::to_string(int(message.tag));
    }
  }

  std::vector<runtime::SurfaceMessage> messages() {
    std::vector<runtime::SurfaceMessage> out;
    while (auto message = mailbox_pop(&app)) out.push_back(message->message);
    return out;
  }

  // Drains the app mailbox into the texts of its messages; allocated
  // copies are marked and freed.
  std::vector<std::string> message_texts() {
    std::vector<std::string> out;
    for (runtime::SurfaceMessage& message : messages()) {
      out.push_back(describe(message));
      release(message);
    }
    return out;
  }

  static std::string describe(const runtime::SurfaceMessage& message) {
    using Tag = runtime::SurfaceMessageTag;
    switch (message.tag) {
      case Tag::set_title:
        return "title:" + std::string(message.title.data());
      case Tag::program_status:
      case Tag::pwd_change: {
        std::string prefix = message.tag == Tag::pwd_change ? "pwd:" : "status:";
        if (message.data.kind == runtime::MessageDataKind::allocated) prefix += "(allocated)";
        return prefix + std::string(message.data.text());
      }
      case Tag::ring_bell:
        return "bell";
      case Tag::set_mouse_shape:
        return "mouse:" + std::to_string(message.mouse_shape);
      case Tag::progress_report:
        return "progress:" + std::to_string(message.progress.state) +
               (message.progress.has_progress ? "," + std::to_string(message.progress.progress) : "");
      case Tag::desktop_notification:
        return "notify:" + std::string(message.notification.title.data()) + "|" +
               std::string(message.notification.body.data());
      default:
        return "tag:" + std::to_string(int(message.tag));
    }
  }

  static void release(runtime::SurfaceMessage& message) {
    using Tag = runtime::SurfaceMessageTag;
    if (message.tag == Tag::program_status || message.tag == Tag::pwd_change) runtime::message_data_deinit(message.data);
    if (message.tag == Tag::clipboard_write) runtime::message_data_deinit(message.clipboard.data);
    if (message.tag == Tag::kitty_clipboard_read) runtime::kitty_clipboard_read_record_free(message.kitty_clipboard_read);
    if (message.tag == Tag::kitty_clipboard_write) {
      runtime::kitty_clipboard_write_record_free(message.kitty_clipboard_write);
    }
  }
};

}  // namespace plinket::termio
