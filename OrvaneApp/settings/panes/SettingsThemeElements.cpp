/*
 * Builds the themes pane and draws its rows. `themes` wraps the pane view in an element whose
 * setup calls `update`, which rebuilds the header, the list and the buttons from the pane's model;
 * a user's action changes the model and then asks for a new build through `invalidate`. Scrolling
 * to a newly chosen theme is noted in `update` and carried out in `layout`, once the rows have
 * their places. Keyboard steps enter through `themesPaneMove`, which finds the pane above the
 * focused view.
 */
#include "OrvaneApp/settings/panes/SettingsThemeElements.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <limits>
#include <utility>

#include "OrvaneApp/settings/panes/ThemeRow.h"
#include "OrvaneApp/settings/panes/ThemeSearchField.h"
#include "OrvaneApp/settings/panes/ThemeSettingsPane.h"
#include "platform/appkit/DesktopAppearance.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/ScrollView.h"
#include "platform/appkit/Window.h"

namespace orvane::settings_ui {

namespace {

using platform::EdgeInsets;
using platform::Font;
using platform::Rect;

constexpr double kAccent[3] = {0.21, 0.52, 0.89};

// The grey of text on the cards, as their labels have it in the desktop's
// appearance.
double textInk() { return platform::DesktopAppearance::isDark() ? 1 : 0; }

// What a paint is on screen; false for a clear one.
bool setPaint(cairo_t* cr, const ThemePatch::Paint& paint) {
  switch (paint.kind) {
    case ThemePatch::Paint::Kind::color: cairo_set_source_rgb(cr, paint.rgb.red, paint.rgb.green, paint.rgb.blue); return true;
    case ThemePatch::Paint::Kind::placeholderGray:
      cairo_set_source_rgba(cr, 0.5, 0.5, 0.5, ThemePatch::placeholderGrayOpacity);
      return true;
    case ThemePatch::Paint::Kind::secondary: {
      const double ink = textInk();
      cairo_set_source_rgba(cr, ink, ink, ink, 0.5);
      return true;
    }
    case ThemePatch::Paint::Kind::clear: return false;
  }
  return false;
}

// Draws one line at (x, y); the width it took.
double drawText(cairo_t* cr, const std::string& text, const Font& font, double x, double y, double maxWidth = -1) {
  // The text takes the source colour already set on the context, so callers set it first. The
  // layout is created for this one line and released before returning.
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* description = font.description();
  pango_layout_set_font_description(layout, description);
  // The description is freed here because this function owns it; the layout has made its own copy.
  pango_font_description_free(description);
  pango_layout_set_text(layout, text.c_str(), -1);
  if (maxWidth > 0) {
    // Pango counts in units of 1/PANGO_SCALE, so a limit in pixels is multiplied up. With the
    // default of -1 the line is neither limited nor ellipsized. The limit is set before measuring,
    // so the returned width is that of the shortened line.
    pango_layout_set_width(layout, int(maxWidth * PANGO_SCALE));
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
  }
  int width = 0, height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  cairo_move_to(cr, x, y);
  platform::GraphicsContext::showLayout(cr, layout);
  g_object_unref(layout);
  return width;
}

// Paints one preview into `box` and clips to it, so that long lines cannot run into the
// neighbouring patch. Without a drawing it shows the background with a short note instead.
void drawPatch(cairo_t* cr, const ThemePatch& patch, const Rect& box) {
  cairo_save(cr);
  cairo_rectangle(cr, box.origin.x, box.origin.y, box.size.width, box.size.height);
  cairo_clip(cr);
  const auto drawing = patch.drawing();
  if (!drawing) {
    setPaint(cr, patch.background());
    cairo_paint(cr);
    const double ink = textInk();
    cairo_set_source_rgba(cr, ink, ink, ink, 0.5);
    drawText(cr, std::string(ThemePatch::noPreview), Font::caption(), box.origin.x + ThemePatch::padding,
             box.midY() - 6);
    // This early exit needs its own restore; otherwise the clip would stay on for whatever is
    // drawn next.
    cairo_restore(cr);
    return;
  }
  if (setPaint(cr, drawing->background)) cairo_paint(cr);
  const Font mono{ThemePatch::fontSize, Font::Weight::regular, true};
  const double lineHeight = ThemePatch::cursorHeight + ThemePatch::lineSpacing;
  double y = box.origin.y + ThemePatch::padding;
  for (size_t i = 0; i < drawing->lines.size(); ++i) {
    double x = box.origin.x + ThemePatch::padding;
    const double start = x;
    for (const auto& run : drawing->lines[i]) {
      // Line 3 stands on the selection colour, as selected text does.
      if (i == 2 && setPaint(cr, drawing->selection)) {
        // Filled before the run's text, so that the text lies on top of it. It is done run by run,
        // since each run moves `x` on by its own width.
        cairo_rectangle(cr, x, y, textSize(run.text, mono).width, ThemePatch::cursorHeight + 1);
        cairo_fill(cr);
      }
      if (setPaint(cr, run.paint)) x += drawText(cr, run.text, mono, x, y);
    }
    // After the first line's runs `x` stands at the end of their text, which is where the cursor
    // goes.
    if (i == 0 && setPaint(cr, drawing->cursor)) {
      cairo_rectangle(cr, x + ThemePatch::cursorGap, y, ThemePatch::cursorWidth, ThemePatch::cursorHeight);
      cairo_fill(cr);
    }
    (void)start;
    y += lineHeight;
  }
  double x = box.origin.x + ThemePatch::padding;
  // The chips are placed from the bottom edge up, independently of how many lines the text has.
  const double chipY = box.maxY() - ThemePatch::padding - ThemePatch::chipSize;
  for (const auto& chip : drawing->chips) {
    if (setPaint(cr, chip)) {
      platform::GraphicsContext::addRoundedRect(cr, {{x, chipY}, {ThemePatch::chipSize, ThemePatch::chipSize}},
                                                ThemePatch::chipRadius);
      cairo_fill(cr);
    }
    // A clear chip is not drawn but still takes its place, so the chips after it keep their
    // positions.
    x += ThemePatch::chipSize + ThemePatch::chipSpacing;
  }
  cairo_restore(cr);
}

// The pane as one view: the stacks above, the list filling what they
// leave, the buttons below. The search field and its coordinator live as
// long as the view.
class ThemesPaneView final : public platform::View {
 public:
  // Creates the views that last as long as the pane view; later updates only replace the elements
  // inside the stacks. `rows_` is missing from the subviews added here because it is the scroll
  // view's document.
  ThemesPaneView() {
    top_ = std::make_shared<StackView>(column(16));
    list_ = std::make_shared<platform::ScrollView>();
    rows_ = std::make_shared<StackView>(column(ThemeSettingsPane::listSpacing, EdgeInsets::all(ThemeSettingsPane::listPadding)));
    list_->setDocumentView(rows_);
    buttons_ = std::make_shared<StackView>(across(10));
    search_ = std::make_shared<platform::SearchField>();
    search_->setPlaceholder(std::string(ThemeSearchField::placeholder));
    search_->setIdentifier(std::string(ThemeSearchField::identifier));
    search_->setAccessibilityLabel(std::string(ThemeSettingsPane::searchLabel));
    for (const auto& view : std::initializer_list<std::shared_ptr<View>>{top_, list_, buttons_}) addSubview(view);
  }

