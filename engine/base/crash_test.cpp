/*
 * Checks crash capture from its smallest parts up to a real crash. The first tests work out grid
 * sizes and call the before-send hook directly, on threads of their own because the crash context
 * belongs to the calling thread. The path tests fill the shared buffer to its last byte. The
 * fixture then starts the reporter under a temporary home, and its last test lets a forked child
 * die, restarts capture in the parent and reads back the report that this produces.
 */
#include "engine/base/crash.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/crash_context.h"
#include "engine/base/crash_reporting.h"
#include "engine/base/crash_test_util.h"
#include "engine/base/failing_allocator.h"
#include "engine/base/global_state.h"
#include "engine/base/surface_size.h"

namespace plinket {
namespace {

namespace fs = std::filesystem;
using runtime::SurfaceSize;

// A path that cannot be read comes out as 0, because the record starts zeroed.
unsigned mode_of(const fs::path& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 0777;
}

std::vector<fs::path> files_in(const fs::path& folder) {
  std::vector<fs::path> found;
  // A missing folder counts as empty; directory_iterator would throw on it.
  if (!fs::exists(folder)) return found;
  for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path());
  return found;
}

// Serializes the event in an envelope and parses the last line, which is the event's payload. The
// envelope takes over one reference to the value, so one is added first and the caller still has
// its own to release.
nlohmann::json json_of(sentry_value_t value) {
  sentry_envelope_t* envelope = sentry_envelope_new();
  sentry_value_incref(value);
  sentry_envelope_add_event(envelope, value);
  size_t size = 0;
  char* bytes = sentry_envelope_serialize(envelope, &size);
  std::string text(bytes, size);
  sentry_free(bytes);
  sentry_envelope_free(envelope);
  return nlohmann::json::parse(text.substr(text.rfind('\n') + 1), nullptr, false);
}

TEST(CrashGridSize, CellsThatFitInsideThePadding) {
  struct Case {
    SurfaceSize size;
    uint16_t columns;
    uint16_t rows;
  };
  // In the first case 800 - 10 - 10 = 780 gives 78 columns of 10, and 600 - 5 - 5 = 590 gives 29
  // whole rows of 20. Padding wider than the screen, or a screen smaller than a cell, still leaves
  // 1. In the last case the paddings add up to more than 32 bits can hold, and the answer must
  // still be one row.
  const Case cases[] = {
      {{.screen_width = 800, .screen_height = 600, .cell_width = 10, .cell_height = 20,
        .padding_top = 5, .padding_bottom = 5, .padding_right = 10, .padding_left = 10}, 78, 29},
      {{.screen_width = 15, .screen_height = 600, .cell_width = 10, .cell_height = 20,
        .padding_right = 10, .padding_left = 10}, 1, 30},
      {{.screen_width = 9, .screen_height = 19, .cell_width = 10, .cell_height = 20}, 1, 1},
      // No cell size: infinitely many cells saturate, 0 / 0 counts as none.
      {{.screen_width = 800, .screen_height = 0, .cell_width = 0, .cell_height = 0}, 65535, 1},
      {{.screen_width = 4000000000u, .screen_height = 600, .cell_width = 1, .cell_height = 1,
        .padding_top = 4000000000u, .padding_bottom = 4000000000u}, 65535, 1},
  };
  for (const Case& c : cases) {
    CrashGridSize grid = crash_context_grid_size(c.size);
    EXPECT_EQ(grid.columns, c.columns) << c.size.screen_width;
    EXPECT_EQ(grid.rows, c.rows) << c.size.screen_height;
  }
}

const SurfaceSize kSurface{.screen_width = 800, .screen_height = 600, .cell_width = 10,
                           .cell_height = 20, .padding_top = 5, .padding_bottom = 5,
                           .padding_right = 10, .padding_left = 10};

// The grid of 78 by 29 is the one from the first case above, as kSurface has the same numbers.
// Padding counts towards the grid but is not reported itself.
const nlohmann::json kDimensions = nlohmann::json::parse(
    R"({"screen-width":800,"screen-height":600,"grid-columns":78,"grid-rows":29,"cell-width":10,"cell-height":20})");

TEST(CrashBeforeSend, RegisteredThreadsAddTheirKindAndSurface) {
  // The context set here ends with this thread, so it cannot leak into other tests.
  std::thread([] {
    crash_context_set(CrashThreadKind::io, &kSurface);
    sentry_value_t event = sentry_value_new_object();
    // The event already has a tag, which shows that the hook adds to the existing tags and does
    // not replace them.
    sentry_value_t tags = sentry_value_new_object();
    sentry_value_set_by_key(tags, "build-mode", sentry_value_new_string("fast"));
    sentry_value_set_by_key(event, "tags", tags);
    // A null hint makes the hook turn to the calling thread's context.
    event = crash_before_send(event, nullptr, nullptr);
    auto json = json_of(event);
    EXPECT_EQ(json["tags"], nlohmann::json::parse(R"({"build-mode":"fast","thread-type":"io"})"));
    EXPECT_EQ(json["contexts"]["Dimensions"], kDimensions);
    sentry_value_decref(event);
  }).join();
}

TEST(CrashBeforeSend, UnregisteredThreadsLeaveTheEventAlone) {
  std::thread([] {
    EXPECT_FALSE(crash_context_current().set);
    sentry_value_t event = sentry_value_new_object();
    sentry_value_set_by_key(event, "level", sentry_value_new_string("fatal"));
    // With no context set, the event must come back without even empty "tags" or "contexts"
    // objects.
    event = crash_before_send(event, nullptr, nullptr);
    EXPECT_EQ(json_of(event), nlohmann::json::parse(R"({"level":"fatal"})"));
    sentry_value_decref(event);
  }).join();
}

TEST(CrashBeforeSend, ACrashedThreadsRecordedContextWins) {
  // Lives outside both threads: the first fills it and ends, and the second uses the copy when the
  // thread it describes is gone.
  CrashContextSnapshot recorded{};
  std::thread([&] {
    crash_context_set(CrashThreadKind::renderer, &kSurface);
    EXPECT_EQ(crash_context_capture(&recorded, sizeof(recorded)), sizeof(recorded));
    // A buffer one byte too small gives 0, with no partial copy counted.
    EXPECT_EQ(crash_context_capture(&recorded, sizeof(recorded) - 1), 0u);
  }).join();

  std::thread([&] {
    // This thread has no context yet, so the renderer kind found below can only come from the
    // hint.
    sentry_crash_hint_t hint{&recorded, sizeof(recorded)};
    sentry_value_t event = crash_before_send(sentry_value_new_object(), &hint, nullptr);
    auto json = json_of(event);
    EXPECT_EQ(json["tags"]["thread-type"], "renderer");
    EXPECT_EQ(json["contexts"]["Dimensions"], kDimensions);
    sentry_value_decref(event);

    // A crash recorded without a context says nothing, whatever this thread is.
    crash_context_set(CrashThreadKind::main, &kSurface);
    // A hint that is present but empty differs from a null hint: it stands for a crash with no
    // recorded context, and the main kind set on this thread must not show up.
    sentry_crash_hint_t empty{nullptr, 0};
    event = crash_before_send(sentry_value_new_object(), &empty, nullptr);
    EXPECT_EQ(json_of(event), nlohmann::json::object());
    sentry_value_decref(event);
    crash_context_clear();
    EXPECT_FALSE(crash_context_current().set);
  }).join();
}

TEST(CrashPaths, BothFoldersShareTheStaticBuffer) {
  // One byte more than the buffer holds.
  EXPECT_EQ(crash_paths_set_crash_dir(std::string(kCrashPathCapacity + 1, 'a')), fail(Error::OutOfMemory));
  // Takes 2044 of the 2048 bytes and so leaves 4, exactly enough for "/abc"; "/abcd" needs 5.
  ASSERT_TRUE(crash_paths_set_crash_dir(std::string(kCrashPathCapacity - 4, 'a')));
  EXPECT_TRUE(crash_paths_set_database_dir("/abc"));
  EXPECT_EQ(crash_database_directory(), "/abc");
  EXPECT_EQ(crash_paths_set_database_dir("/abcd"), fail(Error::OutOfMemory));
  // The rejected database path has not disturbed the crash directory in front of it.
  EXPECT_EQ(crash_directory(), std::string(kCrashPathCapacity - 4, 'a'));
}

class CrashCaptureTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::path(testing::TempDir()) / "crash-capture-XXXXXX").string();
    // mkdtemp replaces the X characters in `pattern` itself, hence the local, writable string.
    root_ = mkdtemp(pattern.data());
    home_ = root_ / "home";
    saved_destinations_ = global_state().log_destinations;
    global_state().log_destinations = LogDestinations{LogDestinations::kStderr};
  }
  void TearDown() override {
    global_state().log_destinations = saved_destinations_;
    fs::remove_all(root_);
  }

  // Never the real home folder: HOME is always the test's own.
  EnvMap environment(bool with_state, bool with_cache) const {
    EnvMap map;
    map.set("HOME", home_.string());
    if (with_state) map.set("XDG_STATE_HOME", (root_ / "state").string());
    if (with_cache) map.set("XDG_CACHE_HOME", (root_ / "cache").string());
    return map;
  }

  // Runs crash_reporting_init on its thread and closes the reporter; returns
  // what the thread wrote to standard error.
  std::string start_and_close(EnvMap map) {
    testing::internal::CaptureStderr();
    auto thread = crash_thread_start(c_allocator(), std::move(map));
    EXPECT_TRUE(thread);
    // Closing the reporter after the join keeps one start from running into the next within the
    // same process. Without a thread there is nothing to join.
    if (thread) crash_thread_join_and_close(*thread);
    return testing::internal::GetCapturedStderr();
  }

  fs::path root_;
  fs::path home_;
  LogDestinations saved_destinations_;
};

