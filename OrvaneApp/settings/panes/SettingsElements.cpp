/*
 * Builds the elements that settings panes are composed of. Most functions capture their arguments
 * by value in a closure that writes them to a platform view, so a view that already exists takes
 * on the new state and callbacks. Disclosures and reveal targets also read and write the state the
 * build carries between passes: open flags, markers and weak links to views. They ask for another
 * pass through the build's invalidate hook when what they show must change.
 */
#include "OrvaneApp/settings/panes/SettingsElements.h"

#include <cairo.h>

#include <algorithm>
#include <chrono>

#include "OrvaneApp/settings/model/SettingsPresentation.h"
#include "OrvaneApp/settings/panes/SettingsTargetMarker.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/Window.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane::settings_ui {

namespace {

using platform::EdgeInsets;
using platform::Font;

// The accent outline over a revealed target: drawn above the content and
// never hit.
class OutlineView final : public platform::View {
 public:
  bool isFlipped() const override { return true; }
  platform::View* hitTest(platform::Point) override { return nullptr; }
  void draw(const platform::Rect&) override {
    cairo_t* cr = platform::GraphicsContext::current();
    if (cr == nullptr) return;
    // The stroke is centred on its path, so insetting by half its width keeps the whole line
    // within the bounds, where it is not clipped.
    const double half = SettingsTargetMarker::outlineWidth / 2;
    platform::GraphicsContext::addRoundedRect(cr, bounds().insetBy(half, half),
                                              SettingsTargetMarker::outlineCornerRadius);
    // The desktop's accent blue.
    cairo_set_source_rgba(cr, 0.21, 0.52, 0.89, 1);
    cairo_set_line_width(cr, SettingsTargetMarker::outlineWidth);
    cairo_stroke(cr);
  }
};

// Behind a revealed target, what takes the keyboard: Tab is never given
// to it, but the reveal is, so that Tab and Shift-Tab go on from the
// target's place (the window's key-view loop from here). A group for
// screen readers, named after the target.
class MarkerView final : public platform::View {
 public:
  bool isFlipped() const override { return true; }
  platform::View* hitTest(platform::Point) override { return nullptr; }
  bool acceptsFirstResponder() const override { return true; }
  bool canBecomeKeyView() const override { return false; }
  platform::AccessibilityProperties accessibilityProperties() const override {
    return {.role = platform::AccessibilityRole::group, .label = label_};
  }
  void setLabel(std::string label) { label_ = std::move(label); }

 private:
  std::string label_;
};

// A stack that holds a target's content and optional explanation, plus two subviews it places by
// hand: the marker behind and the outline on top. Since those two are added in the constructor,
// the list of subviews is never empty.
class TargetView final : public StackView {
 public:
  TargetView() {
    marker_ = std::make_shared<MarkerView>();
    addSubview(marker_);
    outline_ = std::make_shared<OutlineView>();
    outline_->setHidden(true);
    addSubview(outline_);
  }
  MarkerView& marker() const { return *marker_; }
  void setOutlined(bool outlined) { outline_->setHidden(!outlined); }
  // Moved only when out of place: a marker that has the keyboard keeps it.
  void keepMarkerBehindAndOutlineOnTop() {
    // New elements may have been added outside the two helpers, so this has to run after the
    // stack's elements are set.
    if (subviews().front() != marker_) addSubview(marker_, platform::View::Ordering::below, nullptr);
    if (subviews().back() != outline_) addSubview(outline_);
  }
  void layout() override {
    // The stack must place its views first, because the frames below are copied from the content's
    // result.
    StackView::layout();
    // Around the content only, not its explanation.
    const auto views = arrangedSubviews();
    // The content is the first arranged view, an order that target() sets up. With no arranged
    // views the whole bounds are used.
    const platform::Rect content = views.empty() ? bounds() : views.front()->frame();
    marker_->setFrame(content);
    outline_->setFrame(content);
  }

 private:
  std::shared_ptr<MarkerView> marker_;
  std::shared_ptr<OutlineView> outline_;
};

// The label of a target's marker: the first target of the id's title.
std::string markerLabel(const std::string& id) {
  const auto& targets = SettingsPresentation::targets();
  const auto found = std::find_if(targets.begin(), targets.end(), [&](const auto& t) { return t.id == id; });
  return found != targets.end() ? found->title : "More text options";
}

// An empty identifier or label leaves the view's own as it is, while the tool tip is always
// written, so an empty one removes an earlier tip.
template <class Control>
void common(Control& control, const std::string& identifier, const std::string& accessibilityLabel,
            const std::string& toolTip = {}) {
  if (!identifier.empty()) control.setIdentifier(identifier);
  if (!accessibilityLabel.empty()) control.setAccessibilityLabel(accessibilityLabel);
  control.setToolTip(toolTip);
}

}  // namespace

