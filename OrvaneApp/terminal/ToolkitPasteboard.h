// The clipboard of the engine's requests on the toolkit's pasteboard: the
// store the views copy to and paste from (the desktop's clipboard, or its
// primary selection, once a display is open), so that a program's OSC 52
// write and the Copy command land in the same place.
#pragma once

#include "OrvaneApp/base/ClipboardPayload.h"
#include "platform/appkit/Pasteboard.h"

namespace orvane {

class ToolkitPasteboard final : public ClipboardPasteboard {
 public:
  explicit ToolkitPasteboard(platform::Pasteboard& pasteboard) : pasteboard_(pasteboard) {}

  // What is at hand: nothing while another program holds the clipboard
  // (readAsync fetches it).
  std::vector<ClipboardEntry> read(const std::vector<std::string>& mimeTypes) const override;
  std::vector<std::string> available() const override;
  bool write(const std::vector<ClipboardEntry>& item) override;
  void readAsync(const std::vector<std::string>& mimeTypes, ReadCompletion done) const override;

 private:
  platform::Pasteboard& pasteboard_;
};

}  // namespace orvane
