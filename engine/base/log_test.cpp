/*
 * Drives the logging functions with real global state and compares what reaches each destination.
 * Standard error is captured by the test framework, while system-log lines go through a sink into
 * a vector owned by the fixture. Each test picks its destinations first, and the fixture puts the
 * shared state back afterwards.
 */
#include "engine/base/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/failing_allocator.h"
#include "engine/base/global_state.h"
#include "pkg/macos/os_log.h"

namespace plinket {
namespace {

struct LoggedLine {
  std::string category;
  uint8_t type;
  std::string message;
};

// `ctx` is the fixture's vector. The views are copied into strings so that the lines can be
// examined after the call has returned.
void record_line(void* ctx, std::string_view, std::string_view category, uint8_t type,
                 std::string_view message) {
  static_cast<std::vector<LoggedLine>*>(ctx)->push_back(
      {std::string(category), type, std::string(message)});
}

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = global_state().log_destinations;
    // The category is fixed when the handle is made, so a handle left from an earlier test would
    // carry that test's category into this one.
    log_reset_handle_for_tests();
    macos::os_log_set_sink(record_line, &lines_);
  }
  void TearDown() override {
    // The sink points at `lines_`, which goes away with the fixture, so it is detached here.
    macos::os_log_set_sink(nullptr, nullptr);
    log_reset_handle_for_tests();
    global_state().log_destinations = saved_;
    // Undoes the replacement made by the allocation-failure test.
    global_state().allocator = c_allocator();
  }
  void use(uint8_t bits) { global_state().log_destinations = LogDestinations{bits}; }

  std::vector<LoggedLine> lines_;
  LogDestinations saved_;
};

// Pins the exact text of a line for each level, with and without a scope, and the printed forms of
// an Error and a DotName.
TEST_F(LogTest, StderrLineShapes) {
  use(LogDestinations::kStderr);
  ::testing::internal::CaptureStderr();
  log_info(kDefaultScope, "plinket version={}", "1.4.1-dev");
  log_warn("os", "failed to query file handle limit, may limit max windows");
  log_error(kDefaultScope, "failed to initialize plinket error={}", Error::MultipleActions);
  log_error("libmurl_epoll", "invalid state in submission queue state={}", DotName{"adding"});
  // Must leave no trace in the captured text compared below.
  log_debug("os", "never {}", 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "info: plinket version=1.4.1-dev\n"
            "warning(os): failed to query file handle limit, may limit max windows\n"
            "error: failed to initialize plinket error=error.MultipleActions\n"
            "error(libmurl_epoll): invalid state in submission queue state=.adding\n");
  EXPECT_TRUE(lines_.empty());
}

// The unnamed scope logs first, so the category stays "default" even for the "os" line, whose
// scope shows up only as a prefix in its message.
TEST_F(LogTest, SystemLogKeepsTheFirstCategoryAndPrefixesScopes) {
  use(LogDestinations::kMacos);
  log_info(kDefaultScope, "plinket version={}", "1.4.1-dev");
  log_warn("os", "failed to query file handle limit, may limit max windows");
  log_error(kDefaultScope, "boom");
  ASSERT_EQ(lines_.size(), 3u);
  EXPECT_EQ(lines_[0].category, "default");
  EXPECT_EQ(lines_[0].type, macos::kLogTypeInfo);
  EXPECT_EQ(lines_[1].category, "default");
  EXPECT_EQ(lines_[1].type, macos::kLogTypeError);
  EXPECT_EQ(lines_[1].message, "os: failed to query file handle limit, may limit max windows");
  EXPECT_EQ(lines_[2].type, macos::kLogTypeFault);
}

// The reverse order: a named scope logs first, and the later unscoped line is filed under it as
// well.
TEST_F(LogTest, FirstNamedScopeBecomesTheCategory) {
  use(LogDestinations::kMacos);
  log_info("os_locale", "detected system locale={}", "de_DE.UTF-8");
  log_info(kDefaultScope, "later");
  ASSERT_EQ(lines_.size(), 2u);
  EXPECT_EQ(lines_[0].category, "os_locale");
  EXPECT_EQ(lines_[1].category, "os_locale");
}

// An error is the most severe level, and even that is dropped when no destination is set.
TEST_F(LogTest, NoDestinationsDoesNothing) {
  use(0);
  ::testing::internal::CaptureStderr();
  log_error("os", "nothing");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(lines_.empty());
}

TEST_F(LogTest, SystemLogBufferFailureStillReachesStderr) {
  use(LogDestinations::kMacos | LogDestinations::kStderr);
  // Index 0 fails the first allocation, and since fail_all_after defaults to true, the following
  // ones fail too.
  FailingAllocator failing{.fail_index = 0};
  global_state().allocator = failing.allocator();
  ::testing::internal::CaptureStderr();
  log_warn("os", "still here");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "warning(os): still here\n");
  // The system-log text could not be allocated, so the sink was never reached.
  EXPECT_TRUE(lines_.empty());
}

TEST_F(LogTest, LongMessagesAreWhole) {
  use(LogDestinations::kStderr | LogDestinations::kMacos);
  // Longer than the 256-byte formatting buffer and the 64-byte standard-error buffer. With 17
  // bytes of prefix and a newline the line has 1018 bytes: 15 full buffers and a last flush of 58.
  std::string long_text(1000, 'x');
  ::testing::internal::CaptureStderr();
  log_info("page_list", "{}", long_text);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "info(page_list): " + long_text + "\n");
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_EQ(lines_[0].message, "page_list: " + long_text);
}

}  // namespace
}  // namespace plinket
