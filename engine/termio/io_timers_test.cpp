#include "engine/termio/io_timers.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <chrono>
#include <thread>

#include "engine/terminal/terminal.h"
#include "engine/termio/echo_surface_test_util.h"

namespace plinket::termio {
namespace {

using IoTimersTest = SurfaceTest;
using Clock = std::chrono::steady_clock;

TermioMessage resize_message(runtime::SurfaceSize size) { return termio_message(TermioMessageTag::resize, size); }

// The renderer's resize messages, each the size it was told.
struct RendererStandIn {
  runtime::RendererMailbox mailbox;

  std::optional<runtime::SurfaceSize> next_resize(std::chrono::milliseconds limit = kEventLimit) {
    auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
      while (auto message = mailbox_pop(&mailbox)) {
        if (message->tag == runtime::RendererMessageTag::resize) return message->size;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return std::nullopt;
  }
};

TEST_F(IoTimersTest, ABurstOfResizesIsOneResizeWithTheLastSize) {
  TestSurface s({"/bin/sh", "-c", "stty -echo; echo ready; read x; stty size"});
  RendererStandIn renderer;
  s.termio->renderer_mailbox = &renderer.mailbox;
  s.start();
  ASSERT_TRUE(s.wait_for_screen("ready"));
  // The whole burst is in the mailbox before the io thread wakes: a test
  // thread preempted between posts for longer than the coalescing window
  // would otherwise split it.
  for (uint32_t i = 0; i < 10; ++i) {
    runtime::termio_queue_write(
        s.termio->io,
        resize_message({.screen_width = 400 + 10 * i, .screen_height = 300, .cell_width = 10, .cell_height = 20}),
        nullptr);
  }
  runtime::termio_notify_writer(&s.io->wakeup);
  auto told = renderer.next_resize();
  ASSERT_TRUE(told);
  EXPECT_EQ(told->screen_width, 490u);
  EXPECT_FALSE(renderer.next_resize(std::chrono::milliseconds(100)));
  EXPECT_EQ(s.with_terminal([](terminal::Terminal& t) { return t.cols; }), 49);
  s.queue("\n");
  EXPECT_TRUE(s.wait_for_screen("15 49")) << s.screen();
}

TEST_F(IoTimersTest, TheGridAndThePtysPixelsComeFromTheSize) {
  struct Case {
    runtime::SurfaceSize size;
    uint16_t columns, rows, width_px;
  };
  const Case cases[] = {
      {{.screen_width = 800, .screen_height = 480, .cell_width = 10, .cell_height = 20, .padding_top = 5,
        .padding_bottom = 5, .padding_right = 7, .padding_left = 3},
       79, 23, 790},
      // Narrower than its padding: one column, no pixels.
      {{.screen_width = 10, .screen_height = 480, .cell_width = 10, .cell_height = 20, .padding_right = 8,
        .padding_left = 8},
       1, 24, 0},
      {{.screen_width = 70000, .screen_height = 480, .cell_width = 10, .cell_height = 20}, 7000, 24, 65535},
  };
  TestSurface s({"/bin/sh", "-c", "echo ready; exec cat"});
  RendererStandIn renderer;
  s.termio->renderer_mailbox = &renderer.mailbox;
  s.start();
  ASSERT_TRUE(s.wait_for_screen("ready"));
  for (const Case& c : cases) {
    s.post(resize_message(c.size));
    ASSERT_TRUE(renderer.next_resize());
    winsize window{};
    ASSERT_EQ(ioctl(s.termio->exec.pty->master, TIOCGWINSZ, &window), 0);
    EXPECT_EQ(window.ws_col, c.columns) << c.size.screen_width;
    EXPECT_EQ(window.ws_row, c.rows) << c.size.screen_width;
    EXPECT_EQ(window.ws_xpixel, c.width_px) << c.size.screen_width;
    EXPECT_EQ(s.with_terminal([](terminal::Terminal& t) { return t.cols; }), c.columns);
  }
}

TEST_F(IoTimersTest, AResizeSendsTheInBandReportAProgramAskedFor) {
  EchoSurface e;
  e.s.feed("\x1b[?2048h");
  e.s.post(resize_message({.screen_width = 800, .screen_height = 480, .cell_width = 10, .cell_height = 20}));
  std::string received;
  auto deadline = Clock::now() + kEventLimit;
  while (received.find("^[[48;24;80;480;800t") == std::string::npos && Clock::now() < deadline) {
    received += e.received();
  }
  EXPECT_NE(received.find("^[[48;24;80;480;800t"), std::string::npos) << received;
}

// Polls the mode every millisecond; the time it was last seen on.
Clock::time_point synchronized_until(TestSurface& s) {
  auto last_on = Clock::now();
  while (Clock::now() - last_on < std::chrono::seconds(5)) {
    if (!s.with_terminal([](terminal::Terminal& t) {
          return terminal::modes_get(t.modes, terminal::Mode::synchronized_output);
        })) {
      break;
    }
    last_on = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return last_on;
}

TEST_F(IoTimersTest, SynchronizedOutputEndsASecondAfterTheLastStart) {
  TestSurface s({"/bin/sh", "-c", "echo ready; exec cat"});
  s.start();
  ASSERT_TRUE(s.wait_for_screen("ready"));
  for (int starts : {1, 2}) {
    s.feed("\x1b[?2026h");
    auto last_start = Clock::now();
    if (starts == 2) {
      std::this_thread::sleep_for(std::chrono::milliseconds(900));
      // As a program starts again: the mode is on even when a late wake-up
      // let the first second run out already.
      s.feed("\x1b[?2026h");
      last_start = Clock::now();
    }
    auto on_for = synchronized_until(s) - last_start;
    EXPECT_GE(on_for, std::chrono::milliseconds(950)) << starts;
    EXPECT_LE(on_for, std::chrono::milliseconds(1500)) << starts;
  }
}

// The synchronized-output reset on a loop the test runs a pass at a time,
// its clock moved on by making the timer's deadlines pass.
struct SyncResetFixture : ::testing::Test {
  std::unique_ptr<IoThread> io = std::make_unique<IoThread>();
  terminal::TestTerminal t{20, 5};
  FutexMutex mutex;
  runtime::RendererState renderer;
  Termio termio;
  IoThreadData data;

  void SetUp() override {
    ASSERT_TRUE(io_thread_init(io.get()));
    renderer.mutex = &mutex;
    renderer.terminal = &t.terminal;
    data.loop = &io->loop;
    data.io = io.get();
    data.termio = &termio;
    data.renderer_state = &renderer;
  }
  void TearDown() override { io_thread_deinit(io.get()); }

  // As a program's start of synchronized output: the mode, then the reset.
  void start() {
    terminal::modes_set(t.terminal.modes, terminal::Mode::synchronized_output, true);
    io_sync_output_start(data);
  }
  void pass() { ASSERT_TRUE(loop_run_once(&io->loop, 0)); }
  bool synchronized() { return terminal::modes_get(t.terminal.modes, terminal::Mode::synchronized_output); }
  void deadline_passes() { io->sync_reset.op.timer.next = Timespec{}; }
};

// A start whose move of the reset is still on its way when the last start's
// second runs out keeps the mode on to its own second, and a start after a
// reset that ran is not ended by that reset's cancel: either way the mode
// still ends once the last start's second has passed.
TEST_F(SyncResetFixture, AStartIsNeverEndedByTheCancelOfAnEarlierOne) {
  start();
  pass();
  start();
  deadline_passes();
  pass();
  EXPECT_TRUE(synchronized()) << "ended before the second start's second";
  pass();
  ASSERT_TRUE(io_timer_running(io->sync_reset));

  start();
  deadline_passes();
  io->sync_reset.op.timer.reset = Timespec{};
  pass();
  ASSERT_FALSE(synchronized());
  ASSERT_TRUE(io_timer_running(io->sync_cancel));
  start();
  pass();
  ASSERT_TRUE(io_timer_running(io->sync_reset)) << "the new start was lost to the old cancel";
  EXPECT_TRUE(synchronized());
  deadline_passes();
  pass();
  EXPECT_FALSE(synchronized());
}

using Ticks = std::vector<std::pair<bool, Clock::time_point>>;

// The selection-scroll ticks and when each came: for `span`, or until none
// has come for 200 ms.
void collect_ticks(TestSurface& s, Ticks& ticks, std::optional<std::chrono::milliseconds> span = std::nullopt) {
  auto end = Clock::now() + span.value_or(kEventLimit);
  while (Clock::now() < end) {
    auto message = s.next_message(std::chrono::milliseconds(span ? 1 : 200));
    if (!message && !span) return;
    if (message && message->tag == runtime::SurfaceMessageTag::selection_scroll_tick) {
      ticks.emplace_back(message->flag, Clock::now());
    }
  }
}

TEST_F(IoTimersTest, SelectionScrollTicksUntilTheLastCarriesFalse) {
  TestSurface s({"/bin/sh", "-c", "exec cat"});
  s.start();
  Ticks ticks;
  const auto started = Clock::now();
  s.post(termio_message(TermioMessageTag::selection_scroll, true));
  // About ten ticks in 150 ms; a loaded machine may deliver fewer in that
  // time, so the span goes on until three have come.
  collect_ticks(s, ticks, std::chrono::milliseconds(150));
  for (auto end = Clock::now() + kEventLimit; ticks.size() < 3 && Clock::now() < end;) {
    collect_ticks(s, ticks, std::chrono::milliseconds(15));
  }
  s.post(termio_message(TermioMessageTag::selection_scroll, false));
  collect_ticks(s, ticks);
  ASSERT_GE(ticks.size(), 4u);
  for (size_t i = 0; i + 1 < ticks.size(); ++i) EXPECT_TRUE(ticks[i].first) << i;
  EXPECT_FALSE(ticks.back().first);
  // A tick is read no sooner than it fires, but may be read late, so the
  // span from the start bounds the timer's spacing from below.
  auto spacing = (ticks.back().second - started) / ticks.size();
  EXPECT_GE(spacing, std::chrono::milliseconds(12));
}

TEST_F(IoTimersTest, AFullAppMailboxDropsTicks) {
  TestSurface s({"/bin/sh", "-c", "exec cat"});
  s.fill_app_mailbox();
  s.start();
  s.post(termio_message(TermioMessageTag::selection_scroll, true));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  s.post(termio_message(TermioMessageTag::selection_scroll, false));
  // Long enough for the tick that carries false to have been dropped too.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  Ticks ticks;
  collect_ticks(s, ticks);
  EXPECT_TRUE(ticks.empty());
}

// The password-input notices, with the surface's part played by the test:
// it records each value in the terminal's flag.
struct PasswordNotices {
  TestSurface& s;

  std::optional<bool> next(std::chrono::milliseconds limit) {
    auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
      auto message = s.next_message(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
      if (!message || message->tag != runtime::SurfaceMessageTag::password_input) continue;
      s.with_terminal([&](terminal::Terminal& t) { return t.flags.password_input = message->flag; });
      return message->flag;
    }
    return std::nullopt;
  }
};

TEST_F(IoTimersTest, APasswordPromptIsNoticedWhileTheSurfaceHasFocus) {
  TestSurface s({"/bin/sh", "-c", "stty -echo; read a; stty echo; read b; stty -echo; read c"});
  PasswordNotices notices{s};
  s.start();
  EXPECT_EQ(notices.next(kEventLimit), true);
  EXPECT_EQ(notices.next(std::chrono::milliseconds(500)), std::nullopt);

  // Unfocused, the poll stops: echo comes back unnoticed.
  s.post(termio_message(TermioMessageTag::focus_change, false));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  s.queue("\n");
  EXPECT_EQ(notices.next(std::chrono::milliseconds(500)), std::nullopt);

  // Focus checks at once, then every 200 ms.
  auto focused = Clock::now();
  s.post(termio_message(TermioMessageTag::focus_change, true));
  EXPECT_EQ(notices.next(kEventLimit), false);
  EXPECT_LT(Clock::now() - focused, std::chrono::milliseconds(150));
  s.queue("\n");
  EXPECT_EQ(notices.next(kEventLimit), true);
}

// A second after the pty fell quiet the poll sleeps; a mode changed in the
// quiet is seen with the output that follows it.
TEST_F(IoTimersTest, APollAsleepOnAQuietPtyWakesWithOutput) {
  TestSurface s({"/bin/sh", "-c", "echo ready; read a; sleep 1.5; stty -echo; echo prompt; read b"});
  PasswordNotices notices{s};
  s.start();
  ASSERT_TRUE(s.wait_for_screen("ready"));
  s.queue("\n");
  ASSERT_TRUE(s.wait_for_screen("prompt"));
  EXPECT_EQ(notices.next(kEventLimit), true);
}

TEST_F(IoTimersTest, APasswordNoticeWaitsForRoomWithoutStoppingTheIoThread) {
  TestSurface s({"/bin/sh", "-c", "stty -echo; echo ready; read a; echo got:$a"});
  s.fill_app_mailbox();
  s.start();
  ASSERT_TRUE(s.wait_for_screen("ready"));
  // The poll has seen the prompt by now, and the host is still busy.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  s.queue("typed\n");
  EXPECT_TRUE(s.wait_for_screen("got:typed")) << s.screen();
  PasswordNotices notices{s};
  EXPECT_EQ(notices.next(kEventLimit), true);
}

}  // namespace
}  // namespace plinket::termio
