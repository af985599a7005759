#include "engine/termio/pty.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include "engine/termio/exec.h"

namespace plinket::termio {
namespace {

// The mark counts what the master's reader took and what the master still
// holds, so a program's output is counted whether or not it was read yet.
TEST(PtyOutputMark, CountsWhatWasTakenAndWhatTheMasterHolds) {
  Result<Pty> pty = pty_open(ExecSize{.columns = 80, .rows = 24});
  ASSERT_TRUE(pty);
  std::atomic<uint64_t> taken{0};
  EXPECT_EQ(pty_output_mark(pty->master, taken), 0u);

  ASSERT_EQ(write(pty->slave, "hello", 5), 5);
  pollfd readable{.fd = pty->master, .events = POLLIN, .revents = 0};
  ASSERT_EQ(poll(&readable, 1, -1), 1);
  EXPECT_EQ(pty_output_mark(pty->master, taken), 5u);

  char two[2];
  ASSERT_EQ(read(pty->master, two, sizeof two), 2);
  taken += 2;
  EXPECT_EQ(pty_output_mark(pty->master, taken), 5u);
  pty_close(*pty);
}

}  // namespace
}  // namespace plinket::termio
