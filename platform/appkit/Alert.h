// A modal question to the user: a message, a detail, buttons, and
// optionally a check box or a text field. On a desktop it is a libadwaita
// message dialog over the given window (or the key window); while it runs
// the main loop goes on turning, as the engine's terminals need. Without an
// open display nothing can be asked, and the answer is the one that
// declines (none, for an alert that no key answers).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane::platform {

class Window;

class Alert {
 public:
  enum class Style { informational, warning, critical };

  std::string messageText;
  std::string informativeText;
  // The dialog window's own title, for the desktop's window lists; none by
  // default.
  std::string title;
  Style style = Style::warning;
  // In the order given; the first is the default (Return), the last is
  // what Escape and the close button answer unless `escapeButton` names
  // another.
  std::vector<std::string> buttons;
  std::optional<size_t> escapeButton;
  // A check box below the text, with its state before and after.
  std::optional<std::string> checkboxTitle;
  bool checkboxChecked = false;
  // A text field below the text, with its text before and after, and the
  // hint it shows while empty.
  std::optional<std::string> fieldText;
  std::optional<std::string> fieldPlaceholder;
  // Text to review below the message, read-only in a monospaced font,
  // scrolling past a height of 240.
  std::optional<std::string> preview;
  // A bar below the text for work under way, with its name for a screen
  // reader; a begun alert's `progress` moves it.
  std::optional<std::string> progressName;
  // The button whose action is destructive, drawn as such.
  std::optional<size_t> destructiveButton;
  // False: no key answers (neither Return nor Escape), only a click; an
  // alert closed without a button then answers buttons.size().
  bool keyEquivalents = true;

  // Waits for an answer: the index of the button that ended the alert.
  size_t runModal(Window* parent = nullptr);
  // How many alerts wait in runModal now: the next one waits at this level.
  static size_t modalLevel();
  // Ends the alert waiting in runModal at `level` as its close button
  // would, unanswered; nothing when none waits there.
  static void endModal(size_t level);
  // Shows the alert attached to `parent` and answers later, on the main
  // thread; the alert may be destroyed meanwhile. The result ends the
  // sheet from the program's side, without an answer.
  std::function<void()> beginSheet(Window& parent, std::function<void(size_t button, const Alert& answered)> done);
  // The same over the key window, attached to none and modal to none: the
  // windows below still take the keys and the pointer.
  std::function<void()> begin(std::function<void(size_t button, const Alert& answered)> done);
  // Begun so, the alert as the program holds it while it shows: `end` as
  // begin's result; `progress` moves its bar to a fraction (none: under
  // way, how far unknown) with the words it shows. Neither does anything
  // once the alert has gone.
  struct Shown {
    std::function<void()> end;
    std::function<void(std::optional<double> fraction, const std::string& words)> progress;
  };
  Shown beginShowing(std::function<void(size_t button, const Alert& answered)> done);

  // Whether alerts reach a desktop (a display is open).
  static bool canShow();
  // How many alerts are on screen now.
  static size_t shownCount();
  // Whether one of the application's alerts has the keyboard, was shown
  // while the application was active and waits for the desktop to give it
  // the keyboard, or closed with the keyboard, which the desktop gives back
  // to a window of the application: the application is still active then.
  static bool holdsKeyboard();
  // Runs `observer` on a later turn of the main queue each time an alert
  // has ended (answered, ended by the program, or gone with its window;
  // without a display, once it has declined), for as long as the returned
  // token lives.
  [[nodiscard]] static std::shared_ptr<void> observeEnded(std::function<void()> observer);
};

}  // namespace orvane::platform
