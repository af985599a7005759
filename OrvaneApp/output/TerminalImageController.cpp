/*
 * Keeps an image preview of a terminal snapshot in step with its controls and exports it as PNG.
 * make() renders once from the stored preferences; after that each control change goes through
 * schedule(), which sets a timer that leads to renderControls() and update(). An update ends
 * either with a new bitmap and saved preferences or in fail(), which hides the picture and shows a
 * message. validPreview_ links the two halves: it is cleared as soon as a control changes, and
 * png(), which both copying and saving use, refuses to run until a render succeeds. Closing
 * flushes a pending render before the exporter is cleaned up.
 */
#include "OrvaneApp/output/TerminalImageController.h"

#include <charconv>
#include <cmath>

#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

namespace {

constexpr auto kTypingDelay = std::chrono::seconds(1);

// Writes with a point whatever the locale, which is the form decimalNumber reads back. A value too
// long for the buffer gives an empty string.
std::string oneDecimal(double value) {
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
  return error == std::errc() ? std::string(buffer, end) : std::string();
}

std::optional<double> decimalNumber(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed, so " 12.5 " gives 12.5 and "12pt" is refused.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

TerminalImageResult<std::shared_ptr<TerminalImageController>> TerminalImageController::make(
    TerminalImageSnapshot snapshot, platform::UserDefaults* defaults, Hooks hooks) {
  TerminalImageOptions options = TerminalImagePreferences::load(defaults);
  // Settings without a stored value come from the snapshot, so the first render and the controls
  // start from the terminal's own look.
  if (!options.fontSize) options.fontSize = snapshot.font.size;
  if (!options.background) options.background = snapshot.background;
  if (!options.foreground) options.foreground = snapshot.foreground;
  auto rendered = TerminalImageRenderer::render(snapshot, options);
  std::optional<TerminalImageFailure> first;
  if (!rendered) {
    first = rendered.error();
    // If the preferred options cannot be rendered, a second attempt with a plain argument still
    // lets the window open, with the first error shown in it. Only when both fail does the caller
    // get an error, and then it is the second one.
    rendered = TerminalImageRenderer::render(snapshot, 32);
    if (!rendered) return std::unexpected(TerminalImageError::of(rendered.error()));
  }
  auto controller = std::shared_ptr<TerminalImageController>(
      new TerminalImageController(std::move(snapshot), defaults, std::move(hooks)));
  controller->renderedOptions_ = options;
  controller->bitmap_ = std::move(*rendered);
  controller->shown_ = controller->bitmap_;
  controller->fillControls(options);
  // Must come last, because fail() clears the shown bitmap that was assigned above. It also calls
  // the change hook, which therefore runs before the caller has received the controller.
  if (first) controller->fail(first->message);
  return controller;
}

TerminalImageController::TerminalImageController(TerminalImageSnapshot snapshot,
                                                 platform::UserDefaults* defaults, Hooks hooks)
    : snapshot_(std::move(snapshot)), defaults_(defaults), hooks_(std::move(hooks)) {
  exporter_ = TerminalOutputExportCoordinator::make(hooks_.exporter);
}

TerminalImageController::~TerminalImageController() = default;

void TerminalImageController::notify() const {
  if (hooks_.changed) hooks_.changed();
}

void TerminalImageController::fillControls(const TerminalImageOptions& options) {
  // The reverse of the mapping in renderControls: paddings 16, 32, 48 and 64 are choices 0 to 3,
  // and 40 gives 1.5, cut to 1. Clamping comes before the cast because a negative double cannot be
  // converted to an unsigned index.
  controls.padding = static_cast<size_t>(std::clamp(options.padding / 16 - 1, 0.0, 3.0));
  controls.border = static_cast<size_t>(options.border);
  controls.language = static_cast<size_t>(options.language);
  controls.corners = static_cast<size_t>(std::clamp(options.radius / 8, 0.0, 3.0));
  controls.shadow = options.shadow;
  controls.background = options.background.value_or(snapshot_.background);
  controls.foreground = options.foreground.value_or(snapshot_.foreground);
  controls.fontSize = oneDecimal(options.fontSize.value_or(snapshot_.font.size));
}

std::string TerminalImageController::dimensions() const {
  if (!bitmap_) return "";
  return std::to_string(bitmap_->pixelWidth()) + " \u00d7 " + std::to_string(bitmap_->pixelHeight()) + " px";
}

void TerminalImageController::optionsChanged() { schedule(std::chrono::nanoseconds::zero()); }

// Each keystroke restarts the one-second wait, while the other controls render with no delay.
void TerminalImageController::controlTextDidChange() { schedule(kTypingDelay); }

void TerminalImageController::schedule(std::chrono::nanoseconds delay) {
  if (closed_) return;
  // Dropping the earlier timer merges a burst of changes into one render. The preview is marked
  // invalid at once, so an export during the wait cannot use the old picture.
  pendingRender_.reset();
  validPreview_ = false;
  errorRed_ = false;
  errorLine_ = delay > std::chrono::nanoseconds::zero() ? "Preview updates after typing stops." : "";
  // The controller owns the timer, so a strong pointer in its handler would form a cycle and keep
  // the controller alive while the timer exists.
  std::weak_ptr<TerminalImageController> weak = weak_from_this();
  pendingRender_ = std::make_unique<platform::DispatchTimer>(platform::DispatchQueue::main(), [weak] {
    if (auto self = weak.lock()) self->renderControls();
  });
  pendingRender_->schedule(platform::dispatchNow() + delay);
  notify();
}

void TerminalImageController::renderControls() {
  // Also needed when windowWillClose calls this directly: the timer must not fire a second time
  // for the same change.
  pendingRender_.reset();
  auto size = decimalNumber(controls.fontSize);
  // The finite check is separate because from_chars also accepts "inf" and "nan".
  if (!size || !std::isfinite(*size)) {
    fail("Enter a font size between 6 and 72 points.");
    return;
  }
  TerminalImageOptions options;
  options.fontSize = *size;
  options.padding = double(controls.padding + 1) * 16;
  options.radius = double(controls.corners) * 8;
  options.shadow = controls.shadow;
  // An index past the end falls back to the last entry, here and for the language.
  options.border =
      TerminalImageOptions::kBorders[std::min(controls.border, TerminalImageOptions::kBorders.size() - 1)];
  options.language = TerminalImageOptions::kLanguages[std::min(controls.language,
                                                               TerminalImageOptions::kLanguages.size() - 1)];
  options.background = controls.background;
  options.foreground = controls.foreground;
  options.title = controls.title;
  options.highlightedLines = controls.highlightLines;
  options.redactedLines = controls.redactLines;
  options.redactedText = controls.redactText;
  update(options);
}

void TerminalImageController::update(const TerminalImageOptions& options) {
  validPreview_ = false;
  auto rendered = TerminalImageRenderer::render(snapshot_, options);
  if (!rendered) {
    fail(rendered.error().message);
    return;
  }
  bitmap_ = std::move(*rendered);
  shown_ = bitmap_;
  renderedOptions_ = options;
  // Preferences are written only after a successful render, so options that fail are not stored by
  // this path.
  TerminalImagePreferences::save(options, defaults_);
  validPreview_ = true;
  errorLine_.clear();
  errorRed_ = false;
  notify();
}

// Clears only the shown picture. bitmap_ keeps the last good render, so dimensions() still reports
// its size, while validPreview_ blocks its export.
void TerminalImageController::fail(const std::string& message) {
  validPreview_ = false;
  shown_.reset();
  errorLine_ = message;
  errorRed_ = true;
  notify();
}

std::expected<std::string, TerminalImageFailure> TerminalImageController::png() {
  if (!validPreview_ || !bitmap_) {
    return std::unexpected(TerminalImageFailure{"Update the preview successfully before exporting."});
  }
  auto bytes = bitmap_->png();
  if (!bytes) return std::unexpected(TerminalImageFailure{"Could not encode the image as PNG."});
  // Saves the options the bitmap was made with, not the current state of the controls.
  TerminalImagePreferences::save(renderedOptions_, defaults_);
  return std::move(*bytes);
}

std::expected<void, TerminalImageFailure> TerminalImageController::copyImage(
    platform::Pasteboard& pasteboard) {
  // Encoding comes first, so a failure leaves the pasteboard contents as they were.
  auto bytes = png();
  if (!bytes) return std::unexpected(bytes.error());
  platform::PasteboardItem item;
  item.setData(kPasteboardTypePNG, std::move(*bytes));
  pasteboard.replaceContents({std::move(item)});
  return {};
}

void TerminalImageController::copyImage() {
  platform::Pasteboard& pasteboard = hooks_.pasteboard ? *hooks_.pasteboard : platform::Pasteboard::general();
  if (auto copied = copyImage(pasteboard); !copied) exporter_->report(copied.error().message, hooks_.window);
}

void TerminalImageController::saveImage() {
  std::string name = TerminalOutputExportCoordinator::suggestedName(std::chrono::system_clock::now());
  // Swaps the extension in place, so the suggested name must end in a dot and three characters.
  name.replace(name.size() - 4, 4, ".png");
  std::weak_ptr<TerminalImageController> weak = weak_from_this();
  // The image is encoded when the exporter calls this function, so it reflects the preview at that
  // moment. The weak pointer lets the window close in the meantime, which then ends in an error
  // message.
  exporter_->save(
      [weak]() -> std::expected<std::string, std::string> {
        auto self = weak.lock();
        if (!self) return std::unexpected(std::string("Could not encode the image as PNG."));
        auto bytes = self->png();
        if (!bytes) return std::unexpected(bytes.error().message);
        return std::move(*bytes);
      },
      hooks_.window, name);
}

void TerminalImageController::windowWillClose() {
  if (closed_) return;
  // Renders an edit that is still waiting for its timer, so that its options reach the preferences
  // before the window goes away.
  if (pendingRender_) renderControls();
  // From here on schedule() ignores changes and a second call returns at the top, so the cleanup
  // and the close callback run once.
  closed_ = true;
  exporter_->cleanup(true);
  if (auto done = std::move(onClose)) done();
  onClose = nullptr;
}

void TerminalImageController::showWindow() {
  if (hooks_.show) hooks_.show();
}

void TerminalImageController::close() {
  // The hook may itself lead to windowWillClose; the call below is then a no-op, and without a
  // hook it does the closing work.
  if (hooks_.closeWindow) hooks_.closeWindow();
  windowWillClose();
}

TerminalImageResult<std::shared_ptr<TerminalImageController>> TerminalImageCoordinator::show(
    TerminalImageSnapshot snapshot, TerminalImageController::Hooks hooks) {
  // Checked before make(), so a refused request costs no rendering.
  if (!canShow())
    return std::unexpected(TerminalImageError{"Close an image preview before opening another."});
  auto controller = TerminalImageController::make(std::move(snapshot), defaults_, std::move(hooks));
  if (!controller) return controller;
  return present(std::move(*controller));
}

}  // namespace orvane
