/*
 * Builds the export window's controls and keeps them in step with the controller in both
 * directions. A user's edit goes through edited, which copies the controls' values into the
 * controller and then calls the controller method that fits the kind of edit. The controller's
 * changed hook leads back to update, which writes the state into the controls, preview, message
 * and buttons, and the updating_ flag stops that from counting as a new edit. Until setController
 * supplies a controller, edits are dropped and both buttons stay disabled.
 */
#include "OrvaneApp/output/TerminalImageWindowView.h"

#include <cairo.h>

#include <algorithm>
#include <string>

#include "platform/appkit/GraphicsContext.h"

namespace orvane {

namespace {

constexpr double kInset = 20;
constexpr double kColumnWidth = 280;
constexpr double kColumnGap = 24;
constexpr double kRowHeight = 30;
constexpr double kRowSpacing = 5;
// Label, an 8 point gap and control fill the column exactly: 98 + 8 + 174 = 280. Change one and
// the others have to follow.
constexpr double kLabelWidth = 98;
constexpr double kControlWidth = 174;
// A line of the labels' fonts, centred in its row.
constexpr double kLabelHeight = 18;
constexpr double kBarHeight = 32;
constexpr double kBarBottom = 16;
constexpr double kErrorHeight = 32;

// The first title replaces a 0: {0, 8} with "Square" gives "Square" and "8 pt". With no first
// title, 0 would read "0 pt".
std::vector<std::string> pointTitles(std::initializer_list<int> values, std::string first = {}) {
  std::vector<std::string> titles;
  for (int value : values) {
    if (value == 0 && !first.empty()) {
      titles.push_back(first);
    } else {
      titles.push_back(std::to_string(value) + " pt");
    }
  }
  return titles;
}

platform::ColorWell::RGB wellColor(const TerminalImageColor& color) {
  return {color.red, color.green, color.blue};
}

// The well's value has no alpha, so a colour that has passed through it comes back opaque.
TerminalImageColor imageColor(const platform::ColorWell::RGB& color) {
  return {color.red, color.green, color.blue, 1};
}

std::shared_ptr<platform::TextField> field(std::string placeholder = {}) {
  auto made = std::make_shared<platform::TextField>();
  made->setPlaceholder(std::move(placeholder));
  return made;
}

}  // namespace

// Passing no bitmap clears the preview, because draw then paints nothing.
void TerminalImagePreview::setBitmap(std::optional<TerminalBitmap> bitmap) {
  bitmap_ = std::move(bitmap);
  setNeedsDisplay(true);
}

platform::AccessibilityProperties TerminalImagePreview::accessibilityProperties() const {
  return {.role = platform::AccessibilityRole::image, .label = "Terminal image preview"};
}

void TerminalImagePreview::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (cr == nullptr || !bitmap_ || bitmap_->pixelWidth() <= 0 || bitmap_->pixelHeight() <= 0) return;
  const platform::Size shown = bounds().size;
  const TerminalImageSize points = bitmap_->size();
  // The point size and the pixel counts are divisors below, so a zero in either has to end the
  // drawing before that.
  if (points.width <= 0 || points.height <= 0) return;
  // The 1.0 keeps small images at their own size. An 800 by 400 point image in a 400 by 300 view
  // gets min(1, 0.5, 0.75) = 0.5 and is drawn 400 by 200, with 50 points free above and below.
  const double fit = std::min({1.0, shown.width / points.width, shown.height / points.height});
  const double width = points.width * fit, height = points.height * fit;
  cairo_save(cr);
  cairo_translate(cr, (shown.width - width) / 2, (shown.height - height) / 2);
  // The source surface is measured in pixels, so this scale is drawn points per pixel: 1600 pixels
  // shown 400 points wide give 0.25. It follows the translation, which is therefore in unscaled
  // view points.
  cairo_scale(cr, width / bitmap_->pixelWidth(), height / bitmap_->pixelHeight());
  cairo_set_source_surface(cr, bitmap_->surface(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
}

TerminalImageWindowView::TerminalImageWindowView() : View({{0, 0}, kContentSize}) {
  preview_ = std::make_shared<TerminalImagePreview>();
  addSubview(preview_);

  padding_ = std::make_shared<platform::PopUpButton>();
  // Only the selected index reaches the controller, so the order of these titles must match the
  // order in which it reads padding values. The same holds for the corners.
  padding_->setTitles(pointTitles({16, 32, 48, 64}));
  border_ = std::make_shared<platform::PopUpButton>();
  std::vector<std::string> titles;
  // Titles follow the order of kBorders, so a menu index is also an index into that array. The
  // languages work the same way.
  for (auto border : TerminalImageOptions::kBorders) titles.emplace_back(TerminalImageOptions::titleOf(border));
  border_->setTitles(titles);
  language_ = std::make_shared<platform::PopUpButton>();
  titles.clear();
  for (auto language : TerminalImageOptions::kLanguages)
    titles.emplace_back(TerminalImageOptions::titleOf(language));
  language_->setTitles(titles);
  corners_ = std::make_shared<platform::PopUpButton>();
  corners_->setTitles(pointTitles({0, 8, 16, 24}, "Square"));
  background_ = std::make_shared<platform::ColorWell>();
  background_->setTitle("Background");
  foreground_ = std::make_shared<platform::ColorWell>();
  foreground_->setTitle("Text color");
  shadow_ = std::make_shared<platform::CheckBox>("Drop shadow");
  fontSize_ = field();
  title_ = field("Optional title");
  highlightLines_ = field("e.g. 1, 3-5");
  redactLines_ = field("e.g. 2, 6-8");
  redactText_ = field("Exact text, all occurrences");

  addHeader("Appearance");
  addRow("Highlighting", language_);
  addRow("Font size", fontSize_);
  addRow("Padding", padding_);
  addRow("Background", background_);
  addRow("Text color", foreground_);
  addRow("Border", border_);
  addRow("Corners", corners_);
  addRow("Shadow", shadow_);
  addHeader("Annotations");
  addRow("Title", title_);
  addRow("Highlight lines", highlightLines_);
  addRow("Redact lines", redactLines_);
  addRow("Redact text", redactText_);
  note_ = std::make_shared<platform::Label>(
      "Line numbers start at 1 in the selection. Redacted content is replaced before export.");
  note_->setFont({11});
  note_->setColor(platform::Label::Color::secondary);
  note_->setWraps(true);
  addSubview(note_);

  errorLine_ = std::make_shared<platform::Label>();
  errorLine_->setFont({11});
  errorLine_->setWraps(true, 2);
  dimensions_ = std::make_shared<platform::Label>();
  copy_ = std::make_shared<platform::Button>("Copy Image");
  save_ = std::make_shared<platform::Button>("Save PNG\u2026");
  for (const auto& view : std::initializer_list<std::shared_ptr<platform::View>>{errorLine_, dimensions_, copy_, save_})
    addSubview(view);

  // Menus, wells and the check box report optionsChanged, while text fields report
  // controlTextDidChange. The handlers hold a plain this, so a control must not call them after
  // the view is gone.
  auto options = [this] { edited(&TerminalImageController::optionsChanged); };
  auto typed = [this](const std::string&) { edited(&TerminalImageController::controlTextDidChange); };
  for (const auto& popUp : {padding_, border_, language_, corners_}) popUp->onSelect = [options](int) { options(); };
  background_->onChange = [options](platform::ColorWell::RGB) { options(); };
  foreground_->onChange = [options](platform::ColorWell::RGB) { options(); };
  shadow_->onChange = [options](bool) { options(); };
  for (const auto& text : {fontSize_, title_, highlightLines_, redactLines_, redactText_}) text->onChange = typed;
  copy_->onAction = [this] {
    if (controller_) controller_->copyImage();
  };
  save_->onAction = [this] {
    if (controller_) controller_->saveImage();
  };
  // There is no controller yet, so this call only disables the two buttons.
  update();
}

void TerminalImageWindowView::addHeader(std::string title) {
  auto label = std::make_shared<platform::Label>(std::move(title));
  label->setFont({13, platform::Font::Weight::bold});
  addSubview(label);
  column_.push_back({label, nullptr});
}

// The title serves as the visible label and as the control's accessibility name, so the label
// takes a copy before the string is moved. A view that is not a platform::Control gets no such
// name.
void TerminalImageWindowView::addRow(std::string title, std::shared_ptr<platform::View> control) {
  auto label = std::make_shared<platform::Label>(title);
  label->setFont({12});
  if (auto* asControl = dynamic_cast<platform::Control*>(control.get()))
    asControl->setAccessibilityLabel(std::move(title));
  addSubview(label);
  addSubview(control);
  column_.push_back({label, std::move(control)});
}

// The view must already be owned by a shared_ptr: in the constructor weak_from_this would be empty
// and the update would never run. The wrapped hook refreshes the view first and then calls the
// base hook, which still runs when the view is gone.
TerminalImageController::Hooks TerminalImageWindowView::hooks(TerminalImageController::Hooks base) {
  std::weak_ptr<View> weak = weak_from_this();
  base.changed = [weak, next = std::move(base.changed)] {
    if (auto self = std::static_pointer_cast<TerminalImageWindowView>(weak.lock())) self->update();
    if (next) next();
  };
  return base;
}

void TerminalImageWindowView::setController(std::shared_ptr<TerminalImageController> controller) {
  controller_ = std::move(controller);
  update();
}

// Any edit copies all the controls and not just the changed one, so the controller sees one
// complete set of values before the chosen method runs.
void TerminalImageWindowView::edited(void (TerminalImageController::*then)()) {
  if (updating_ || !controller_) return;
  TerminalImageControls& controls = controller_->controls;
  // A negative index would become a huge size_t, so it is raised to 0, the first entry.
  controls.padding = size_t(std::max(padding_->selectedIndex(), 0));
  controls.border = size_t(std::max(border_->selectedIndex(), 0));
  controls.language = size_t(std::max(language_->selectedIndex(), 0));
  controls.corners = size_t(std::max(corners_->selectedIndex(), 0));
  controls.shadow = shadow_->isOn();
  controls.background = imageColor(background_->color());
  controls.foreground = imageColor(foreground_->color());
  controls.fontSize = fontSize_->stringValue();
  controls.title = title_->stringValue();
  controls.highlightLines = highlightLines_->stringValue();
  controls.redactLines = redactLines_->stringValue();
  controls.redactText = redactText_->stringValue();
  (controller_.get()->*then)();
}

void TerminalImageWindowView::update() {
  if (!controller_) {
    copy_->setEnabled(false);
    save_->setEnabled(false);
    return;
  }
  // What the program sets reports nothing, but the guard keeps a change
  // made here from being taken for the user's.
  updating_ = true;
  // This is a reference to the live values. Without the flag, a handler fired by one setter would
  // copy controls that are not yet updated over the values still to be shown.
  const TerminalImageControls& controls = controller_->controls;
  padding_->setSelectedIndex(int(controls.padding));
  border_->setSelectedIndex(int(controls.border));
  language_->setSelectedIndex(int(controls.language));
  corners_->setSelectedIndex(int(controls.corners));
  shadow_->setOn(controls.shadow);
  background_->setColor(wellColor(controls.background));
  foreground_->setColor(wellColor(controls.foreground));
  fontSize_->setStringValue(controls.fontSize);
  title_->setStringValue(controls.title);
  highlightLines_->setStringValue(controls.highlightLines);
  redactLines_->setStringValue(controls.redactLines);
  redactText_->setStringValue(controls.redactText);
  updating_ = false;

  const bool valid = controller_->buttonsEnabled();
  copy_->setEnabled(valid);
  save_->setEnabled(valid);
  // Skipped only when there was no bitmap and there still is none. A bitmap that has gone must be
  // passed on too, or the old image would stay on screen.
  if (preview_->bitmap().has_value() != controller_->shownBitmap().has_value() || controller_->shownBitmap())
    preview_->setBitmap(controller_->shownBitmap());
  errorLine_->setText(controller_->errorLine());
  errorLine_->setColor(controller_->errorIsRed() ? platform::Label::Color::error
                                                 : platform::Label::Color::secondary);
  dimensions_->setText(controller_->dimensions());
  setNeedsLayout(true);
}

// The option column keeps its width at the right edge and the preview takes what is left. At 1040
// by 640 the column starts at 1040 - 20 - 280 = 740, the preview is 740 - 24 - 20 = 696 wide, and
// with the message line at 552 it is 552 - 12 - 20 = 520 high.
void TerminalImageWindowView::layout() {
  const platform::Size size = bounds().size;
  const double columnX = size.width - kInset - kColumnWidth;
  double y = kInset;
  for (const Row& row : column_) {
    const double labelWidth = row.control ? kLabelWidth : kColumnWidth;
    row.label->setFrame({{columnX, y + (kRowHeight - kLabelHeight) / 2}, {labelWidth, kLabelHeight}});
    if (row.control) {
      row.control->setFrame({{columnX + kLabelWidth + 8, y}, {kControlWidth, kRowHeight}});
    }
    y += kRowHeight + kRowSpacing;
  }
  // Room for the note's lines before its widget can measure them.
  const double noteHeight = std::max(note_->sizeThatFits({kColumnWidth, 0}).height, 48.0);
  // The fourteen entries of 35 points put the note at 20 + 490 = 510, so at 48 high it ends at
  // 558. At the minimum height of 610 the bar starts at 562, so another row would need a taller
  // minimum.
  note_->setFrame({{columnX, y}, {kColumnWidth, noteHeight}});

  const double barY = size.height - kBarBottom - kBarHeight;
  const double errorY = barY - 8 - kErrorHeight;
  const double leftWidth = std::max(columnX - kColumnGap - kInset, 0.0);
  preview_->setFrame({{kInset, kInset}, {leftWidth, std::max(errorY - 12 - kInset, 0.0)}});
  errorLine_->setFrame({{kInset, errorY}, {leftWidth, kErrorHeight}});

  double right = size.width - kInset;
  // Laid out from the right edge inwards, Save first and Copy to its left. What remains of the bar
  // goes to the dimensions text, with the last 12 point gap already taken off.
  for (platform::Button* button : {save_.get(), copy_.get()}) {
    const double width = button->sizeThatFits({}).width;
    right -= width;
    button->setFrame({{right, barY}, {width, kBarHeight}});
    right -= 12;
  }
  dimensions_->setFrame({{kInset, barY}, {std::max(right - kInset, 0.0), kBarHeight}});
}

}  // namespace orvane
