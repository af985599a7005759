/*
 * Reads and writes the POS[:REF][:SIZE] text of a pane placement. parse takes the side from before
 * the first colon, splits the rest at colons, tries the last part as a size and joins what is left
 * into the reference. Only then does it check that the size's unit suits the side. Every refusal
 * is a full sentence for the user, made by refuse, and text writes the same form back.
 */
#include "OrvaneApp/base/PanePlacement.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "OrvaneApp/base/QueryCodec.h"

namespace orvane {
namespace {

// Indexed by the enumerator's value, so the order must match Position.
constexpr std::array<std::string_view, 4> kPositions = {"left", "right", "above", "below"};

std::unexpected<TerminalLaunchFailure> refuse(std::string message) {
  return std::unexpected(TerminalLaunchFailure(std::move(message)));
}

// True for empty text as well, so callers rule that out first.
bool allOf(std::string_view text, std::string_view characters) {
  return text.find_first_not_of(characters) == std::string_view::npos;
}

// Empty parts are kept, and the result holds at least one part even for empty text, so back() on
// it is valid. "a::b" gives "a", "" and "b".
std::vector<std::string_view> split(std::string_view text) {
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    const size_t colon = text.find(':', start);
    parts.push_back(
        text.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
    if (colon == std::string_view::npos) return parts;
    start = colon + 1;
  }
}

// A last part that has the form of a size, read and range-checked; none
// when it has no size's form.
std::optional<std::expected<PanePlacement::Size, TerminalLaunchFailure>> readSize(std::string_view last) {
  // A lone "c" or "%" has no number and is left to be a reference.
  if (last.size() < 2) return std::nullopt;
  const std::string_view number = last.substr(0, last.size() - 1);
  if (last.back() == 'c' && allOf(number, "0123456789")) {
    int64_t count = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), count);
    // A number too big for int64_t comes back as an error from from_chars, so it gets the same
    // sentence as 0 or 5001.
    if (error != std::errc() || end != number.data() + number.size() || count < 1 || count > 5000)
      return refuse("A width is 1 to 5000 characters, not " + std::string(last) + ".");
    return PanePlacement::Size::inCharacters(count);
  }
  if (last.back() == '%' && allOf(number, "0123456789.")) {
    double percent = 0;
    const auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), percent, std::chars_format::fixed);
    // The character check lets several dots through. For "1.2.3" the reading stops after "1.2", so
    // the end pointer falls short and the text is refused.
    if (error != std::errc() || end != number.data() + number.size() || !(percent > 0 && percent < 100))
      return refuse("A share is more than 0% and less than 100%, not " + std::string(last) + ".");
    return PanePlacement::Size::inPercent(percent);
  }
  return std::nullopt;
}

}  // namespace

std::string_view PanePlacement::rawValue(Position position) {
  return kPositions[static_cast<size_t>(position)];
}

std::optional<PanePlacement::Position> PanePlacement::positionNamed(std::string_view raw) {
  for (Position position : allPositions)
    if (rawValue(position) == raw) return position;
  return std::nullopt;
}

std::string PanePlacement::Size::text() const {
  if (unit == Unit::characters) return std::to_string(characters) + "c";
  char buffer[64];
  char* end = nullptr;
  // A whole share is written as an integer, so a large one never turns into exponent form. The
  // finite and magnitude tests keep the cast within int64_t, outside which it would be undefined.
  if (std::isfinite(percent) && percent == std::trunc(percent) && std::fabs(percent) < 1e15)
    end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<int64_t>(percent)).ptr;
  else
    end = std::to_chars(buffer, buffer + sizeof buffer, percent).ptr;
  return std::string(buffer, end) + "%";
}

std::expected<PanePlacement, TerminalLaunchFailure> PanePlacement::parse(std::string_view text) {
  const size_t colon = text.find(':');
  // Without a colon the count is npos, so the word is the whole text.
  const std::string_view word = text.substr(0, colon);
  const std::optional<Position> position = positionNamed(word);
  if (!position)
    return refuse("A place starts with left, right, above or below, not " + QueryText::quoted(word) + ". " +
                  std::string(rule));
  PanePlacement placement{*position, std::nullopt, std::nullopt};
  if (colon == std::string_view::npos) return placement;

  std::vector<std::string_view> parts = split(text.substr(colon + 1));
  const std::string_view last = parts.back();
  // The outer optional says whether the part looks like a size, the inner expected whether its
  // value is allowed. A part that looks like a size but is out of range is refused, not taken as a
  // reference.
  if (auto size = readSize(last)) {
    if (!*size) return std::unexpected(size->error());
    placement.size = **size;
    parts.pop_back();
  } else if (parts.size() >= 2 && !last.empty() && allOf(last, "0123456789.")) {
    // Reached only when something stands before the bare number, as in "left:abcd:30". In
    // "left:30" the number is alone and stays a reference, since a pane may be named by digits.
    const std::string number(last);
    return refuse("A size needs its unit: " + number + "c for a width, " + number + "% for a share.");
  }
  // Skipped only when the size was the sole part, as in "left:120c", which leaves the reference
  // unset. Otherwise the parts are joined with their colons again, so "left:a:b" refers to "a:b".
  if (!placement.size || !parts.empty()) {
    std::string reference;
    for (size_t i = 0; i < parts.size(); ++i) reference += (i == 0 ? "" : ":") + std::string(parts[i]);
    // Both "left:" and "left::120c" leave a single empty part and end here.
    if (reference.empty())
      return refuse("Nothing names the pane in " + QueryText::quoted(text) + ". " + std::string(rule));
    placement.reference = std::move(reference);
  }
  if (placement.size) {
    const bool stacked = stacks(placement.position);
    if (placement.size->unit == Size::Unit::percent && !stacked)
      return refuse(
          "A share goes with above or below; left and right take a width in characters, such as 120c.");
    if (placement.size->unit == Size::Unit::characters && stacked)
      return refuse(
          "A width in characters goes with left or right; above and below take a share, such as 30%.");
  }
  return placement;
}

// Numbers come out in their shortest form, so "left:007c" is written back as "left:7c".
std::string PanePlacement::text() const {
  std::string out(rawValue(position));
  if (reference) out += ":" + *reference;
  if (size) out += ":" + size->text();
  return out;
}

std::optional<int64_t> PanePlacement::characters() const {
  if (size && size->unit == Size::Unit::characters) return size->characters;
  return std::nullopt;
}

std::optional<double> PanePlacement::share() const {
  if (size && size->unit == Size::Unit::percent) return size->percent / 100;
  return std::nullopt;
}

}  // namespace orvane
