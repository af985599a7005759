// The runtime's tests: a host that records every callback as values (with
// copies of the texts, valid only during a call), an app made through the
// C interface for it, and surfaces assembled by hand (terminal, mutex, io
// mailbox, app route) and listed in the app, so that message handling and
// actions run without threads or a renderer.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/base/global_state.h"
#include "engine/configuration/load/load_test_util.h"
#include "engine/runtime/app.h"
#include "engine/runtime/surface.h"
#include "engine/runtime/surface_derived_config.h"
#include "engine/terminal/terminal_probe_test_util.h"

namespace plinket::runtime {

struct RecordedAction {
  plinket_target_s target{};
  plinket_action_s action{};
  std::string text;  // the first text of the payload, copied
  std::string body;  // a desktop notification's body
};

struct RecordedWrite {
  void* userdata = nullptr;
  plinket_clipboard_e clipboard = PLINKET_CLIPBOARD_STANDARD;
  std::string mime;
  std::string data;
  bool confirm = false;
};

// A confirm-read question: the request (which the test then owns), its
// kind and the contents awaiting approval.
struct RecordedConfirm {
  void* userdata = nullptr;
  void* request = nullptr;
  plinket_clipboard_request_e kind = PLINKET_CLIPBOARD_REQUEST_PASTE;
  std::vector<std::pair<std::string, std::string>> contents;  // MIME type, data
};

struct RecordedClose {
  void* userdata = nullptr;
  bool confirm = false;
};

struct HostRecorder {
  std::vector<RecordedAction> actions;
  std::vector<RecordedWrite> writes;
  std::vector<RecordedClose> closes;
  std::vector<RecordedConfirm> confirms;
  std::set<int> handled;  // action tags answered true
  int wakeups = 0;

  static void wakeup(void* userdata) { ++static_cast<HostRecorder*>(userdata)->wakeups; }

  static bool action(plinket_app_t app, plinket_target_s target, plinket_action_s action) {
    auto& host = *static_cast<HostRecorder*>(embedded_app_from_handle(app).runtime.userdata);
    RecordedAction recorded{target, action, {}, {}};
    switch (action.tag) {
      case PLINKET_ACTION_SET_TITLE:
      case PLINKET_ACTION_PWD:
      case PLINKET_ACTION_PROGRAM_STATUS:
      case PLINKET_ACTION_START_SEARCH:
        recorded.text = action.action.pwd;
        break;
      case PLINKET_ACTION_OPEN_URL:
        recorded.text.assign(action.action.open_url.url, action.action.open_url.len);
        break;
      case PLINKET_ACTION_MOUSE_OVER_LINK:
        recorded.text.assign(action.action.mouse_over_link.ptr, action.action.mouse_over_link.len);
        break;
      case PLINKET_ACTION_DESKTOP_NOTIFICATION:
        recorded.text = action.action.desktop_notification.title;
        recorded.body = action.action.desktop_notification.body;
        break;
      default:
        break;
    }
    host.actions.push_back(recorded);
    return host.handled.contains(action.tag);
  }

  static void write_clipboard(void* userdata, plinket_clipboard_e clipboard, const plinket_clipboard_content_s* contents,
                              size_t len, bool confirm) {
    auto& host = *static_cast<HostRecorder*>(static_cast<Surface*>(userdata)->app->runtime.userdata);
    for (size_t i = 0; i < len; ++i) {
      host.writes.push_back({userdata, clipboard, contents[i].mime, std::string(contents[i].data, contents[i].len),
                             confirm});
    }
  }

  static void confirm_read_clipboard(void* userdata, const plinket_clipboard_confirm_s* confirm, void* request,
                                     plinket_clipboard_request_e kind) {
    auto& host = *static_cast<HostRecorder*>(static_cast<Surface*>(userdata)->app->runtime.userdata);
    RecordedConfirm recorded{userdata, request, kind, {}};
    for (size_t i = 0; i < confirm->contents_len; ++i) {
      const plinket_clipboard_content_s& content = confirm->contents[i];
      recorded.contents.emplace_back(content.mime, std::string(content.data, content.len));
    }
    host.confirms.push_back(std::move(recorded));
  }

  static void close_surface(void* userdata, bool confirm) {
    auto& host = *static_cast<HostRecorder*>(static_cast<Surface*>(userdata)->app->runtime.userdata);
    host.closes.push_back({userdata, confirm});
  }

  plinket_host_runtime_s runtime() {
    plinket_host_runtime_s record{};
    record.userdata = this;
    record.wakeup_cb = wakeup;
    record.action_cb = action;
    record.write_clipboard_cb = write_clipboard;
    record.close_surface_cb = close_surface;
    record.confirm_read_clipboard_cb = confirm_read_clipboard;
    return record;
  }

