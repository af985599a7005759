// The preview as a row of the sidebar's terminal list: its page's title
// and address, its icon, how its load went and the errors its console
// counted.
#include "OrvaneApp/preview/PreviewView.h"

namespace orvane {

TerminalSidebarContent PreviewView::sidebarContent() const {
  using Load = TerminalSidebarContent::PreviewState::Load;
  TerminalSidebarContent::PreviewState state;
  state.title = title();
  state.url = url();
  state.isDeferred = isDeferred();
  switch (loadState().kind) {
    case LoadState::Kind::failed:
      state.load = Load::failed;
      state.failureMessage = loadState().message;
      break;
    case LoadState::Kind::loading:
      state.load = Load::loading;
      break;
    case LoadState::Kind::loaded:
      state.load = Load::loaded;
      break;
  }
  state.consoleErrorCount = int(consoleErrorCount());
  state.alias = alias();
  state.favicon = faviconImage_;
  return TerminalSidebarContent::makePreview(state);
}

void PreviewView::setIconImage(std::optional<TerminalBitmap> icon) {
  faviconImage_ = icon ? std::make_shared<const PaneImage>(PaneImage{
                             PaneImage::Picture{url(), std::make_shared<const TerminalBitmap>(*icon)}})
                       : nullptr;
  favicon_ = std::move(icon);
}

bool PreviewView::hasCustomTitle() const { return false; }
// Nothing to unfold: the row never lists jobs.
bool PreviewView::sidebarJobsFolded() const { return true; }
void PreviewView::setSidebarJobsFolded(bool) {}
void PreviewView::acknowledgeNotification() {}
void PreviewView::clearFinishedSidebarEntries() {}
void PreviewView::toggleCompletionTracking(const StatusLine&) {}
void PreviewView::toggleReportedTasks(const StatusLine&) {}
void PreviewView::dismissSidebarLine(const StatusLine&) {}
void PreviewView::cancelTransfer(const StatusLine&) {}
bool PreviewView::canCancelTransfer(const StatusLine&) const { return false; }
bool PreviewView::hasEngineSurface() const { return false; }
bool PreviewView::pasteDropped(std::string_view) { return false; }

}  // namespace orvane
