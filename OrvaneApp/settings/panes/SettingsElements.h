// The pieces the settings window's pages are described with: labels,
// notes, cards, the standard controls with their handlers, disclosures
// and the search-target marker, each as an element of a stack view (keyed
// so that a control keeps its widget and its focus across rebuilds). The
// window rebuilds the whole description whenever the settings, the
// navigation or a pane's own state changes; an element's update sets only
// the values that differ, so a rebuild disturbs no typing. What the
// builders share is `SettingsBuild`. Main thread.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/appkit/Button.h"
#include "platform/appkit/Label.h"
#include "platform/appkit/PopUpButton.h"
#include "platform/appkit/StackView.h"
#include "platform/appkit/TextField.h"
#include "platform/appkit/ValueControls.h"

namespace orvane {

class SettingsModel;
class SettingsNavigation;
class SettingsPanesModel;
class SettingsTargetMarker;

namespace platform {
class Window;
}

// What every builder of a page reads: the window's models, its view state
// and the ways back to the window.
struct SettingsBuild {
  SettingsModel& model;
  SettingsNavigation& navigation;
  SettingsPanesModel* panes = nullptr;
  // The settings window, parent of its panels; null without one.
  platform::Window* window = nullptr;
  // Asks for a rebuild soon (a pane's own state changed).
  std::function<void()> invalidate;
  // Centres the view of a target on the page, once it is laid out.
  std::function<void(const std::string& id)> revealScroll;
  // Seconds on a monotonic clock.
  std::function<double()> now;
  // View state that outlives a rebuild, by element key: open disclosures.
  std::map<std::string, bool>* disclosed = nullptr;
  // The target markers, by target id, kept while their page stays.
  std::map<std::string, std::unique_ptr<SettingsTargetMarker>>* markers = nullptr;
  // The views carrying each target id, for the reveal's scroll.
  std::map<std::string, std::weak_ptr<platform::View>>* targetViews = nullptr;
  // The panes already on screen, by address, kept while their page stays.
  std::set<const void*>* appeared = nullptr;
  // An ICU locale name; empty for the user's.
  std::string locale;
};

namespace settings_ui {

using platform::Element;
using platform::StackItem;
using platform::StackView;
using Color = platform::Label::Color;

constexpr double kCardRadius = 12;

StackView::Style column(double spacing = 0, platform::EdgeInsets insets = {});
StackView::Style across(double spacing = 0, platform::EdgeInsets insets = {},
                     StackView::Alignment alignment = StackView::Alignment::center);

// Text in the interface font; wrapping onto as many lines as it needs
// unless `oneLine`.
Element text(std::string key, std::string text, platform::Font font = platform::Font::body(),
             Color color = Color::primary, bool selectable = false, bool oneLine = false);
// Caption type in the secondary colour, wrapping: the panes' notes.
Element caption(std::string key, std::string text);
Element callout(std::string key, std::string text);
Element headline(std::string key, std::string text);
// A title in medium weight.
Element title(std::string key, std::string text);
// A symbol before a caption line: an error in red (selectable), a note in
// the secondary colour.
Element errorNote(std::string key, std::string text);
Element symbolNote(std::string key, std::string symbol, std::string text, Color color = Color::secondary);

// The card look of every pane around a column of children.
Element card(std::string key, std::vector<Element> children, platform::EdgeInsets insets = {},
             double spacing = 0);
Element divider(std::string key, double inset = 16);
Element spacer(double minimum = 0);

struct ButtonOptions {
  platform::Button::Style style = platform::Button::Style::push;
  std::string symbol;
  std::string identifier;
  std::string toolTip;
  std::string accessibilityLabel;
  std::string accessibilityHint;
  bool enabled = true;
};
Element button(std::string key, std::string title, std::function<void()> action, ButtonOptions options = {});

Element switchControl(std::string key, bool on, std::function<void(bool)> onChange, std::string accessibilityLabel,
                      std::string identifier = {}, bool enabled = true, std::string toolTip = {});
Element checkBox(std::string key, std::string title, bool on, std::function<void(bool)> onChange,
                 std::string identifier = {}, bool enabled = true);

// A pop-up whose items carry tags; a tag that is empty is a separator.
struct PopUpItem {
  std::string tag;
  std::string title;
};
Element popUp(std::string key, std::vector<PopUpItem> items, const std::string& selectedTag,
              std::function<void(const std::string& tag)> onSelect, std::string accessibilityLabel,
              bool enabled = true, std::string toolTip = {});

struct FieldOptions {
  std::string placeholder;
  platform::TextField::Alignment alignment = platform::TextField::Alignment::leading;
  std::string identifier;
  std::string accessibilityLabel;
  std::string toolTip;
  bool enabled = true;
  // Return, when given.
  std::function<void()> onAction;
  // A field that commits its text on Return and when the user leaves it;
  // while the user edits, a rebuild leaves its text alone.
  std::function<void(const std::string&)> onCommit;
  // What a committed field then shows, when the model may keep other
  // than what was typed (a number pulled into range).
  std::function<std::string()> committedText;
  // The system font at its body size when none is given.
  std::optional<platform::Font> font;
};
Element field(std::string key, std::string text, std::function<void(const std::string&)> onChange,
              FieldOptions options = {});

Element stepper(std::string key, std::function<void()> up, std::function<void()> down,
                std::string accessibilityLabel, bool enabled = true);
Element slider(std::string key, double minimum, double maximum, double step, double value,
               std::function<void(double)> onChange, std::string accessibilityLabel, bool enabled = true,
               std::string toolTip = {});
Element segmented(std::string key, std::vector<platform::SegmentedControl::Segment> segments, int selected,
                  std::function<void(int)> onSelect, std::string toolTip = {}, std::string accessibilityLabel = {},
                  bool enabled = true);
Element colorWell(std::string key, platform::ColorWell::RGB color, std::function<void(platform::ColorWell::RGB)> onPick,
                  std::string title);

// True the first time a pane comes on screen on its page.
bool firstAppearance(SettingsBuild& build, const void* pane);

// A "How it works" block: a borderless button with a chevron that opens
// and closes the content under it. Open or not is `open` when given (a
// pane's own state), else the build's view state under the key.
Element disclosure(SettingsBuild& build, std::string key, std::string title, std::vector<Element> content,
                   bool* open = nullptr);

// The place of a search target: the content, the reveal's explanation
// under it while the reveal is anchored here, and the accent outline for
// two seconds after the reveal arrives.
Element target(SettingsBuild& build, const std::string& id, Element content);
// The view behind a target's content that a reveal gives the keyboard to;
// null for a view that is no target.
platform::View* targetMarker(platform::View& target);

}  // namespace settings_ui
}  // namespace orvane
