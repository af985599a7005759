/*
 * Converts the image options between their typed form and text or stored values. A title serves as
 * both the displayed name and the stored one, and the lookups by name search the same titles, so
 * the two directions agree. Loading starts from the default options and replaces a field only when
 * its stored value passes its check; saving writes the appearance fields alone. Line lists are
 * parsed on their own, into a set of numbers or one message that covers each kind of mistake.
 */
#include "OrvaneApp/output/TerminalImageOptions.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "OrvaneApp/base/DisplayText.h"

namespace orvane {

namespace {

// The whole text must be a number: "3x", an empty text and a value too large for 64 bits all give
// nothing. A leading minus is accepted here, so callers check the range.
std::optional<int64_t> decimal(std::string_view text) {
  int64_t value = 0;
  if (text.empty()) return std::nullopt;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Takes a stored integer as well as a real, so 32 and 32.0 load alike. A missing key or another
// type gives nothing.
std::optional<double> number(const platform::DefaultsDictionary& stored, std::string_view key) {
  auto it = stored.find(key);
  if (it == stored.end()) return std::nullopt;
  if (const auto* real = std::get_if<double>(&it->second.value)) return *real;
  if (const auto* integer = std::get_if<int64_t>(&it->second.value)) return double(*integer);
  return std::nullopt;
}

// Reads red, green, blue and alpha in that order. One bad component rejects the whole colour, so a
// stored colour is never half used.
std::optional<TerminalImageColor> color(const platform::DefaultsDictionary& stored, std::string_view key) {
  auto it = stored.find(key);
  if (it == stored.end()) return std::nullopt;
  const auto* array = std::get_if<platform::DefaultsArray>(&it->second.value);
  if (!array || array->size() != 4) return std::nullopt;
  double components[4];
  for (size_t i = 0; i < 4; ++i) {
    const auto& value = (*array)[i].value;
    std::optional<double> component;
    if (const auto* real = std::get_if<double>(&value)) component = *real;
    if (const auto* integer = std::get_if<int64_t>(&value)) component = double(*integer);
    // The finiteness test is needed for NaN, which is neither below 0 nor above 1 and would pass
    // the two comparisons.
    if (!component || !std::isfinite(*component) || *component < 0 || *component > 1) return std::nullopt;
    components[i] = *component;
  }
  return TerminalImageColor{components[0], components[1], components[2], components[3]};
}

// Exact comparison works because the allowed values are whole numbers, which a double holds
// exactly: 32 passes and 32.5 does not.
bool oneOf(double value, std::initializer_list<double> allowed) {
  for (double candidate : allowed) {
    if (value == candidate) return true;
  }
  return false;
}

// The order must match the one color() reads.
platform::DefaultsArray storedColor(TerminalImageColor c) {
  return {platform::DefaultsValue(c.red), platform::DefaultsValue(c.green), platform::DefaultsValue(c.blue),
          platform::DefaultsValue(c.alpha)};
}

}  // namespace

// These titles are also what save() stores. After a title is changed, a look stored under the old
// one no longer matches and loads as no border.
std::string_view TerminalImageOptions::titleOf(Border border) {
  switch (border) {
    case Border::none:
      return "None";
    case Border::plain:
      return "Plain";
    case Border::macOS:
      return "macOS Window";
  }
  return "None";
}

// Stored like the border titles; an unknown one loads as the terminal's colours.
std::string_view TerminalImageOptions::titleOf(Language language) {
  switch (language) {
    case Language::terminal:
      return "Terminal Colors";
    case Language::plain:
      return "Plain Text";
    case Language::swift:
      return "Swift";
    case Language::python:
      return "Python";
    case Language::javascript:
      return "JavaScript";
    case Language::typescript:
      return "TypeScript";
    case Language::json:
      return "JSON";
    case Language::shell:
      return "Shell";
    case Language::go:
      return "Go";
    case Language::rust:
      return "Rust";
    case Language::c:
      return "C / C++";
  }
  return "Terminal Colors";
}

std::optional<TerminalImageOptions::Border> TerminalImageOptions::borderNamed(std::string_view text) {
  for (Border b : kBorders) {
    if (titleOf(b) == text) return b;
  }
  return std::nullopt;
}

// The match is exact, including case, so "swift" finds nothing. Only languages listed in
// kLanguages can be found, so a new one must be added there as well as to titleOf().
std::optional<TerminalImageOptions::Language> TerminalImageOptions::languageNamed(std::string_view text) {
  for (Language l : kLanguages) {
    if (titleOf(l) == text) return l;
  }
  return std::nullopt;
}

std::expected<std::set<int64_t>, TerminalImageFailure> TerminalImageOptions::lines(std::string_view list,
                                                                                   int64_t count) {
  std::set<int64_t> numbers;
  list = trimBlanks(list);
  // A blank list is valid and names no lines.
  if (list.empty()) return numbers;
  auto invalid = [count] {
    return std::unexpected(
        TerminalImageFailure{"Use line numbers or ranges within the selection, such as 1, 3-5 (1\u2013" +
                             std::to_string(count) + ")."});
  };
  for (auto piece : splitText(list, ",")) {
    // A single number gives one part that is both front and back, so "4" is read as the range 4 to
    // 4. "-1" splits into an empty start and "1", and the empty start is refused.
    auto parts = splitText(trimBlanks(piece), "-");
    if (parts.size() > 2) return invalid();
    auto start = decimal(trimBlanks(parts.front()));
    auto end = decimal(trimBlanks(parts.back()));
    // The end is checked against `count` before the loop, so a huge range is refused without being
    // walked.
    if (!start || !end || *start < 1 || *start > *end || *end > count) return invalid();
    // The set merges overlaps: "1-3, 2-4" gives 1, 2, 3 and 4.
    for (int64_t n = *start; n <= *end; ++n) numbers.insert(n);
  }
  return numbers;
}

TerminalImageOptions TerminalImagePreferences::load(const platform::UserDefaults* defaults) {
  TerminalImageOptions options;
  if (!defaults) return options;
  auto stored = defaults->dictionary(key);
  if (!stored) return options;
  if (auto padding = number(*stored, "padding"); padding && oneOf(*padding, {16, 32, 48, 64})) {
    options.padding = *padding;
  }
  // An out-of-range size is dropped and not clamped: 80 leaves the size unset instead of giving
  // 72.
  if (auto size = number(*stored, "fontSize"); size && std::isfinite(*size) && *size >= 6 && *size <= 72) {
    options.fontSize = *size;
  }
  if (auto radius = number(*stored, "radius"); radius && oneOf(*radius, {0, 8, 16, 24}))
    options.radius = *radius;
  if (auto it = stored->find("shadow"); it != stored->end()) {
    if (const auto* flag = std::get_if<bool>(&it->second.value)) options.shadow = *flag;
  }
  if (auto it = stored->find("border"); it != stored->end()) {
    if (const auto* text = std::get_if<std::string>(&it->second.value)) {
      options.border = TerminalImageOptions::borderNamed(*text).value_or(TerminalImageOptions::Border::none);
    }
  }
  if (auto it = stored->find("language"); it != stored->end()) {
    if (const auto* text = std::get_if<std::string>(&it->second.value)) {
      options.language =
          TerminalImageOptions::languageNamed(*text).value_or(TerminalImageOptions::Language::terminal);
    }
  }
  // Unset means that no colour is remembered, which is also the result for an invalid one.
  options.background = color(*stored, "background");
  options.foreground = color(*stored, "foreground");
  return options;
}

// The dictionary is built from nothing each time, so an unset size or colour is absent from it.
// Title, line lists and redacted text are left out on purpose, since they belong to one image.
void TerminalImagePreferences::save(const TerminalImageOptions& options, platform::UserDefaults* defaults) {
  if (!defaults) return;
  platform::DefaultsDictionary stored;
  stored["padding"] = options.padding;
  stored["radius"] = options.radius;
  stored["shadow"] = options.shadow;
  // Storing the title and not the enum's number keeps stored looks valid when the enum is
  // reordered.
  stored["border"] = std::string(TerminalImageOptions::titleOf(options.border));
  stored["language"] = std::string(TerminalImageOptions::titleOf(options.language));
  if (options.fontSize) stored["fontSize"] = *options.fontSize;
  if (options.background) stored["background"] = storedColor(*options.background);
  if (options.foreground) stored["foreground"] = storedColor(*options.foreground);
  defaults->set(key, std::move(stored));
}

}  // namespace orvane
