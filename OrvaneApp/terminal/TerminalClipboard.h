// The bridge between the engine's clipboard entries (MIME type and bytes)
// and the pasteboard's typed items, both ways, and the short texts about
// clipboard contents that confirmation prompts show.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OrvaneApp/base/ClipboardEntry.h"
#include "platform/appkit/Pasteboard.h"

namespace orvane {

// The clipboard's entries as the terminal reads and writes them.
using ClipboardRepresentation = ClipboardEntry;

namespace TerminalClipboard {

// The pasteboard type a MIME type is kept under.
std::string type(std::string_view mime);
// The MIME types the pasteboard can offer: plain text and the file list
// first when it holds files.
std::vector<std::string> available(const platform::Pasteboard& pasteboard);
// What the pasteboard gives for each requested type, in order, once each.
std::vector<ClipboardRepresentation> read(const std::vector<std::string>& mimes,
                                          const platform::Pasteboard& pasteboard);
// One item holding every representation; none when any cannot be stored.
std::optional<platform::PasteboardItem> prepared(const std::vector<ClipboardRepresentation>& representations);
// Replaces the pasteboard's contents; false (and nothing changed) when the
// item cannot be made.
bool write(const std::vector<ClipboardRepresentation>& representations, platform::Pasteboard& pasteboard);
bool write(platform::PasteboardItem item, platform::Pasteboard& pasteboard);
std::string summary(const std::vector<ClipboardRepresentation>& representations,
                    const std::vector<std::string>& available);
std::string pastePreview(const std::vector<ClipboardRepresentation>& representations, size_t limit = 600);

}  // namespace TerminalClipboard

namespace TerminalFileDrop {

// The quoted paths of the pasteboard's files, a space after each: what a
// drop types into a shell. None without files.
std::optional<std::string> text(const platform::Pasteboard& pasteboard);
// The local paths of the pasteboard's files, in their order.
std::vector<std::string> paths(const platform::Pasteboard& pasteboard);

}  // namespace TerminalFileDrop

// The local path a "file:" URL names; none for anything else.
std::optional<std::string> terminalFileURLPath(std::string_view url);

}  // namespace orvane
