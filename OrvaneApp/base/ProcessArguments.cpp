/*
 * Reads a process's command line from /proc, cuts it into arguments at the NUL bytes and, for a
 * shell, walks its options to the script operand. Bytes that are not UTF-8 are replaced, so the
 * strings that come out are valid UTF-8. Input over either size limit is refused whole, since a
 * shortened list could point to the wrong program.
 */
#include "OrvaneApp/base/ProcessArguments.h"

#include <fcntl.h>
#include <unistd.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>


namespace orvane {
namespace {

std::string decodeReplacing(std::span<const uint8_t> bytes) {
  std::string out;
  const auto length = static_cast<int32_t>(bytes.size());
  int32_t i = 0;
  while (i < length) {
    int32_t start = i;
    UChar32 c = 0;
    // Moves i on by at least one byte even when the sequence is ill-formed, so the loop ends; a
    // negative c marks such a sequence.
    U8_NEXT(bytes.data(), i, length, c);
    if (c < 0) {
      out += "\uFFFD";
    } else {
      out.append(reinterpret_cast<const char*>(bytes.data()) + start, static_cast<size_t>(i - start));
    }
  }
  return out;
}

// Long options whose value is the next argument.
constexpr std::array<std::string_view, 2> kLongOptionsWithValue{"--rcfile", "--init-file"};

}  // namespace

const std::set<std::string>& ProcessArguments::shells() {
  static const std::set<std::string> names{"sh", "bash", "zsh", "fish", "nu", "dash",
                                           "ksh", "tcsh", "csh", "elvish", "xonsh"};
  return names;
}

std::optional<std::vector<std::string>> ProcessArguments::read(pid_t pid) {
  if (pid <= 0) return std::nullopt;
  std::string path = "/proc/" + std::to_string(pid) + "/cmdline";
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  // One byte more than allowed: if that byte gets filled, the area is too large, and no separate
  // size query is needed.
  std::vector<uint8_t> area(maxAreaBytes + 1);
  size_t used = 0;
  // A read may return less than was asked for, so reading goes on until end of file or a full
  // buffer.
  while (used < area.size()) {
    ssize_t n = ::read(fd, area.data() + used, area.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    used += static_cast<size_t>(n);
  }
  ::close(fd);
  if (used > maxAreaBytes) return std::nullopt;
  return arguments(std::span(area.data(), used));
}

std::vector<std::string> ProcessArguments::arguments(std::span<const uint8_t> area) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < area.size()) {
    size_t end = start;
    while (end < area.size() && area[end] != 0) ++end;
    // A process that rewrote its arguments may drop the last NUL; its text
    // is still the argument.
    out.push_back(decodeReplacing(area.subspan(start, end - start)));
    // The 4097th argument empties the whole result.
    if (out.size() > maxArguments) return {};
    // Steps over the NUL. Two NULs in a row therefore give an empty argument, which is kept
    // because positions matter to shellScript.
    start = end + 1;
  }
  return out;
}

std::optional<size_t> ProcessArguments::shellScript(const std::vector<std::string>& arguments) {
  if (arguments.size() < 2) return std::nullopt;
  size_t i = 1;
  while (i < arguments.size()) {
    std::string_view argument = arguments[i];
    // After "--" the next argument is the operand even if it starts with a dash, as in "sh --
    // -odd.sh".
    if (argument == "--") return i + 1 < arguments.size() ? std::optional(i + 1) : std::nullopt;
    if (argument == "-") return std::nullopt;  // commands come from standard input
    if (!argument.starts_with('-') && !argument.starts_with('+')) return i;
    if (argument.starts_with("--")) {
      bool takesValue = std::ranges::find(kLongOptionsWithValue, argument) != kLongOptionsWithValue.end();
      // This may step past the end when the value is missing; the loop then ends and no script is
      // found.
      i += takesValue ? 2 : 1;
      continue;
    }
    std::string_view letters = argument.substr(1);
    // Letters can be bundled, so "-lc" counts as "-c": the commands are in an argument, not in a
    // file. With "s" they come from standard input.
    if (letters.find('c') != std::string_view::npos) return std::nullopt;
    if (letters.find('s') != std::string_view::npos) return std::nullopt;
    // "-o" and "-O" take an option name as the next argument, so "bash -o pipefail build.sh" skips
    // two and finds index 3.
    i += letters.find_first_of("oO") != std::string_view::npos ? 2 : 1;
  }
  return std::nullopt;
}

}  // namespace orvane
