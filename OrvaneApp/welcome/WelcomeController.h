// The welcome window and its controller: whether it opens at launch, the
// window's arrow-key and Escape navigation, and presenting and closing,
// which restart and pause the model.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "OrvaneApp/ui/PresentedWindow.h"
#include "OrvaneApp/welcome/WelcomeModel.h"
#include "platform/appkit/Window.h"

namespace orvane {

// The keys the window takes for itself (XKB key codes).
namespace welcome_keys {
inline constexpr uint16_t left = 113;
inline constexpr uint16_t right = 114;
inline constexpr uint16_t escape = 9;
}  // namespace welcome_keys

class WelcomeView;

class WelcomeWindow final : public platform::Window {
 public:
  static constexpr platform::Size contentSize{800, 720};
  static constexpr uint32_t navigationModifiers = 0x1E0000;  // Shift, Control, Option, Command

  WelcomeWindow();

  // Set once by the controller.
  std::function<void(uint16_t)> navigate;
  // Runs on every close through the window (close button, keys, buttons).
  std::function<void()> willClose;

  // Left, right and Escape without modifiers go to `navigate` and never
  // reach the views, even with no `navigate` set.
  static bool isNavigationKey(const platform::KeyEvent& event);
  bool performKeyEquivalent(const platform::KeyEvent& event) override;
  bool windowShouldClose() override;
};

class WelcomeController final : public PresentedWindow,
                                public std::enable_shared_from_this<WelcomeController> {
 public:
  static bool shouldShowOnLaunch(const platform::UserDefaults& defaults);

  // `chords` writes the chords the slides' texts name.
  static std::shared_ptr<WelcomeController> make(std::shared_ptr<platform::UserDefaults> defaults,
                                                 welcome::ChordText chords, std::function<void()> onClose = {},
                                                 WelcomeModel::Clock clock = {});

  WelcomeModel& model() { return *model_; }
  WelcomeWindow& window() { return *window_; }
  WelcomeView& view();

  // From the first slide, playing, in front and active.
  void present() override;
  // Pauses the model, then tells the owner.
  void windowWillClose();
  // What the window's keys do.
  void navigate(uint16_t keyCode);

 private:
  WelcomeController(std::shared_ptr<platform::UserDefaults> defaults, welcome::ChordText chords,
                    std::function<void()> onClose, WelcomeModel::Clock clock);
  void install();
  void fitToScreen();

  std::shared_ptr<WelcomeModel> model_;
  welcome::ChordText chords_;
  std::function<void()> onClose_;
  std::unique_ptr<WelcomeWindow> window_;
};

}  // namespace orvane