StackView::Style column(double spacing, EdgeInsets insets) {
  StackView::Style style;
  style.axis = StackView::Axis::vertical;
  style.spacing = spacing;
  style.insets = insets;
  style.alignment = StackView::Alignment::fill;
  return style;
}

StackView::Style across(double spacing, EdgeInsets insets, StackView::Alignment alignment) {
  StackView::Style style;
  style.axis = StackView::Axis::horizontal;
  style.spacing = spacing;
  style.insets = insets;
  style.alignment = alignment;
  return style;
}

Element text(std::string key, std::string text, Font font, Color color, bool selectable, bool oneLine) {
  // Captures copies, because the arguments are gone by the time the closure is given a label.
  return Element::of<platform::Label>(std::move(key), [=](platform::Label& label) {
    label.setText(text);
    label.setFont(font);
    label.setColor(color);
    label.setWraps(!oneLine);
    label.setSelectable(selectable);
  });
}

Element caption(std::string key, std::string content) {
  return text(std::move(key), std::move(content), Font::caption(), Color::secondary);
}

Element callout(std::string key, std::string content) {
  return text(std::move(key), std::move(content), Font::callout(), Color::secondary);
}

Element headline(std::string key, std::string content) {
  return text(std::move(key), std::move(content), Font::headline());
}

Element title(std::string key, std::string content) {
  return text(std::move(key), std::move(content), Font{13, Font::Weight::medium});
}

Element symbolNote(std::string key, std::string symbol, std::string content, Color color) {
  auto image = Element::of<platform::SymbolImage>("symbol", [symbol, color](platform::SymbolImage& view) {
    view.setSymbol(symbol);
    view.setColor(color);
  });
  // The last argument makes the text selectable in the error colour only, so that a user can copy
  // an error message.
  auto line = text("text", std::move(content), Font::caption(), color, color == Color::error);
  return platform::hstack(std::move(key), across(4, {}, StackView::Alignment::leading),
                          {std::move(image), std::move(line).with({.flexible = true})});
}

Element errorNote(std::string key, std::string content) {
  return symbolNote(std::move(key), "exclamationmark.circle.fill", std::move(content), Color::error);
}

Element card(std::string key, std::vector<Element> children, EdgeInsets insets, double spacing) {
  StackView::Style style = column(spacing, insets);
  style.background.kind = StackView::Background::Kind::card;
  style.background.cornerRadius = kCardRadius;
  return platform::vstack(std::move(key), style, std::move(children));
}

Element divider(std::string key, double inset) {
  return platform::DividerView::element(std::move(key), {0, inset, 0, inset});
}

Element spacer(double minimum) { return platform::SpacerView::element(minimum); }

Element button(std::string key, std::string title, std::function<void()> action, ButtonOptions options) {
  return Element::of<platform::Button>(std::move(key), [=](platform::Button& button) {
    button.setTitle(title);
    button.setSymbol(options.symbol);
    button.setStyle(options.style);
    button.setEnabled(options.enabled);
    common(button, options.identifier, options.accessibilityLabel, options.toolTip);
    button.setAccessibilityHint(options.accessibilityHint);
    button.onAction = action;
  });
}

Element switchControl(std::string key, bool on, std::function<void(bool)> onChange, std::string accessibilityLabel,
                      std::string identifier, bool enabled, std::string toolTip) {
  return Element::of<platform::Switch>(std::move(key), [=](platform::Switch& toggle) {
    toggle.setOn(on);
    toggle.setEnabled(enabled);
    common(toggle, identifier, accessibilityLabel, toolTip);
    toggle.onChange = onChange;
  });
}

Element checkBox(std::string key, std::string title, bool on, std::function<void(bool)> onChange,
                 std::string identifier, bool enabled) {
  return Element::of<platform::CheckBox>(std::move(key), [=](platform::CheckBox& box) {
    box.setTitle(title);
    box.setOn(on);
    box.setEnabled(enabled);
    // The box shows its title itself, so no separate accessibility label is passed.
    common(box, identifier, {});
    box.onChange = onChange;
  });
}

