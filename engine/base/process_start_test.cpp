#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/child_process_test_util.h"
#include "engine/base/global_state.h"
#include "engine/base/log.h"
#include "engine/plinket.h"
#include "pkg/macos/os_log.h"

namespace plinket {
namespace {

namespace fs = std::filesystem;

void system_log_to_stderr(void*, std::string_view, std::string_view category, uint8_t type,
                          std::string_view message) {
  std::string line = "syslog[" + std::string(category) + "," + std::to_string(type) + "] " +
                     std::string(message) + "\n";
  fputs(line.c_str(), stderr);
}

// Starts the engine in a child, with its state folders in a scratch folder.
testing::ChildResult init_in_child(std::vector<std::string> args, const char* plinket_log) {
  fs::path scratch = fs::temp_directory_path() / ("plinket-start-" + std::to_string(getpid()));
  // The crash-capture thread may still be writing there until the child exits,
  // so the parent cleans up afterwards.
  auto result = testing::run_in_child([=] {
    setenv("XDG_STATE_HOME", (scratch / "state").c_str(), 1);
    setenv("XDG_CACHE_HOME", (scratch / "cache").c_str(), 1);
    setenv("LANG", "C.UTF-8", 1);
    if (plinket_log == nullptr) unsetenv("PLINKET_LOG");
    else setenv("PLINKET_LOG", plinket_log, 1);
    macos::os_log_set_sink(system_log_to_stderr, nullptr);
    // The system log's category is the first scope logged in the process:
    // an earlier test's log in the parent is not this start's.
    log_reset_handle_for_tests();
    std::vector<char*> argv;
    std::vector<std::string> storage = args;
    for (std::string& a : storage) argv.push_back(a.data());
    return plinket_init(argv.size(), argv.data());
  });
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  return result;
}

// A refused action fails start-up with one line in the system log, and
// its reason on standard error whatever PLINKET_LOG says (actions are read
// before it). The log's line reaches standard error only through the test's
// sink.
TEST(PlinketInit, ARefusedActionFailsStartUpWithItsReason) {
  struct Case {
    std::vector<std::string> args;
    const char* plinket_log;
    std::string stderr_text;
  } cases[] = {
      {{"orvane", "+version", "+help"},
       nullptr,
       "\"+help\" is a second action, and one action runs at a time\n"
       "syslog[default,17] failed to initialize plinket error=error.MultipleActions\n"},
      {{"orvane", "--font-size=3", "+bench"},
       nullptr,
       "\"+bench\" is not an action; +help lists the actions\n"
       "syslog[default,17] failed to initialize plinket error=error.InvalidAction\n"},
      {{"orvane", "+"},
       "false",
       "\"+\" is not an action; +help lists the actions\n"
       "syslog[default,17] failed to initialize plinket error=error.InvalidAction\n"},
  };
  for (const Case& c : cases) {
    auto result = init_in_child(c.args, c.plinket_log);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.stderr_text, c.stderr_text);
  }
}

TEST(PlinketInit, StartUpLinesOnStderr) {
  auto result = init_in_child({"orvane"}, "stderr,no-macos");
  EXPECT_EQ(result.exit_code, 0) << result.stderr_text;
  EXPECT_EQ(result.stderr_text.find("info: plinket version=1.4.1-dev\n"
                                    "info: plinket build optimize=fast\n"
                                    "info: runtime=.none\n"
                                    "info: font_backend=.freetype\n"
                                    "info: renderer=renderer.generic.Renderer(renderer.OpenGL)\n"
                                    "info: libmurl default backend=epoll\n"),
            0u)
      << result.stderr_text;
  EXPECT_EQ(result.stderr_text.find("syslog["), std::string::npos);
}

TEST(PlinketInit, AnActionKeepsStderrQuietUnlessAsked) {
  auto quiet = init_in_child({"orvane", "+version"}, nullptr);
  EXPECT_EQ(quiet.exit_code, 0);
  EXPECT_EQ(quiet.stderr_text.find("info: "), std::string::npos) << quiet.stderr_text;

  auto asked = init_in_child({"orvane", "+version"}, "stderr");
  EXPECT_EQ(asked.exit_code, 0);
  EXPECT_NE(asked.stderr_text.find("info: plinket version=1.4.1-dev\n"), std::string::npos);
}

TEST(PlinketInit, StateAfterStart) {
  fs::path scratch = fs::temp_directory_path() / ("plinket-state-" + std::to_string(getpid()));
  auto result = testing::run_in_child([scratch] {
    setenv("PLINKET_RESOURCES_DIR", "/opt/orvane/share/orvane/plinket", 1);
    setenv("TMPDIR", "/var/tmp/", 1);
    setenv("PLINKET_LOG", "false", 1);
    setenv("XDG_STATE_HOME", (scratch / "state").c_str(), 1);
    setenv("XDG_CACHE_HOME", (scratch / "cache").c_str(), 1);
    char arg0[] = "orvane";
    char arg1[] = "+list-themes";
    char* argv[] = {arg0, arg1};
    if (plinket_init(2, argv) != 0) return 10;
    const GlobalState& state = global_state();
    if (state.action != CliAction::list_themes) return 11;
    if (state.tmp_dir != "/var/tmp") return 12;
    if (state.resources_dir != "/opt/orvane/share/orvane/plinket") return 13;
    if (state.log_destinations.bits != 0) return 14;
    if (!state.open_file_limit) return 15;
    if (state.arguments.size() != 2) return 16;
    return 0;
  });
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  EXPECT_EQ(result.exit_code, 0) << result.stderr_text;
}

}  // namespace
}  // namespace plinket
