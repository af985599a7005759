// A fresh folder for theme tests, with an included-themes folder that the
// catalogue reads through PLINKET_RESOURCES_DIR while the fixture lives.
#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::theme_test {

// Background and foreground, so every theme written here has a swatch.
inline constexpr std::string_view kColors = "background = #101010\nforeground = #f0f0f0\n";

// Owns its folder tree and the environment variable while it lives. Nested fixtures must end in
// reverse order, or the variable is left at a removed folder.
struct ThemeFolders {
  std::filesystem::path root;
  std::filesystem::path included;
  std::filesystem::path imported;
  // Empty when the variable was unset, which the destructor restores differently from an empty
  // string.
  std::optional<std::string> previous;

  explicit ThemeFolders(std::initializer_list<std::string_view> includedNames = {}) {
    // The process id separates test processes running side by side, the counter the fixtures
    // within one.
    static std::atomic<int> counter{0};
    root = std::filesystem::temp_directory_path() /
           ("orvane-themes-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    included = root / "resources" / "themes";
    imported = root / "Themes";
    std::filesystem::create_directories(included);
    // Copied before setenv, which may invalidate the pointer from getenv.
    if (const char* old = std::getenv("PLINKET_RESOURCES_DIR")) previous = old;
    ::setenv("PLINKET_RESOURCES_DIR", (root / "resources").c_str(), 1);
    for (auto name : includedNames) write(included / name, kColors);
  }
  ~ThemeFolders() {
    if (previous)
      ::setenv("PLINKET_RESOURCES_DIR", previous->c_str(), 1);
    else
      ::unsetenv("PLINKET_RESOURCES_DIR");
    std::error_code ignored;
    // The error_code overload reports a failed removal without throwing out of the destructor.
    std::filesystem::remove_all(root, ignored);
  }
  // A copy would remove the folder while the other object still used it.
  ThemeFolders(const ThemeFolders&) = delete;
  ThemeFolders& operator=(const ThemeFolders&) = delete;

  static void write(const std::filesystem::path& file, std::string_view text) {
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of the statement, so the text can be read back at
    // once.
    std::ofstream(file, std::ios::binary) << text;
  }
  static std::string read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

}  // namespace orvane::theme_test
