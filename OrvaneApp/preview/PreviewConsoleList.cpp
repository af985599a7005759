/*
 * Cuts each logged text to a bounded number of characters and keeps the newest entries of a page
 * load, counting those pushed out. Recording may also yield a banner text, and list() copies the
 * current state into the form the console verb returns.
 */
#include "OrvaneApp/preview/PreviewConsoleList.h"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <algorithm>
#include <memory>

#include "OrvaneApp/base/DisplayText.h"

namespace orvane {

namespace {

// The byte length of the first `limit` grapheme clusters of UTF-8 text.
size_t characterPrefix(std::string_view text, int64_t limit) {
  // Every character takes at least one byte.
  if (static_cast<int64_t>(text.size()) <= limit) return text.size();
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UText, decltype(&utext_close)> utext(
      utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status), &utext_close);
  std::unique_ptr<UBreakIterator, decltype(&ubrk_close)> it(
      ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status), &ubrk_close);
  // Without a working break iterator the cut is made by bytes, with limit as the count.
  if (U_FAILURE(status)) return std::min<size_t>(text.size(), static_cast<size_t>(limit));
  ubrk_setUText(it.get(), utext.get(), &status);
  if (U_FAILURE(status)) return std::min<size_t>(text.size(), static_cast<size_t>(limit));
  int32_t at = ubrk_first(it.get());
  // Each step moves to the next character boundary. With limit 2 and three flags of 8 bytes, at
  // goes 0, 8, 16, and 16 is the result.
  for (int64_t count = 0; count < limit && at != UBRK_DONE; ++count) at = ubrk_next(it.get());
  // Native indexes of a UTF-8 UText are byte offsets.
  return at == UBRK_DONE ? text.size() : static_cast<size_t>(at);
}

}  // namespace

PreviewConsoleEntry::PreviewConsoleEntry(std::string level, std::string_view text)
    : level(std::move(level)), text(text.substr(0, characterPrefix(text, textLimit))) {}

std::optional<std::string> PreviewConsole::record(std::string level, std::string_view text) {
  std::optional<std::string> banner;
  // The level is compared before the next line moves it away. Only the banner is sanitized; the
  // entry keeps the text as given.
  if (level == refused) banner = DisplayText::sanitized(text);
  entries_.emplace_back(std::move(level), text);
  while (entries_.size() > PreviewConsoleList::limit) {
    entries_.pop_front();
    ++dropped_;
  }
  return banner;
}

void PreviewConsole::reset() {
  entries_.clear();
  dropped_ = 0;
}

int64_t PreviewConsole::errorCount() const {
  return std::count_if(entries_.begin(), entries_.end(),
                       [](const auto& entry) { return entry.level == "error"; });
}

PreviewConsoleList PreviewConsole::list(const Uuid& previewID, std::string url) const {
  return PreviewConsoleList{
      1, TerminalID::string(previewID), std::move(url), {entries_.begin(), entries_.end()}, dropped_};
}

}  // namespace orvane