  bool isFlipped() const override { return true; }
  // It takes the height its page gives it.
  platform::Size sizeThatFits(platform::Size proposal) const override {
    // An unbounded width falls back to 600. The height is a fixed 320 whatever is proposed, and
    // `layout` then works with the height really given.
    return {std::isfinite(proposal.width) ? proposal.width : 600, 320};
  }

  // Brings the controls in line with the pane's present state. The callbacks made here hold the
  // pane by plain pointer, so the pane must outlive the controls that carry them.
  void update(SettingsBuild build, ThemeSettingsPane& pane) {
    ThemeSettingsPane* model = &pane;
    auto invalidate = build.invalidate;
    invalidate_ = invalidate;
    ThemeSearchField parent{[model] { return model->query; },
                            [model, invalidate](const std::string& text) {
                              model->query = text;
                              if (invalidate) invalidate();
                            },
                            pane.searchFocusRequest,
                            [model, invalidate](int step) {
                              model->moveTheme(step);
                              if (invalidate) invalidate();
                            }};
    // The coordinator is made and connected once per pane, not on every build. For the same pane
    // the later `update` call hands it the fresh callbacks and focus request.
    if (pane_ != &pane || !coordinator_) {
      pane_ = &pane;
      coordinator_ = std::make_unique<ThemeSearchField::Coordinator>(parent);
      coordinator_->connect(*search_);
    }

    std::vector<platform::SegmentedControl::Segment> modes;
    // Stays at the first segment if no mode equals the effective one.
    int selectedMode = 0;
    for (size_t i = 0; i < ThemeCatalog::allModes.size(); ++i) {
      const auto mode = ThemeCatalog::allModes[i];
      if (mode == pane.effectiveMode()) selectedMode = int(i);
      modes.push_back({std::string(ThemeCatalog::title(mode)), {}, std::string(ThemeCatalog::title(mode))});
    }
    auto search = search_;
    top_->setElements({
        platform::hstack("header", across(8),
                         {headline("title", std::string(ThemeSettingsPane::heading)), spacer(),
                          caption("count", pane.countText())}),
        platform::hstack("appearance", across(12),
                         {target(build, std::string(ThemeSettingsPane::appearanceTarget),
                                 segmented("modes", modes, selectedMode,
                                           [model, invalidate](int index) {
                                             // An index outside the modes, such as -1 for no
                                             // selection, is ignored before it can be used on the
                                             // array.
                                             if (index < 0 || size_t(index) >= ThemeCatalog::allModes.size()) return;
                                             model->pickMode(ThemeCatalog::allModes[size_t(index)]);
                                             if (invalidate) invalidate();
                                           },
                                           {}, std::string(ThemeSettingsPane::appearanceLabel))),
                          caption("note", std::string(ThemeSettingsPane::appearanceNote)).with({.flexible = true})}),
        target(build, std::string(ThemeSettingsPane::searchTarget),
               Element::of<platform::SearchField>("search", {}, [search] { return search; })
                   .with({.height = ThemeSearchField::height}))
            .with({.align = StackItem::Align::fill}),
    });
    coordinator_->update(parent, search_);

    std::vector<Element> rows;
    // A selection that the list does not show is described above the rows: in a tinted box with a
    // detail line when it is a warning, otherwise as a plain caption.
    if (const auto summary = pane.unlistedSelection()) {
      if (summary->warning) {
        StackView::Style box = column(2, EdgeInsets::symmetric(12, 10));
        box.background = {StackView::Background::Kind::fill, 1, 0.58, 0, 0.12, 8};
        rows.push_back(platform::vstack("summary", box,
                                        {text("text", summary->text, Font{12, Font::Weight::medium}),
                                         caption("detail", summary->detail)}));
      } else {
        rows.push_back(caption("summary", summary->text));
      }
    }
    if (pane.rowIDs().empty()) {
      rows.push_back(text("none", std::string(ThemeSettingsPane::noMatches), Font::body(), Color::secondary)
                         .with({.align = StackItem::Align::center, .margin = EdgeInsets::all(24)}));
    }
    auto sectionTitle = [](std::string key, std::string_view title) {
      return text(std::move(key), std::string(title), Font{10, Font::Weight::semibold}, Color::secondary)
          .with({.margin = {4, 0, 0, 0}});
    };
    const auto ids = pane.rowIDs();
    // One row of the list is the keyboard's stop: the scroll target if there is one, else the
    // first row. With ids A, B and C the stop is B when B is the target, and A when there is none.
    // An empty list gives an empty string. Imported rows are matched by entry id, concept rows by
    // title.
    const std::string keyStop = pane.scrollTarget().value_or(ids.empty() ? std::string() : ids.front());
    const auto imported = pane.importedRows();
    if (!imported.empty()) {
      rows.push_back(sectionTitle("imported-title", ThemeSettingsPane::importedTitle));
      for (const auto& row : imported) {
        // Copied, because the delete callback keeps it after `imported` has gone out of scope.
        const ThemeCatalog::Entry entry = row.entry;
        // The prefix keeps this key apart from a concept row's, even when an imported theme has
        // the same name as a concept.
        rows.push_back(platform::hstack(
            "imported-" + entry.id, across(8),
            {Element::of<ThemeRowView>("row", [row = row.row, stop = entry.id == keyStop](ThemeRowView& view) {
               view.setRow(row, stop);
             })
                 .with({.flexible = true}),
             button("delete", {}, [model, entry, invalidate] {
               model->deleteTheme(entry);
               if (invalidate) invalidate();
             },
                    {.style = platform::Button::Style::borderless,
                     .symbol = std::string(ThemeSettingsPane::deleteSymbol),
                     .toolTip = std::string(ThemeSettingsPane::deleteHelp),
                     .accessibilityLabel = row.deleteLabel})
                 .with({.width = ThemeSettingsPane::deleteButtonSize, .height = ThemeSettingsPane::deleteButtonSize})}));
      }
    }
    const auto concepts = pane.conceptRows();
    if (!concepts.empty() && pane.showsIncludedTitle()) rows.push_back(sectionTitle("included-title", ThemeSettingsPane::includedTitle));
    for (const auto& row : concepts) {
      rows.push_back(Element::of<ThemeRowView>("concept-" + row.title, [row, stop = row.title == keyStop](ThemeRowView& view) {
        view.setRow(row, stop);
      }));
    }
    rows_->setElements(rows);
    // The list follows the theme in force when it changes.
    if (const auto scroll = pane.scrollTarget(); scroll && scroll != shownTarget_) {
      // The target is remembered, so later builds with the same one leave the user's own scrolling
      // alone. The scroll itself waits for `layout`, because the rows just set have not been
      // placed yet.
      shownTarget_ = scroll;
      pendingScroll_ = true;
    } else {
      // The build brought no new target, so a pending wish to move the focus is dropped. Kept, it
      // would pull the keyboard into the list at some later, unrelated change of theme.
      focusFollows_ = false;
    }

    buttons_->setElements({
        target(build, std::string(ThemeSettingsPane::importTarget),
               button("import", std::string(ThemeSettingsPane::importTitle), [model] { model->importTheme(); },
                      {.identifier = "theme-import"})),
        target(build, std::string(ThemeSettingsPane::exportTarget),
               button("export", std::string(ThemeSettingsPane::exportTitle), [model] { model->exportTheme(); },
                      {.identifier = "theme-export"})),
        spacer(),
    });
    // Comes after the rows and the buttons have been set, because it searches both for the views
    // to link.
    linkKeyStop();
    setNeedsLayout();
  }

