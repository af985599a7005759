// Pane aliases: short names, unique across the application, by which
// scripts and the command-line companion address terminals and previews.
// The delegate keeps no index: every lookup walks the open windows, so an
// alias goes with its pane.
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"

namespace orvane {

namespace {

bool isSpace(UChar32 c) { return u_isUWhiteSpace(c) != 0; }

icu::UnicodeString unicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string trimmed(std::string_view text) {
  icu::UnicodeString s = unicode(text);
  int32_t start = 0;
  int32_t end = s.length();
  while (start < end && isSpace(s.char32At(start))) start = s.moveIndex32(start, 1);
  while (end > start && isSpace(s.char32At(s.moveIndex32(end, -1)))) end = s.moveIndex32(end, -1);
  std::string out;
  s.tempSubStringBetween(start, end).toUTF8String(out);
  return out;
}

}  // namespace

std::expected<void, TerminalAlias::Refusal> AppDelegate::setAlias(std::optional<std::string> alias,
                                                                  DelegatePane& pane) {
  if (alias) {
    alias = trimmed(*alias);
    if (alias->empty()) alias.reset();
  }
  if (alias) {
    if (!TerminalAlias::isValid(*alias))
      return std::unexpected(std::pair{TerminalAlias::Error::invalid, *alias});
    if (auto holder = registry_->aliasedTerminal(*alias)) {
      if (holder.get() != &pane) return std::unexpected(std::pair{TerminalAlias::Error::inUse, *alias});
    } else if (auto preview = commands_->aliasedPreview(*alias); preview && preview.get() != &pane) {
      return std::unexpected(std::pair{TerminalAlias::Error::inUse, *alias});
    }
  }
  const std::optional<std::string> before = pane.alias();
  pane.setAlias(alias);
  const bool changed =
      before.has_value() != alias.has_value() || (before && !TerminalAlias::equal(*before, *alias));
  if (changed) {
    const std::optional<std::any> actor = commands_->queryActor();
    commands_->recordPaneEvent("pane.alias", pane, actor ? &*actor : nullptr);
  }
  if (auto canvas = pane.canvasView()) canvas->updateControls();
  scheduleSessionSave();
  return {};
}

}  // namespace orvane
