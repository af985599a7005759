/*
 * Feeds hand-written envelopes to the transport function and to the reader beneath it, and checks
 * files, log lines and error names. The fixture points the process-wide crash directory at a fresh
 * temporary folder and sends the log to standard error, where its persist helper captures it. A
 * case therefore goes from raw bytes through crash_envelope_persist to either one report file or
 * one log line that gives the reason. The reader tests need no fixture, since they work on bytes
 * in memory alone.
 */
#include "engine/base/crash_envelope.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/crash_reporting.h"
#include "engine/base/crash_test_util.h"
#include "engine/base/global_state.h"

namespace plinket {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Permission bits only; the zeroed record makes a path that cannot be read come out as 0, which
// matches none of the expected modes.
unsigned mode_of(const fs::path& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 0777;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class CrashEnvelopeTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::path(testing::TempDir()) / "crash-envelope-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    crash_dir_ = root_ / "state" / "plinket" / "crash";
    // The crash directory itself is not created here, so the transport has to make all three
    // levels below root_. The stored path is global and stays set after the test, while the log
    // destinations are put back in TearDown.
    ASSERT_TRUE(crash_paths_set_crash_dir(crash_dir_.string()));
    saved_destinations_ = global_state().log_destinations;
    global_state().log_destinations = LogDestinations{LogDestinations::kStderr};
  }
  void TearDown() override {
    global_state().log_destinations = saved_destinations_;
    fs::remove_all(root_);
  }

  // Hands the bytes to the transport; returns what it logged.
  std::string persist(const std::string& bytes) {
    testing::internal::CaptureStderr();
    // The raw envelope passes to crash_envelope_persist, which frees it, so nothing is released
    // here.
    crash_envelope_persist(sentry_envelope_new_raw(bytes.data(), bytes.size()), nullptr);
    return testing::internal::GetCapturedStderr();
  }

  std::vector<fs::path> reports() const {
    std::vector<fs::path> found;
    // directory_iterator throws on a missing folder, and a missing folder is the normal outcome
    // for an envelope that was not written.
    if (!fs::exists(crash_dir_)) return found;
    for (const auto& entry : fs::directory_iterator(crash_dir_)) found.push_back(entry.path());
    return found;
  }

  fs::path root_;
  fs::path crash_dir_;
  LogDestinations saved_destinations_;
};

// Exactly the longest line allowed. One more "x" in the last case below pushes it over the limit;
// the payload need not be JSON, because the reader parses headers only.
const std::string kLongLine(kEnvelopeMaxLineBytes, 'x');

TEST_F(CrashEnvelopeTest, EnvelopesAreWrittenWholeOnlyWhenTheyHoldACrash) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* log;  // null: written
  };
  // The first payload of 13 bytes is {"level":"x"}. The attachment's 5 bytes hold a line feed and
  // a null, so they survive only if the length is obeyed, and the "s" suffix keeps the literal
  // from ending at that null.
  const Case cases[] = {
      {"event and attachment",
       "{\"event_id\":\"abc\"}\n{\"type\":\"event\",\"length\":13}\n{\"level\":\"x\"}\n"
       "{\"type\":\"attachment\",\"length\":5}\na\nb\0c"s,
       nullptr},
      {"payload to the line feed, padding between items",
       "{}\n\n \t{\"type\":\"session\"}\t\n{\"sid\":1}\n\n  \n{\"type\":\"event\"}\n{}\n", nullptr},
      {"unknown type beside an event", "{}\n{\"type\":\"brand_new\",\"length\":0}\n\n{\"type\":\"event\"}\n{}",
       nullptr},
      {"line of exactly 1 MiB", "{}\n{\"type\":\"event\"}\n" + kLongLine + "\n", nullptr},
      {"session only", "{}\n{\"type\":\"session\",\"length\":2}\n{}\n",
       "info(sentry): sentry envelope does not contain crash, discarding\n"},
      {"header only", "{\"event_id\":\"abc\"}",
       "info(sentry): sentry envelope does not contain crash, discarding\n"},
      {"truncated event", "{}\n{\"type\":\"event\",\"length\":100}\n{\"level\":",
       "warning(sentry): failed to persist crash report err=error.InsufficientData\n"},
      {"truncated item after an event",
       "{}\n{\"type\":\"event\",\"length\":2}\n{}\n{\"type\":\"attachment\",\"length\":9}\nabc",
       "warning(sentry): failed to persist crash report err=error.InsufficientData\n"},
      {"negative length", "{}\n{\"type\":\"event\",\"length\":-1}\n{}",
       "warning(sentry): failed to persist crash report err=error.InvalidFormat\n"},
      {"length as text", "{}\n{\"type\":\"event\",\"length\":\"2\"}\n{}",
       "warning(sentry): failed to persist crash report err=error.InvalidFormat\n"},
      {"fractional length", "{}\n{\"type\":\"event\",\"length\":1.5}\n{}",
       "warning(sentry): failed to persist crash report err=error.InvalidFormat\n"},
      {"type not a string", "{}\n{\"type\":1}\n{}",
       "warning(sentry): failed to persist crash report err=error.InvalidFormat\n"},
      {"item header not JSON", "{}\n{\"type\":\"event\"\n{}",
       "warning(sentry): failed to persist crash report err=error.InvalidFormat\n"},
      {"bytes after a payload", "{}\n{\"type\":\"event\",\"length\":2}\n{}garbage\n",
       "warning(sentry): failed to persist crash report err=error.InvalidFormat\n"},
      {"envelope header not an object", "[]\n{\"type\":\"event\"}\n{}",
       "warning(sentry): failed to persist crash report err=error.InvalidFormat\n"},
      {"empty envelope", "", "warning(sentry): failed to persist crash report err=error.InvalidFormat\n"},
      {"line over 1 MiB", "{}\n{\"type\":\"event\"}\n" + kLongLine + "x\n",
       "warning(sentry): failed to persist crash report err=error.TooLong\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous case's report, so that the count below belongs to this case alone.
    fs::remove_all(crash_dir_);
    std::string log = persist(c.bytes);
    auto written = reports();
    if (c.log != nullptr) {
      EXPECT_EQ(log, c.log);
      EXPECT_TRUE(written.empty());
      continue;
    }
    ASSERT_EQ(written.size(), 1u);
    // The report must equal the input byte for byte, including blank lines and padding that the
    // reader skips.
    EXPECT_EQ(read_file(written[0]), c.bytes);
    EXPECT_EQ(log, "warning(sentry): crash report written to disk path=" + written[0].string() + "\n");
  }
}

