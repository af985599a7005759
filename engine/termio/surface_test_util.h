// A stand-in surface for the io thread's tests: a terminal with its mutex,
// an app mailbox drained by the test, and the io thread started and stopped
// as a surface does it. Waits are for events, bounded by a generous limit.
#pragma once

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/global_state.h"
#include "engine/runtime/app_mailbox.h"
#include "engine/terminal/terminal_probe_test_util.h"
#include "engine/termio/exec_stop.h"
#include "engine/termio/io_thread.h"
#include "engine/termio/termio_stream.h"

extern char** environ;

namespace plinket::termio {

inline constexpr auto kEventLimit = std::chrono::seconds(30);

struct SurfaceOptions {
  std::optional<std::string_view> working_directory;
  std::vector<config::InputEntry> input;
};

struct TestSurface {
  terminal::TestTerminal t{80, 24};
  FutexMutex mutex;
  runtime::RendererState renderer;
  runtime::AppMailbox app;
  runtime::HostRuntime host;
  std::atomic<bool> closing{false};
  std::unique_ptr<IoThread> io = std::make_unique<IoThread>();
  std::unique_ptr<Termio> termio = std::make_unique<Termio>();
  std::vector<config::InputEntry> input;
  pthread_t thread{};
  bool running = false;

  explicit TestSurface(std::vector<std::string_view> args, SurfaceOptions options = {})
      : input(std::move(options.input)) {
    renderer.mutex = &mutex;
    renderer.terminal = &t.terminal;
    ExecOptions exec_options;
    exec_options.command = config::ConfigCommand{config::CommandKind::direct, {}, args};
    exec_options.environment = env_map_from(std::span<char* const>(environ, environ_size()));
    exec_options.working_directory = options.working_directory;
    exec_options.integration = ShellIntegrationMode::none;
    termio->allocator = c_allocator();
    termio->exec = exec_init(c_allocator(), std::move(exec_options)).value();
    termio->exec.size = ExecSize{.width_px = 800, .height_px = 480, .columns = 80, .rows = 24};
    termio->input = input;
    termio->renderer_state = &renderer;
    termio->io = runtime::IoMailboxRoute{&io->mailbox, &io->wakeup, &closing};
    termio->app = runtime::SurfaceMailboxRoute{nullptr, &host, &app, &closing};
    termio_stream_init(*termio, &t.terminal);
  }
  ~TestSurface() {
    stop();
    exec_deinit(termio->exec);
    termio_stream_deinit(*termio);
    config::arena_deinit(termio->config.arena);
  }
  TestSurface(const TestSurface&) = delete;
  TestSurface& operator=(const TestSurface&) = delete;

  static size_t environ_size() {
    size_t n = 0;
    while (environ[n] != nullptr) ++n;
    return n;
  }

  void start() {
    ASSERT_TRUE(io_thread_init(io.get()));
    auto* start = c_allocator().create<IoThreadStart>(IoThreadStart{io.get(), termio.get()});
    ASSERT_EQ(pthread_create(&thread, nullptr, io_thread_main, start), 0);
    running = true;
  }

  // As the surface's teardown: the closing flag first, then the stop wait.
  void stop() {
    if (!running) return;
    closing.store(true);
    ASSERT_TRUE(async_notify(&io->stop));
    pthread_join(thread, nullptr);
    io_thread_deinit(io.get());
    running = false;
  }

  // The next surface message, or none within the limit.
  std::optional<runtime::SurfaceMessage> next_message(std::chrono::milliseconds limit = kEventLimit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
      if (auto message = mailbox_pop(&app)) return message->message;
      if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  std::optional<runtime::ChildExited> child_exited() {
    while (auto message = next_message()) {
      if (message->tag == runtime::SurfaceMessageTag::child_exited) return message->child_exited;
    }
    return std::nullopt;
  }

  // The screen's rows joined by line feeds, trailing blanks dropped.
  std::string screen() {
    futex_mutex_lock(&mutex);
    terminal::ProbeState state = terminal::probe_state(t.terminal);
    futex_mutex_unlock(&mutex);
    std::string text;
    for (const std::string& row : state.rows) text += row.substr(0, row.find('|')) + "\n";
    return text;
  }

  bool wait_for_screen(std::string_view needle) {
    auto deadline = std::chrono::steady_clock::now() + kEventLimit;
    while (screen().find(needle) == std::string::npos) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  void queue(std::string_view bytes) {
    auto data = std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    post(termio_message_write_inline(data));
  }

  // The host is busy: its mailbox is full.
  void fill_app_mailbox() {
    for (uint32_t i = 0; i < kBlockingQueueCapacity; ++i) {
      runtime::AppMessage filler;
      filler.tag = runtime::AppMessageTag::quit;
      ASSERT_NE(blocking_queue_push(&app, filler, kPushInstant), 0u);
    }
  }

  void post(const TermioMessage& message) {
    runtime::termio_queue_write(termio->io, message, nullptr);
    runtime::termio_notify_writer(&io->wakeup);
  }

  // Program output applied as the io-reader applies it.
  void feed(std::string_view bytes) {
    futex_mutex_lock(&mutex);
    termio_stream_next_slice(*termio, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    futex_mutex_unlock(&mutex);
  }

  // `read` on the terminal under its mutex.
  template <class Read>
  auto with_terminal(Read read) {
    futex_mutex_lock(&mutex);
    auto value = read(t.terminal);
    futex_mutex_unlock(&mutex);
    return value;
  }
};

// The engine's process-wide settings for these tests: SIGPIPE ignored, log
// lines on standard error (where a test captures them) or nowhere.
class SurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_log_ = global_state().log_destinations;
    global_state().log_destinations = LogDestinations{0};
    signal(SIGPIPE, SIG_IGN);
  }
  void TearDown() override {
    global_state().log_destinations = saved_log_;
    signal(SIGPIPE, SIG_DFL);
  }

  LogDestinations saved_log_;
};

}  // namespace plinket::termio
