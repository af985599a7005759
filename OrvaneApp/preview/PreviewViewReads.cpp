// What automation callers read of a preview: its text (whole or visible),
// its selection, pictures of the visible area or the whole page, and the
// JSON value of a script. Each read first checks that the page can be read
// and answers exactly once.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "OrvaneApp/base/Screenshot.h"
#include "OrvaneApp/preview/PreviewView.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/iosurface/frame.h"

namespace orvane {
namespace {

// A document can lack a body, for instance early in loading, and then reads as empty text instead
// of raising an exception.
constexpr std::string_view kWholeText = "document.body ? document.body.innerText : ''";
constexpr std::string_view kSelectionText = "getSelection().toString()";
// Answers a JSON array of two numbers, width then height, the shape captureFull checks before
// using it. The values are unzoomed; pageCapture applies the zoom.
constexpr std::string_view kPageSize =
    "[document.documentElement.scrollWidth, document.documentElement.scrollHeight]";
// Tells whether the page lets strings be evaluated: a content security policy without unsafe-eval
// makes the call throw. It is a function body with return statements, so it must go through
// callAsync, not evaluate.
constexpr std::string_view kEvalProbe =
    "try { (0, eval)('0'); return true; } catch (error) { return false; }";
// WebKitGTK reports an exception of the evaluated source without its line:
// the wrapper hands the exception back with the line the engine recorded.
constexpr std::string_view kEvalWrapper =
    "let value; try { value = await (0, eval)(source); } catch (error) { return { exception: String(error), "
    "line: typeof error?.line === 'number' ? error.line : null }; } const text = JSON.stringify(value); "
    "return text === undefined ? 'null' : text;";
constexpr std::string_view kNoImage = "WebKit returned no image.";

PreviewView::Failure scriptFailure(std::string message) {
  return {PreviewView::Failure::Kind::script, std::move(message)};
}

PreviewView::Failure captureFailure(const std::string& detail) {
  return {PreviewView::Failure::Kind::unavailable, "Could not capture the page: " + detail};
}

// Parsing runs with exceptions off, so malformed text comes back as a discarded value. Callers get
// nullopt for it just as for an absent answer and cannot tell the two apart.
std::optional<nlohmann::json> parsed(const std::optional<std::string>& json) {
  if (!json) return std::nullopt;
  auto value = nlohmann::json::parse(*json, nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

// Paints an optional opaque background and then the image at its stated size, whatever the pixel
// count of its surface. An image 800 wide backed by 1600 pixels is scaled by 0.5 and covers 800
// units.
void fillAndDraw(cairo_t* cr, TerminalImageSize size, const std::optional<CanvasColor>& fill,
                 const platform::WebImage& image) {
  if (fill) {
    cairo_set_source_rgba(cr, (*fill)[0], (*fill)[1], (*fill)[2], 1);
    cairo_rectangle(cr, 0, 0, size.width, size.height);
    cairo_fill(cr);
  }
  const int pixelWidth = cairo_image_surface_get_width(image.surface.get());
  const int pixelHeight = cairo_image_surface_get_height(image.surface.get());
  // Zero sizes would divide by zero in the scale below. The background is already painted by then
  // and stays.
  if (pixelWidth <= 0 || pixelHeight <= 0 || image.size.width <= 0 || image.size.height <= 0) return;
  cairo_save(cr);
  cairo_scale(cr, image.size.width / pixelWidth, image.size.height / pixelHeight);
  // Cairo fixes a source to the transformation in force when it is set, so the scale has to come
  // before this line.
  cairo_set_source_surface(cr, image.surface.get(), 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
}

}  // namespace

// The script walks the text nodes, drops hidden ones and those outside the window, and cuts nodes
// that cross its top or bottom edge by binary search over single character boxes. With 8
// characters, the first 4 above the window, the search tries 3, 5 and 4 and starts at 4. A node
// starting no higher than one pixel above the last bottom begins a new line: after a bottom of 40,
// a top of 39 breaks and 38 does not. Whitespace collapses except in pre styles.
const std::string& PreviewView::visibleTextScript() {
  static const std::string script = R"JS((() => {
  const body = document.body;
  if (!body) return '';
  const width = window.innerWidth, height = window.innerHeight;
  const skipped = new Set(['SCRIPT', 'STYLE', 'NOSCRIPT', 'TEMPLATE']);
  const walker = document.createTreeWalker(body, NodeFilter.SHOW_TEXT);
  const range = document.createRange();
  const box = (node, start, end) => { range.setStart(node, start); range.setEnd(node, end); return range.getBoundingClientRect(); };
  let out = '', lastBottom = null;
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const text = node.nodeValue;
    if (!/\S/.test(text)) continue;
    const parent = node.parentElement;
    if (!parent || skipped.has(parent.tagName)) continue;
    const style = getComputedStyle(parent);
    if (style.visibility !== 'visible' || style.display === 'none') continue;
    const whole = box(node, 0, text.length);
    if (whole.width === 0 && whole.height === 0) continue;
    if (whole.bottom <= 0 || whole.top >= height || whole.right <= 0 || whole.left >= width) continue;
    let start = 0, end = text.length;
    if (whole.top < 0) {
      let lo = 0, hi = text.length - 1;
      while (lo < hi) { const mid = (lo + hi) >> 1; if (box(node, mid, mid + 1).bottom > 0) hi = mid; else lo = mid + 1; }
      start = lo;
    }
    if (whole.bottom > height) {
      let lo = start, hi = text.length - 1;
      while (lo < hi) { const mid = (lo + hi + 1) >> 1; if (box(node, mid, mid + 1).top < height) lo = mid; else hi = mid - 1; }
      end = lo + 1;
    }
    let part = text.slice(start, end);
    if (!style.whiteSpace.startsWith('pre')) part = part.replace(/\s+/g, ' ');
    const partBox = box(node, start, end);
    if (lastBottom !== null && partBox.top >= lastBottom - 1) out = out.replace(/ +$/, '') + '\n';
    if (out === '' || out.endsWith('\n')) part = part.replace(/^ +/, '');
    out += part;
    lastBottom = partBox.bottom;
  }
  return out.replace(/[ \n]+$/, '');
})())JS";
  return script;
}

