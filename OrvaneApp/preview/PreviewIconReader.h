// A preview pane's icon read after each finished load: the discovery
// script in the page, the candidates, the loader, and the result applied
// only while it is still the pane's current read of its current load.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/base/QueryCodec.h"
#include "OrvaneApp/preview/PreviewIconLoader.h"
#include "OrvaneApp/ui/TerminalBitmap.h"
#include "platform/foundation/URL.h"

namespace orvane {

// What a read needs of its pane; PreviewView adopts it (the names are the
// pane's own). Called on the main thread.
class PreviewIconPane {
 public:
  virtual ~PreviewIconPane() = default;
  // Runs the script in the page's main frame, in a client world apart from
  // the page's scripts; the value as JSON, or none when it failed.
  virtual void evaluateIconScript(const std::string& script,
                                  std::function<void(std::optional<JsonIn>)> completion) = 0;
  virtual bool isClosed() const = 0;
  // The load generation.
  virtual int64_t generation() const = 0;
  // The address the pane shows, absolute.
  virtual std::string url() const = 0;
  // Advanced by every read and every failed load.
  virtual int64_t iconRead() const = 0;
  virtual void advanceIconRead() = 0;
  virtual const TerminalBitmap* iconImage() const = 0;
  virtual void setIconImage(std::optional<TerminalBitmap> icon) = 0;
  // The icon changed: refresh the chrome and tell the canvas.
  virtual void pageDidChange() = 0;
};

class PreviewIconReader {
 public:
  using Loader = std::function<void(std::vector<platform::URL>, platform::URL, std::optional<std::string>,
                                    PreviewIconLoader::ImageCompletion)>;

  // Holds the pane weakly; a pane gone or closed takes no result.
  static void read(const std::shared_ptr<PreviewIconPane>& pane, Loader loader = standardLoader());
  // A load failed: every older read is stale and the icon goes.
  static void loadFailed(PreviewIconPane& pane);
  static Loader standardLoader();
};

}  // namespace orvane
