// The page's context menu (a few of the web view's own items, history,
// the pane's shared section, printing and PDF), its validation and
// actions, and the name a saved PDF is offered under.
#include <algorithm>
#include <array>

#include "OrvaneApp/base/ClipboardPayload.h"
#include "OrvaneApp/base/DisplayText.h"
#include "OrvaneApp/preview/PreviewView.h"
#include "OrvaneApp/settings/model/ShortcutSettings.h"
#include "OrvaneApp/ui/ContextMenu.h"
#include "platform/appkit/Menu.h"
#include "platform/appkit/Pasteboard.h"

namespace orvane {
namespace {

// Matched by exact identifier; each other item of the web view is dropped, among them its Reload,
// since the pane's shared section brings its own.
constexpr std::array<std::string_view, 4> kKeptItems = {
    "WKMenuItemIdentifierCopy", "WKMenuItemIdentifierCopyLink", "WKMenuItemIdentifierCopyImage",
    "WKMenuItemIdentifierInspectElement"};
constexpr size_t kFileNameLimit = 80;

PreviewView::MenuItem separator() { return {true, "", "", "", "", ""}; }

PreviewView::MenuItem action(std::string title, std::string selector) {
  return {false, "", std::move(title), std::move(selector), "", ""};
}

// Without a pasteboard the text is dropped silently.
void writeText(const std::shared_ptr<ClipboardPasteboard>& pasteboard, const std::string& text) {
  if (pasteboard) pasteboard->write({{std::string(platform::kPasteboardTypeString), text}});
}

}  // namespace

// Builds the whole menu: the kept page items in the web view's order, then history, the shared
// section and the output items. Kept items carry an identifier and no action, the pane's own items
// an action and no identifier; webViewContextMenu() relies on that difference.
std::vector<PreviewView::MenuItem> PreviewView::trim(const std::vector<platform::WebMenuItem>& menu) const {
  std::vector<MenuItem> items;
  for (const auto& item : menu) {
    if (std::find(kKeptItems.begin(), kKeptItems.end(), item.identifier) == kKeptItems.end()) continue;
    items.push_back({false, item.identifier, item.title, "", "", ""});
  }
  // Added only after kept items, so a menu without them starts at Back and not with a separator.
  if (!items.empty()) items.push_back(separator());
  items.push_back(action("Back", "goBack:"));
  items.push_back(action("Forward", "goForward:"));
  items.push_back(separator());
  if (const auto host = host_.lock()) {
    // The chords callback refers to this local copy, so it must stay in scope until the section
    // has been built.
    const ShortcutSettings shortcuts = host->shortcutSettings();
    std::vector<PaneMenu::Item> section;
    PaneMenu::add(PaneMenu::section(PaneMenu::Kind::preview, false, PaneMenu::chords([&shortcuts] { return shortcuts; })),
                  section);
    for (const auto& entry : section) {
      items.push_back({entry.separator, "", entry.title, entry.action, entry.keyEquivalent, entry.toolTip});
    }
  }
  items.push_back(separator());
  items.push_back(action("Print\u2026", "printPage:"));
  items.push_back(action("Save as PDF\u2026", "savePDF:"));
  return items;
}

// Replaces the web view's list in place with the trimmed one.
void PreviewView::webViewContextMenu(std::vector<platform::WebMenuItem>& items) {
  std::vector<platform::WebMenuItem> trimmed;
  for (const auto& item : trim(items)) {
    // The backend builds the pane's own items from their selectors.
    std::optional<std::string> accelerator;
    if (const auto shown = ContextMenu::shortcut(item.keyEquivalent))
      accelerator = platform::Menu::accelerator(shown->key, shown->modifierFlags);
    // The first field carries the identifier for a page item, the selector for a pane item, such
    // as "goBack:" for Back, and nothing for a separator. An item without a shortcut gets an empty
    // accelerator.
    trimmed.push_back({item.separator            ? ""
                       : item.identifier.empty() ? item.action
                                                 : item.identifier,
                       item.separator ? "" : item.title, accelerator.value_or("")});
  }
  items = std::move(trimmed);
}

// Only the history items can be disabled. Any other selector passes, even an unknown one, which
// perform() then turns down by finding no entry for it.
bool PreviewView::validateMenuItem(const std::string& selector) const {
  if (selector == "goBack:") return canGoBack();
  if (selector == "goForward:") return canGoForward();
  return true;
}

// Returns whether the selector was recognised and allowed, not whether the action had an effect:
// "printPage:" returns true even when the pane has no window.
bool PreviewView::perform(const std::string& selector) {
  struct Action {
    std::string_view selector;
    void (PreviewView::*run)();
  };
  static constexpr Action kActions[] = {
      {"goBack:", &PreviewView::goBack},
      {"goForward:", &PreviewView::goForward},
      {"reloadPage:", &PreviewView::reloadPage},
      {"copyURL:", &PreviewView::copyURL},
      {"openInBrowser:", &PreviewView::openInBrowser},
      {"promptForAliasFromMenu:", &PreviewView::promptForAliasFromMenu},
      {"closeFromMenu:", &PreviewView::closeFromMenu},
      {"printPage:", &PreviewView::printPage},
      {"savePDF:", &PreviewView::savePDF},
      {"increaseFont:", &PreviewView::increaseFont},
      {"decreaseFont:", &PreviewView::decreaseFont},
      {"resetFont:", &PreviewView::resetFont},
      {"copy:", &PreviewView::copyPage},
      {"paste:", &PreviewView::pastePage},
      {"selectAll:", &PreviewView::selectAllPage},
  };
  if (!validateMenuItem(selector)) return false;
  // Handled apart from the table because copying the ID needs the pasteboard as an argument, while
  // table entries are member functions that take none.
  if (selector == "copyPreviewID:") {
    if (services_.pasteboard) copyPaneID(*services_.pasteboard);
    return true;
  }
  for (const auto& action : kActions) {
    if (action.selector != selector) continue;
    (this->*action.run)();
    return true;
  }
  return false;
}

void PreviewView::copyPage() { webView().runEditingCommand(platform::WebEditingCommand::copy); }

void PreviewView::pastePage() { webView().runEditingCommand(platform::WebEditingCommand::paste); }

void PreviewView::selectAllPage() { webView().runEditingCommand(platform::WebEditingCommand::selectAll); }

// The history is tested here too, so a direct call without a page to go back to does nothing.
void PreviewView::goBack() {
  if (canGoBack()) webView().goBack();
}

void PreviewView::goForward() {
  if (canGoForward()) webView().goForward();
}

void PreviewView::copyURL() { writeText(services_.pasteboard, url_); }

void PreviewView::openInBrowser() {
  if (auto host = host_.lock()) host->openInBrowser(url_);
}

void PreviewView::closeFromMenu() {
  if (auto host = host_.lock()) host->closePreview(*this);
}

void PreviewView::promptForAliasFromMenu() {
  if (services_.promptForAlias) services_.promptForAlias(*this);
}

void PreviewView::printPage() {
  if (window()) webView().print();
}

// The completion may run before this returns, when the page is not loaded, or later from the web
// view's callback. A web view error reaches the caller as a script failure with its description.
void PreviewView::pdf(Completion<std::string> completion) {
  if (auto failure = requireLoaded()) {
    completion(std::unexpected(*failure));
    return;
  }
  webView().createPDF(
      [completion = std::move(completion)](std::expected<std::string, platform::WebError> data) {
        if (!data) {
          completion(std::unexpected(Failure{Failure::Kind::script, describe(data.error())}));
          return;
        }
        completion(std::move(*data));
      });
}

void PreviewView::savePDF() {
  // Holds the pane weakly, because it may be gone by the time the PDF is ready; the result is then
  // dropped.
  pdf([weak = weakSelf()](std::expected<std::string, Failure> data) {
    auto self = weak.lock();
    if (!self) return;
    if (!data) {
      const std::string information = data.error().description();
      // A sheet needs a window to attach to. Without one, or without the sheet service, the
      // desktop's alert is used, and its window argument can be null.
      if (self->window() && self->services_.sheet) {
        self->services_.sheet(*self, "Save as PDF", information, {"OK"}, [](std::optional<size_t>) {});
      } else if (self->services_.desktop) {
        self->services_.desktop->alert("Save as PDF", information, {"OK"}, false, self->window());
      }
      return;
    }
    if (auto host = self->host_.lock()) host->save(*data, self->fileName() + ".pdf", *self);
  });
}

// Separators and line breaks become spaces first, then the ends are trimmed, and the length is cut
// last, so outer blanks do not use up the limit. The title "/::/" turns into four spaces, trims to
// nothing and gives "Page". The extension is added by savePDF().
std::string PreviewView::fileName() const {
  std::string name = title();
  std::replace_if(
      name.begin(), name.end(), [](char c) { return c == '/' || c == ':' || c == '\\' || c == '\n'; }, ' ');
  const std::string_view trimmed = trimBlanks(name);
  if (trimmed.empty()) return "Page";
  return cutToCharacters(std::string(trimmed), kFileNameLimit);
}

}  // namespace orvane
