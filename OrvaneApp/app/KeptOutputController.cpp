/*
 * Keeps terminals' output in the shared store according to the current mode. In the always mode a
 * repeating timer starts a pass that saves one terminal per main-queue turn; at quit, the mode
 * decides between saving everything at once and emptying the store. Both ways of saving also purge
 * entries that belong to no live or held terminal. The host is held weakly, so each use must allow
 * for its being gone.
 */
#include "OrvaneApp/app/KeptOutputController.h"

#include "OrvaneApp/base/TerminalID.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

using Mode = KeptOutputSetting::Mode;

// Stored values are taken only when recognised; anything else leaves that field at its default. A
// stored line count of 2000 is ignored, as is an unknown mode word, and neither affects the other
// field.
KeptOutputSetting KeptOutputController::load(const platform::UserDefaults* defaults) {
  KeptOutputSetting setting;
  if (defaults == nullptr) return setting;
  static constexpr std::pair<std::string_view, Mode> kModes[] = {
      {"never", Mode::never}, {"until-quit", Mode::untilQuit}, {"ask", Mode::ask}, {"always", Mode::always}};
  if (auto stored = defaults->string(kModeKey)) {
    for (const auto& [raw, mode] : kModes) {
      if (*stored == raw) setting.mode = mode;
    }
  }
  if (defaults->object(kLinesKey)) {
    const int64_t lines = defaults->integer(kLinesKey);
    if (lines == 1000 || lines == 5000 || lines == 10000) setting.lines = static_cast<int>(lines);
  }
  return setting;
}

// Without a stored choice the answer is true.
bool KeptOutputController::quitChoice(const platform::UserDefaults* defaults) {
  if (defaults == nullptr || !defaults->object(kQuitChoiceKey)) return true;
  return defaults->boolean(kQuitChoiceKey);
}

std::shared_ptr<KeptOutputController> KeptOutputController::make(std::shared_ptr<KeptOutputShared> settings,
                                                                 bool restoresAtQuit,
                                                                 std::weak_ptr<KeptOutputHost> host) {
  // Shared ownership is required: the timer and the queued steps use weak_from_this, which yields
  // an empty pointer for an object no shared_ptr owns.
  return std::shared_ptr<KeptOutputController>(
      new KeptOutputController(std::move(settings), restoresAtQuit, std::move(host)));
}

void KeptOutputController::apply(const KeptOutputSetting& setting, bool purging) {
  settings_->outputRestoration = setting;
  if (setting.mode == Mode::never && purging) settings_->scrollback->purge({});
  // The old timer goes first, so applying "always" twice leaves one timer, and leaving that mode
  // stops it. The new one first fires a full interval from now.
  saveTimer_.reset();
  if (setting.mode != Mode::always) return;
  // The controller owns this timer, so a strong capture would form a cycle and keep both alive.
  saveTimer_ = std::make_unique<platform::DispatchTimer>(platform::DispatchQueue::main(), [weak = weak_from_this()] {
    if (auto self = weak.lock()) self->saveChanged();
  });
  saveTimer_->schedule(platform::dispatchNow() + kSaveInterval, kSaveInterval);
}

void KeptOutputController::save(TerminalView& terminal) {
  // Without a surface there is nothing to read, and what was stored earlier stays.
  if (terminal.surface() == nullptr) return;
  KeptOutputStore& store = *settings_->scrollback;
  const std::string id = terminal.terminalID().text();
  // Checked before the history is read, so output is not collected during secure input; the entry
  // from an earlier save is dropped as well.
  if (terminal.wantsSecureInput()) {
    store.remove(id);
    return;
  }
  std::optional<std::string> history = terminal.outputHistory(settings_->outputRestoration.lines);
  if (!history) {
    store.remove(id);
    return;
  }
  store.save(*history, id, std::chrono::system_clock::now(), terminal.nothingRanSinceRestore());
}

std::vector<std::shared_ptr<TerminalView>> KeptOutputController::liveTerminals() const {
  std::vector<std::shared_ptr<TerminalView>> out;
  auto host = host_.lock();
  if (!host) return out;
  for (const auto& window : host->keptOutputWindows()) {
    for (auto& terminal : window->terminalViews()) out.push_back(std::move(terminal));
  }
  return out;
}

void KeptOutputController::purgeOutsideKeepSet() {
  auto host = host_.lock();
  // With the host gone the live list would be empty, and purging against it would wipe the store.
  // With A held and B and C live, the purge keeps A, B and C.
  if (!host || host->preservingFailedSession()) return;
  std::set<std::string> keep = host->heldTerminals();
  for (const auto& terminal : liveTerminals()) keep.insert(terminal->terminalID().text());
  settings_->scrollback->purge(keep);
}

void KeptOutputController::saveAll() {
  for (const auto& terminal : liveTerminals()) save(*terminal);
  purgeOutsideKeepSet();
}

void KeptOutputController::saveAtQuit() {
  // Done in every mode, and before saveAll, whose purge asks the host which terminals it holds.
  if (auto host = host_.lock()) host->forgetClosedItems();
  switch (settings_->outputRestoration.mode) {
    case Mode::never:
      // Nothing is purged here; in this mode the store is emptied by apply, and only when it is
      // called with purging set.
      return;
    case Mode::untilQuit:
      settings_->scrollback->purge({});
      return;
    case Mode::ask:
      if (restoresAtQuit_) {
        saveAll();
      } else {
        settings_->scrollback->purge({});
      }
      return;
    case Mode::always:
      saveAll();
      return;
  }
}

void KeptOutputController::purgeClosed() { purgeOutsideKeepSet(); }

// Asked when a pass starts and again at each step, so a mode change or termination stops it
// between two terminals.
bool KeptOutputController::passGoesOn() const {
  if (settings_->outputRestoration.mode != Mode::always) return false;
  auto host = host_.lock();
  return host && !host->terminating();
}

void KeptOutputController::saveChanged() {
  if (!passGoesOn()) return;
  auto queue = std::make_shared<Queue>();
  for (const auto& terminal : liveTerminals()) queue->push_back(terminal);
  purgeOutsideKeepSet();
  passStep(std::move(queue));
}

// One terminal per turn of the main queue, from the last to the first, so
// that a pass over many terminals never holds the main thread long.
void KeptOutputController::passStep(std::shared_ptr<Queue> queue) {
  // For A, B, C the steps save C, B and A, and a fourth finds the queue empty and ends the pass.
  if (!passGoesOn() || queue->empty()) return;
  std::weak_ptr<TerminalView> next = queue->back();
  queue->pop_back();
  // A terminal that is gone by its turn is skipped, and the pass continues.
  if (auto terminal = next.lock()) save(*terminal);
  // The queue moves from step to step inside the closure, which must be mutable for that; if the
  // controller is gone, the rest is dropped.
  platform::DispatchQueue::main().async([weak = weak_from_this(), queue = std::move(queue)]() mutable {
    if (auto self = weak.lock()) self->passStep(std::move(queue));
  });
}

}  // namespace orvane
