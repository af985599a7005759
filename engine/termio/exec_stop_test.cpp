#include "engine/termio/exec_stop.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/runtime/app_warmup.h"
#include "engine/termio/surface_test_util.h"
#include "engine/termio/termio_test_util.h"

namespace plinket::termio {
namespace {

using ExecStopTest = SurfaceTest;

// An Exec that records `pid` as its child, as the start leaves it.
Exec exec_of(pid_t pid) {
  Exec exec;
  exec.process = ChildProcess{.pid = pid};
  return exec;
}

bool reaped(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) < 0 && errno == ECHILD; }

volatile sig_atomic_t g_hangups = 0;

TEST_F(ExecStopTest, HangupsComeAboutEvery10Ms) {
  int ready[2], report[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(report), 0);
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    signal(SIGHUP, [](int) { g_hangups = g_hangups + 1; });
    (void)write(ready[1], "r", 1);
    while (g_hangups == 0) pause();
    timespec left{0, 50'000'000};
    while (nanosleep(&left, &left) != 0) {
    }
    char count = static_cast<char>(g_hangups);
    (void)write(report[1], &count, 1);
    _exit(0);
  }
  close(report[1]);
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  Exec exec = exec_of(pid);
  exec_kill_process_group(exec);
  char count = 0;
  ASSERT_EQ(read(report[0], &count, 1), 1);
  // 50 ms of 10 ms sleeps: a few, more only if sleeps ran short.
  EXPECT_GE(count, 2);
  EXPECT_LE(count, 7);
  EXPECT_TRUE(reaped(pid));
  close(ready[0]);
  close(ready[1]);
  close(report[0]);
}

TEST_F(ExecStopTest, ChildThatNeverExitsIsKilledAfterTheBound) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    signal(SIGHUP, SIG_IGN);
    (void)write(ready[1], "r", 1);
    while (true) pause();
  }
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  std::string log = capture_log([&] {
    Exec exec = exec_of(pid);
    exec_kill_process_group(exec);
  });
  EXPECT_TRUE(reaped(pid));
  EXPECT_NE(log.find("command still running 1000 ms after SIGHUP, sending SIGKILL pgid=" + std::to_string(pid)),
            std::string::npos)
      << log;
  close(ready[0]);
  close(ready[1]);
}

TEST_F(ExecStopTest, ChildStillInOurGroupIsSignalledAloneAfterTheBound) {
  pid_t pid = fork();
  if (pid == 0) {
    while (true) pause();
  }
  std::string log = capture_log([&] {
    Exec exec = exec_of(pid);
    exec_kill_process_group(exec);
  });
  EXPECT_TRUE(reaped(pid));
  EXPECT_NE(log.find("warning(io_exec): pgid is our own, retrying\n"), std::string::npos) << log;
  EXPECT_NE(log.find("pgid is still our own after 1000 ms, signalling pid=" + std::to_string(pid) + " alone"),
            std::string::npos)
      << log;
}

TEST_F(ExecStopTest, ClosingAfterTheExitSignalsNothingAndEndsTheReader) {
  // The background sleep (deaf to the hang-up the shell's exit brings) keeps
  // the pty open, so the reader can only end through the quit pipe.
  TestSurface s({"/bin/sh", "-c", "trap '' HUP; sleep 30 & echo \"bg:$!:\"; exit 0"});
  std::string log = capture_log([&] {
    s.start();
    ASSERT_TRUE(s.child_exited());
    ASSERT_TRUE(s.wait_for_screen(":"));
    s.stop();
  });
  std::string screen = s.screen();
  size_t at = screen.find("bg:");
  ASSERT_NE(at, std::string::npos) << screen;
  pid_t background = std::stoi(screen.substr(at + 3));
  EXPECT_EQ(kill(background, SIGKILL), 0);
  EXPECT_EQ(log.find("pgid"), std::string::npos) << log;
  EXPECT_NE(log.find("read thread got quit signal"), std::string::npos) << log;
}