// An item with an empty tag stands for a separator. The menu gets one entry per item, separators
// included, so an index means the same in both lists: tags "a", "" and "b" with "b" selected give
// index 2. With duplicate tags the first match is selected, and with no match the index stays -1.
Element popUp(std::string key, std::vector<PopUpItem> items, const std::string& selectedTag,
              std::function<void(const std::string& tag)> onSelect, std::string accessibilityLabel, bool enabled,
              std::string toolTip) {
  std::vector<platform::PopUpButton::Item> menu;
  int selected = -1;
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].tag.empty()) {
      menu.push_back(platform::PopUpButton::Item::separatorItem());
      continue;
    }
    if (selected < 0 && items[i].tag == selectedTag) selected = int(i);
    menu.push_back({items[i].title});
  }
  return Element::of<platform::PopUpButton>(std::move(key), [=](platform::PopUpButton& button) {
    // The items go in before the selection, since the index refers to the new list.
    button.setItems(menu);
    button.setSelectedIndex(selected);
    button.setEnabled(enabled);
    common(button, {}, accessibilityLabel, toolTip);
    // Turns the index back into a tag. A negative or too large index, a separator and an unset
    // callback are all ignored. The closure holds its own copy of the items, so it does not depend
    // on the caller's list.
    button.onSelect = [items, onSelect](int index) {
      if (index >= 0 && size_t(index) < items.size() && !items[size_t(index)].tag.empty() && onSelect)
        onSelect(items[size_t(index)].tag);
    };
  });
}

// Works in two ways. Without onCommit, the content is written on every pass and onChange reports
// the edits. With onCommit, the text is handed over on the action or at the end of editing, and a
// pass in between leaves the user's unfinished text alone.
Element field(std::string key, std::string content, std::function<void(const std::string&)> onChange,
              FieldOptions options) {
  return Element::of<platform::TextField>(std::move(key), [=](platform::TextField& field) {
    // A value that changed elsewhere (the file, another window) replaces
    // the text the field holds unless the user is typing over it.
    const bool typing = field.isEditedByUser() && field.window() != nullptr &&
                        field.window()->firstResponder() == &field;
    // Typing needs both an edit by the user and the keyboard focus, so a commit field that merely
    // has the focus still takes a new value.
    if (!options.onCommit || !typing) field.setStringValue(content);
    field.setPlaceholder(options.placeholder);
    field.setAlignment(options.alignment);
    field.setEnabled(options.enabled);
    if (options.font) field.setFont(*options.font);
    common(field, options.identifier, options.accessibilityLabel, options.toolTip);
    field.onChange = onChange;
    field.onAction = options.onAction;
    if (options.onCommit) {
      // The field owns these closures, so a plain pointer is enough; an owning one would keep the
      // field alive through itself.
      platform::TextField* self = &field;
      // Replaces the action set from the options above, so a field with onCommit does not call
      // options.onAction.
      field.onAction = [self, commit = options.onCommit, shown = options.committedText] {
        commit(self->stringValue());
        // Read only after the commit, so that the field shows what the commit led to, which may
        // differ from what was typed.
        if (shown) self->setStringValue(shown());
      };
      // The same closure serves both events, so the commit handler must cope with receiving the
      // same text again.
      field.onEndEditing = field.onAction;
    }
  });
}

// The stepper is given no value; the two callbacks do the counting on the caller's side.
Element stepper(std::string key, std::function<void()> up, std::function<void()> down,
                std::string accessibilityLabel, bool enabled) {
  return Element::of<platform::Stepper>(std::move(key), [=](platform::Stepper& stepper) {
    stepper.setEnabled(enabled);
    common(stepper, {}, accessibilityLabel);
    stepper.onIncrement = up;
    stepper.onDecrement = down;
  });
}

Element slider(std::string key, double minimum, double maximum, double step, double value,
               std::function<void(double)> onChange, std::string accessibilityLabel, bool enabled,
               std::string toolTip) {
  return Element::of<platform::Slider>(std::move(key), [=](platform::Slider& slider) {
    // The range is set before the value, so that the value meets the new limits and not those of
    // an earlier pass.
    slider.setRange(minimum, maximum, step);
    slider.setValue(value);
    slider.setEnabled(enabled);
    common(slider, {}, accessibilityLabel, toolTip);
    slider.onChange = onChange;
  });
}

Element segmented(std::string key, std::vector<platform::SegmentedControl::Segment> segments, int selected,
                  std::function<void(int)> onSelect, std::string toolTip, std::string accessibilityLabel,
                  bool enabled) {
  return Element::of<platform::SegmentedControl>(std::move(key), [=](platform::SegmentedControl& control) {
    control.setSegments(segments);
    control.setSelectedIndex(selected);
    control.setEnabled(enabled);
    common(control, {}, accessibilityLabel, toolTip);
    control.onSelect = onSelect;
  });
}

Element colorWell(std::string key, platform::ColorWell::RGB color, std::function<void(platform::ColorWell::RGB)> onPick,
                  std::string title) {
  return Element::of<platform::ColorWell>(std::move(key), [=](platform::ColorWell& well) {
    well.setColor(color);
    well.setTitle(title);
    // The title doubles as the name for screen readers.
    well.setAccessibilityLabel(title);
    well.onChange = onPick;
  });
}