  // The list's stop comes after the search field and leads on to its own
  // delete button or to the buttons below, wherever the list is scrolled:
  // the loop's order by place would put a row scrolled away elsewhere.
  void linkKeyStop() {
    ThemeRowView* stop = findRow([](const ThemeRowView& row) { return row.keyStop(); });
    if (stop == nullptr) {
      // With no rows there is nothing to lead to, and the link to an earlier stop must not remain.
      search_->setNextKeyView(nullptr);
      return;
    }
    search_->setNextKeyView(stop->shared_from_this());
    View* after = nullptr;
    // An imported row sits in its own horizontal stack beside the delete button, whereas a concept
    // row hangs directly in `rows_`. The check keeps the search to the stack of that one row.
    if (View* holder = stop->superview(); holder != nullptr && holder != rows_.get()) {
      for (const auto& sibling : holder->subviews())
        if (dynamic_cast<platform::Button*>(sibling.get()) != nullptr) after = sibling.get();
    }
    // Reached for a concept row, which has no button of its own: Tab then goes on to the import
    // button.
    if (after == nullptr) after = control(*buttons_, "theme-import");
    stop->setNextKeyView(after != nullptr ? after->shared_from_this() : nullptr);
  }

  // Searches depth first and returns the first control with this identifier, or null. A child is
  // tested before its own children; the root itself is not tested.
  static View* control(View& root, std::string_view identifier) {
    for (const auto& child : root.subviews()) {
      if (auto* found = dynamic_cast<platform::Control*>(child.get()); found && found->identifier() == identifier)
        return found;
      if (View* found = control(*child, identifier)) return found;
    }
    return nullptr;
  }