TEST_F(CrashCaptureTest, FoldersFollowTheXdgVariables) {
  struct Case {
    bool with_state;
    bool with_cache;
    fs::path crash_dir;
    fs::path database_dir;
  };
  // The state and cache variables act separately. When the cache variable is set, the database
  // folder also gets a different name in the middle of its path, as database_dir takes its other
  // branch.
  const Case cases[] = {
      {false, false, home_ / ".local/state/plinket/crash", home_ / ".cache/plinket/sentry"},
      {true, true, root_ / "state/plinket/crash", root_ / "cache/dev.orvane.plinket/sentry"},
      {true, false, root_ / "state/plinket/crash", home_ / ".cache/plinket/sentry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.crash_dir.string());
    // Silence on standard error means that the start succeeded, since a failure prints its name
    // there.
    EXPECT_EQ(start_and_close(environment(c.with_state, c.with_cache)), "");
    EXPECT_EQ(crash_directory(), c.crash_dir.string());
    EXPECT_EQ(crash_database_directory(), c.database_dir.string());
    // Unlike the crash directory, the database folder exists as soon as the reporter has started.
    EXPECT_EQ(mode_of(c.database_dir), 0700u);
    EXPECT_FALSE(fs::exists(c.crash_dir));  // made only for a report
  }
}

TEST_F(CrashCaptureTest, FailuresEndOnlyTheThreadWithTheErrorName) {
  EnvMap map = environment(false, true);
  // The slash and 2048 letters already make 2049 bytes, more than the path buffer takes.
  map.set("XDG_STATE_HOME", "/" + std::string(kCrashPathCapacity, 's'));
  EXPECT_EQ(start_and_close(std::move(map)), "error: OutOfMemory\n");
  // The crash directory is stored before the database folder is looked up, so its failure must
  // leave the cache untouched.
  EXPECT_FALSE(fs::exists(root_ / "cache"));

  // Fails the first allocation, which is the argument block made on the calling thread. The error
  // is therefore returned directly and no thread is left to join.
  FailingAllocator failing{.fail_index = 0};
  EXPECT_EQ(crash_thread_start(failing.allocator(), environment(true, true)).error(), Error::OutOfMemory);
  EXPECT_EQ(failing.live_bytes, 0u);
}

// The child starts crash capture as plinket_init does, registers itself as a
// renderer thread and crashes.
[[noreturn]] void crash_in_child(EnvMap map) {
  // A core size limit of zero keeps the deliberate crash from leaving a core file behind.
  struct rlimit no_core {};
  setrlimit(RLIMIT_CORE, &no_core);
  auto thread = crash_thread_start(c_allocator(), std::move(map));
  // Exit codes 2 and 3 mark a thread that did not start and a write that did not crash. Either one
  // fails the WIFSIGNALED check in the parent, which prints the status.
  if (!thread) _exit(2);
  // Joined without closing the reporter, which has to be fully started and still active when the
  // fault comes.
  pthread_join(*thread, nullptr);
  crash_context_set(CrashThreadKind::renderer, &kSurface);
  volatile uintptr_t address = 16;  // unknown to the compiler, so it cannot object
  *reinterpret_cast<volatile int*>(address) = 1;
  _exit(3);
}

TEST_F(CrashCaptureTest, ACrashBecomesOnePrivateReportAtTheNextStart) {
  pid_t child = fork();
  if (child == 0) crash_in_child(environment(true, true));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  // The child must still die of its own signal: the reporter records the crash but does not turn
  // it into a normal exit.
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);

  fs::path crash_dir = root_ / "state/plinket/crash";
  fs::path database = root_ / "cache/dev.orvane.plinket/sentry";
  // The crashing process leaves one entry in the database folder and no report; writing the report
  // is left to the next start.
  EXPECT_FALSE(fs::exists(crash_dir));
  ASSERT_EQ(files_in(database).size(), 1u);

  // The same environment leads to the same database folder, where this start finds the pending
  // crash and hands it to the transport.
  std::string log = start_and_close(environment(true, true));
  auto reports = files_in(crash_dir);
  ASSERT_EQ(reports.size(), 1u);
  const fs::path& report = reports[0];
  EXPECT_THAT(report.filename().string(),
                ::testing::Truly(is_crash_report_name));
  EXPECT_EQ(mode_of(report), 0600u);
  EXPECT_EQ(mode_of(crash_dir), 0700u);
  EXPECT_EQ(log, "warning(sentry): crash report written to disk path=" + report.string() + "\n");
  // Once handed over, the crash is gone from the database, so it cannot be reported a second time.
  EXPECT_TRUE(files_in(database).empty());

  std::ifstream in(report, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string bytes = text.str();
  // The event is the last item of the envelope, so its JSON is whatever follows the final line
  // feed.
  auto event = nlohmann::json::parse(bytes.substr(bytes.rfind('\n') + 1), nullptr, false);
  ASSERT_TRUE(event.is_object());
  EXPECT_EQ(event["level"], "fatal");
  EXPECT_EQ(event["release"], "1.4.1-dev");
  // Four tags come from reporter_start, and "thread-type" comes from the before-send hook, using
  // the context recorded in the child. The parent never registers its own thread here.
  EXPECT_EQ(event["tags"], nlohmann::json::parse(R"({"build-mode":"fast","app-runtime":"none",
      "font-backend":"freetype","renderer":"opengl","thread-type":"renderer"})"));
  EXPECT_EQ(event["contexts"]["Dimensions"], kDimensions);
  EXPECT_EQ(event["exception"]["values"][0]["type"], "SIGSEGV");

  // Nothing is pending any more.
  EXPECT_EQ(start_and_close(environment(true, true)), "");
  EXPECT_EQ(files_in(crash_dir).size(), 1u);
}

}  // namespace
}  // namespace plinket
