/*
 * Carries one icon read across two waits, first for the page's script and then for the loader. A
 * ticket with the read number and load generation is checked after each, so advancing the pane's
 * counter is enough to cancel older work.
 */
#include "OrvaneApp/preview/PreviewIconReader.h"

#include "OrvaneApp/preview/PreviewIcon.h"

namespace orvane {

namespace {

struct Ticket {
  std::weak_ptr<PreviewIconPane> pane;
  int64_t read = 0;
  int64_t generation = 0;

  // The pane, while this is still its current read of its current load.
  std::shared_ptr<PreviewIconPane> current() const {
    std::shared_ptr<PreviewIconPane> alive = pane.lock();
    if (!alive || alive->isClosed() || alive->generation() != generation || alive->iconRead() != read)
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
  // Must come before the ticket copies the number, or the read would count as stale from the
  // start.
  pane->advanceIconRead();
  const Ticket ticket{pane, pane->iconRead(), pane->generation()};
  const auto apply = [ticket](std::optional<TerminalBitmap> icon) {
    const std::shared_ptr<PreviewIconPane> alive = ticket.current();
    if (!alive) return;
    const TerminalBitmap* shown = alive->iconImage();
    // Two missing icons also match, so a page that still has none causes no refresh.
    if (PreviewIconLoader::samePixels(shown ? std::optional<TerminalBitmap>(*shown) : std::nullopt, icon))
      return;
    alive->setIconImage(std::move(icon));
    alive->pageDidChange();
  };
  std::optional<platform::URL> url = platform::URL::parse(pane->url());
  pane->evaluateIconScript(PreviewIcon::script(), [ticket, url = std::move(url), loader = std::move(loader),
                                                   apply](std::optional<JsonIn> value) {
    // Checked before the loader starts, so a stale read costs no loading.
    if (!ticket.current()) return;
    // An address that does not parse has no icon to read.
    if (!url) return apply(std::nullopt);
    // A failed script passes null and still goes on to the candidates.
    const PreviewIcon::Page page = PreviewIcon::page(value ? &*value : nullptr);
    loader(PreviewIcon::candidates(page.links, *url), *url, page.agent, apply);
  });
}

void PreviewIconReader::loadFailed(PreviewIconPane& pane) {
  pane.advanceIconRead();
  pane.setIconImage(std::nullopt);
}

}  // namespace orvane
