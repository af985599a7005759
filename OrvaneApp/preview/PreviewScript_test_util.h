// Runs the scripts that previews inject into pages under node, with a small
// stand-in of the page that each test writes, for the tests of those
// scripts. Tests skip where node is not installed.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace orvane::preview_script_test {

inline bool nodeAvailable() { return std::system("command -v node >/dev/null 2>&1") == 0; }

// What the program wrote on standard output; none when it failed.
inline std::optional<std::string> runNode(const std::string& program) {
  const auto path =
      std::filesystem::temp_directory_path() / ("preview-script-" + std::to_string(::getpid()) + ".js");
  std::ofstream(path) << program;
  std::string output;
  if (FILE* pipe = ::popen(("node " + path.string() + " 2>/dev/null").c_str(), "r")) {
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    if (::pclose(pipe) != 0) output.clear();
  }
  std::filesystem::remove(path);
  if (output.empty()) return std::nullopt;
  return output;
}

}  // namespace orvane::preview_script_test