// Despite the name, a page that is still loading passes; just a closed pane or a failed load is
// turned away. Closed is tested first, so a pane that failed and was then closed reports that it
// is closed.
std::optional<PreviewView::Failure> PreviewView::requireLoaded() const {
  if (closed_) return Failure{Failure::Kind::unavailable, std::string(kClosedMessage)};
  if (loadState_.kind == LoadState::Kind::failed)
    return Failure{Failure::Kind::failedToLoad, loadState_.message};
  return std::nullopt;
}

std::string PreviewView::describe(const platform::WebError& error) {
  if (error.exceptionMessage) {
    std::string text = *error.exceptionMessage;
    if (error.exceptionLine) text += " (line " + std::to_string(*error.exceptionLine) + ")";
    return text;
  }
  return error.description;
}

// On a closed or failed pane the completion runs before this method returns, otherwise later from
// the web view's answer. Callers must be ready for both.
void PreviewView::readScript(const std::string& script, platform::WebScriptWorld world,
                             Completion<std::string> completion) {
  if (auto failure = requireLoaded()) {
    completion(std::unexpected(*failure));
    return;
  }
  webView().evaluate(script, world, [completion = std::move(completion)](platform::WebScriptResult answer) {
    if (!answer) {
      completion(std::unexpected(scriptFailure(describe(answer.error()))));
      return;
    }
    const auto value = parsed(*answer);
    // An answer that is missing, malformed or not a string counts as empty text, not as a failure.
    // Only an error from the web view becomes one.
    completion(value && value->is_string() ? value->get<std::string>() : std::string());
  });
}

void PreviewView::readText(bool screen, Completion<std::string> completion) {
  readScript(screen ? visibleTextScript() : std::string(kWholeText), platform::WebScriptWorld::page,
             std::move(completion));
}

// For callers that need no reason: every failure becomes nullopt, while a page without text still
// gives an empty string.
void PreviewView::readPageText(std::function<void(std::optional<std::string>)> completion) {
  readText(false, [completion = std::move(completion)](std::expected<std::string, Failure> text) {
    completion(text ? std::optional(std::move(*text)) : std::nullopt);
  });
}

void PreviewView::readSelection(Completion<std::string> completion) {
  readScript(std::string(kSelectionText), platform::WebScriptWorld::client, std::move(completion));
}