  void layout() override {
    const Rect b = bounds();
    // An unbounded height asks the stack for the height it needs at this width.
    const double topHeight = top_->sizeThatFits({b.size.width, std::numeric_limits<double>::infinity()}).height;
    const double buttonsHeight = buttons_->sizeThatFits({b.size.width, std::numeric_limits<double>::infinity()}).height;
    top_->setFrame({{0, 0}, {b.size.width, topHeight}});
    const double listTop = topHeight + 16;
    // The list gets what the stacks and the two gaps of 16 leave. In a height of 600 with 120
    // above and 30 below, it starts at 136 and is 600 - 136 - 16 - 30 = 418 high, and the buttons
    // stand at 570. When the space is too small the height stops at 0 instead of going negative.
    const double listHeight = std::max(0.0, b.size.height - listTop - 16 - buttonsHeight);
    list_->setFrame({{0, listTop}, {b.size.width, listHeight}});
    buttons_->setFrame({{0, listTop + listHeight + 16}, {b.size.width, buttonsHeight}});
    // The list is laid out at once so that the row has its final place before it is scrolled to.
    list_->layout();
    if (pendingScroll_ && shownTarget_) {
      // Cleared before the row is looked up, so the request is spent even if no row is selected
      // and later layouts do not scroll again.
      pendingScroll_ = false;
      const bool focus = std::exchange(focusFollows_, false);
      if (ThemeRowView* theme = selectedRow()) {
        // Scrolling comes before the focus, and the focus moves only if the step was made from a
        // row and the view is in a window.
        list_->scrollToView(*theme, true);
        if (focus && window() != nullptr) window()->makeFirstResponder(theme);
      }
    }
  }

