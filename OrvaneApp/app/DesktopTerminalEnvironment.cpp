/*
 * Connects terminal views to the desktop: links and files go through the workspace, while cursor
 * changes and accessibility updates go through the window that holds the view. Requests for a view
 * that is in no window do nothing. Dictionary lookup is an ordinary URL open with a dict address,
 * and both the check for it and the lookup build that address in the same way.
 */
#include "OrvaneApp/app/DesktopTerminalEnvironment.h"

#include <glib.h>
#include <sys/stat.h>

#include <cstdlib>

#include "OrvaneApp/base/PreviewAddress.h"
#include "OrvaneApp/ui/TextPromptAlert.h"
#include "platform/appkit/Alert.h"
#include "platform/appkit/Application.h"
#include "platform/appkit/DesktopAppearance.h"
#include "platform/appkit/SpeechSynthesizer.h"
#include "platform/appkit/Window.h"
#include "platform/appkit/Workspace.h"

namespace orvane {

bool DesktopLinks::open(const std::string& url) { return platform::Workspace::openURL(url); }

std::optional<std::string> DesktopLinks::applicationFor(const std::string& url) {
  return platform::Workspace::applicationForURL(url);
}

// The outcome arrives in a callback, so failure is reported by a beep and not to the caller.
void DesktopLinks::showInFileManager(const std::string& url) {
  platform::Workspace::showInFileManager({url}, [](bool shown) {
    if (!shown) platform::Workspace::beep();
  });
}

// The callback keeps its own copy of the address, as the caller's reference may be gone when it
// runs. The beep sounds only when both the preview and the plain open fail.
void DesktopLinks::quickLook(const std::string& url) {
  platform::Workspace::previewFile(url, [url](bool shown) {
    if (!shown && !platform::Workspace::openURL(url)) platform::Workspace::beep();
  });
}

void DesktopLinks::beep() { platform::Workspace::beep(); }

size_t DesktopLinks::alert(const std::string& message, const std::string& information,
                           const std::vector<std::string>& buttons, bool warning, platform::Window* parent) {
  platform::Alert alert;
  alert.messageText = message;
  alert.informativeText = information;
  alert.buttons = buttons;
  alert.style = warning ? platform::Alert::Style::warning : platform::Alert::Style::informational;
  return alert.runModal(parent);
}

// An address with no file path, or a path stat cannot read, counts as no folder. stat follows
// symbolic links, so a link to a folder is one.
bool DesktopLinks::isFolder(const std::string& url) {
  const auto path = PreviewAddress::filePath(url);
  struct stat info {};
  return path && ::stat(path->c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool DesktopTerminalEnvironment::applicationIsActive() const { return platform::Application::shared().isActive(); }

bool DesktopTerminalEnvironment::darkAppearance() const { return platform::DesktopAppearance::isDark(); }

uint32_t DesktopTerminalEnvironment::currentModifierFlags() const {
  return platform::Application::currentModifierFlags();
}

// The kind of notification is ignored: each one makes the window refresh the view's text.
void DesktopTerminalEnvironment::postAccessibilityNotification(platform::View& view, AccessibilityNotification) {
  if (platform::Window* window = view.window()) window->accessibleTextChanged(view);
}

void DesktopTerminalEnvironment::alertAndExit(std::string_view message, std::string_view information,
                                              platform::Window* parent) {
  platform::Alert alert;
  alert.messageText = std::string(message);
  alert.informativeText = std::string(information);
  alert.style = platform::Alert::Style::critical;
  // The chosen button makes no difference; the process ends with status 1 either way. std::exit
  // runs exit handlers and static destructors but does not unwind the stack, so objects local to
  // the callers are not destroyed.
  alert.runModal(parent);
  std::exit(1);
}

// Callers get a reference, so there must be an input method even with no key window; the plain one
// stands in. Look it up again for each use, since the key window can change.
platform::InputMethod& DesktopTerminalEnvironment::inputMethod() const {
  if (const platform::Window* key = platform::Window::keyWindow()) return key->inputMethod();
  return platform::InputMethod::plain();
}

void DesktopTerminalEnvironment::invalidateCursorRects(platform::View& view) {
  if (platform::Window* window = view.window()) window->invalidateCursorRects(view);
}

void DesktopTerminalEnvironment::setCursor(platform::View& view, platform::Cursor cursor) {
  if (platform::Window* window = view.window()) window->setCursor(cursor);
}

void DesktopTerminalEnvironment::beep() { platform::Workspace::beep(); }

bool DesktopTerminalEnvironment::startSpeaking(std::string_view text) {
  return platform::SpeechSynthesizer::shared().startSpeaking(text);
}

void DesktopTerminalEnvironment::stopSpeaking() { platform::SpeechSynthesizer::shared().stopSpeaking(); }

bool DesktopTerminalEnvironment::isSpeaking() const { return platform::SpeechSynthesizer::shared().isSpeaking(); }

namespace {

// A word's definitions in every database of the local dictionary server.
std::string definitionURL(std::string_view word) {
  char* escaped = g_uri_escape_string(std::string(word).c_str(), nullptr, FALSE);
  std::string url = std::string("dict://localhost/d:") + escaped + ":*";
  g_free(escaped);
  return url;
}

}  // namespace

// Any word would do here, as only the application registered for the address matters. True does
// not mean that a dictionary server is running or knows a given word.
bool DesktopTerminalEnvironment::canLookUp() const {
  return platform::Workspace::applicationForURL(definitionURL("word")).has_value();
}

bool DesktopTerminalEnvironment::lookUp(std::string_view word) {
  return platform::Workspace::openURL(definitionURL(word));
}

void DesktopTerminalEnvironment::bringForward(platform::Window& window) { window.makeKeyAndOrderFront(); }

std::optional<std::string> DesktopTerminalEnvironment::promptForText(const std::string& message,
                                                                     const std::string& detail,
                                                                     const std::string& text,
                                                                     const std::string& action,
                                                                     platform::Window* parent) {
  // An empty detail is passed as absent, not as an empty text.
  return TextPromptAlert::textPrompt(message, detail.empty() ? std::nullopt : std::optional(detail), text, action)
      .runModal(parent);
}

}  // namespace orvane
