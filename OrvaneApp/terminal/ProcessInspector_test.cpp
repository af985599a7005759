/*
 * Runs real programs on pseudo-terminals and asks the inspector about them. start() forks and
 * waits for the child's exec, a test reads the foreground group through the master side, and
 * stop() kills and reaps the child. TearDown calls stop() again for tests that didn't. The last
 * test needs no program and tries numbers outside the range of process IDs.
 */
#include "OrvaneApp/terminal/ProcessInspector.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace orvane {
namespace {

// A program on a pseudo-terminal of its own, as a terminal's shell runs:
// the foreground process group is the one the terminal's side names.
class ProgramOnPty : public ::testing::Test {
 protected:
  void start(const char* program, std::initializer_list<const char*> arguments) {
    // Built before the fork, so that the child has nothing left to do but exec; execvp wants the
    // list closed by a null pointer.
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const char* a : arguments) argv.push_back(const_cast<char*>(a));
    argv.push_back(nullptr);
    // The child leads a new session with the pseudo-terminal as its controlling terminal, so its
    // process ID is also the foreground group's.
    child = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
      execvp(program, argv.data());
      // Reached when exec fails; _exit keeps the child from running the test process's exit
      // handlers and flushing its copied buffers.
      _exit(127);
    }
    // Until it has exec'd, the child runs this test's executable.
    const auto self = inspector.executable(uint64_t(getpid()));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (inspector.executable(uint64_t(child)) == self && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  void stop() {
    if (child <= 0) return;
    kill(child, SIGKILL);
    // Without the wait the killed child would stay a zombie, still listed in /proc under its ID.
    waitpid(child, nullptr, 0);
    // Makes a second stop(), as from TearDown, do nothing.
    child = -1;
  }
  void TearDown() override {
    stop();
    if (master >= 0) close(master);
  }
  // Asked of the master side, this is the group in the foreground on the program's side.
  uint64_t foreground() const { return uint64_t(tcgetpgrp(master)); }

  ProcessInspector inspector;
  int master = -1;
  pid_t child = -1;
};

TEST_F(ProgramOnPty, TheForegroundProgramIsNamedWithItsRunUntilItIsGone) {
  start("sleep", {"300"});
  const uint64_t group = foreground();
  ASSERT_EQ(group, uint64_t(child));
  EXPECT_EQ(inspector.executable(group), "sleep");
  const auto identity = inspector.identity(group);
  ASSERT_TRUE(identity);
  EXPECT_EQ(identity->name, "sleep");
  EXPECT_EQ(identity->interpreter, std::nullopt);
  const auto started = inspector.startTime(group);
  ASSERT_TRUE(started);
  EXPECT_EQ(inspector.startTime(group), started) << "one run, one start time";

  stop();
  EXPECT_EQ(inspector.identity(group), std::nullopt);
  EXPECT_EQ(inspector.executable(group), std::nullopt);
  EXPECT_EQ(inspector.startTime(group), std::nullopt);
}

TEST_F(ProgramOnPty, AnInterpretersProgramIsNamedWithItsInterpreter) {
  start("/usr/bin/perl", {"-e", "sleep 300"});
  const auto identity = inspector.identity(foreground());
  ASSERT_TRUE(identity);
  EXPECT_EQ(identity->interpreter, "perl");
  EXPECT_TRUE(inspector.isInterpreter("perl"));
  EXPECT_FALSE(inspector.isInterpreter("sleep"));
}

TEST(ProcessInspector, NumbersThatNameNoProcessGiveNothing) {
  const ProcessInspector inspector;
  for (uint64_t pid : {uint64_t(0), uint64_t(1) << 40}) {
    EXPECT_EQ(inspector.identity(pid), std::nullopt) << pid;
    EXPECT_EQ(inspector.startTime(pid), std::nullopt) << pid;
  }
}

}  // namespace
}  // namespace orvane
