/*
 * Finds a page's icon in two asynchronous steps: a script in the page reports its icon links, then
 * a loader fetches an image from the candidates. A Ticket taken at the start travels through both
 * callbacks and tells them whether their answer still counts. The pane's read number and load
 * generation are the shared state, and a newer read, a new load or a closed pane makes older
 * answers fall away.
 */
#include "OrvaneApp/PreviewIconReader.h"

#include "OrvaneApp/PreviewIcon.h"

namespace orvane {

namespace {

// Holds the pane weakly, so a slow script or download does not keep a closed pane alive.
struct Ticket {
  std::weak_ptr<PreviewIconPane> pane;
  int64_t read = 0;
  int64_t generation = 0;

  // The pane, while this is still its current read of its current load.
  std::shared_ptr<PreviewIconPane> current() const {
    std::shared_ptr<PreviewIconPane> alive = pane.lock();
    if (!alive || alive->isClosed() || alive->loadGeneration() != generation || alive->iconRead() != read)
      return nullptr;
    return alive;
  }
};

}  // namespace

PreviewIconReader::Loader PreviewIconReader::standardLoader() {
  return [](std::vector<platform::URL> candidates, platform::URL page, std::optional<std::string> agent,
            PreviewIconLoader::ImageCompletion completion) {
    PreviewIconLoader::load(std::move(candidates), std::move(page), std::move(agent), std::move(completion));
  };
}

void PreviewIconReader::read(const std::shared_ptr<PreviewIconPane>& pane, Loader loader) {
  // Raising the read number first makes tickets of earlier reads stale. If the pane was at read 4,
  // this ticket holds 5 and a late answer to read 4 is dropped.
  const Ticket ticket{pane, ++pane->iconRead(), pane->loadGeneration()};
  const platform::URL url = pane->pageURL();
  pane->evaluateIconScript(PreviewIcon::script(),
                           [ticket, url, loader = std::move(loader)](std::optional<JsonIn> value) {
                             // A stale script answer stops here, before a load is started for it.
                             if (!ticket.current()) return;
                             const PreviewIcon::Page page = PreviewIcon::page(value ? &*value : nullptr);
                             loader(PreviewIcon::candidates(page.links, url), url, page.agent,
                                    [ticket](std::optional<TerminalBitmap> icon) {
                                      // Asked again because the pane may have moved on during the
                                      // load. Equal pixels also end here, so the page is not
                                      // reported as changed for the same icon.
                                      const std::shared_ptr<PreviewIconPane> alive = ticket.current();
                                      if (!alive || PreviewIconLoader::samePixels(alive->favicon(), icon))
                                        return;
                                      alive->favicon() = std::move(icon);
                                      alive->pageDidChange();
                                    });
                           });
}

void PreviewIconReader::loadFailed(PreviewIconPane& pane) {
  // No new read starts here; the higher number alone keeps an answer still under way from bringing
  // the old icon back.
  ++pane.iconRead();
  pane.favicon().reset();
}

}  // namespace orvane