TEST_F(ExecStopTest, LastOutputStaysOnTheScreenEveryRun) {
  for (int run = 0; run < 500; ++run) {
    TestSurface s({"/bin/sh", "-c", "printf bye; exit"});
    s.start();
    ASSERT_TRUE(s.child_exited()) << run;
    s.stop();
    ASSERT_EQ(s.screen().substr(0, 4), "bye\n") << run;
  }
}

TEST_F(ExecStopTest, TheExitIsToldOnceTheProgramsOutputIsApplied) {
  // A program that prints and ends at once, while the reader cannot apply
  // its output (a renderer holds the terminal): its exit is seen first, and
  // told then the host would print its notice of the end above the output.
  for (int run = 0; run < 5; ++run) {
    TestSurface s({"/bin/sh", "-c", "seq 1 300; exit 3"});
    futex_mutex_lock(&s.mutex);
    s.start();
    bool told_early = false;
    const auto held_until = std::chrono::steady_clock::now() + std::chrono::milliseconds(60);
    while (!told_early && std::chrono::steady_clock::now() < held_until) {
      const auto message = s.next_message(std::chrono::milliseconds(5));
      told_early = message && message->tag == runtime::SurfaceMessageTag::child_exited;
    }
    futex_mutex_unlock(&s.mutex);
    EXPECT_FALSE(told_early) << run;
    if (!told_early) {
      ASSERT_TRUE(s.child_exited()) << run;
    }
    const std::string screen = s.screen();
    s.stop();
    EXPECT_NE(screen.find("300\n"), std::string::npos) << run << "\n" << screen;
  }
}

TEST_F(ExecStopTest, ChildExitWaitingForRoomKeepsTheIoMailboxDraining) {
  TestSurface s({"/bin/sh", "-c", "echo \"pid:$$:\"; exit 0"});
  // The host's mailbox is full before the child exits.
  s.fill_app_mailbox();
  s.start();
  ASSERT_TRUE(s.wait_for_screen(":"));
  std::string screen = s.screen();
  pid_t pid = std::stoi(screen.substr(screen.find("pid:") + 4));
  // Reaped by the exit callback, which then finds the app mailbox full.
  auto deadline = std::chrono::steady_clock::now() + kEventLimit;
  while (kill(pid, 0) == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The host answers with more than the io mailbox holds before it drains
  // its own mailbox again.
  for (int i = 0; i < 200; ++i) s.queue("r");
  int exits = 0;
  while (auto message = s.next_message(std::chrono::milliseconds(500))) {
    if (message->tag == runtime::SurfaceMessageTag::child_exited) exits++;
  }
  EXPECT_EQ(exits, 1);
  s.stop();
}

TEST_F(ExecStopTest, AProgramDeafToTheHangUpEndsAfterTheStopReturned) {
  // The loop's sleep inherits the ignored hang-up, so only the kill ends it.
  TestSurface s({"/bin/sh", "-c", "trap '' HUP; echo \"pid:$$:\"; while :; do sleep 1; done"});
  s.start();
  ASSERT_TRUE(s.wait_for_screen(":"));
  const std::string screen = s.screen();
  const pid_t pid = std::stoi(screen.substr(screen.find("pid:") + 4));
  s.stop();
  EXPECT_EQ(kill(pid, 0), 0) << "the stop waited for the program's end";
  runtime::app_wait_for_background_threads();
  EXPECT_TRUE(kill(pid, 0) < 0 && errno == ESRCH) << "the program outlived the wait";
}

TEST_F(ExecStopTest, StopEndsAReaderBlockedOnAFullIoMailbox) {
  // Every CSI 5 n asks for a reply through the io mailbox.
  TestSurface s({"/bin/sh", "-c", "echo flooding; while :; do printf '\\033[5n\\033[5n\\033[5n\\033[5n'; done"});
  s.start();
  ASSERT_TRUE(s.wait_for_screen("flooding"));
  s.stop();
  EXPECT_FALSE(s.termio->exec.process);
}

}  // namespace
}  // namespace plinket::termio
