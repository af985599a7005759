#include "OrvaneApp/welcome/WelcomeController.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "OrvaneApp/welcome/WelcomeView.h"
#include "platform/appkit/Application.h"
#include "platform/appkit/Screens.h"

namespace orvane {

WelcomeWindow::WelcomeWindow() : Window(platform::Rect{{0, 0}, contentSize}) {
  setTitle("Welcome to Orvane");
  // Its content is laid out for this size alone.
  setResizable(false);
  // The welcome view paints all of it.
  setOpaque(true);
}

bool WelcomeWindow::isNavigationKey(const platform::KeyEvent& event) {
  if ((event.modifierFlags & navigationModifiers) != 0) return false;
  return event.keyCode == welcome_keys::left || event.keyCode == welcome_keys::right ||
         event.keyCode == welcome_keys::escape;
}

bool WelcomeWindow::performKeyEquivalent(const platform::KeyEvent& event) {
  if (!isNavigationKey(event)) return false;
  if (navigate) navigate(event.keyCode);
  return true;
}

bool WelcomeWindow::windowShouldClose() {
  if (willClose) willClose();
  return true;
}

bool WelcomeController::shouldShowOnLaunch(const platform::UserDefaults& defaults) {
  return !defaults.boolean(WelcomeModel::dontShowAgainKey);
}

WelcomeController::WelcomeController(std::shared_ptr<platform::UserDefaults> defaults, welcome::ChordText chords,
                                     std::function<void()> onClose, WelcomeModel::Clock clock)
    : model_(std::make_shared<WelcomeModel>(std::move(defaults), std::move(clock))),
      chords_(std::move(chords)),
      onClose_(std::move(onClose)),
      window_(std::make_unique<WelcomeWindow>()) {}

std::shared_ptr<WelcomeController> WelcomeController::make(std::shared_ptr<platform::UserDefaults> defaults,
                                                           welcome::ChordText chords, std::function<void()> onClose,
                                                           WelcomeModel::Clock clock) {
  std::shared_ptr<WelcomeController> controller(
      new WelcomeController(std::move(defaults), std::move(chords), std::move(onClose), std::move(clock)));
  controller->install();
  return controller;
}

void WelcomeController::install() {
  std::weak_ptr<WelcomeController> weak = weak_from_this();
  window_->navigate = [weak](uint16_t code) {
    if (auto self = weak.lock()) self->navigate(code);
  };
  window_->willClose = [weak] {
    if (auto self = weak.lock()) self->windowWillClose();
  };
  auto view = std::make_shared<WelcomeView>(model_, chords_, [weak] {
    if (auto self = weak.lock()) self->window_->performClose();
  });
  window_->setContentView(view);
  window_->makeFirstResponder(view.get());
  window_->center();
}

// A screen with fewer points than the window has (a small one, or one at a
// large desktop scale) shows the window whole, scaled down, so that its
// buttons and checkbox stay within reach.
void WelcomeController::fitToScreen() {
  std::optional<platform::Rect> screen = window_->screenVisibleFrame();
  if (!screen) {
    const std::vector<platform::Rect> screens = platform::screenVisibleFrames();
    if (!screens.empty()) screen = screens.front();
  }
  const platform::Size full = WelcomeWindow::contentSize;
  double fit = 1;
  if (screen && screen->size.width > 0 && screen->size.height > 0)
    fit = std::min({1.0, screen->size.width / full.width, screen->size.height / full.height});
  const platform::Size size{std::floor(full.width * fit), std::floor(full.height * fit)};
  // Where the user moved a window of the same size it stays.
  if (size == window_->contentRect().size) return;
  window_->setContentSize(size);
  window_->center();
}

WelcomeView& WelcomeController::view() { return static_cast<WelcomeView&>(*window_->contentView()); }

void WelcomeController::navigate(uint16_t keyCode) {
  switch (keyCode) {
    case welcome_keys::right: {
      bool finished = false;
      model_->advance([&finished] { finished = true; });
      if (finished) window_->performClose();
      break;
    }
    case welcome_keys::left:
      model_->back();
      break;
    default:
      window_->performClose();
      break;
  }
}

void WelcomeController::present() {
  fitToScreen();
  model_->select(WelcomeSlide::extend);
  model_->setPlaying(true);
  window_->makeKeyAndOrderFront();
  if (platform::Application::hasDisplay()) platform::Application::shared().activate();
}

void WelcomeController::windowWillClose() {
  model_->setPlaying(false);
  if (onClose_) onClose_();
}

}  // namespace orvane
