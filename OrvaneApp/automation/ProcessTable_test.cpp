/*
 * Checks the process table against live processes: the test itself, copies of a sleeping program,
 * and a child with its own child. Processes start at their own pace, so the tests poll for up to
 * 500 rounds of 10 ms before they judge. Each child is reaped within the test that forked it once
 * its checks have run.
 */
#include "OrvaneApp/automation/ProcessTable.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace orvane::process_table_test {
namespace {

TEST(ProcessTable, ReadsThisProcess) {
  auto self = ProcessTable::process(::getpid());
  ASSERT_TRUE(self);
  EXPECT_EQ(self->parent, ::getppid());
  EXPECT_EQ(self->executable, std::filesystem::read_symlink("/proc/self/exe").string());
  EXPECT_FALSE(self->arguments.empty());
  EXPECT_FALSE(self->signing);
  EXPECT_TRUE(ProcessTable::isRunning({self->pid, self->start}));
  EXPECT_FALSE(ProcessTable::isRunning({self->pid, self->start + 1}));  // another run of the same ID
  EXPECT_FALSE(ProcessTable::process(0));
}

// A program whose file is removed or replaced while it runs keeps the name
// it started under; a file whose own name ends so keeps it whole.
TEST(ProcessTable, AProgramWhoseFileIsGoneKeepsItsPath) {
  // mkdtemp writes the final name over the X's, so this must be a writable array.
  char made[] = "/tmp/optXXXXXX";
  const std::filesystem::path folder = ::mkdtemp(made);
  for (const std::string name : {"worker", "worker (deleted)"}) {
    const std::filesystem::path copy = folder / name;
    std::filesystem::copy_file("/bin/sleep", copy);
    std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
    const pid_t child = ::fork();
    if (child == 0) {
      ::execl(copy.c_str(), name.c_str(), "30", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ASSERT_GT(child, 0);
    std::optional<CallerIdentity::Process> running;
    for (int i = 0; i < 500; ++i) {
      // Until execl has run, the child still shows the test's own executable, so the loop waits
      // for the path to change.
      running = ProcessTable::process(child);
      if (running && running->executable == copy.string()) break;
      ::usleep(10000);
    }
    // Linux adds " (deleted)" to the link of a removed file. The second copy really has that
    // ending and stays in place, so stripping the ending blindly would fail there.
    if (name == "worker") std::filesystem::remove(copy);
    const std::optional<CallerIdentity::Process> later = ProcessTable::process(child);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // Asserted only after the child is killed and reaped, so that a failure here leaves no sleeper
    // behind.
    ASSERT_TRUE(later) << name;
    EXPECT_EQ(later->executable, copy.string()) << name;
  }
  std::filesystem::remove_all(folder);
}

TEST(ProcessTable, FindsThePanesRootAndForgetsExitedRuns) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  if (child == 0) {
    // The child starts a grandchild and both wait for the pipe to close.
    ::close(ready[1]);
    // The child's copy of the write end is closed before this fork, so the test holds the last
    // one. A copy left open here would keep both reads waiting for ever.
    if (::fork() == 0) {
      char c;
      while (::read(ready[0], &c, 1) > 0) {
      }
      ::_exit(0);
    }
    char c;
    while (::read(ready[0], &c, 1) > 0) {
    }
    ::wait(nullptr);
    ::_exit(0);
  }
  ::close(ready[0]);
  pid_t grandchild = 0;
  for (int i = 0; i < 500 && grandchild == 0; ++i) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      // Names that are not numbers, such as "self", become 0 and are skipped.
      pid_t pid = std::atoi(entry.path().filename().c_str());
      if (pid > 0 && pid != child && ProcessTable::parent(pid) == child) grandchild = pid;
    }
    if (grandchild == 0) ::usleep(10000);
  }
  ASSERT_NE(grandchild, 0);
  EXPECT_EQ(ProcessTable::root(::getpid(), grandchild), child);
  EXPECT_EQ(ProcessTable::root(::getpid(), child), child);
  // No process has parent -5, so the walk runs out at the top.
  EXPECT_EQ(ProcessTable::root(-5, grandchild), std::nullopt);  // never reached
  auto run = ProcessTable::process(child);
  ASSERT_TRUE(run);
  ::close(ready[1]);
  ::waitpid(child, nullptr, 0);
  // The child has been reaped by now, so its ID no longer leads to the recorded start time.
  EXPECT_FALSE(ProcessTable::isRunning({run->pid, run->start}));
}

}  // namespace
}  // namespace orvane::process_table_test
