/*
 * Turns job rows and program text into the short strings that are shown, and checks or cleans that
 * text. The line builders collect their parts in a fixed order and pass them to one joiner; an
 * elapsed time is clamped at zero, then written in compact form. Refusing and cleaning text share
 * one character test, so both agree on which characters are unwanted.
 */
#include "OrvaneApp/jobs/ProgramStatus.h"

#include <fmt/format.h>
#include <time.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>
#include <cmath>

namespace orvane {

double systemUptime() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

std::string joinParts(const std::vector<std::string>& parts) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += kPartSeparator;
    out += parts[i];
  }
  return out;
}

namespace {

struct StateName {
  ProgramStatus::State state;
  std::string_view raw;
  std::string_view label;
};

// Indexed by the numeric value of the state, so the rows must follow the order of the enum; a
// misplaced row would give a state the word of another.
constexpr std::array<StateName, 6> kStateNames{{
    {ProgramStatus::State::idle, "idle", "Idle"},
    {ProgramStatus::State::working, "working", "Working"},
    {ProgramStatus::State::blocked, "blocked", "Blocked"},
    {ProgramStatus::State::done, "done", "Done"},
    {ProgramStatus::State::error, "error", "Error"},
    {ProgramStatus::State::clear, "clear", "Clear"},
}};

struct Unit {
  double below;
  double divisor;
  char letter;
};

// The first row whose `below` exceeds the seconds is used, so the rows must run from small to
// large.
constexpr std::array<Unit, 5> kCompactUnits{{
    {60, 1, 's'},
    {3600, 60, 'm'},
    {86400, 3600, 'h'},
    {604800, 86400, 'd'},
    {31536000, 604800, 'w'},
}};

struct KindText {
  std::string_view kind;
  std::string_view text;
};

constexpr std::array<KindText, 3> kBlockedKindTexts{{
    {"permission", "Permission needed"},
    {"question", "Question"},
    {"auth", "Authentication needed"},
}};

// Tab and newline are control characters; the zero-width joiner and the bidirectional overrides
// are format characters, so they count too.
bool isUnsafeForDisplay(UChar32 c) {
  switch (u_charType(c)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
      return true;
    default:
      return false;
  }
}

// Whether some scalar of the text satisfies `test`; a malformed sequence
// is passed as a negative value.
template <typename Test>
bool anyScalar(std::string_view text, Test test) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < length) {
    UChar32 c = 0;
    // Moves `i` on by at least one byte even for a malformed sequence, so the loop ends.
    U8_NEXT(bytes, i, length, c);
    if (test(c)) return true;
  }
  return false;
}

}  // namespace

