/*
 * Turns settings text into an ordered list of key and value pairs and back, and moves that text to
 * and from disk. read checks a file's extension, size and encoding, then hands its bytes to parse,
 * which cleans each line and gives it to parseLine; the first bad line ends the whole parse. write
 * goes the other way: text renders the fields, and a temporary file in the target's folder is
 * filled, flushed and renamed over the target. Failures travel back as values holding a sentence
 * to show. The JSON helpers and the logo stand apart from this path.
 */
#include "OrvaneApp/settings/model/OrvaneFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>

#include "OrvaneApp/base/DisplayText.h"
#include "OrvaneApp/base/Utf8.h"

namespace orvane {
namespace {

// read gives this one sentence for a file that is too large, cannot be opened or read, or is not
// valid UTF-8.
constexpr std::string_view kNotText = "The file is not a settings or theme file in UTF-8 text.";

// Carriage return does not count as a space here, so parse has to remove it itself.
bool isHorizontalSpace(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// The Unicode horizontal spaces beyond ASCII's, as UTF-8.
constexpr std::string_view kWideSpaces[] = {"\u00a0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003",
                                            "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009",
                                            "\u200a", "\u202f", "\u205f", "\u3000"};

// Returns the byte length of the space at the front, or 0 when there is none, which ends the loop
// in trim. Wide spaces are matched as whole sequences of two or three bytes, so no character is
// cut in half.
size_t leadingSpace(std::string_view t) {
  if (t.empty()) return 0;
  if (isHorizontalSpace(t.front())) return 1;
  for (auto w : kWideSpaces)
    if (t.starts_with(w)) return w.size();
  return 0;
}

size_t trailingSpace(std::string_view t) {
  if (t.empty()) return 0;
  if (isHorizontalSpace(t.back())) return 1;
  for (auto w : kWideSpaces)
    if (t.ends_with(w)) return w.size();
  return 0;
}

// The result is a view into the caller's text and must not outlive it. Text made only of spaces
// comes out empty.
std::string_view trim(std::string_view text) {
  while (size_t n = leadingSpace(text)) text.remove_prefix(n);
  while (size_t n = trailingSpace(text)) text.remove_suffix(n);
  return text;
}

// The cast to unsigned char matters because std::tolower is undefined for negative values, which
// bytes beyond ASCII can have. "Theme.ORVANE" gives ".orvane".
std::string lowerExtension(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

// Takes the error as an argument, because cleanup calls made before this one may change errno.
std::expected<void, OrvaneFile::Failure> systemFailure(const std::filesystem::path& path, int error) {
  return std::unexpected(OrvaneFile::Failure{path.filename().string() + " could not be written: " +
                                             std::generic_category().message(error) + "."});
}

}  // namespace

std::expected<OrvaneFile::Fields, OrvaneFile::Failure> OrvaneFile::read(const std::filesystem::path& path,
                                                                        bool requiringExtension) {
  if (requiringExtension && lowerExtension(path) != ".orvane") return std::unexpected(Failure{"Choose a .orvane file."});
  std::error_code error;
  auto size = std::filesystem::file_size(path, error);
  // A failed size query is passed over here; opening the file then decides.
  if (!error && size > sizeLimit) return std::unexpected(Failure{std::string(kNotText)});
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::unexpected(Failure{std::string(kNotText)});
  std::string text;
  // Read one byte past the limit so a file that grew meanwhile is still caught.
  text.resize(sizeLimit + 1);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // Reaching the end early sets the stream's fail bit but not its bad bit, so a short file is no
  // error; gcount then gives its real length.
  if (in.bad()) return std::unexpected(Failure{std::string(kNotText)});
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > sizeLimit || !Utf8::isValid(text)) return std::unexpected(Failure{std::string(kNotText)});
  return parse(text);
}

std::expected<OrvaneFile::Fields, OrvaneFile::Failure> OrvaneFile::parse(std::string_view text) {
  // Checked before the byte-order mark is dropped, so those three bytes count toward the limit.
  if (text.size() > sizeLimit) return std::unexpected(Failure{"The file is larger than 1 MiB."});
  // Some editors begin a UTF-8 file with a byte-order mark; it is no part
  // of the first key.
  if (text.starts_with("\xef\xbb\xbf")) text.remove_prefix(3);
  Fields fields;
  for (std::string_view line : splitText(text, "\n")) {
    // The carriage return must go before trimming: in "a = 1 \r" it would otherwise shield the
    // space in front of it.
    if (line.ends_with('\r')) line.remove_suffix(1);
    line = trim(line);
    // "#" starts a comment only as the first character after trimming, so "font-size = 13 # big"
    // keeps "13 # big" as its value.
    if (line.empty() || line.front() == '#') continue;
    auto field = parseLine(line);
    if (!field) return std::unexpected(field.error());
    // Repeated keys are all kept, in file order, so several palette lines survive.
    fields.push_back(std::move(*field));
  }
  return fields;
}

// Splits at the first "=", so "palette = 4=#1f6feb" gives the value "4=#1f6feb". Either side may
// be empty, but a NUL byte anywhere refuses the line even when it has an "=".
std::expected<OrvaneFile::Field, OrvaneFile::Failure> OrvaneFile::parseLine(std::string_view line) {
  size_t equals = line.find('=');
  if (line.find('\0') != std::string_view::npos || equals == std::string_view::npos)
    return std::unexpected(
        Failure{"Expected a setting in the form key = value: " + DisplayText::commandPreview(line)});
  return Field{std::string(trim(line.substr(0, equals))), std::string(trim(line.substr(equals + 1)))};
}

// Newlines go between fields and one follows the last, so an empty list yields the header and a
// blank line.
std::string OrvaneFile::text(const Fields& fields) {
  std::string out(header);
  out += '\n';
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += '\n';
    out += fields[i].key + " = " + fields[i].value;
  }
  out += '\n';
  return out;
}

std::expected<void, OrvaneFile::Failure> OrvaneFile::write(const Fields& fields, const std::filesystem::path& path) {
  if (lowerExtension(path) != ".orvane") return std::unexpected(Failure{"Use the .orvane extension."});
  std::string content = text(fields);
  // The temporary file shares the target's folder because rename replaces a file in one step only
  // within a file system. A bare file name has no parent, so "." stands in.
  std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  std::string temporary = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  // mkostemp overwrites the six X characters in place, so temporary holds the real name for the
  // later rename or unlink.
  int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return systemFailure(path, errno);
  size_t done = 0;
  // One call may accept only part of the content, so the loop goes on from done; a call
  // interrupted by a signal is simply repeated.
  while (done < content.size()) {
    ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first, since close and unlink can set errno themselves.
      int error = errno;
      ::close(fd);
      ::unlink(temporary.c_str());
      return systemFailure(path, error);
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    int error = errno;
    ::unlink(temporary.c_str());
    return systemFailure(path, error);
  }
  // Comes last, after the content was flushed, so until this step the path still leads to the
  // earlier file.
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    int error = errno;
    ::unlink(temporary.c_str());
    return systemFailure(path, error);
  }
  return {};
}