  ThemeRowView* selectedRow() const {
    return findRow([](const ThemeRowView& row) { return row.selected(); });
  }

  // Concept rows stand in the list, imported ones beside their button.
  template <typename Test>
  ThemeRowView* findRow(Test test) const {
    // Looks through the list from top to bottom and returns the first row that passes the test, or
    // null. It goes one level down into stacks, which is where imported rows are.
    for (View* row : rows_->arrangedSubviews()) {
      if (auto* theme = dynamic_cast<ThemeRowView*>(row)) {
        if (test(*theme)) return theme;
        continue;
      }
      for (const auto& inner : row->subviews()) {
        if (auto* nested = dynamic_cast<ThemeRowView*>(inner.get()); nested && test(*nested)) return nested;
      }
    }
    return nullptr;
  }

  // An arrow key on one of the pane's controls steps through the themes.
  // The search field steps with its own Up and Down and the appearance
  // picker keeps Left and Right for its segments.
  bool moveCommand(const platform::KeyEvent& key, const View& focused) {
    // XKB key codes (evdev + 8).
    constexpr uint16_t kUp = 111, kLeft = 113, kRight = 114, kDown = 116;
    const uint32_t chord = platform::kModifierShift | platform::kModifierControl | platform::kModifierOption |
                           platform::kModifierCommand;
    // Nothing can be stepped before the first `update` has set the pane. Arrows with Shift,
    // Control, Option or Command are left to others; the mask ignores further flags.
    if (pane_ == nullptr || (key.modifierFlags & chord) != 0) return false;
    if (dynamic_cast<const platform::TextField*>(&focused) != nullptr) return false;
    const bool across = key.keyCode == kLeft || key.keyCode == kRight;
    if (across && dynamic_cast<const platform::SegmentedControl*>(&focused) != nullptr) return false;
    using Direction = ThemeSettingsPane::Direction;
    Direction direction;
    switch (key.keyCode) {
      case kUp: direction = Direction::up; break;
      case kDown: direction = Direction::down; break;
      case kLeft: direction = Direction::left; break;
      case kRight: direction = Direction::right; break;
      // Any other key returns false, which tells the caller that it was not used.
      default: return false;
    }
    // From a row the keyboard goes along with the theme it chooses.
    focusFollows_ = dynamic_cast<const ThemeRowView*>(&focused) != nullptr;
    // The focus wish is recorded before this step and the rebuild that follows, so it is in place
    // when `update` and `layout` come to read it. If the step does not change the target, `update`
    // withdraws it.
    pane_->move(direction);
    if (invalidate_) invalidate_();
    return true;
  }