// The result is a view into the caller's text and must not outlive it. "/usr/lib//" gives "lib";
// "///" shrinks to "/" and is returned as it is, because nothing follows its slash.
std::string_view lastPathComponent(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  if (path == "/") return path;
  auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool isValidUTF8(std::string_view text) {
  return !anyScalar(text, [](UChar32 c) { return c < 0; });
}

// Malformed bytes arrive as negative values and are not reported here; isValidUTF8 finds those.
bool displayTextHasControls(std::string_view text) {
  return anyScalar(text, [](UChar32 c) { return c >= 0 && isUnsafeForDisplay(c); });
}

std::string_view ProgramStatus::rawValue(State state) {
  return kStateNames[static_cast<size_t>(state)].raw;
}

std::string_view ProgramStatus::label(State state) {
  return kStateNames[static_cast<size_t>(state)].label;
}

std::optional<ProgramStatus::State> ProgramStatus::stateFromRaw(std::string_view raw) {
  for (const auto& name : kStateNames) {
    if (name.raw == raw) return name.state;
  }
  return std::nullopt;
}

std::string ProgramStatus::stateLabel() const {
  if (isShellCommand && state == State::working) return "Running";
  return std::string(label(state));
}

// Without a start time there is no result, and a `now` before the start counts as zero.
std::optional<double> ProgramStatus::elapsedSeconds(double now) const {
  if (!shellStartedAt) return std::nullopt;
  double elapsed = now - *shellStartedAt;
  return elapsed < 0 ? 0.0 : elapsed;
}

std::optional<std::string> ProgramStatus::elapsedText(double now) const {
  auto seconds = elapsedSeconds(now);
  if (!seconds) return std::nullopt;
  return compactDuration(*seconds);
}

// A title replaces the id even when it is empty. App "make", id "build", working at 40 percent,
// started at 100 and read at 190 gives "make · build · Working · 40% · 1m".
std::string ProgramStatus::summary(double now) const {
  std::vector<std::string> parts;
  if (app) parts.push_back(*app);
  if (title) {
    parts.push_back(*title);
  } else if (!id.empty()) {
    parts.push_back(id);
  }
  parts.push_back(stateLabel());
  if (kind) parts.push_back(*kind);
  if (progress) parts.push_back(fmt::format("{}%", *progress));
  if (message) parts.push_back(*message);
  if (auto elapsed = elapsedText(now)) parts.push_back(*elapsed);
  return joinParts(parts);
}

// A blocked row of kind "auth" with the message "Sign in" gives "Authentication needed · Sign in".
// A kind outside the table adds nothing, and progress is left out once the row is no longer
// working or blocked.
std::string ProgramStatus::statusText() const {
  std::vector<std::string> parts;
  if (state == State::blocked && kind) {
    for (const auto& entry : kBlockedKindTexts) {
      if (entry.kind == *kind) parts.emplace_back(entry.text);
    }
  }
  if (message && !message->empty()) parts.push_back(*message);
  if (isActive() && progress) parts.push_back(fmt::format("{}%", *progress));
  return joinParts(parts);
}

// The value is cut, not rounded, to one unit: 59.9 gives "59s", 90 gives "1m" and 604800 gives
// "1w".
std::string ProgramStatus::compactDuration(double seconds) {
  if (std::isnan(seconds) || seconds < 0) return "0s";
  for (const auto& unit : kCompactUnits) {
    if (seconds < unit.below) {
      return fmt::format("{}{}", static_cast<int64_t>(seconds / unit.divisor), unit.letter);
    }
  }
  // Infinity passes every row and ends here; the cap, applied before the cast, makes it "99y".
  double years = std::min(std::trunc(seconds / 31536000), 99.0);
  return fmt::format("{}y", static_cast<int64_t>(years));
}

// Infinity gives 0 here. The cap is a power of two that a double holds exactly, so the cast stays
// within range.
int64_t ProgramStatus::wholeSeconds(double seconds) {
  constexpr double kCap = 4611686018427387904.0;  // 2^62
  if (!std::isfinite(seconds) || seconds < 0) return 0;
  if (seconds >= kCap) return static_cast<int64_t>(kCap);
  return static_cast<int64_t>(seconds);
}

std::string ProgramStatus::durationTooltip(double seconds) {
  return fmt::format("{} seconds", wholeSeconds(seconds));
}

std::string ProgramStatus::displayText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  int32_t i = 0;
  const auto length = static_cast<int32_t>(text.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  while (i < length) {
    int32_t start = i;
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) {
      out += "\uFFFD";  // an invalid sequence shows as the replacement mark
      continue;
    }
    if (isUnsafeForDisplay(c)) continue;
    // Copies the character's original bytes, so "a", a newline and "b" come out as "ab".
    out.append(text.substr(static_cast<size_t>(start), static_cast<size_t>(i - start)));
  }
  return out;
}

// "a/b/c" gives "a/b", "a" and "". The empty id is added before the loop tests it, and an empty
// input gives an empty list.
std::vector<std::string> ProgramStatus::ancestors(std::string_view id) {
  std::vector<std::string> result;
  std::string_view current = id;
  while (!current.empty()) {
    auto slash = current.rfind('/');
    current = slash == std::string_view::npos ? std::string_view{} : current.substr(0, slash);
    result.emplace_back(current);
  }
  return result;
}

}  // namespace orvane
