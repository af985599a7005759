// The committed blue-noise table is what the generator makes today.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "blue_noise_gen_test_paths.h"

namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(BlueNoiseGen, CommittedTableMatchesTheGeneratorsOutput) {
  // A folder of this run's own: another run of the test beside it writes
  // the same name.
  std::string folder = testing::TempDir() + "blue_noise_gen_test.XXXXXX";
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  const std::string table = folder + "/blue_noise_64.inc";
  const std::string command = std::string("'") + BLUE_NOISE_GEN + "' '" + table + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  EXPECT_TRUE(read_file(table) == read_file(COMMITTED_TABLE))
      << "engine/raster/blue_noise_64.inc is stale: build the blue_noise_table target";
  std::filesystem::remove_all(folder);
}

}  // namespace
