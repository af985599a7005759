// What terminal panes and preview panes share: their identity, alias,
// title and kind, and the two pane commands both offer, setting the @alias
// and copying the identifier scripts use.
#pragma once

#include <expected>
#include <memory>
#include <optional>
#include <string>

#include "OrvaneApp/base/TerminalID.h"
#include "OrvaneApp/ui/TextPromptAlert.h"

namespace orvane {

class ClipboardPasteboard;
class Pane;

// The application's side of a pane's alias command.
class PaneHost {
 public:
  virtual ~PaneHost() = default;
  // Trims the text, removes the alias when nothing is left, refuses one
  // that breaks the alias rule or that another pane has; the error is the
  // sentence for the user.
  virtual std::expected<void, std::string> setAlias(const std::string& text, Pane& pane) = 0;
  // Runs an alert modally and answers the button pressed.
  virtual int64_t runModal(TextPromptAlert& alert) = 0;
  // A modal alert with one button.
  virtual void showAlert(const std::string& message, const std::string& informative) = 0;
};

class Pane {
 public:
  virtual ~Pane() = default;

  virtual Uuid paneID() const = 0;
  // "terminal" or "preview", as the automation records name them.
  virtual std::string paneKind() const = 0;
  virtual std::string paneTitle() const = 0;
  // Without the "@".
  virtual std::optional<std::string> alias() const = 0;
  // Absent once the host is gone.
  virtual std::shared_ptr<PaneHost> paneHost() const = 0;

  // Asks for the alias and stores it through the host; a refusal is shown
  // and keeps the old alias.
  void promptForAlias();
  // Replaces the pasteboard's contents with the identifier as plain text.
  void copyPaneID(ClipboardPasteboard& pasteboard) const;
  // The same on the application's pasteboard.
  void copyPaneID() const;

  static std::string aliasDetail(const std::string& kind);
};

}  // namespace orvane
