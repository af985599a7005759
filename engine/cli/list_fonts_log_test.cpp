/*
 * Checks the exact line each log function writes, by running it while standard error points at an
 * in-memory file.
 */
#include "engine/cli/list_fonts_log.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include "engine/base/global_state.h"
#include "engine/cli/cli_test_util.h"

namespace plinket::cli {
namespace {

// What the routine writes to standard error while logs go there.
template <typename Log>
std::string stderr_of(Log log) {
  GlobalState& state = global_state();
  const LogDestinations saved = state.log_destinations;
  // Process-wide state, as is descriptor 2 below, so both are put back before returning.
  state.log_destinations.bits = LogDestinations::kStderr;
  const int captured = memfd_create("stderr", MFD_CLOEXEC);
  const int original = dup(STDERR_FILENO);
  dup2(captured, STDERR_FILENO);
  log();
  dup2(original, STDERR_FILENO);
  close(original);
  state.log_destinations = saved;
  // The duplicate shares its file offset, which the log has moved to the end, so reading must
  // begin from the start.
  std::string text = test::read_all(captured);
  close(captured);
  return text;
}

TEST(ListFontsLog, NamesTheErrorUnderItsScope) {
  EXPECT_EQ(stderr_of([] { list_fonts_log_name_error(Error::OutOfMemory); }),
            "error(list_fonts): failed to get font name: error.OutOfMemory\n");
  EXPECT_EQ(stderr_of([] { list_fonts_log_family_error(Error::OutOfMemory); }),
            "error(list_fonts): failed to get font family name: error.OutOfMemory\n");
}

}  // namespace
}  // namespace plinket::cli