void PreviewView::snapshot(bool full, int64_t scale, Completion<Snapshot> completion) {
  // In flight from the request on: a page hidden off the screen shows, so
  // that GTK gives it the size it is captured at.
  setCaptures(captures_ + 1);
  // Wraps the caller's completion so that each way out, failures included, lowers the count raised
  // above exactly once. The count drops before the caller hears the result, and the result is
  // delivered even when the pane is gone. Code added further down must finish through this
  // wrapper, or the count stays raised.
  Completion<Snapshot> done = [weak = weakSelf(), completion = std::move(completion)](auto result) {
    if (auto self = weak.lock()) self->setCaptures(self->captures_ - 1);
    completion(std::move(result));
  };
  snapshotOnceSized(full, scale, std::move(done), 0);
}

// GTK places a new web view some turns before it gives it its size: a
// picture asked for right after the preview opened waits for that.
void PreviewView::snapshotOnceSized(bool full, int64_t scale, Completion<Snapshot> completion, int waits) {
  // Checked again on every retry, because the page can fail or the pane close during the wait.
  if (auto failure = requireLoaded()) {
    completion(std::unexpected(*failure));
    return;
  }
  const platform::Size size = webView().size();
  if (size.width < 1 || size.height < 1) {
    // Rounding keeps a quotient that falls just short of a whole number from costing one wait. If
    // it comes to 20, the attempts run with waits from 0 to 20, and the last gives up if the size
    // is still missing.
    if (waits >= int(std::lround(kSizeWait / kSizeWaitStep))) {
      completion(std::unexpected(Failure{Failure::Kind::unavailable, "The preview has no size yet."}));
      return;
    }
    platform::DispatchQueue::main().asyncAfter(
        std::chrono::duration_cast<platform::DispatchDuration>(std::chrono::duration<double>(kSizeWaitStep)),
        [weak = weakSelf(), full, scale, completion = std::move(completion), waits]() mutable {
          // The timer holds the pane weakly, so waiting does not keep a closed preview alive. The
          // caller still gets its one answer, from the other branch.
          if (auto self = weak.lock()) {
            self->snapshotOnceSized(full, scale, std::move(completion), waits + 1);
          } else {
            completion(std::unexpected(Failure{Failure::Kind::unavailable, std::string(kClosedMessage)}));
          }
        });
    return;
  }
  Completion<Snapshot> done = std::move(completion);
  std::optional<CanvasColor> fill;
  // With another background the fill stays empty: a visible capture then keeps the page's
  // transparency, while captureFull puts white under it.
  if (background_ == PreviewBackground::orvane) fill = chromeColor();
  // Out of range scales are pulled in, not refused: 0 becomes 1 and 5 becomes 3.
  const double clampedScale = double(std::clamp<int64_t>(scale, 1, 3));
  if (full) {
    captureFull(clampedScale, fill, std::move(done));
    return;
  }
  // The size is copied into the callback, so the bitmap has the dimensions measured at the request
  // even if the view is resized before the image arrives.
  webView().snapshotVisible(std::nullopt, [size, clampedScale, fill, done = std::move(done)](
                                              std::expected<platform::WebImage, platform::WebError> image) {
    if (!image || !image->surface) {
      // A result can succeed and still carry no surface. It has no error to describe then, and
      // error() may be called only on a failed result, hence the fixed text.
      done(std::unexpected(captureFailure(image ? std::string(kNoImage) : describe(image.error()))));
      return;
    }
    auto bitmap =
        TerminalBitmap::render({size.width, size.height}, clampedScale,
                               [&](cairo_t* cr, TerminalImageSize s) { fillAndDraw(cr, s, fill, *image); });
    if (!bitmap) {
      done(std::unexpected(captureFailure(std::string(kNoImage))));
      return;
    }
    done(Snapshot{std::move(*bitmap), false});
  });
}

