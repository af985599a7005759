// A test fixture for the input reader: a reader on the slave side of a real
// pseudo-terminal, with the master side in the test's hands.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "engine/tui/tui_loop.h"

namespace plinket::tui::test {

// A reader on the slave side of a real pseudo-terminal; the test types on
// the master side.
struct ReaderFixture : ::testing::Test {
  int master = -1;
  Tty tty;
  Tui tui;
  std::unique_ptr<TuiLoop> loop = std::make_unique<TuiLoop>();

  void SetUp() override {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    char name[128];
    ASSERT_EQ(ptsname_r(master, name, sizeof name), 0);
    tty.fd = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(tty.fd, 0);
    termios raw{};
    tcgetattr(tty.fd, &raw);
    cfmakeraw(&raw);
    tcsetattr(tty.fd, TCSANOW, &raw);
    winsize size{24, 80, 800, 480};
    ioctl(master, TIOCSWINSZ, &size);
    loop->tty = &tty;
    loop->tui = &tui;
  }
  void TearDown() override {
    tui_loop_stop(*loop);
    close(tty.fd);
    if (master >= 0) close(master);
  }
  void start() {
    ASSERT_TRUE(tui_loop_start(*loop, &allocator));
    auto size = next();
    ASSERT_TRUE(size);
    EXPECT_EQ(size->kind, TuiEventKind::window_size);
    EXPECT_EQ(std::get<TuiWinsize>(size->payload), (TuiWinsize{24, 80, 800, 480}));
  }
  void type(std::string_view bytes) { ASSERT_EQ(write(master, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  // Until the reader has taken everything typed.
  void wait_until_read() {
    int pending = 1;
    for (int i = 0; i < 1000 && pending > 0; i++) {
      ioctl(tty.fd, FIONREAD, &pending);
      if (pending > 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The read has been taken; give the parse a moment to finish.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The next event, or the close error; fails the test after five seconds.
  Result<TuiEvent> next() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      auto popped = event_queue_try_pop(loop->queue);
      if (!popped) return fail(popped.error());
      if (*popped) return **popped;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ADD_FAILURE() << "no event";
    return fail(Error::Unexpected);
  }
  TuiKey next_key() {
    auto event = next();
    EXPECT_TRUE(event && (event->kind == TuiEventKind::key_press || event->kind == TuiEventKind::key_release));
    if (!event || event->kind == TuiEventKind::mouse) return {};
    return std::holds_alternative<TuiKey>(event->payload) ? event->key() : TuiKey{};
  }
  // What the reader's side wrote, once `marker` has arrived (or after five
  // seconds, with what came).
  std::string read_until(std::string_view marker) {
    std::string seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (seen.find(marker) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 10) <= 0) continue;
      char bytes[1024];
      const ssize_t n = read(master, bytes, sizeof bytes);
      if (n > 0) seen.append(bytes, size_t(n));
    }
    return seen;
  }
  Allocator allocator = c_allocator();
};

}  // namespace plinket::tui::test
