// What a test of real surfaces sets around itself: the hermetic fonts, a
// silent log and SIGPIPE ignored (a program may end before a reply to it
// is written), each put back when the test ends; and a temporary folder.
#pragma once

#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/base/global_state.h"
#include "engine/font/fontconfig_test_util.h"

namespace plinket::runtime {

class QuietSurfaceEnvironment {
 public:
  QuietSurfaceEnvironment() : saved_log_(global_state().log_destinations) {
    (void)font::testing::kHermeticFontconfig;
    global_state().log_destinations = LogDestinations{0};
    signal(SIGPIPE, SIG_IGN);
  }
  ~QuietSurfaceEnvironment() {
    global_state().log_destinations = saved_log_;
    signal(SIGPIPE, SIG_DFL);
  }
  QuietSurfaceEnvironment(const QuietSurfaceEnvironment&) = delete;
  QuietSurfaceEnvironment& operator=(const QuietSurfaceEnvironment&) = delete;

 private:
  LogDestinations saved_log_;
};

// A new folder in the system's temporary folder, its name beginning with
// `stem`; the caller removes it.
inline std::filesystem::path surface_test_folder(std::string_view stem) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
  return mkdtemp(pattern.data());
}

}  // namespace plinket::runtime
