/*
 * Keeps the typed megabyte text in the navigation state in step with the byte text in the model.
 * Beside the draft it records the stored bytes the draft belongs to, and synchronizeDraft rewrites
 * the draft only when that record and the model differ. The stepper goes through edit as well, so
 * a step replaces the typed text.
 */
#include "OrvaneApp/settings/panes/ScrollbackMemoryRow.h"

#include <algorithm>
#include <charconv>

#include "OrvaneApp/settings/model/ScrollbackMegabytes.h"
#include "OrvaneApp/settings/model/SettingsModel.h"
#include "OrvaneApp/settings/model/SettingsNavigation.h"

namespace orvane {
namespace {

// Accepts the whole text or nothing. from_chars takes no leading plus, so one is dropped first,
// but "+-5" keeps its plus and fails.
std::optional<int64_t> signedInteger(std::string_view text) {
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string ScrollbackMemoryRow::stored() const {
  const auto& values = model_.values();
  if (auto it = values.find(key); it != values.end()) return it->second;
  return "0";
}

std::optional<std::string> ScrollbackMemoryRow::error() const {
  const auto parsed = ScrollbackMegabytes::bytes(navigation_.scrollbackDraft().value_or(""), locale_);
  if (!parsed) return std::string(ScrollbackMegabytes::message(parsed.error()));
  const auto& errors = model_.errors();
  if (auto it = errors.find(key); it != errors.end()) return it->second;
  return std::nullopt;
}

std::string ScrollbackMemoryRow::fieldText() const { return navigation_.scrollbackDraft().value_or(""); }

void ScrollbackMemoryRow::synchronizeDraft() {
  const std::string current = stored();
  if (navigation_.scrollbackDraft() && navigation_.scrollbackDraftBytes == current) return;
  navigation_.setScrollbackDraft(ScrollbackMegabytes::display(current, locale_));
  navigation_.scrollbackDraftBytes = current;
}

void ScrollbackMemoryRow::edit(const std::string& text) {
  navigation_.setScrollbackDraft(text);
  // Recorded before parsing: if the text is refused, the next synchronizeDraft still finds a match
  // and leaves it on screen.
  navigation_.scrollbackDraftBytes = stored();
  const auto bytes = ScrollbackMegabytes::bytes(text, locale_);
  if (!bytes) return;
  if (model_.setValue(*bytes, std::string(key))) navigation_.scrollbackDraftBytes = *bytes;
}

void ScrollbackMemoryRow::step(int64_t delta) {
  // Stored text that is not an integer counts as 0. From "2500000", a delta of 1 stores 3500000
  // and drafts "3.5".
  const int64_t start = signedInteger(stored()).value_or(0);
  int64_t change = 0;
  int64_t next = 0;
  // A start near the 64-bit limits clamps instead of overflowing.
  if (__builtin_mul_overflow(delta, ScrollbackMegabytes::bytesPerMegabyte, &change) ||
      __builtin_add_overflow(start, change, &next))
    next = delta > 0 ? ScrollbackMegabytes::maximumBytes : 0;
  next = std::clamp<int64_t>(next, 0, ScrollbackMegabytes::maximumBytes);
  edit(ScrollbackMegabytes::display(std::to_string(next), locale_));
}

}  // namespace orvane