  void draw(const Rect&) override {
    // The list's card.
    cairo_t* cr = platform::GraphicsContext::current();
    if (cr == nullptr) return;
    // Drawn by the pane and not by the list, so the card stays in place while the rows scroll over
    // it.
    StackView::drawCard(cr, list_->frame(), kCardRadius);
  }

 private:
  std::shared_ptr<StackView> top_;
  std::shared_ptr<platform::ScrollView> list_;
  std::shared_ptr<StackView> rows_;
  std::shared_ptr<StackView> buttons_;
  std::shared_ptr<platform::SearchField> search_;
  std::unique_ptr<ThemeSearchField::Coordinator> coordinator_;
  // Not owned; null until the first `update`. It also shows whether the coordinator belongs to the
  // pane now given.
  ThemeSettingsPane* pane_ = nullptr;
  std::function<void()> invalidate_;
  // The last theme the list was told to scroll to, kept between builds for comparison.
  std::optional<std::string> shownTarget_;
  bool pendingScroll_ = false;
  // True from an arrow key pressed on a row until the next scroll to a theme, or until a build
  // without a new target.
  bool focusFollows_ = false;
};

}  // namespace

// Each call stores a new object instead of changing the old one, so a click still running on the
// previous row keeps valid data.
void ThemeRowView::setRow(const ThemeRow& row, bool keyStop) {
  row_ = std::make_shared<ThemeRow>(row);
  keyStop_ = keyStop;
  setNeedsDisplay();
}

const std::string& ThemeRowView::title() const {
  // The function returns a reference, so the empty title needs storage that outlasts the call.
  static const std::string none;
  return row_ ? row_->title : none;
}

bool ThemeRowView::selected() const { return row_ && row_->selected; }

platform::Size ThemeRowView::sizeThatFits(platform::Size proposal) const {
  return {std::isfinite(proposal.width) ? proposal.width : ThemeRow::stripWidth + 200, kHeight};
}

// A press with another button also clears the mark, so the release after it chooses nothing.
void ThemeRowView::mouseDown(const platform::MouseEvent& event) { pressed_ = event.button == platform::MouseButton::left; }

void ThemeRowView::mouseUp(const platform::MouseEvent& event) {
  const bool inside = bounds().contains(convertPointFrom(event.locationInWindow, nullptr));
  const bool click = pressed_ && inside;
  // Reset before choosing, since the choice can lead to a rebuild, and a second release must not
  // count as another click.
  pressed_ = false;
  if (click) choose();
}

void ThemeRowView::choose() {
  if (!row_) return;
  // The row may go with the rebuild its click asks for.
  const auto row = row_;
  row->click();
}

bool ThemeRowView::isFocused() const { return window() != nullptr && window()->firstResponder() == this; }

bool ThemeRowView::becomeFirstResponder() {
  // If the base class refuses the focus, nothing is redrawn or scrolled.
  if (!View::becomeFirstResponder()) return false;
  setNeedsDisplay();
  // The list may have been scrolled away from it by hand.
  for (View* up = superview(); up != nullptr; up = up->superview()) {
    if (auto* scroll = dynamic_cast<platform::ScrollView*>(up)) {
      scroll->scrollToView(*this, false);
      // Only the nearest scroll view is moved, not one further out.
      break;
    }
  }
  return true;
}

bool ThemeRowView::resignFirstResponder() {
  if (!View::resignFirstResponder()) return false;
  setNeedsDisplay();
  return true;
}

void ThemeRowView::keyDown(const platform::KeyEvent& event) {
  constexpr uint16_t kReturn = 36, kSpace = 65, kKeypadEnter = 104;  // XKB
  const uint32_t chord = platform::kModifierShift | platform::kModifierControl | platform::kModifierOption |
                         platform::kModifierCommand;
  const bool press = event.keyCode == kReturn || event.keyCode == kSpace || event.keyCode == kKeypadEnter;
  // A held key chooses once, because its repeats are not accepted. They go on to the base class,
  // as do presses with a modifier.
  if (press && (event.modifierFlags & chord) == 0 && !event.isRepeat) {
    choose();
    return;
  }
  View::keyDown(event);
}

platform::AccessibilityProperties ThemeRowView::accessibilityProperties() const {
  // A view that has not been given a row yet exposes no properties and, below, refuses the press.
  if (!row_) return {};
  return {.role = platform::AccessibilityRole::button,
          .label = row_->title,
          .value = row_->accessibilityValue(),
          .selected = row_->selected,
          .pressable = true};
}

bool ThemeRowView::performAccessibilityPress() {
  if (!row_) return false;
  choose();
  return true;
}

void ThemeRowView::draw(const Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (cr == nullptr || !row_) return;
  const Rect b = bounds();
  if (row_->selected) {
    platform::GraphicsContext::addRoundedRect(cr, b, ThemeRow::rowRadius);
    cairo_set_source_rgba(cr, kAccent[0], kAccent[1], kAccent[2], ThemeRow::selectedOpacity);
    cairo_fill(cr);
    // A stroke lies half on each side of its path, so a width of 2 on a path inset by 1 covers the
    // band from 0 to 2 inside the edge and is not cut off by the bounds.
    platform::GraphicsContext::addRoundedRect(cr, b.insetBy(1, 1), ThemeRow::rowRadius - 1);
    cairo_set_source_rgb(cr, kAccent[0], kAccent[1], kAccent[2]);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  }
  // The keyboard's place: a wider, softer ring outside the selection's.
  if (isFocused()) {
    // By the same reckoning a width of 5 on an inset of 2.5 covers the band from 0 to 5. Its inner
    // 3 stay visible next to the selection's ring.
    platform::GraphicsContext::addRoundedRect(cr, b.insetBy(2.5, 2.5), ThemeRow::rowRadius - 2);
    cairo_set_source_rgba(cr, kAccent[0], kAccent[1], kAccent[2], 0.5);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
  }
  const Rect strip{{b.origin.x + ThemeRow::padding, b.origin.y + ThemeRow::padding},
                   {ThemeRow::stripWidth, ThemeRow::stripHeight}};
  cairo_save(cr);
  // The rounded clip gives the outer patches the strip's corners. `drawPatch` narrows it further
  // for its own box and restores it each time.
  platform::GraphicsContext::addRoundedRect(cr, strip, ThemeRow::stripRadius);
  cairo_clip(cr);
  const double width = row_->patchWidth();
  for (size_t i = 0; i < row_->patches.size(); ++i) {
    // The patches stand side by side at equal width: the one with index 2 begins two widths from
    // the strip's left edge.
    drawPatch(cr, ThemePatch{row_->patches[i]},
              {{strip.origin.x + width * double(i), strip.origin.y}, {width, strip.size.height}});
  }
  // A row without patches shows a default patch over the whole strip.
  if (row_->patches.empty()) drawPatch(cr, ThemePatch{}, strip);
  cairo_restore(cr);
  // Stroked after the clip is lifted and on top of the patches, so the border is neither cut nor
  // covered by them.
  platform::GraphicsContext::addRoundedRect(cr, strip.insetBy(0.5, 0.5), ThemeRow::stripRadius);
  cairo_set_source_rgba(cr, 0, 0, 0, ThemeRow::stripBorderOpacity);
  cairo_set_line_width(cr, ThemeRow::stripBorderWidth);
  cairo_stroke(cr);

  const double textX = strip.maxX() + ThemeRow::spacing;
  const double markSize = 18;
  // Room for the selection mark is kept whether or not it is shown, so the title is not shortened
  // differently when the row is selected. With a bounds edge at 400 the text ends at 400 less the
  // padding, 18 for the mark and one spacing.
  const double textWidth = std::max(0.0, b.maxX() - ThemeRow::padding - markSize - ThemeRow::spacing - textX);
  const double ink = textInk();
  cairo_set_source_rgba(cr, ink, ink, ink, 0.85);
  // With a detail line the title moves up, from 8 to 16 above the middle, to make room for it.
  drawText(cr, row_->title, Font::headline(), textX, b.midY() - (row_->detail ? 16 : 8), textWidth);
  if (row_->detail) {
    cairo_set_source_rgba(cr, ink, ink, ink, 0.5);
    drawText(cr, *row_->detail, Font::caption(), textX, b.midY() + 2, textWidth);
  }
  if (row_->selectionMarkOpacity() > 0) {
    const double cx = b.maxX() - ThemeRow::padding - markSize / 2;
    cairo_arc(cr, cx, b.midY(), markSize / 2, 0, 2 * G_PI);
    cairo_set_source_rgb(cr, kAccent[0], kAccent[1], kAccent[2]);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 2);
    // The tick reaches at most 4 across and 3 up or down from the centre, well inside the disc's
    // radius of 9.
    cairo_move_to(cr, cx - 4, b.midY());
    cairo_line_to(cr, cx - 1, b.midY() + 3);
    cairo_line_to(cr, cx + 4, b.midY() - 3);
    cairo_stroke(cr);
  }
}

// Walks up from the focused view to the pane that holds it and passes the key on. Returns false
// when the focus is not on a view or lies outside a themes pane, so the caller can use the key
// otherwise.
bool themesPaneMove(const platform::KeyEvent& key, const platform::Responder* focused) {
  auto* view = dynamic_cast<const platform::View*>(focused);
  if (view == nullptr) return false;
  for (platform::View* up = view->superview(); up != nullptr; up = up->superview())
    if (auto* pane = dynamic_cast<ThemesPaneView*>(up)) return pane->moveCommand(key, *view);
  return false;
}

// The build is copied into the element's setup, which may run after this call has returned. The
// pane is held by address only and must still exist then.
Element themes(SettingsBuild& build, ThemeSettingsPane& pane) {
  ThemeSettingsPane* model = &pane;
  return Element::of<ThemesPaneView>("themes-pane", [build, model](ThemesPaneView& view) { view.update(build, *model); });
}

}  // namespace orvane::settings_ui
