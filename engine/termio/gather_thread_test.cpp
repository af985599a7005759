#include "engine/termio/gather_thread.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/termio/exec.h"
#include "engine/termio/io_spawn.h"
#include "engine/termio/read_gather.h"
#include "engine/termio/surface_test_util.h"
#include "engine/termio/termio_test_util.h"

namespace plinket::termio {
namespace {

using GatherThreadTest = SurfaceTest;

void write_all(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) done += static_cast<size_t>(n);
  }
}

char read_byte(int fd) {
  char byte = 0;
  while (read(fd, &byte, 1) < 0 && errno == EINTR) {
  }
  return byte;
}

// A gatherer on a real pty whose other side belongs to a child process, and
// the test in the reader's place.
struct GatherRig {
  Pty pty = pty_open(ExecSize{.width_px = 800, .height_px = 480, .columns = 80, .rows = 24}).value();
  std::unique_ptr<ReadGatherState> state = std::make_unique<ReadGatherState>();
  int quit[2] = {-1, -1};
  int go[2] = {-1, -1};      // test to child
  int report[2] = {-1, -1};  // child to test
  pthread_t thread{};
  pid_t child = -1;

  GatherRig() {
    termios raw{};
    tcgetattr(pty.slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(pty.slave, TCSANOW, &raw);
    fcntl(pty.master, F_SETFL, fcntl(pty.master, F_GETFL) | O_NONBLOCK);
    EXPECT_EQ(pipe2(quit, O_CLOEXEC), 0);
    EXPECT_EQ(pipe(go), 0);
    EXPECT_EQ(pipe(report), 0);
    int idle[2];
    EXPECT_EQ(pipe2(idle, O_CLOEXEC | O_NONBLOCK), 0);
    state->idle_read = idle[0];
    state->idle_write = idle[1];
  }
  ~GatherRig() {
    for (int fd : {quit[0], quit[1], go[0], go[1], report[0], report[1], state->idle_read, state->idle_write}) close(fd);
    pty_close(pty);
  }

  // The child writes through its end of the pty and exits; the pty hangs up
  // once it has gone.
  void spawn(const std::function<void(int slave)>& body) {
    child = fork();
    if (child == 0) {
      close(pty.master);
      body(pty.slave);
      _exit(0);
    }
    close(pty.slave);
    pty.slave = -1;
    start(pty.master);
  }

  void start(int fd) {
    auto* record = c_allocator().create<GatherThreadStart>(
        GatherThreadStart{.allocator = c_allocator(), .pty_fd = fd, .quit_pipe = quit[0], .state = state.get()});
    thread = io_spawn_thread(gather_thread_main, record).value();
  }

  void tell_child() { write_all(go[1], "g"); }

  // Every slot until the gatherer ends, each released at once.
  std::vector<size_t> take_all() {
    std::vector<size_t> slots;
    while (auto slot = read_gather_next(*state)) {
      slots.push_back(slot->size());
      read_gather_release(*state);
    }
    return slots;
  }

  void join() {
    pthread_join(thread, nullptr);
    waitpid(child, nullptr, 0);
  }
};

TEST_F(GatherThreadTest, TenBytesAreOneSlotOfTen) {
  GatherRig rig;
  rig.spawn([&](int slave) {
    write_all(slave, "0123456789");
    read_byte(rig.go[0]);
  });
  auto slot = read_gather_next(*rig.state);
  ASSERT_TRUE(slot);
  EXPECT_EQ(std::string(slot->begin(), slot->end()), "0123456789");
  read_gather_release(*rig.state);
  rig.tell_child();
  EXPECT_EQ(rig.take_all(), std::vector<size_t>{});
  rig.join();
}

// Waits as a terminal slower than the pty does: until the gatherer has
// filled every slot or has finished. Returns the filled slots.
uint8_t wait_until_full_or_done(ReadGatherState& state) {
  futex_mutex_lock(&state.mutex);
  while (state.count < kReadGatherSlots && !state.done) futex_condition_wait(&state.not_empty, &state.mutex);
  uint8_t count = state.count;
  futex_mutex_unlock(&state.mutex);
  return count;
}

// The pty hands a flood over in bursts through the kernel's work queue, so
// a 3 ms budget now and then ends a slot early; most slots are full.
TEST_F(GatherThreadTest, AFloodComesInFullSlotsNeverMoreThanFourAhead) {
  GatherRig rig;
  constexpr size_t kTotal = 1 << 20;
  // Made before the fork: the child only writes.
  const std::string flood(kTotal, 'x');
  rig.spawn([&](int slave) { write_all(slave, flood); });
  size_t total = 0, full = 0, count = 0;
  uint8_t most_filled = 0;
  while (true) {
    most_filled = std::max(most_filled, wait_until_full_or_done(*rig.state));
    auto slot = read_gather_next(*rig.state);
    if (!slot) break;
    EXPECT_LE(slot->size(), kReadGatherSlotSize);
    total += slot->size();
    full += slot->size() == kReadGatherSlotSize ? 1 : 0;
    count++;
    read_gather_release(*rig.state);
  }
  rig.join();
  EXPECT_EQ(total, kTotal);
  EXPECT_GE(full * 2, count) << full << " of " << count;
  EXPECT_EQ(most_filled, kReadGatherSlots);
}

// True once the gatherer waits for more output for a busy reader; false
// when it published the slot before that was seen.
bool gatherer_waits(ReadGatherState& state) {
  auto deadline = std::chrono::steady_clock::now() + kEventLimit;
  while (std::chrono::steady_clock::now() < deadline) {
    futex_mutex_lock(&state.mutex);
    bool waiting = state.idle_notify_requested;
    bool published = state.count > 1;
    futex_mutex_unlock(&state.mutex);
    if (waiting || published) return waiting;
    std::this_thread::yield();
  }
  return false;
}

// 2 KiB, a pause, 2 KiB, and the slots the reader got. The pause lasts
// until the gatherer waits for more (a fixed one would measure the pty's
// delivery delay on a loaded machine); none when it was not seen waiting.
std::optional<std::vector<size_t>> two_pieces(bool busy) {
  static const std::string kFirst(2048, 'b'), kSecond(2048, 'c');
  GatherRig rig;
  // Longer than any delay of a loaded machine: the bridge holds until the
  // second piece comes, and the release after it ends the slot.
  rig.state->gather_budget_ns = 600'000'000'000;
  rig.spawn([&](int slave) {
    write_all(slave, "a");
    read_byte(rig.go[0]);
    write_all(slave, kFirst);
    read_byte(rig.go[0]);
    write_all(slave, kSecond);
  });
  auto first = read_gather_next(*rig.state);
  if (!first || first->size() != 1) return std::nullopt;
  std::vector<size_t> slots;
  rig.tell_child();
  bool waited = true;
  if (busy) {
    waited = gatherer_waits(*rig.state);
  } else {
    read_gather_release(*rig.state);
    auto second = read_gather_next(*rig.state);
    if (second) slots.push_back(second->size());
    read_gather_release(*rig.state);
  }
  rig.tell_child();
  if (busy) {
    // Released once the gatherer has published what it gathered: the pty
    // hands the second piece over after the child's write returns, and a
    // release before it arrived would end the bridge through the idle pipe.
    futex_mutex_lock(&rig.state->mutex);
    while (rig.state->count < 2 && !rig.state->done)
      futex_condition_wait(&rig.state->not_empty, &rig.state->mutex);
    futex_mutex_unlock(&rig.state->mutex);
    read_gather_release(*rig.state);
  }
  for (size_t size : rig.take_all()) slots.push_back(size);
  rig.join();
  if (!waited) return std::nullopt;
  return slots;
}

// A busy reader gets both pieces in one slot, an idle one gets the first at
// once.
TEST_F(GatherThreadTest, APauseIsBridgedOnlyWhileTheReaderIsBusy) {
  EXPECT_EQ(two_pieces(false), (std::vector<size_t>{2048, 2048}));
  EXPECT_EQ(two_pieces(true), std::vector<size_t>{4096});
}

TEST_F(GatherThreadTest, TheQuitByteWhileGatheringStillPublishesTheBytes) {
  static const std::string kPiece(2048, 'b');
  GatherRig rig;
  // capture_log sets the log destinations the gatherer reads: start it inside.
  std::string log = capture_log([&] {
    rig.spawn([&](int slave) {
      write_all(slave, "a");
      read_byte(rig.go[0]);
      write_all(slave, kPiece);
      write_all(rig.report[1], "w");
      // Still there: only the quit byte can end the gatherer.
      read_byte(rig.go[0]);
    });
    auto first = read_gather_next(*rig.state);
    ASSERT_TRUE(first);
    rig.tell_child();
    read_byte(rig.report[0]);
    // The child's write returns before the pty has the bytes to read.
    gatherer_waits(*rig.state);
    write_all(rig.quit[1], "x");
    read_gather_release(*rig.state);
    EXPECT_EQ(rig.take_all(), std::vector<size_t>{2048});
    rig.tell_child();
    rig.join();
  });
  EXPECT_NE(log.find("info(io_exec): read thread got quit signal"), std::string::npos) << log;
}

TEST_F(GatherThreadTest, TheLastOutputBeforeTheHangUpIsRead) {
  GatherRig rig;
  // The gatherer may log its end before the first read: start it inside the capture.
  std::string log = capture_log([&] {
    rig.spawn([](int slave) { write_all(slave, "bye"); });
    std::string text;
    while (auto slot = read_gather_next(*rig.state)) {
      text.append(slot->begin(), slot->end());
      read_gather_release(*rig.state);
    }
    EXPECT_EQ(text, "bye");
    rig.join();
  });
  EXPECT_NE(log.find("info(io_exec): io gather exiting"), std::string::npos) << log;
}

TEST_F(GatherThreadTest, AReadErrorEndsTheGathererAsEioDoes) {
  GatherRig rig;
  // Polls readable, and every read fails.
  int directory = open("/", O_RDONLY | O_DIRECTORY);
  std::string log = capture_log([&] {
    rig.start(directory);
    EXPECT_EQ(rig.take_all(), std::vector<size_t>{});
    pthread_join(rig.thread, nullptr);
  });
  close(directory);
  EXPECT_NE(log.find("error(io_exec): io gather error err=error.IsDir"), std::string::npos) << log;
}

}  // namespace
}  // namespace plinket::termio
