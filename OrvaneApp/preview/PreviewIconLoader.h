// Reads a preview page's icon: tries the candidate addresses strictly one
// after another on a serial queue of its own (network through a cookie-less
// session, local files read directly), within fixed limits, and keeps the
// first that decodes to a usable image, rendered as an 18-point icon of
// 36 pixels.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OrvaneApp/preview/PreviewIconSession.h"
#include "OrvaneApp/ui/TerminalBitmap.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/URL.h"

namespace orvane {

class PreviewIconLoader final : public PreviewIconTransfer,
                                public std::enable_shared_from_this<PreviewIconLoader> {
 public:
  using ImageCompletion = std::function<void(std::optional<TerminalBitmap>)>;
  using DataCompletion = std::function<void(std::optional<std::string>)>;

  // One picture an image file holds: a bitmap with its size in pixels, or a
  // drawing without pixels (pixel sides 0) with its size in points.
  struct Representation {
    int pixelWidth = 0;
    int pixelHeight = 0;
    double width = 0;
    double height = 0;
    bool operator==(const Representation&) const = default;
  };

  // The most pictures of one ICO file looked at.
  static constexpr size_t pictureLimit = 64;

  // The completion runs on the main queue with the rendered icon, or none.
  static void load(std::vector<platform::URL> candidates, platform::URL page,
                   std::optional<std::string> userAgent, ImageCompletion completion,
                   std::shared_ptr<PreviewIconSession> session = PreviewIconSession::standard());
  // The winning bytes, unrendered, on the loader's queue.
  static void loadData(std::vector<platform::URL> candidates, platform::URL page,
                       std::optional<std::string> userAgent, DataCompletion completion,
                       std::shared_ptr<PreviewIconSession> session = PreviewIconSession::standard());

  static std::optional<TerminalBitmap> image(std::string_view bytes);
  // A local icon within the byte limit, links resolved.
  static std::optional<std::string> file(const platform::URL& url);
  // What an image file holds, in its order; empty when it does not decode.
  static std::vector<Representation> representations(std::string_view bytes);
  // The representation an icon is drawn from, or none when the image is not usable.
  static std::optional<size_t> representation(const std::vector<Representation>& representations);
  // Two icons are the same when their pixels are.
  static bool samePixels(const std::optional<TerminalBitmap>& a, const std::optional<TerminalBitmap>& b);

  PreviewIconLoader(std::vector<platform::URL> candidates, platform::URL page,
                    std::optional<std::string> userAgent, DataCompletion completion,
                    std::shared_ptr<PreviewIconSession> session);

  // The session's events for the request in progress.
  bool response(std::optional<long> status, int64_t declaredLength) override;
  bool data(std::string_view bytes) override;
  bool redirect(const platform::URL& to) override;

 private:
  static bool usable(std::string_view bytes);
  void run();

  platform::URL page_;
  std::optional<std::string> userAgent_;
  DataCompletion completion_;
  std::deque<platform::URL> remaining_;
  std::optional<std::string> received_;
  std::shared_ptr<platform::DispatchQueue> queue_;
  std::shared_ptr<PreviewIconSession> session_;
};

}  // namespace orvane
