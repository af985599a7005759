// Helpers of the termio tests: log capture and throw-away resource folders.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/global_state.h"
#include "engine/base/log.h"

namespace plinket::termio {

inline std::string capture_log(auto&& action) {
  global_state().log_destinations = LogDestinations{LogDestinations::kStderr};
  ::testing::internal::CaptureStderr();
  action();
  return ::testing::internal::GetCapturedStderr();
}

// A temporary folder, removed with everything in it when the test ends.
struct TempDir {
  std::filesystem::path path;

  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "plinket-termio-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string str() const { return path.string(); }

  void write(const std::string& relative, const std::string& text) const {
    std::filesystem::path file = path / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  void mkdir(const std::string& relative) const { std::filesystem::create_directories(path / relative); }
};

}  // namespace plinket::termio
