/*
 * Table tests for the temporary directory's precedence and trimming, and for the mapping of regex
 * statuses to values or errors.
 */
#include "engine/base/process_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plinket {
namespace {

struct TmpCase {
  std::vector<std::string> env;
  std::string_view expected;
};

TEST(TmpDir, Table) {
  const TmpCase cases[] = {
      {{"TMPDIR=/var/tmp//"}, "/var/tmp"},
      {{"TMP=/scratch"}, "/scratch"},
      {{"HOME=/home/u"}, "/tmp"},
      {{"TMPDIRX=/nope", "TMP=/t"}, "/t"},
      {{"TMP=/second", "TMPDIR=/first"}, "/first"},
      {{"TMPDIR=///"}, ""},
      {{"tmpdir=/lower"}, "/tmp"},
  };
  for (const TmpCase& c : cases) {
    // The cases are const while tmp_dir takes char pointers, so each row is copied. The pointers
    // lead into this copy, which must not change or go away before the call.
    std::vector<std::string> storage = c.env;
    std::vector<char*> env;
    for (std::string& s : storage) env.push_back(s.data());
    // No null entry closes the list here, so the scan has to stop at the end of the span.
    EXPECT_EQ(tmp_dir(env), c.expected) << (storage.empty() ? "" : storage[0]);
  }
}

TEST(RegexErrorFromCode, Table) {
  // Samples each range of codes, with 0 and 3 as plain values. -4 and -999 have no row in the
  // table and must give Unknown.
  const std::pair<int32_t, Result<int32_t>> cases[] = {
      {0, 0},
      {3, 3},
      {-1, fail(Error::Mismatch)},
      {-2, fail(Error::NoSupportConfig)},
      {-5, fail(Error::Memory)},
      {-15, fail(Error::MatchStackLimitOver)},
      {-18, fail(Error::RetryLimitInSearchOver)},
      {-30, fail(Error::InvalidArgument)},
      {-100, fail(Error::EndPatternAtLeftBrace)},
      {-200, fail(Error::TooBigNumber)},
      {-400, fail(Error::InvalidCodePointValue)},
      {-500, fail(Error::LibraryIsNotInitialized)},
      {-4, fail(Error::Unknown)},
      {-999, fail(Error::Unknown)},
  };
  for (const auto& [status, expected] : cases) {
    EXPECT_EQ(regex_error_from_code(status), expected) << status;
  }
}

}  // namespace
}  // namespace plinket