TEST_F(CrashEnvelopeTest, ReportsArePrivateAndNamedByUuid) {
  persist("{}\n{\"type\":\"event\",\"length\":2}\n{}");
  persist("{}\n{\"type\":\"event\",\"length\":2}\n{}");
  auto written = reports();
  // Two identical envelopes give two files, since the name comes from a new UUID and not from the
  // content.
  ASSERT_EQ(written.size(), 2u);
  for (const fs::path& report : written) {
    EXPECT_THAT(report.filename().string(),
                ::testing::Truly(is_crash_report_name));
    EXPECT_EQ(mode_of(report), 0600u);
  }
  // The folder and both parents were missing before, so their modes show what make_private_dirs
  // gave them.
  EXPECT_EQ(mode_of(crash_dir_), 0700u);
  EXPECT_EQ(mode_of(crash_dir_.parent_path()), 0700u);
  EXPECT_EQ(mode_of(root_ / "state"), 0700u);
}

TEST_F(CrashEnvelopeTest, FolderThatCannotBeMadeIsAWarning) {
  // With a file at "state", the first mkdir there answers EEXIST and is passed over; the next one,
  // for "state/plinket", fails with ENOTDIR, which is reported as FileNotFound.
  std::ofstream(root_ / "state") << "a file where a folder belongs";
  EXPECT_EQ(persist("{}\n{\"type\":\"event\"}\n{}"),
            "warning(sentry): failed to persist crash report err=error.FileNotFound\n");
}

TEST(CrashEnvelopeReader, TruncatedEnvelopesAreNeverReadPastTheirEnd) {
  const std::string whole =
      "{}\n{\"type\":\"event\",\"length\":13}\n{\"level\":\"x\"}\n{\"type\":\"attachment\",\"length\":4}\nabcd";
  // Tries each proper prefix of the envelope, starting with the empty one.
  for (size_t size = 0; size < whole.size(); ++size) {
    // An exact-size heap copy, so that the sanitiser sees any read beyond it.
    auto copy = std::make_unique<char[]>(size + 1);
    whole.copy(copy.get(), size);
    auto result = crash_envelope_has_event(std::string_view(copy.get(), size));
    // Whole up to the end of a line: the header alone, or the event item.
    bool readable = size == 2 || size == 3 || size == 45 || size == 46;
    // The header takes 2 bytes and its line feed makes 3. The event's header line adds 29 to reach
    // 32, and its 13-byte payload ends at 45, or 46 with the line feed. A cut elsewhere leaves
    // broken JSON or a payload shorter than its length.
    EXPECT_EQ(result.has_value(), readable) << size;
  }
  EXPECT_EQ(crash_envelope_has_event(whole), true);
}

TEST(CrashEnvelopeReader, ItemsComeWithTheirTypeAndPayload) {
  // The first item is cut by its length and keeps its inner line feed. The second has no length,
  // so its payload is the last line with the spaces around it trimmed.
  auto reader = envelope_reader_init("{}\n{\"type\":\"attachment\",\"length\":3}\na\nb\n{\"type\":\"check_in\"}\n {\"x\":1} ");
  ASSERT_TRUE(reader);
  auto first = envelope_reader_next(*reader);
  ASSERT_TRUE(first && *first);
  EXPECT_EQ((*first)->type, EnvelopeItemType::attachment);
  EXPECT_EQ((*first)->payload, "a\nb");
  auto second = envelope_reader_next(*reader);
  ASSERT_TRUE(second && *second);
  EXPECT_EQ((*second)->type, EnvelopeItemType::check_in);
  EXPECT_EQ((*second)->payload, "{\"x\":1}");
  auto end = envelope_reader_next(*reader);
  // The end is a successful result holding no item, which is different from an error.
  ASSERT_TRUE(end);
  EXPECT_FALSE(*end);

  for (size_t i = 0; i < kEnvelopeItemTypeNames.size(); ++i) {
    EXPECT_EQ(envelope_item_type_from_name(kEnvelopeItemTypeNames[i]), static_cast<EnvelopeItemType>(i));
  }
  // Names are compared with their case, so "Event" is not "event".
  EXPECT_EQ(envelope_item_type_from_name("Event"), EnvelopeItemType::unknown);
}

}  // namespace
}  // namespace plinket
