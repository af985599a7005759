// Crashes a forked child on purpose, then checks what the next sentry_init
// hands to the transport.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pkg/sentry/crash_record.h"
#include "pkg/sentry/sentry.h"

namespace {

namespace fs = std::filesystem;

// Runs the reporter through real crashes: a forked child starts it, faults and dies, and the
// parent then starts it on the same database folder and inspects what comes out. crash_child
// produces the record, init_reporter performs a start in either process, and deliver and note_hint
// store envelopes and crash contexts in the fixture's Delivered. Parent and child share the folder
// but not memory, so the child's tag and context reach the checks through the record file alone.
constexpr char kChildContext[] = "renderer thread context";

// Collects what a start handed over: whole envelopes as bytes, and the crash contexts seen by
// note_hint. With drop set, note_hint discards events, so hints can grow while envelopes stays
// empty.
struct Delivered {
  std::vector<std::string> envelopes;
  std::vector<std::string> hints;
  bool drop = false;
};

// note_hint is registered with a null state pointer, so it finds the running test's Delivered
// through this global; it must be set before init_reporter is given a Delivered.
Delivered* g_delivered = nullptr;

void deliver(sentry_envelope_t* envelope, void* state) {
  size_t size = 0;
  char* bytes = sentry_envelope_serialize(envelope, &size);
  static_cast<Delivered*>(state)->envelopes.emplace_back(bytes, size);
  sentry_free(bytes);
  sentry_envelope_free(envelope);
}

// Copies the context by its explicit size, so a trailing NUL counts as part of the hint. Noting it
// before the drop test lets a test prove that the hook ran for an event that was then discarded.
// Discarding means releasing the event and returning null in its place.
sentry_value_t note_hint(sentry_value_t event, void* hint, void*) {
  const auto* crash = static_cast<const sentry_crash_hint_t*>(hint);
  g_delivered->hints.emplace_back(static_cast<const char*>(crash->crash_context), crash->crash_context_size);
  if (!g_delivered->drop) return event;
  sentry_value_decref(event);
  return sentry_value_new_null();
}

// Runs inside the child's signal handler, so it does nothing but copy constant bytes. The size
// includes the terminator: 24 bytes for this text, or 0 when the room is smaller.
size_t child_context(void* buffer, size_t capacity) {
  if (capacity < sizeof(kChildContext)) return 0;
  std::memcpy(buffer, kChildContext, sizeof(kChildContext));
  return sizeof(kChildContext);
}

fs::path make_temp_dir() {
  std::string pattern = (fs::path(testing::TempDir()) / "sentry-XXXXXX").string();
  return mkdtemp(pattern.data());
}

// A folder that does not exist yet counts as holding no records, since directory_iterator would
// throw on it. The extension is the last suffix, so a name ending in .record.sending or
// .record.tmp is not counted.
std::vector<fs::path> records_in(const fs::path& database) {
  std::vector<fs::path> found;
  if (!fs::exists(database)) return found;
  for (const auto& entry : fs::directory_iterator(database)) {
    if (entry.path().extension() == ".record") found.push_back(entry.path());
  }
  return found;
}

unsigned mode_of(const fs::path& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 0777;
}

int init_reporter(const fs::path& database, Delivered* delivered, sentry_crash_context_function_t hook) {
  sentry_options_t* options = sentry_options_new();
  sentry_options_set_database_path(options, database.c_str());
  sentry_options_set_release(options, "9.9.9-test");
  sentry_options_set_crash_context_hook(options, hook);
  if (delivered != nullptr) {
    sentry_transport_t* transport = sentry_transport_new(deliver);
    sentry_transport_set_state(transport, delivered);
    sentry_options_set_transport(options, transport);
    sentry_options_set_before_send(options, note_hint, nullptr);
  }
  int status = sentry_init(options);
  // A failed start leaves the options with the caller; after a successful one they must not be
  // freed here.
  if (status != 0) sentry_options_free(options);
  return status;
}

void fault_at_sixteen() {
  volatile uintptr_t address = 16;  // unknown to the compiler, so it cannot object
  *reinterpret_cast<volatile int*>(address) = 1;
}
void abort_now() { std::abort(); }
void trap_now() { __builtin_trap(); }

// The child's exit status, after it crashed with the reporter on.
int crash_child(const fs::path& database, void (*crash)()) {
  pid_t child = fork();
  if (child == 0) {
    // A core limit of zero keeps deliberate crashes from leaving core files behind.
    struct rlimit no_core {};
    setrlimit(RLIMIT_CORE, &no_core);
    // _exit skips the exit handlers and unflushed buffers copied from the parent. The codes tell
    // failures apart: 2 when the reporter did not start, 3 when the crash did not end the child.
    // On Linux they show up in the raw wait status as 512 and 768.
    if (init_reporter(database, nullptr, child_context) != 0) _exit(2);
    sentry_set_tag("component", "child");
    crash();
    _exit(3);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

class CrashCaptureTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = make_temp_dir();
    database_ = root_ / "cache" / "sentry";
    g_delivered = &delivered_;
  }
  void TearDown() override {
    sentry_close();
    g_delivered = nullptr;
    fs::remove_all(root_);
  }

  fs::path root_;
  fs::path database_;
  Delivered delivered_;
};

TEST_F(CrashCaptureTest, EachFatalSignalBecomesOneFatalEventAtTheNextStart) {
  struct Case {
    const char* name;
    void (*crash)();
    int signal;
    bool in_program;  // the faulting instruction is the test program's own
  };
  const Case cases[] = {
      {"SIGSEGV", fault_at_sixteen, SIGSEGV, true},
      {"SIGABRT", abort_now, SIGABRT, false},
      {"SIGILL", trap_now, SIGILL, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rounds share one database and one Delivered, so anything left from an earlier signal would
    // break the counts of one below.
    delivered_ = Delivered{};
    int status = crash_child(database_, c.crash);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), c.signal);

    auto records = records_in(database_);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(mode_of(records[0]), 0600u);
    EXPECT_EQ(mode_of(database_), 0700u);
    EXPECT_EQ(mode_of(database_.parent_path()), 0700u);

    ASSERT_EQ(init_reporter(database_, &delivered_, nullptr), 0);
    sentry_close();
    EXPECT_TRUE(records_in(database_).empty());
    ASSERT_EQ(delivered_.envelopes.size(), 1u);
    ASSERT_EQ(delivered_.hints.size(), 1u);
    EXPECT_EQ(delivered_.hints[0], std::string(kChildContext, sizeof(kChildContext)));

    const std::string& text = delivered_.envelopes[0];
    // An envelope starts with its own header line, then the item's header line, then the payload.
    // The two newlines mark where the second and third parts begin.
    size_t first = text.find('\n');
    size_t second = text.find('\n', first + 1);
    auto item = nlohmann::json::parse(text.substr(first + 1, second - first - 1), nullptr, false);
    // With exceptions off, broken JSON yields a discarded value, which the is_object check turns
    // into an ordinary test failure.
    auto event = nlohmann::json::parse(text.substr(second + 1), nullptr, false);
    ASSERT_TRUE(event.is_object());
    EXPECT_EQ(item["type"], "event");
    EXPECT_EQ(event["level"], "fatal");
    EXPECT_EQ(event["release"], "9.9.9-test");
    EXPECT_EQ(event["tags"], nlohmann::json::parse(R"({"component":"child"})"));
    EXPECT_EQ(event["contexts"]["os"]["name"], "Linux");
    const auto& exception = event["exception"]["values"][0];
    EXPECT_EQ(exception["type"], c.name);
    EXPECT_EQ(exception["mechanism"]["meta"]["signal"]["number"], c.signal);
    EXPECT_FALSE(exception["stacktrace"]["frames"].empty());
    if (c.signal == SIGSEGV) {
      EXPECT_EQ(exception["value"], "Segmentation fault at 0x10");
    }
    // The program's image, which names the frames inside it afterwards.
    const auto& image = event["debug_meta"]["images"][0];
    EXPECT_EQ(image["code_file"], fs::read_symlink("/proc/self/exe").string());
    const uint64_t start = std::stoull(image.value("image_addr", "0"), nullptr, 16);
    const uint64_t size = image.value("image_size", 0);
    // fork keeps the parent's memory layout, so this process's own function address must fall
    // inside the image the child recorded.
    const uint64_t own = reinterpret_cast<uintptr_t>(&fault_at_sixteen);
    EXPECT_TRUE(own >= start && own < start + size) << image.dump();
    // Frames run from oldest to innermost, so the last one is where the signal struck: in this
    // program for the bad write and the trap, outside it for abort, which raises its signal from
    // the C library.
    const uint64_t innermost =
        std::stoull(exception["stacktrace"]["frames"].back().value("instruction_addr", "0"), nullptr, 16);
    EXPECT_EQ(innermost >= start && innermost < start + size, c.in_program) << image.dump();
  }
}

