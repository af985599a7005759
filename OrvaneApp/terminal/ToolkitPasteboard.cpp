/*
 * Answers clipboard requests by handing them to TerminalClipboard together with the pasteboard the
 * object refers to but does not own. The asynchronous read fetches items into a temporary
 * pasteboard first and runs the same conversion on that.
 */
#include "OrvaneApp/terminal/ToolkitPasteboard.h"

#include <algorithm>

#include "OrvaneApp/terminal/TerminalClipboard.h"

namespace orvane {

std::vector<ClipboardEntry> ToolkitPasteboard::read(const std::vector<std::string>& mimeTypes) const {
  return TerminalClipboard::read(mimeTypes, pasteboard_);
}

std::vector<std::string> ToolkitPasteboard::available() const { return TerminalClipboard::available(pasteboard_); }

bool ToolkitPasteboard::write(const std::vector<ClipboardEntry>& item) {
  return TerminalClipboard::write(item, pasteboard_);
}

void ToolkitPasteboard::readAsync(const std::vector<std::string>& mimeTypes, ReadCompletion done) const {
  std::vector<std::string> types;
  const auto fetch = [&](std::string type) {
    // Two MIME types can need the same pasteboard type, so each type is requested once, in
    // first-seen order.
    if (std::find(types.begin(), types.end(), type) == types.end()) types.push_back(std::move(type));
  };
  for (const std::string& mime : mimeTypes) {
    fetch(TerminalClipboard::type(mime));
    // Plain text of copied files is their quoted paths.
    if (mime == "text/plain") fetch(std::string(platform::kPasteboardTypeFileURL));
  }
  // The callback may outlive this call, so it owns its copies. `offered` is the listing taken
  // before the fetch starts.
  pasteboard_.readItems(std::move(types), [mimeTypes, offered = available(),
                                           done = std::move(done)](std::vector<platform::PasteboardItem> items) {
    platform::Pasteboard fetched;
    fetched.writeObjects(std::move(items));
    std::vector<std::string> listed = TerminalClipboard::available(fetched);
    // Types that were on offer but not fetched still belong in the listing; they go after the
    // fetched ones, without duplicates.
    for (const std::string& mime : offered) {
      if (std::find(listed.begin(), listed.end(), mime) == listed.end()) listed.push_back(mime);
    }
    done(TerminalClipboard::read(mimeTypes, fetched), std::move(listed));
  });
}

}  // namespace orvane
