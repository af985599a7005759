/*
 * Prints the version and a list of build properties to the output descriptor. cli_version looks
 * for a help request first, then write_version puts the text together, using write_field for the
 * aligned rows, and a final flush sends what the buffer still holds. The first write that fails
 * ends the output and its error becomes the result.
 */
#include "engine/cli/cli_version.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <string_view>

#include "engine/base/fd_writer.h"

namespace plinket::cli {

namespace {

constexpr std::string_view kChannel = "tip";
constexpr std::string_view kAppRuntime = "none";
constexpr std::string_view kFontEngine = "freetype";
constexpr std::string_view kRenderer = "renderer.generic.Renderer(renderer.OpenGL)";
constexpr std::string_view kLoopBackend = "epoll";
// Labels are padded to this width so that the colons line up: "renderer" has 8 characters and gets
// 6 spaces.
constexpr size_t kLabelWidth = 14;

// A call interrupted by a signal says nothing about the descriptor, so EINTR asks again; a
// different error means it is not a terminal.
bool is_terminal(int fd) {
  while (true) {
    if (isatty(fd) == 1) return true;
    if (errno != EINTR) return false;
  }
}

// `dot` before the value writes an enumeration value as ".name".
Result<void> write_field(ByteWriter& out, std::string_view label, std::string_view value, bool dot = false) {
  if (auto r = byte_writer_write_text(out, "  - "); !r) return r;
  if (auto r = byte_writer_write_text(out, label); !r) return r;
  // A label of 14 characters or more gets no padding and is not cut.
  for (size_t n = label.size(); n < kLabelWidth; ++n) {
    if (auto r = byte_writer_write_byte(out, ' '); !r) return r;
  }
  if (auto r = byte_writer_write_text(out, dot ? ": ." : ": "); !r) return r;
  if (auto r = byte_writer_write_text(out, value); !r) return r;
  return byte_writer_write_byte(out, '\n');
}

Result<void> write_version(ByteWriter& out, bool terminal) {
  const std::string_view version = kEngineVersion;
  for (std::string_view text : {std::string_view("Plinket "), version, std::string_view("\n\n")}) {
    if (auto r = byte_writer_write_text(out, text); !r) return r;
  }
  // Ends a hyperlink the terminal might still hold open from the shell.
  if (terminal) {
    // An OSC 8 sequence with an empty target closes the link. It is kept out of pipes and files,
    // where it would be stray bytes.
    if (auto r = byte_writer_write_text(out, "\x1b]8;;\x1b\\"); !r) return r;
  }
  for (std::string_view text : {std::string_view("Version\n  - version: "), version,
                                std::string_view("\n  - channel: "), kChannel, std::string_view("\nBuild Config\n")}) {
    if (auto r = byte_writer_write_text(out, text); !r) return r;
  }
  // __VERSION__ is the compiler's own version text, fixed when this file is compiled.
  if (auto r = write_field(out, "gcc version", __VERSION__); !r) return r;
  if (auto r = write_field(out, "build mode", kBuildOptimize, true); !r) return r;
  if (auto r = write_field(out, "app runtime", kAppRuntime, true); !r) return r;
  if (auto r = write_field(out, "font engine", kFontEngine, true); !r) return r;
  if (auto r = write_field(out, "renderer", kRenderer); !r) return r;
  return write_field(out, "libmurl", kLoopBackend);
}

}  // namespace

CliResult cli_version(const CliContext& context) {
  // Every other argument is ignored, but one asking for help gets it.
  for (const char* raw : context.arguments) {
    // A string_view must not be built from a null pointer, so null becomes an empty text, which
    // matches neither spelling.
    const std::string_view argument = raw == nullptr ? std::string_view() : raw;
    // The scan ends before the first write, so a request for help leaves no version text behind.
    if (argument == "--help" || argument == "-h") return fail(Error::ActionHelpRequested);
  }
  std::array<uint8_t, 1024> buffer;
  ByteWriter out = fd_writer(context.out_fd, buffer);
  if (auto r = write_version(out, is_terminal(context.out_fd)); !r) return fail(r.error());
  if (auto r = byte_writer_flush(out); !r) return fail(r.error());
  return 0;
}

}  // namespace plinket::cli
