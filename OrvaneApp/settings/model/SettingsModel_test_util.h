// A private user-defaults domain in a fresh folder, removed afterwards, for
// the settings tests.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/foundation/UserDefaults.h"

namespace orvane {

struct TestDefaults {
  std::filesystem::path folder;
  std::shared_ptr<platform::UserDefaults> defaults;

  // A folder named after the process would be one an earlier process of
  // the same id left behind, its saved settings read in as this test's.
  TestDefaults() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvane-settings-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) folder = pattern;
    defaults = platform::UserDefaults::open("test", folder);
  }
  ~TestDefaults() {
    // A write still under way would make the folder again once removed.
    if (defaults) defaults->flush();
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
