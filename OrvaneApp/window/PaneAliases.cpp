/*
 * Asks for a pane's alias, checks it and stores it. A prompt settles on a pane and a window, opens
 * a text sheet and hands the answer to `set`, which trims it, refuses it if it is invalid or held
 * by another pane, and otherwise stores it and runs the owner's hooks. A refusal comes back as an
 * error value, which the prompt turns into an alert.
 */
#include "OrvaneApp/window/PaneAliases.h"

#include "OrvaneApp/base/QueryCodec.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/ui/DelegatePane.h"
#include "OrvaneApp/ui/Pane.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/WindowRecords.h"
#include "OrvaneApp/window/WindowRegistry.h"

namespace orvane {

// `prompt` calls `weak_from_this`, which gives a usable handle only once a `shared_ptr` owns the
// object. The constructor is private, so `std::make_shared` could not call it.
std::shared_ptr<PaneAliases> PaneAliases::make(std::shared_ptr<WindowRegistry> registry) {
  return std::shared_ptr<PaneAliases>(new PaneAliases(std::move(registry)));
}

void PaneAliases::promptForFront() {
  auto window = registry_->activeTerminalWindow();
  prompt(window ? window->focusedDelegatePane() : nullptr, window);
}

void PaneAliases::prompt(const std::shared_ptr<DelegatePane>& pane, std::shared_ptr<TerminalWindow> window) {
  if (!window && pane) window = registry_->terminalWindow(paneWindow(*pane).get());
  if (!pane || !window) return;
  // A terminal that closes while it is asked about takes the question
  // with it; the answer holds the hook until it comes.
  auto untilClosed = std::make_shared<std::shared_ptr<void>>();
  const std::function<void()> end = window->promptForText(
      "Set Alias", Pane::aliasDetail(pane->paneKind()), pane->alias().value_or(""), "Set",
      [weak = weak_from_this(), untilClosed,
       weakPane = std::weak_ptr<DelegatePane>(pane)](std::optional<std::string> text) {
        untilClosed->reset();
        auto self = weak.lock();
        auto target = weakPane.lock();
        if (!self || !target || !text) return;
        // A cancelled sheet has no text and ended above, while an empty text gets this far and
        // clears the alias.
        if (auto stored = self->set(*text, *target); !stored)
          self->alert("Set Alias",
                      TerminalAlias::errorDescription(stored.error().first, stored.error().second),
                      self->registry_->terminalWindow(paneWindow(*target).get()).get());
      });
  // The cast is null for a preview, which therefore gets no shutdown hook.
  if (auto* terminal = dynamic_cast<TerminalView*>(pane.get()); terminal != nullptr && end)
    *untilClosed = terminal->untilShutdown(end);
}

std::expected<void, TerminalAlias::Refusal> PaneAliases::set(std::optional<std::string> alias, DelegatePane& pane) {
  if (alias) {
    alias = QueryText::trimmed(*alias);
    // Text that trims to nothing becomes no alias, which skips both checks below and clears the
    // pane's alias.
    if (alias->empty()) alias.reset();
  }
  if (alias) {
    if (!TerminalAlias::isValid(*alias))
      return std::unexpected(std::pair{TerminalAlias::Error::invalid, *alias});
    // The pane may be its own holder, so entering its present alias again is accepted.
    if (auto holder = registry_->aliasedTerminal(*alias)) {
      if (holder.get() != &pane) return std::unexpected(std::pair{TerminalAlias::Error::inUse, *alias});
    } else if (auto preview = registry_->aliasedPreview(*alias); preview && preview.get() != &pane) {
      return std::unexpected(std::pair{TerminalAlias::Error::inUse, *alias});
    }
  }
  // Read before the alias is replaced, since the comparison needs the old value. From none to none
  // is no change and from "a" to none is one; `*alias` is read only when both are present.
  const std::optional<std::string> before = pane.alias();
  pane.setAlias(alias);
  const bool differs =
      before.has_value() != alias.has_value() || (before && !TerminalAlias::equal(*before, *alias));
  if (differs && changed) changed(pane);
  if (auto canvas = pane.canvasView()) canvas->updateControls();
  if (stored) stored(pane);
  return {};
}

}  // namespace orvane
