// A private user-defaults domain in a fresh folder, removed afterwards, for
// the settings tests.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/foundation/UserDefaults.h"

namespace orvane {

struct TestDefaults {
  std::filesystem::path folder;
  std::shared_ptr<platform::UserDefaults> defaults;

  TestDefaults() {
    static std::atomic<int> counter{0};
    folder = std::filesystem::temp_directory_path() /
             ("orvane-settings-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(folder);
    defaults = platform::UserDefaults::open("test", folder);
  }
  ~TestDefaults() {
    defaults.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  TestDefaults(const TestDefaults&) = delete;
  TestDefaults& operator=(const TestDefaults&) = delete;

  platform::UserDefaults& operator*() const { return *defaults; }
  platform::UserDefaults* get() const { return defaults.get(); }
  platform::UserDefaults* operator->() const { return defaults.get(); }
};

}  // namespace orvane
