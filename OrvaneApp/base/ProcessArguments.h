// Reads the argument vector of another process of this machine, and finds
// which argument of a shell's command line is the script the shell runs.
// The foreground program's identity and the automation caller checks use
// it to see past an interpreter or shell to the program it runs.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include <sys/types.h>

namespace orvane {

struct ProcessArguments {
  // Larger argument areas are refused rather than read in part.
  static constexpr size_t maxAreaBytes = 1 << 20;
  static constexpr size_t maxArguments = 4096;

  static const std::set<std::string>& shells();

  // Absent when the process's arguments cannot be read.
  static std::optional<std::vector<std::string>> read(pid_t pid);
  // The kernel's NUL-separated argument area; empty when it is malformed.
  static std::vector<std::string> arguments(std::span<const uint8_t> area);
  // Index of the script operand of a shell's argument list (argument 0 is
  // the shell itself), absent when the shell runs no script.
  static std::optional<size_t> shellScript(const std::vector<std::string>& arguments);
};

}  // namespace orvane
