// What terminal panes and preview panes share: their identity, alias,
// title and kind, and the identifier scripts use, which both panes' menus
// copy.
#pragma once

#include <optional>
#include <string>

#include "OrvaneApp/base/Uuid.h"

namespace orvane {

class ClipboardPasteboard;

class Pane {
 public:
  virtual ~Pane() = default;

  virtual Uuid paneID() const = 0;
  // "terminal" or "preview", as the automation records name them.
  virtual std::string paneKind() const = 0;
  virtual std::string paneTitle() const = 0;
  // Without the "@".
  virtual std::optional<std::string> alias() const = 0;

  // Replaces the pasteboard's contents with the identifier as plain text.
  void copyPaneID(ClipboardPasteboard& pasteboard) const;

  // What the alias prompt says of a pane of that kind.
  static std::string aliasDetail(const std::string& kind);
};

}  // namespace orvane
