// How a preview pane reaches the application: closing itself, opening an
// address outside, saving bytes the user asked for, recording automation
// events and reading the keyboard shortcuts. The application delegate
// answers it; a pane holds its host weakly.
#pragma once

#include <expected>
#include <optional>
#include <string>

#include "OrvaneApp/jobs/OrvaneEvent.h"
#include "OrvaneApp/settings/model/ShortcutSettings.h"

namespace orvane {

class PreviewView;

class PreviewHost {
 public:
  virtual ~PreviewHost() = default;
  // Sets or clears the pane's unique alias; the sentence when it is taken
  // or invalid.
  virtual std::expected<void, std::string> setAlias(const std::optional<std::string>& alias,
                                                    PreviewView& pane) = 0;
  virtual void closePreview(PreviewView& pane) = 0;
  virtual void openInBrowser(const std::string& url) = 0;
  virtual void save(const std::string& data, const std::string& name, PreviewView& pane) = 0;
  virtual void record(OrvaneEvent::Kind kind, PreviewView& pane) = 0;
  virtual ShortcutSettings shortcutSettings() const = 0;
};

}  // namespace orvane