// True the first time a pane's address is seen, because insert reports whether the address was
// new. The pointer serves only as an identity and is not dereferenced. Without a set to remember
// panes, every call counts as a first appearance.
bool firstAppearance(SettingsBuild& build, const void* pane) {
  return build.appeared == nullptr || build.appeared->insert(pane).second;
}

Element disclosure(SettingsBuild& build, std::string key, std::string heading, std::vector<Element> content,
                   bool* open) {
  // The caller's flag comes first, then the build's entry for this key, which is created on first
  // use. With neither, the section stays closed and its header does nothing. The header's closure
  // keeps this pointer, so the flag must outlive it, and sections that share the build's map need
  // different keys.
  bool* state = open != nullptr ? open : build.disclosed != nullptr ? &(*build.disclosed)[key] : nullptr;
  const bool expanded = state != nullptr && *state;
  auto invalidate = build.invalidate;
  std::vector<Element> children;
  children.push_back(button(
      "header", heading,
      [state, invalidate] {
        if (state == nullptr) return;
        *state = !*state;
        // The click only flips the flag; the chevron and the content follow when the pane is built
        // again.
        if (invalidate) invalidate();
      },
      {.style = platform::Button::Style::borderless, .symbol = expanded ? "chevron.down" : "chevron.right"})
                         .with({.align = StackItem::Align::leading}));
  // The caller has already made the content elements, even for a closed section, where they are
  // simply dropped.
  if (expanded) {
    children.push_back(platform::vstack("content", column(6, {0, 4, 0, 0}), std::move(content)));
  }
  return platform::vstack(std::move(key), column(4), std::move(children));
}

// Wraps content so that navigation can reveal it by id. The marker decides whether an explanation
// and an outline are due at this moment, and the returned element carries that decision to the
// view. Without markers in the build, the content is wrapped all the same but gets neither.
Element target(SettingsBuild& build, const std::string& id, Element content) {
  SettingsTargetMarker* marker = nullptr;
  if (build.markers != nullptr) {
    // One marker is made per id and kept in the build's map, so a reveal that is under way carries
    // over from one pass to the next.
    auto& slot = (*build.markers)[id];
    if (!slot) slot = std::make_unique<SettingsTargetMarker>(id, build.navigation);
    marker = slot.get();
  }
  const double now = build.now ? build.now() : 0;
  std::optional<std::string> explanation;
  bool outlined = false;
  if (marker != nullptr) {
    // The update comes before the explanation and outline are read, so both reflect the current
    // time. An unset scroll hook is replaced by one that does nothing, so the marker can call it
    // without a check.
    marker->update(now, build.revealScroll ? build.revealScroll : [](const std::string&) {});
    explanation = marker->explanation();
    outlined = marker->outlined(now);
  }
  if (outlined && build.invalidate) {
    // The outline goes when its time is up.
    platform::DispatchQueue::main().asyncAfter(
        std::chrono::milliseconds(int(SettingsTargetMarker::outlineSeconds * 1000) + 50), build.invalidate);
  }
  std::vector<Element> children;
  // A target of a page that fills its height passes the height on.
  content.item.grows = true;
  // The content has to be the first child, since the view's layout puts the marker and outline
  // around the first one.
  children.push_back(std::move(content));
  if (explanation) {
    children.push_back(caption("explanation", *explanation).with(
        {.margin = {0, SettingsTargetMarker::explanationInset, 0, SettingsTargetMarker::explanationInset}}));
  }
  // Copies of the closure share this one list instead of each copying the elements.
  auto shared = std::make_shared<const std::vector<Element>>(std::move(children));
  auto* views = build.targetViews;
  // Also used as the element's key. Without a marker it is put together from the prefix and the
  // id.
  const std::string identifier = marker != nullptr ? marker->identifier()
                                                   : std::string(SettingsTargetMarker::identifierPrefix) + id;
  return Element::of<TargetView>(identifier, [shared, outlined, views, id](TargetView& view) {
    view.setStyle(column(SettingsTargetMarker::explanationSpacing));
    view.setElements(*shared);
    view.keepMarkerBehindAndOutlineOnTop();
    view.marker().setLabel(markerLabel(id));
    view.setOutlined(outlined);
    // A weak link, so the map does not keep a view alive after its pane is gone; readers must lock
    // it and expect null.
    if (views != nullptr) (*views)[id] = view.weak_from_this();
  });
}

// Gives the view that takes the keyboard for a reveal, or null when the view was not made by
// target().
platform::View* targetMarker(platform::View& target) {
  auto* view = dynamic_cast<TargetView*>(&target);
  return view != nullptr ? &view->marker() : nullptr;
}

}  // namespace orvane::settings_ui
