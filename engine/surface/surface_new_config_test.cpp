// The working configuration of a new surface: what the creation record
// lays over the app's configuration.
#include "engine/surface/surface_new_config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/base/global_state.h"
#include "engine/config/values/string_literal.h"
#include "engine/runtime/app.h"
#include "engine/surface/surface_test_util.h"

namespace plinket::runtime {
namespace {

class SurfaceWorkingConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_log_ = global_state().log_destinations;
    global_state().log_destinations = LogDestinations{0};
    base_ = config::config_default(c_allocator()).value();
  }
  void TearDown() override {
    config::arena_deinit(working_.arena);
    config::config_deinit(base_);
    global_state().log_destinations = saved_log_;
  }

  config::Config& apply(const plinket_surface_config_s& request) {
    EXPECT_TRUE(surface_working_config_init(working_, base_, app_, request));
    return working_.config;
  }

  static std::string_view directory(const config::Config& config) {
    if (!config.working_directory || config.working_directory->kind != config::WorkingDirectoryKind::path)
      return {};
    return config.working_directory->path;
  }

  LogDestinations saved_log_;
  config::Config base_;
  App app_;
  SurfaceWorkingConfig working_;
};

TEST_F(SurfaceWorkingConfigTest, RequestedDirectoriesThatAreNoneAreSkipped) {
  base_.working_directory = config::WorkingDirectory{config::WorkingDirectoryKind::path, "/configured"};
  const std::filesystem::path folder = surface_test_folder("surface-working-config");
  ASSERT_FALSE(folder.empty());
  const std::string file = (folder / "file").string();
  FILE* made = fopen(file.c_str(), "w");
  ASSERT_NE(made, nullptr);
  fclose(made);
  struct Case {
    std::string requested;
    std::string expected;
  };
  const char* home = getenv("HOME");
  ASSERT_NE(home, nullptr);
  for (const Case& c : {Case{"/no/such/directory", "/configured"}, Case{file, "/configured"},
                        Case{"/tmp", "/tmp"}, Case{"~/", std::string(home) + "/"}}) {
    plinket_surface_config_s request = plinket_surface_config_new();
    request.working_directory = c.requested.c_str();
    EXPECT_EQ(directory(apply(request)), c.expected) << c.requested;
  }
  std::filesystem::remove_all(folder);
}

TEST_F(SurfaceWorkingConfigTest, ACommandRunsThroughTheShellAndWaits) {
  plinket_surface_config_s request = plinket_surface_config_new();
  request.command = "vim notes.txt";
  config::Config& config = apply(request);
  ASSERT_TRUE(config.command);
  EXPECT_EQ(config.command->kind, config::CommandKind::shell);
  EXPECT_EQ(config.command->shell, "vim notes.txt");
  EXPECT_TRUE(config.wait_after_command);
  EXPECT_FALSE(base_.wait_after_command) << "the app's configuration is untouched";
}

TEST_F(SurfaceWorkingConfigTest, InitialInputReplacesTheConfiguredInputEscaped) {
  struct Case {
    std::string_view text;
  };
  for (Case c : {Case{""}, Case{"ls\n"}, Case{"a\t\"b\"\\c\x01\x7f"}}) {
    plinket_surface_config_s request = plinket_surface_config_new();
    std::string text(c.text);
    request.initial_input = text.c_str();
    config::Config& config = apply(request);
    ASSERT_EQ(config.input.count, 1u);
    EXPECT_EQ(config.input[0].kind, config::InputKind::raw);
    std::string out(text.size() + 1, '\0');
    auto decoded = config::string_literal_unescape(config.input[0].text, std::span(out.data(), out.size()));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, c.text);
  }
}

}  // namespace
}  // namespace plinket::runtime
