// The committed tables are what the generator makes of the data today.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "unicode_gen_test_paths.h"

namespace unicode_gen_test {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(UnicodeGen, CommittedTablesMatchTheGeneratorsOutput) {
  // A folder of this run's own: another run of the test beside it writes
  // the same names.
  std::string folder = ::testing::TempDir() + "unicode_gen_test.XXXXXX";
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  const std::string dir = folder + "/";
  const std::string properties = dir + "unicode_tables.inc";
  const std::string widths = dir + "simd_width_tables.inc";
  const std::string folds = dir + "codepoint_case_fold_tables.inc";
  const std::string command = std::string("'") + UNICODE_GEN + "' '" + UNICODE_DATA_DIR + "' '" +
                              UNICODE_SUPPLEMENT + "' '" + properties + "' '" + widths + "' '" + folds + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;

  // Not EXPECT_EQ on the texts: a diff of 60,000 numbers helps nobody.
  EXPECT_TRUE(read_file(properties) == read_file(COMMITTED_PROPERTIES))
      << "engine/terminal/unicode/unicode_tables.inc is stale: build the unicode_tables target";
  EXPECT_TRUE(read_file(widths) == read_file(COMMITTED_WIDTHS))
      << "engine/base/simd_width_tables.inc is stale: build the unicode_tables target";
  EXPECT_TRUE(read_file(folds) == read_file(COMMITTED_CASE_FOLD))
      << "engine/input/codepoint_case_fold_tables.inc is stale: build the unicode_tables target";
  std::filesystem::remove_all(folder);
}

}  // namespace unicode_gen_test