TEST_F(CrashCaptureTest, RecordsThatAreNotWholeOrDroppedAreRemovedUnsent) {
  fs::create_directories(database_);
  sentry::CrashRecord record{};
  std::memcpy(record.magic, sentry::kCrashRecordMagic, sizeof(record.magic));
  record.record_size = sizeof(record);
  // Magic and size are right, so the frame count, 129 against a maximum of 128, is the one thing
  // that makes this record unacceptable.
  record.frame_count = sentry::kCrashRecordMaxFrames + 1;
  struct File {
    const char* name;
    std::string bytes;
  };
  const File files[] = {
      {"short.record", "not a crash record"},
      {"frames.record", std::string(reinterpret_cast<const char*>(&record), sizeof(record))},
  };
  for (const File& file : files) std::ofstream(database_ / file.name, std::ios::binary) << file.bytes;
  std::ofstream(database_ / "notes.txt") << "left alone";

  ASSERT_EQ(init_reporter(database_, &delivered_, nullptr), 0);
  sentry_close();
  EXPECT_TRUE(delivered_.envelopes.empty());
  EXPECT_TRUE(records_in(database_).empty());
  EXPECT_TRUE(fs::exists(database_ / "notes.txt"));

  int status = crash_child(database_, fault_at_sixteen);
  ASSERT_TRUE(WIFSIGNALED(status));
  delivered_.drop = true;
  ASSERT_EQ(init_reporter(database_, &delivered_, nullptr), 0);
  // The hint shows that the record was read and offered once; dropping its event must still remove
  // the file.
  EXPECT_EQ(delivered_.hints.size(), 1u);
  EXPECT_TRUE(delivered_.envelopes.empty());
  EXPECT_TRUE(records_in(database_).empty());
}