// Works in two steps: a script measures the page, then the web view draws it at the size
// pageCapture allows. The pane is held weakly during the first step, and the view's size and zoom
// are read only when the measurement arrives.
void PreviewView::captureFull(double scale, std::optional<CanvasColor> fill, Completion<Snapshot> done) {
  webView().evaluate(
      std::string(kPageSize), platform::WebScriptWorld::page,
      [weak = weakSelf(), scale, fill, done = std::move(done)](platform::WebScriptResult answer) mutable {
        auto self = weak.lock();
        const auto value = answer ? parsed(*answer) : std::nullopt;
        if (!self || !value || !value->is_array() || value->size() != 2 || !(*value)[0].is_number() ||
            !(*value)[1].is_number()) {
          // Reads the error only when the script really failed and the pane still exists. A
          // vanished pane and a malformed measurement both get the fixed text.
          done(std::unexpected(
              captureFailure(answer || !self ? std::string(kNoImage) : describe(answer.error()))));
          return;
        }
        const PageCapture capture = pageCapture(self->webView().size(), self->webView().pageZoom(),
                                                (*value)[0].get<double>(), (*value)[1].get<double>(), scale);
        const double width = capture.size.width, height = capture.size.height;
        const bool truncated = capture.truncated;
        // A full capture is always painted on something: white stands in when no fill was chosen,
        // so areas the page leaves transparent do not stay so.
        const CanvasColor paper = fill.value_or(CanvasColor{1, 1, 1, 1});
        self->webView().snapshotPage(
            {width, height}, [width, height, scale, paper, truncated, done = std::move(done)](
                                 std::expected<platform::WebImage, platform::WebError> image) {
              if (!image || !image->surface) {
                done(
                    std::unexpected(captureFailure(image ? std::string(kNoImage) : describe(image.error()))));
                return;
              }
              auto bitmap = TerminalBitmap::render(
                  {width, height}, scale,
                  [&](cairo_t* cr, TerminalImageSize s) { fillAndDraw(cr, s, paper, *image); });
              if (!bitmap) {
                done(std::unexpected(captureFailure(std::string(kNoImage))));
                return;
              }
              done(Snapshot{std::move(*bitmap), truncated});
            });
      });
}

// The capture covers at least the view and otherwise the zoomed page. For a view of 800 by 600,
// zoom 1.5 and a page of 1000 by 300, the wanted size is 1500 by 600, since 450 is less than the
// view's height.
PreviewView::PageCapture PreviewView::pageCapture(platform::Size bounds, double zoom, double scrollWidth,
                                                  double scrollHeight, double scale) {
  const double pageWidth = std::max(bounds.width, std::round(zoom * scrollWidth));
  const double pageHeight = std::max(bounds.height, std::round(zoom * scrollHeight));
  // At scale 3 the 16000 points are more pixels than a bitmap's side holds.
  const double limit = std::min(double(kFullPageLimit), std::floor(TerminalBitmap::kMaxSide / scale));
  const double width = std::min(limit, pageWidth);
  // The bitmap holds width times height times scale squared pixels. The width is settled first, so
  // the height alone takes the cut that the pixel limit demands; doubling the scale leaves a
  // quarter of the height. Rounding down keeps the product within the limit.
  const double height =
      std::min({std::floor(Screenshot::pixelLimit / (scale * scale * width)), limit, pageHeight});
  // A cut on either side marks the picture as truncated, and the flag travels with the snapshot to
  // the caller.
  return {{width, height}, width < pageWidth || height < pageHeight};
}

void PreviewView::refreshThumbnail() {
  const platform::Size size = webView().size();
  // One thumbnail is taken at a time, and a request during a capture is dropped, not queued.
  // Unlike snapshot, this needs a finished load and a window, and it does not wait for a size.
  if (closed_ || capturingThumbnail_ || loadState_.kind != LoadState::Kind::loaded || !window() ||
      size.width < 1 || size.height < 1) {
    return;
  }
  capturingThumbnail_ = true;
  setCaptures(captures_ + 1);
  // A view narrower than the thumbnail width is captured at its own width and not enlarged.
  webView().snapshotVisible(std::min(size.width, kThumbnailWidth),
                            [weak = weakSelf()](std::expected<platform::WebImage, platform::WebError> image) {
                              auto self = weak.lock();
                              if (!self) return;
                              // The flag and the count are reset before the image is examined.
                              // After the failure returns below, a flag left set would block every
                              // later thumbnail.
                              self->capturingThumbnail_ = false;
                              self->setCaptures(self->captures_ - 1);
                              if (!image || !image->surface) return;
                              auto bitmap = TerminalBitmap::render({image->size.width, image->size.height}, 1,
                                                                   [&](cairo_t* cr, TerminalImageSize s) {
                                                                     fillAndDraw(cr, s, std::nullopt, *image);
                                                                   });
                              if (!bitmap) return;
                              self->thumbnail_ = std::move(*bitmap);
                              // The cached frame was made from the old bitmap and has to go with
                              // it. When a capture fails, this point is not reached and the
                              // previous thumbnail stays in use.
                              self->thumbnailFrame_.reset();
                            });
}

