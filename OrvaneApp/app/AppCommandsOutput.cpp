// The output tools on the desktop: View as Table…, Export Selection as
// Image… and the six Save and Open output commands for the key window's
// focused pane, their failures shown as an alert on that window, and their
// end at termination.
#include "OrvaneApp/app/AppCommands.h"
#include "OrvaneApp/app/AppDelegate.h"
#include "OrvaneApp/output/TerminalImageWindow.h"
#include "OrvaneApp/output/TerminalOutput.h"
#include "OrvaneApp/output/TerminalTableWindow.h"
#include "OrvaneApp/preview/PreviewView.h"
#include "OrvaneApp/window/TerminalWindow.h"

namespace orvane {

namespace {

// The two commands matched by name. validateOutputCommand and performOutputCommand ask
// terminalOutputExport first and compare these only when it gives nothing. Both work on a
// terminal's selection alone, so a focused preview does not enable them.
constexpr std::string_view kExportImage = "exportSelectionAsImage:";
constexpr std::string_view kViewAsTable = "viewSelectionAsTable:";
// Used by the shared exporter and by the hooks of each image window, so errors from both are
// reported the same way.
constexpr auto reportOnWindow = &TerminalOutputExportCoordinator::reportNativeAlert;

}  // namespace

// A dynamic_cast of null gives null, so no key window, a key window of another kind and a focused
// pane that is no preview all end as nullptr. The result is a plain pointer that keeps nothing
// alive: use it at once and don't store it.
PreviewView* AppCommands::keyPreview() {
  auto* window = dynamic_cast<TerminalWindow*>(platform::Window::keyWindowOrRequested());
  return window != nullptr ? dynamic_cast<PreviewView*>(window->focusedPreview().get()) : nullptr;
}

// Made on first use and then kept, so a closing window and termination reach the same exporter
// that ran the commands. Calling this creates one, which is why those two paths test the member
// instead.
TerminalOutputExportCoordinator& AppCommands::outputExporter() {
  if (!outputExporter_) outputExporter_ = TerminalOutputExportCoordinator::make({.reportError = reportOnWindow});
  return *outputExporter_;
}

TerminalImageCoordinator& AppCommands::imageCoordinator() {
  if (!imageCoordinator_) {
    auto delegate = delegate_.lock();
    // The defaults are read only when the coordinator is made: if the delegate is gone at that
    // moment, it keeps null defaults from then on.
    platform::UserDefaults* defaults = delegate ? delegate->environment().defaults.get() : nullptr;
    imageCoordinator_ = std::make_shared<TerminalImageCoordinator>(defaults);
  }
  return *imageCoordinator_;
}

TerminalTableCoordinator& AppCommands::tableCoordinator() {
  if (!tableCoordinator_) tableCoordinator_ = std::make_shared<TerminalTableCoordinator>();
  return *tableCoordinator_;
}

// A given terminal decides alone; the key preview is asked only when there is none. With a preview
// focused and no terminal, "saveAllOutput:" is enabled while "viewSelectionAsTable:" is not.
bool AppCommands::validateOutputCommand(std::string_view selector, const TerminalView* terminal) {
  if (auto exported = terminalOutputExport(selector)) {
    if (terminal == nullptr) return keyPreview() != nullptr;
    return terminalCanCaptureOutput(*terminal, exported->scope);
  }
  if (terminal == nullptr) return false;
  if (selector == kViewAsTable) return terminalCanCaptureOutput(*terminal, TerminalOutputScope::selection);
  if (selector != kExportImage) return false;
  // Not the image windows' limit: at the limit the command says so.
  return terminalCanCaptureOutput(*terminal, TerminalOutputScope::selection);
}

// performMenuItem calls this without validating, so a null terminal has to be harmless in every
// branch. A selector that matches nothing does nothing.
void AppCommands::performOutputCommand(std::string_view selector, TerminalView* terminal) {
  if (auto exported = terminalOutputExport(selector)) {
    exportOutput(*exported, terminal);
  } else if (selector == kViewAsTable) {
    if (terminal != nullptr) viewSelectionAsTable(*terminal);
  } else if (selector == kExportImage) {
    if (terminal != nullptr) exportSelectionAsImage(*terminal);
  }
}

void AppCommands::viewSelectionAsTable(TerminalView& terminal) {
  platform::Window* window = terminal.window();
  // Asked before the capture, so that no selection is read for a viewer that could not open.
  if (!tableCoordinator().canShow()) {
    outputExporter().report(std::to_string(TerminalTableCoordinator::kMaximumViewers) +
                                " table viewers are open. Close one, then try again.",
                            window);
    return;
  }
  // The selection may have gone since the menu item was enabled, so a failed capture is reported
  // rather than ignored.
  auto bytes = terminalCaptureOutput(terminal, TerminalOutputScope::selection);
  if (!bytes) {
    outputExporter().report(std::string(terminalOutputErrorMessage(bytes.error())), window);
    return;
  }
  // The size check and the limit come again from the coordinator.
  auto opened = TerminalTableWindow::open(tableCoordinator(), std::move(*bytes), {});
  if (!opened) outputExporter().report(tableErrorMessage(opened.error()), window);
}

void AppCommands::exportSelectionAsImage(TerminalView& terminal) {
  // Without a surface there is nothing to draw from, and the command ends with no alert.
  if (terminal.surface() == nullptr) return;
  platform::Window* window = terminal.window();
  if (!imageCoordinator().canShow()) {
    outputExporter().report("Close an image preview before opening another.", window);
    return;
  }
  auto snapshot = TerminalImageSnapshot::make(terminal);
  if (!snapshot) {
    outputExporter().report(snapshot.error().message, window);
    return;
  }
  TerminalImageController::Hooks hooks;
  hooks.exporter.reportError = reportOnWindow;
  auto opened = TerminalImageWindow::open(imageCoordinator(), std::move(*snapshot), std::move(hooks));
  if (!opened) outputExporter().report(opened.error().message, window);
}

// A terminal is captured through a function handed to the exporter, while a preview's text is
// fetched first and handed over as a finished string.
void AppCommands::exportOutput(TerminalOutputExport exported, TerminalView* terminal) {
  if (terminal == nullptr) {
    if (PreviewView* preview = keyPreview()) exportPreviewText(*preview, exported);
    return;
  }
  if (terminal->surface() == nullptr) return;
  platform::Window* window = terminal->window();
  std::weak_ptr<platform::View> weak = terminal->weak_from_this();
  // The exporter decides when this runs, so it holds the terminal weakly: one that has gone by
  // then yields the unavailable error instead of a dangling reference. The weak pointer is to the
  // base View, hence the cast back.
  auto capture = [weak, scope = exported.scope]() -> std::expected<std::string, std::string> {
    auto view = std::dynamic_pointer_cast<TerminalView>(weak.lock());
    if (!view) return std::unexpected(std::string(terminalOutputErrorMessage(TerminalOutputError::unavailable)));
    auto text = terminalCaptureOutput(*view, scope);
    if (!text) return std::unexpected(std::string(terminalOutputErrorMessage(text.error())));
    return std::move(*text);
  };
  if (exported.editor) {
    outputExporter().open(capture, window);
  } else {
    outputExporter().save(capture, window);
  }
}

// The page answers through a callback. That callback holds the commands and the pane weakly, and
// hands the plain window pointer to the exporter only once both are alive and the window can still
// show a result.
void AppCommands::exportPreviewText(PreviewView& preview, TerminalOutputExport exported) {
  platform::Window* window = preview.window();
  std::weak_ptr<AppCommands> weakSelf = self_;
  std::weak_ptr<platform::View> weakPane = preview.weak_from_this();
  auto answered = [weakSelf, weakPane, window, exported](std::expected<std::string, PreviewView::Failure> text) {
    auto self = weakSelf.lock();
    // The window may have closed while the page answered.
    if (!self || !weakPane.lock() || !terminalWindowCanShowResult(window, true)) return;
    if (!text) {
      self->outputExporter().report(text.error().description(), window);
      return;
    }
    // Only an empty selection counts as a failure. An empty page asked for whole or by its visible
    // part goes on to be opened or saved as an empty string.
    if (text->empty() && exported.scope == TerminalOutputScope::selection) {
      self->outputExporter().report(std::string(terminalOutputErrorMessage(TerminalOutputError::unavailable)),
                                    window);
      return;
    }
    if (exported.editor) {
      self->outputExporter().open(std::move(*text), window);
    } else {
      self->outputExporter().save(std::move(*text), window);
    }
  };
  if (exported.scope == TerminalOutputScope::selection) {
    preview.readSelection(std::move(answered));
  } else {
    // The flag asks for the visible part only; the selection was handled above, so any other scope
    // passes false.
    preview.readText(exported.scope == TerminalOutputScope::visible, std::move(answered));
  }
}

// If no output command ever needed the exporter, there is nothing to tell and none is made.
void AppCommands::outputWindowWillClose(TerminalWindow& window) {
  if (outputExporter_) outputExporter_->windowClosed(&window);
}

// Each coordinator is cleaned up only if a command created it. The members are not reset, so a
// later call would reach the same objects again.
void AppCommands::finishOutputExports() {
  if (outputExporter_) outputExporter_->cleanup(true);
  if (imageCoordinator_) imageCoordinator_->cleanup();
  if (tableCoordinator_) tableCoordinator_->cleanup();
}

}  // namespace orvane