// Only the file's own extension is dropped: "Night.ORVANE" shows as "Night", while "notes.txt"
// stays whole.
std::string OrvaneFile::name(const std::filesystem::path& path) {
  if (lowerExtension(path) == ".orvane") return path.stem().string();
  return path.filename().string();
}

// Invalid UTF-8 inside a string becomes the replacement character, where the default handler would
// throw.
std::string OrvaneFile::json(const nlohmann::json& value) {
  // nlohmann keeps object members sorted and never escapes "/".
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Parsing with exceptions off marks bad input as discarded. The JSON text "null" is valid and
// comes back as a null value, not as none.
std::optional<nlohmann::json> OrvaneFile::decode(std::string_view text) {
  auto value = nlohmann::json::parse(text, nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

// Each braille character takes three bytes in UTF-8, so the size is 8 * 16 * 3 + 7 newlines = 391
// bytes. No newline follows the last line.
const std::string_view OrvaneLogo::braille =
    "⠀⠀⠀⢀⣤⣴⣶⣶⣶⣶⣦⡤⠀⠀⠀⠀\n"
    "⠀⢀⣴⣿⣿⣿⠿⠿⠿⠿⡟⠁⠀⠀⠀⠀\n"
    "⢀⣿⣿⣿⠋⠀⠀⠀⠀⠀⠀⠀⣀⣴⣾⡀\n"
    "⢸⣿⣿⡇⠀⠀⠀⠀⠀⠀⠀⠀⢸⣿⣿⡇\n"
    "⢸⣿⣿⡇⠀⠀⠀⠀⠀⠀⠀⠀⢸⣿⣿⡇\n"
    "⠈⣿⣿⣿⣄⠀⠀⠀⠀⠀⠀⣠⣿⣿⣿⠁\n"
    "⠀⠈⠻⣿⣿⣿⣶⣶⣶⣶⣿⣿⣿⠟⠁⠀\n"
    "⠀⠀⠀⠈⠛⠻⠿⠿⠿⠿⠟⠛⠁⠀⠀⠀";

}  // namespace orvane