// Builds the frame on first demand and keeps it until the next thumbnail replaces it. The pane
// retains ownership, so a caller must not release the pointer; it is null until a first thumbnail
// exists.
iosurface::Frame* PreviewView::thumbnailFrame() const {
  if (!thumbnail_) return nullptr;
  if (!thumbnailFrame_) thumbnailFrame_.reset(thumbnail_->makeFrame(), iosurface::frame_release);
  return thumbnailFrame_.get();
}

// First asks the page whether eval works. If so, the source runs inside the wrapper, which awaits
// promises and reports the line of an exception; if not, the web view evaluates the source
// directly. Either way the answer is JSON text that has passed through safeJSON.
void PreviewView::evaluate(const std::string& source, Completion<std::string> completion) {
  if (auto failure = requireLoaded()) {
    completion(std::unexpected(*failure));
    return;
  }
  webView().callAsync(
      std::string(kEvalProbe), {}, platform::WebScriptWorld::page,
      [weak = weakSelf(), source, completion = std::move(completion)](platform::WebScriptResult probe) {
        auto self = weak.lock();
        if (!self) {
          completion(std::unexpected(scriptFailure("The preview has closed.")));
          return;
        }
        // Holds the pane strongly, so the service is still there when a script answers late.
        // Without a service it yields nullopt, as for text the service rejects.
        const auto safe = [self](const std::string& text) {
          return self->services_.safeJSON ? self->services_.safeJSON(text) : std::nullopt;
        };
        const auto probed = probe ? parsed(*probe) : std::nullopt;
        // Only a plain false selects the direct path. A probe that failed or answered something
        // unreadable goes on to the wrapper, whose own error then reaches the caller.
        if (probed && probed->is_boolean() && !probed->get<bool>()) {
          self->webView().evaluate(source, platform::WebScriptWorld::page,
                                   [safe, completion](platform::WebScriptResult answer) {
                                     if (!answer) {
                                       completion(std::unexpected(scriptFailure(describe(answer.error()))));
                                       return;
                                     }
                                     const auto& json = *answer;
                                     if (!json || *json == "null") {
                                       completion(std::string("null"));
                                       return;
                                     }
                                     // Text that safeJSON rejects becomes null here, whereas the
                                     // wrapper path reports it as a failure.
                                     completion(safe(*json).value_or("null"));
                                   });
          return;
        }
        // The source travels as an argument and is not pasted into the script, so quotes and line
        // breaks in it need no escaping.
        self->webView().callAsync(
            std::string(kEvalWrapper), {{"source", source}}, platform::WebScriptWorld::page,
            [safe, completion](platform::WebScriptResult answer) {
              if (!answer) {
                completion(std::unexpected(scriptFailure(describe(answer.error()))));
                return;
              }
              const auto value = parsed(*answer);
              // The wrapper returns an object for an exception and a string for a value. A script
              // whose own result is {"exception": 1} arrives as a string holding that text, so it
              // cannot be taken for a thrown error.
              if (value && value->is_object() && value->contains("exception")) {
                platform::WebError thrown;
                thrown.exceptionMessage = (*value)["exception"].is_string()
                                              ? (*value)["exception"].get<std::string>()
                                              : std::string();
                // The wrapper sends line together with exception, null when unknown. The lookup
                // depends on that, because reading a missing key from a const JSON object is
                // undefined.
                if ((*value)["line"].is_number_integer())
                  thrown.exceptionLine = (*value)["line"].get<int64_t>();
                completion(std::unexpected(scriptFailure(describe(thrown))));
                return;
              }
              // The value is JSON inside a JSON string: for 1+1 the web view answers "2" in
              // quotes, and unwrapping leaves the text 2. An answer that is not a string becomes
              // null.
              const std::string text = value && value->is_string() ? value->get<std::string>() : "null";
              if (auto escaped = safe(text)) {
                completion(*escaped);
              } else {
                completion(std::unexpected(scriptFailure("The page returned a value that is not JSON.")));
              }
            });
      });
}

}  // namespace orvane