  std::vector<int> tags() const {
    std::vector<int> out;
    for (const RecordedAction& a : actions) out.push_back(a.action.tag);
    return out;
  }
};

// A clock the tests move by hand.
inline uint64_t g_test_now_ns = 0;
inline uint64_t test_clock() { return g_test_now_ns; }

struct TestApp {
  HostRecorder host;
  config::Config config = config::config_default(global_state().allocator).value();
  EmbeddedApp* embedded = nullptr;

  TestApp() {
    plinket_host_runtime_s runtime = host.runtime();
    embedded = app_new(runtime, config, AppWarmup::skip);
    embedded->app->uptime_ns = test_clock;
    g_test_now_ns = 1'000'000'000'000;
  }
  ~TestApp() {
    plinket_app_free(embedded);
    config::config_deinit(config);
  }
  TestApp(const TestApp&) = delete;
  TestApp& operator=(const TestApp&) = delete;

  App& app() { return *embedded->app; }

  void tick() { plinket_app_tick(embedded); }
};

// Listed in the app on creation, unlisted on destruction. The io
// thread's mailbox is `io_mailbox`, which the tests drain. `config` is the
// snapshot of the app's configuration; tests change its values in place.
struct TestSurface {
  TestApp& test_app;
  terminal::TestTerminal t;
  TermioMailbox io_mailbox;
  Async io_wakeup;
  SurfaceDerivedConfig config;
  Surface surface;

  explicit TestSurface(TestApp& app, uint16_t cols = 20, uint16_t rows = 5) : test_app(app), t(cols, rows) {
    EXPECT_TRUE(async_init(&io_wakeup));
    surface.userdata = &surface;
    surface.app = app.embedded;
    surface.allocator = c_allocator();
    surface.app_allocator = app.app().allocator;
    auto snapshot = surface_derived_config_init(c_allocator(), app.config);
    EXPECT_TRUE(snapshot);
    if (snapshot) config = *snapshot;
    surface.config = &config;
    surface.terminal = &t.terminal;
    surface.renderer_state.mutex = &surface.mutex;
    surface.renderer_state.terminal = &t.terminal;
    surface.io = IoMailboxRoute{&io_mailbox, &io_wakeup, &surface.closing};
    surface.app_route = SurfaceMailboxRoute{&surface, &app.embedded->wakeup, &app.app().mailbox, &surface.closing};
    surface.size = SurfaceSize{800, 600, 10, 20, 0, 0, 0, 0};
    EXPECT_TRUE(app_add_surface(app.app(), &surface));
  }
  ~TestSurface() {
    if (test_app.embedded != nullptr) app_remove_surface(test_app.app(), &surface);
    while (auto message = mailbox_pop(&io_mailbox)) termio_message_deinit(*message);
    surface_free_title(surface);
    surface_derived_config_deinit(config);
    async_deinit(&io_wakeup);
  }
  TestSurface(const TestSurface&) = delete;
  TestSurface& operator=(const TestSurface&) = delete;

  // What the program was sent, in order.
  std::string written() {
    std::string out;
    while (auto message = mailbox_pop(&io_mailbox)) {
      if (message->tag == termio::TermioMessageTag::write_inline) {
        std::span<const uint8_t> bytes = termio::termio_message_inline_bytes(*message);
        out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      } else if (message->tag == termio::TermioMessageTag::write_owned) {
        auto owned = termio::termio_message_payload<termio::OwnedBytes>(*message);
        out.append(reinterpret_cast<const char*>(owned.ptr), owned.len);
      }
      termio_message_deinit(*message);
    }
    return out;
  }

  // The snapshot of a configuration read from command-line arguments
  // (into `record`) in place of the app's.
  void configure(config::TestConfig& record, std::initializer_list<std::string_view> arguments) {
    config::test_parse_argv(record, arguments);
    EXPECT_TRUE(config::test_messages(record.config).empty());
    auto snapshot = surface_derived_config_init(c_allocator(), record.config);
    ASSERT_TRUE(snapshot);
    surface_derived_config_deinit(config);
    config = *snapshot;
  }

  // Posts as the surface's threads do; the next tick delivers it.
  void post(const SurfaceMessage& message) {
    EXPECT_NE(app_mailbox_push_surface_message(surface.app_route, message, kPushInstant), 0u);
  }
};

inline std::string capture_log(auto&& action) {
  global_state().log_destinations = LogDestinations{LogDestinations::kStderr};
  testing::internal::CaptureStderr();
  action();
  return testing::internal::GetCapturedStderr();
}

}  // namespace plinket::runtime
