/*
 * Checks the raise against a fake pair of calls, then once against the real ones in a child
 * process. The fake calls share one global that each test using them overwrites first.
 */
#include "engine/base/open_file_limit.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include "engine/base/child_process_test_util.h"

namespace plinket {
namespace {

// A fake kernel: the current limit and the largest soft limit it accepts.
struct FakeLimits {
  FileLimit current;
  uint64_t accept_up_to = UINT64_MAX;
  bool query_fails = false;
  int sets = 0;
};
// Global because FileLimitCalls holds plain function pointers, and only lambdas without captures
// convert to those.
FakeLimits fake;

FileLimitCalls fake_calls() {
  return FileLimitCalls{
      [](FileLimit* out) {
        if (fake.query_fails) return false;
        *out = fake.current;
        return true;
      },
      [](FileLimit limit) {
        ++fake.sets;
        if (limit.soft > fake.accept_up_to) return false;
        fake.current = limit;
        return true;
      }};
}

TEST(OpenFileLimit, FiniteHardLimitBecomesTheSoftLimit) {
  fake = FakeLimits{{256, 10240}};
  EXPECT_EQ(open_file_limit_raise(fake_calls()), (FileLimit{256, 10240}));
  EXPECT_EQ(fake.current, (FileLimit{10240, 10240}));
}

TEST(OpenFileLimit, InfiniteHardLimitBisectsForTheLargestAccepted) {
  // Soft limits above 500000 are refused: the first midpoint, 524416, fails, the next, 262336, is
  // taken, and the range halves until low is 500000. At most 20 halvings cover 256 to 1048576.
  fake = FakeLimits{{256, RLIM_INFINITY}, 500000};
  EXPECT_EQ(open_file_limit_raise(fake_calls()), (FileLimit{256, RLIM_INFINITY}));
  EXPECT_EQ(fake.current.soft, 500000u);
  EXPECT_LT(fake.sets, 25);
}

TEST(OpenFileLimit, NothingToDoWhenSoftReachesHard) {
  fake = FakeLimits{{4096, 4096}};
  EXPECT_EQ(open_file_limit_raise(fake_calls()), (FileLimit{4096, 4096}));
  EXPECT_EQ(fake.sets, 0);
}

TEST(OpenFileLimit, FailedQueryWarnsAndStoresNothing) {
  fake = FakeLimits{};
  fake.query_fails = true;
  // The warning must reach stderr for the capture to see it; the old destinations are put back for
  // later tests.
  auto saved = global_state().log_destinations;
  global_state().log_destinations = LogDestinations{LogDestinations::kStderr};
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(open_file_limit_raise(fake_calls()), std::nullopt);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "warning(os): failed to query file handle limit, may limit max windows\n");
  global_state().log_destinations = saved;
}

TEST(OpenFileLimit, RaisesTheRealLimitOfALoweredProcess) {
  // An unprivileged process cannot raise a hard limit it has lowered, so this runs in a child.
  // Exit codes 10, 11 and 12 tell which step failed.
  auto result = testing::run_in_child([] {
    struct rlimit lowered {64, 128};
    if (setrlimit(RLIMIT_NOFILE, &lowered) != 0) return 10;
    auto found = open_file_limit_raise(system_file_limit_calls());
    if (!found || *found != FileLimit{64, 128}) return 11;
    struct rlimit now {};
    getrlimit(RLIMIT_NOFILE, &now);
    return now.rlim_cur == 128 ? 0 : 12;
  });
  EXPECT_EQ(result.exit_code, 0) << result.stderr_text;
}

}  // namespace
}  // namespace plinket