// A start that ended while it sent a record (one that gave up at once)
// leaves it claimed: the next start sends it, and a claim left a second
// time is removed unsent.
TEST_F(CrashCaptureTest, ARecordAStartEndedWhileSendingIsSentOnceMoreAtTheNextStart) {
  ASSERT_TRUE(WIFSIGNALED(crash_child(database_, fault_at_sixteen)));
  auto records = records_in(database_);
  ASSERT_EQ(records.size(), 1u);
  // Renaming by hand stands for a start that ended while sending. The copy under .resending stands
  // for a record claimed a second time, so one envelope is expected, not two.
  fs::rename(records[0], records[0].string() + ".sending");
  fs::copy_file(records[0].string() + ".sending", database_ / "again.record.resending");
  ASSERT_EQ(init_reporter(database_, &delivered_, nullptr), 0);
  sentry_close();
  EXPECT_EQ(delivered_.envelopes.size(), 1u);
  EXPECT_TRUE(fs::is_empty(database_));
}

// A transport that crashes the process does not bring the record back: the
// next start sends only the record of that crash.
TEST_F(CrashCaptureTest, ARecordWhoseSendingCrashedIsNotSentAgain) {
  ASSERT_TRUE(WIFSIGNALED(crash_child(database_, fault_at_sixteen)));
  pid_t child = fork();
  if (child == 0) {
    struct rlimit no_core {};
    setrlimit(RLIMIT_CORE, &no_core);
    // No context hook is set for this child, so its own crash record has an empty context while
    // the first child's has 24 bytes. That difference tells the two records apart below.
    sentry_options_t* options = sentry_options_new();
    sentry_options_set_database_path(options, database_.c_str());
    sentry_options_set_transport(options,
                                 sentry_transport_new([](sentry_envelope_t*, void*) { fault_at_sixteen(); }));
    sentry_init(options);
    _exit(3);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  ASSERT_EQ(init_reporter(database_, &delivered_, nullptr), 0);
  sentry_close();
  ASSERT_EQ(delivered_.hints.size(), 1u);
  EXPECT_TRUE(delivered_.hints[0].empty()) << "the first crash's record came back";
  EXPECT_TRUE(fs::is_empty(database_));
}

TEST_F(CrashCaptureTest, FailedInitLeavesTheOptionsToTheCaller) {
  sentry_options_t* options = sentry_options_new();
  sentry_options_set_transport(options, sentry_transport_new(deliver));
  EXPECT_NE(sentry_init(options), 0);  // no database path
  sentry_options_free(options);
}

TEST_F(CrashCaptureTest, CloseRestoresTheSignalActions) {
  struct sigaction mine {};
  // An ignored signal differs from the default action, so a close that merely reset the signal to
  // SIG_DFL would be noticed.
  mine.sa_handler = SIG_IGN;
  sigemptyset(&mine.sa_mask);
  struct sigaction saved {};
  sigaction(SIGTRAP, &mine, &saved);
  ASSERT_EQ(init_reporter(database_, nullptr, nullptr), 0);
  struct sigaction during {};
  sigaction(SIGTRAP, nullptr, &during);
  EXPECT_NE(during.sa_handler, SIG_IGN);
  EXPECT_NE(during.sa_flags & SA_ONSTACK, 0);
  sentry_close();
  struct sigaction after {};
  sigaction(SIGTRAP, nullptr, &after);
  EXPECT_EQ(after.sa_handler, SIG_IGN);
  sigaction(SIGTRAP, &saved, nullptr);
}

}  // namespace
