/*
 * Tries icon candidates one after another and turns the first usable bytes into a bitmap 36 pixels
 * square. load wraps loadData, which starts run on a serial queue; run reads a file or has the
 * session fetch the address, with response, data and redirect judging the transfer. Bytes are
 * split into entries that are each test-decoded, representation picks one, and image decodes that
 * one again and draws it with cairo. received_ links run to the transfer callbacks: it has a value
 * only while a body is still acceptable, so clearing it fails the candidate.
 */
#include "OrvaneApp/preview/PreviewIconLoader.h"

#include <cairo.h>
#include <fcntl.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include "OrvaneApp/preview/PreviewIcon.h"

namespace orvane {

namespace {

using Representation = PreviewIconLoader::Representation;

// The caller must have checked that the bytes exist, and width may be at most 4. The cast to
// uint8_t stops a byte such as 0xFF from being sign-extended over the higher bits. The bytes 16 00
// 00 00 (hex) read as 22.
uint32_t littleEndian(std::string_view bytes, size_t at, size_t width) {
  uint32_t value = 0;
  for (size_t i = 0; i < width; ++i) value |= uint32_t(uint8_t(bytes[at + i])) << (8 * i);
  return value;
}

// PNG stores its numbers with the high byte first: 00 00 01 00 (hex) is 256.
uint32_t bigEndian32(std::string_view bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = (value << 8) | uint8_t(bytes[at + i]);
  return value;
}

// One picture of an icon file: its own bytes, decodable on their own.
struct Entry {
  std::string bytes;
  Representation representation;
  // For a drawing the representation has pixel sizes of 0, and only its width and height are
  // meaningful.
  bool scalable = false;
};

// Shared between decode and its two signal handlers, which get it as a plain pointer. It must
// outlive the loader, which holds because the loader is local to decode.
struct Probe {
  int width = 0;
  int height = 0;
  bool scalable = false;
  std::optional<std::pair<int, int>> target;  // the size a drawing is rendered at
  int rowsDecoded = 0;
};

void areaUpdated(GdkPixbufLoader*, int, int y, int, int height, gpointer user) {
  auto* probe = static_cast<Probe*>(user);
  // Keeps the lowest row reached. A 32-row bitmap that is decoded from the top and ends after 20
  // rows leaves 20 here, and decode then rejects it.
  probe->rowsDecoded = std::max(probe->rowsDecoded, y + height);
}

// Runs once the header is read and before pixels are made, the one moment when a size can still be
// set. The probe keeps the declared size even when another one is set, so a drawing checked at 16
// by 16 still reports its own proportions.
void sizePrepared(GdkPixbufLoader* loader, int width, int height, gpointer user) {
  auto* probe = static_cast<Probe*>(user);
  probe->width = width;
  probe->height = height;
  if (GdkPixbufFormat* format = gdk_pixbuf_loader_get_format(loader))
    probe->scalable = gdk_pixbuf_format_is_scalable(format);
  // A drawing is checked at a small size and rendered at the icon's.
  if (probe->scalable)
    gdk_pixbuf_loader_set_size(loader, probe->target ? probe->target->first : 16,
                               probe->target ? probe->target->second : 16);
  // No size at all makes the loader stop before it allocates the pixels.
  else if (width > PreviewIcon::pixelLimit || height > PreviewIcon::pixelLimit)
    gdk_pixbuf_loader_set_size(loader, 0, 0);
}

// A bitmap declared larger than the pixel limit is given up from its header,
// before its pixels are made.
std::shared_ptr<GdkPixbuf> decode(std::string_view bytes, Probe& probe) {
  std::unique_ptr<GdkPixbufLoader, decltype(&g_object_unref)> loader(gdk_pixbuf_loader_new(),
                                                                     &g_object_unref);
  // Both handlers must be connected before the first write, because the signals are sent from
  // within it.
  g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(sizePrepared), &probe);
  g_signal_connect(loader.get(), "area-updated", G_CALLBACK(areaUpdated), &probe);
  bool ok = true;
  // Writing in pieces lets the size test below stop an oversized bitmap soon after its header,
  // without feeding in the rest.
  for (size_t at = 0; ok && at < bytes.size(); at += 4096) {
    const size_t piece = std::min<size_t>(4096, bytes.size() - at);
    ok = gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(bytes.data() + at), piece,
                                 nullptr);
    if (!probe.scalable && (probe.width > PreviewIcon::pixelLimit || probe.height > PreviewIcon::pixelLimit))
      ok = false;
  }
  // Closed even after a failed write, since GdkPixbuf requires it before the loader is released.
  // Closing can also fail by itself, when the data ended too early.
  const bool closed = gdk_pixbuf_loader_close(loader.get(), nullptr);
  if (!ok || !closed) return nullptr;
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
  // A bitmap cut short decodes partly; it does not count.
  if (!pixbuf || (!probe.scalable && probe.rowsDecoded < gdk_pixbuf_get_height(pixbuf))) return nullptr;
  // The loader owns the pixbuf it returns. This reference keeps it alive after the loader goes,
  // and the shared pointer's deleter gives it back.
  g_object_ref(pixbuf);
  return std::shared_ptr<GdkPixbuf>(pixbuf, g_object_unref);
}

// The pictures of an icon file in its order: each picture of an ICO file,
// else the file itself.
std::vector<Entry> entries(std::string_view bytes) {
  std::vector<Entry> out;
  // An ICO file starts with a zero word, a word holding 1 for icons, and the number of pictures.
  const bool ico = bytes.size() >= 6 && littleEndian(bytes, 0, 2) == 0 && littleEndian(bytes, 2, 2) == 1;
  if (!ico) {
    Probe probe;
    if (!decode(bytes, probe) &&
        !(probe.width > PreviewIcon::pixelLimit || probe.height > PreviewIcon::pixelLimit))
      return out;
    // Too large a bitmap is listed, never decoded: it is not eligible.
    if (probe.width <= 0 || probe.height <= 0) return out;
    // Pixel sizes of 0 mark a drawing, which representation treats as large enough for any use.
    Representation r =
        probe.scalable ? Representation{0, 0, double(probe.width), double(probe.height)}
                       : Representation{probe.width, probe.height, double(probe.width), double(probe.height)};
    out.push_back({std::string(bytes), r, probe.scalable});
    return out;
  }
  // Each picture is decoded to be checked: a file may list thousands.
  const size_t count = std::min<size_t>(littleEndian(bytes, 4, 2), PreviewIconLoader::pictureLimit);
  // The directory follows the 6-byte header with 16 bytes for each picture, so the second record
  // covers bytes 22 to 37. A directory cut short ends the loop at its last whole record.
  for (size_t i = 0; i < count && 6 + 16 * (i + 1) <= bytes.size(); ++i) {
    const size_t at = 6 + 16 * i;
    const size_t size = littleEndian(bytes, at + 8, 4);
    const size_t offset = littleEndian(bytes, at + 12, 4);
    // The offset is tested first, so the subtraction cannot wrap. A damaged record is skipped and
    // the others still count.
    if (offset > bytes.size() || size > bytes.size() - offset || size == 0) continue;
    const std::string_view data = bytes.substr(offset, size);
    // At least 24 bytes are required because the width and height are read below from offsets 16
    // and 20.
    const bool isPNG = data.size() >= 24 && data.starts_with("\x89PNG");
    // A PNG picture decodes as it is, a bitmap one as an ICO file of its own.
    std::string single;
    if (isPNG) {
      single = std::string(data);
    } else {
      // Rebuilds a file with one picture: the original first four bytes, a count of 1, the
      // record's 12 bytes up to its offset, and a new offset of 22 (hex 16), which is the 6-byte
      // header plus one 16-byte record.
      single = std::string(bytes.substr(0, 4));
      // The explicit length is needed because the text contains a NUL, where the plain constructor
      // would stop.
      single += std::string("\x01\x00", 2);
      single += bytes.substr(at, 12);
      single += std::string("\x16\x00\x00\x00", 4);
      single += data;
    }
    Probe probe;
    if (!decode(single, probe)) continue;
    // A side is stored in one byte, where 0 means 256.
    int width = int(uint8_t(bytes[at])) ? int(uint8_t(bytes[at])) : 256;
    int height = int(uint8_t(bytes[at + 1])) ? int(uint8_t(bytes[at + 1])) : 256;
    if (isPNG) {
      // A PNG carries its real size, which replaces the one in the directory. It is clamped
      // because a value above the int range would otherwise turn negative.
      width = int(std::min<uint32_t>(bigEndian32(data, 16), std::numeric_limits<int>::max()));
      height = int(std::min<uint32_t>(bigEndian32(data, 20), std::numeric_limits<int>::max()));
    }
    out.push_back({std::move(single), {width, height, double(width), double(height)}, false});
  }
  return out;
}

// Converts the pixbuf's separate colour bytes into the premultiplied 32-bit words cairo works
// with, then draws them scaled into the given rectangle. If the surface cannot be made, nothing is
// drawn.
void drawPixbuf(cairo_t* cr, GdkPixbuf* pixbuf, double x, double y, double width, double height) {
  const int w = gdk_pixbuf_get_width(pixbuf);
  const int h = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h), &cairo_surface_destroy);
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return;
  unsigned char* out = cairo_image_surface_get_data(surface.get());
  const int outStride = cairo_image_surface_get_stride(surface.get());
  for (int row = 0; row < h; ++row) {
    for (int column = 0; column < w; ++column) {
      const guchar* p = pixels + row * stride + column * channels;
      // Without alpha a pixel has no fourth byte of its own, so it counts as opaque.
      const uint32_t a = alpha ? p[3] : 255;
      // Adding 127 rounds to the nearest value: 200 at alpha 128 gives 25727 / 255 = 100. At alpha
      // 255 the colour is unchanged.
      const auto premultiplied = [a](uint32_t c) { return (c * a + 127) / 255; };
      const uint32_t argb =
          a << 24 | premultiplied(p[0]) << 16 | premultiplied(p[1]) << 8 | premultiplied(p[2]);
      // The format is defined as a word in the machine's byte order, so the whole word is copied
      // and not single bytes.
      std::memcpy(out + row * outStride + column * 4, &argb, 4);
    }
  }
  // Cairo must be told that the pixels were changed behind its back.
  cairo_surface_mark_dirty(surface.get());
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, width / w, height / h);
  cairo_set_source_surface(cr, surface.get(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
  // Repeats the edge pixels outward, so that scaling does not blend the border with transparency.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace

// Keeps the order of entries, so an index chosen from this list also fits that one.
std::vector<Representation> PreviewIconLoader::representations(std::string_view bytes) {
  std::vector<Representation> out;
  for (const Entry& entry : entries(bytes)) out.push_back(entry.representation);
  return out;
}

// Picks the smallest picture whose shorter side is at least 36, or else the largest: from 16, 32,
// 48 and 256 it takes 48, from 16 and 32 it takes 32. The strict comparisons let the earlier of
// two equals win.
std::optional<size_t> PreviewIconLoader::representation(const std::vector<Representation>& representations) {
  constexpr int unbounded = std::numeric_limits<int>::max();
  std::optional<size_t> smallestFitting;
  std::optional<size_t> largest;
  int smallestSide = 0;
  int largestSide = 0;
  for (size_t i = 0; i < representations.size(); ++i) {
    const Representation& r = representations[i];
    if (r.pixelWidth > PreviewIcon::pixelLimit || r.pixelHeight > PreviewIcon::pixelLimit) continue;
    const bool drawing = r.pixelWidth <= 0;
    // Written as a negation so that a width that is not a number is refused too.
    if (drawing && !(r.width > 0)) continue;
    // As the largest possible side, a drawing wins over bitmaps that are too small but yields to
    // any bitmap that fits.
    const int side = drawing ? unbounded : std::min(r.pixelWidth, r.pixelHeight);
    if (side >= PreviewIcon::preferredSide && (!smallestFitting || side < smallestSide)) {
      smallestFitting = i;
      smallestSide = side;
    }
    if (!largest || side > largestSide) {
      largest = i;
      largestSide = side;
    }
  }
  return smallestFitting ? smallestFitting : largest;
}

bool PreviewIconLoader::usable(std::string_view bytes) {
  return representation(representations(bytes)).has_value();
}

std::optional<TerminalBitmap> PreviewIconLoader::image(std::string_view bytes) {
  const std::vector<Entry> found = entries(bytes);
  std::vector<Representation> listed;
  for (const Entry& entry : found) listed.push_back(entry.representation);
  const std::optional<size_t> chosen = representation(listed);
  if (!chosen) return std::nullopt;
  const Entry& entry = found[*chosen];
  const Representation& r = entry.representation;
  const double width = entry.scalable ? r.width : r.pixelWidth;
  const double height = entry.scalable ? r.height : r.pixelHeight;
  if (!(width > 0) || !(height > 0)) return std::nullopt;
  const double side = PreviewIcon::preferredSide;
  // The longer side becomes 36 and the proportions stay: a 72x36 picture is drawn 36x18, with 9
  // pixels free above and below.
  const double scale = side / std::max(width, height);
  const double drawnWidth = width * scale;
  const double drawnHeight = height * scale;
  Probe probe;
  if (entry.scalable)
    probe.target = {std::max(1, int(std::ceil(drawnWidth))), std::max(1, int(std::ceil(drawnHeight)))};
  // The first decode only checked the picture; this one makes the pixels to draw, for a drawing at
  // its final size.
  const std::shared_ptr<GdkPixbuf> pixbuf = decode(entry.bytes, probe);
  if (!pixbuf) return std::nullopt;
  // 18 points at two pixels a point; drawn in pixels.
  return TerminalBitmap::render({side / 2, side / 2}, 2, [&](cairo_t* cr, TerminalImageSize) {
    cairo_scale(cr, 0.5, 0.5);
    drawPixbuf(cr, pixbuf.get(), (side - drawnWidth) / 2, (side - drawnHeight) / 2, drawnWidth, drawnHeight);
  });
}

bool PreviewIconLoader::samePixels(const std::optional<TerminalBitmap>& a,
                                   const std::optional<TerminalBitmap>& b) {
  // Two missing icons are equal; one missing icon differs from any bitmap.
  if (!a || !b) return !a && !b;
  if (a->pixelWidth() != b->pixelWidth() || a->pixelHeight() != b->pixelHeight()) return false;
  cairo_surface_t* left = a->surface();
  cairo_surface_t* right = b->surface();
  const int stride = cairo_image_surface_get_stride(left);
  // Size and stride must agree before the buffers are compared, or the comparison could run past
  // the shorter one.
  if (stride != cairo_image_surface_get_stride(right)) return false;
  return std::memcmp(cairo_image_surface_get_data(left), cairo_image_surface_get_data(right),
                     size_t(stride) * size_t(a->pixelHeight())) == 0;
}

std::optional<std::string> PreviewIconLoader::file(const platform::URL& url) {
  std::error_code error;
  // The C string handed to the system would end at the NUL and name another file.
  if (url.path().find('\0') != std::string::npos) return std::nullopt;
  const std::filesystem::path path = std::filesystem::canonical(url.path(), error);
  if (error) return std::nullopt;
  // The path is already free of links, so a link in the last place is refused. Not blocking
  // matters for a pipe, whose opening could wait for a writer; the test for a regular file then
  // turns it away.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (descriptor < 0) return std::nullopt;
  std::optional<std::string> out;
  struct stat info {};
  if (::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0 &&
      static_cast<size_t>(info.st_size) <= PreviewIcon::byteLimit) {
    // One byte more than the limit, so a file that grew after its size was read shows up as 524289
    // bytes and is refused.
    std::string bytes(PreviewIcon::byteLimit + 1, '\0');
    size_t total = 0;
    while (total < bytes.size()) {
      const ssize_t n = ::read(descriptor, bytes.data() + total, bytes.size() - total);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      total += static_cast<size_t>(n);
    }
    if (total <= PreviewIcon::byteLimit) {
      bytes.resize(total);
      out = std::move(bytes);
    }
  }
  ::close(descriptor);
  return out;
}

PreviewIconLoader::PreviewIconLoader(std::vector<platform::URL> candidates, platform::URL page,
                                     std::optional<std::string> userAgent, DataCompletion completion,
                                     std::shared_ptr<PreviewIconSession> session)
    : page_(std::move(page)),
      userAgent_(std::move(userAgent)),
      completion_(std::move(completion)),
      remaining_(candidates.begin(), candidates.end()),
      queue_(platform::DispatchQueue::serial("dev.orvane.Orvane.preview-icon")),
      session_(std::move(session)) {}

void PreviewIconLoader::loadData(std::vector<platform::URL> candidates, platform::URL page,
                                 std::optional<std::string> userAgent, DataCompletion completion,
                                 std::shared_ptr<PreviewIconSession> session) {
  auto loader =
      std::make_shared<PreviewIconLoader>(std::move(candidates), std::move(page), std::move(userAgent),
                                          std::move(completion), std::move(session));
  // The block holds the loader, which keeps it alive until run has returned. The completion is
  // therefore called on the loader's queue, not on the main one.
  loader->queue_->async([loader] { loader->run(); });
}

void PreviewIconLoader::load(std::vector<platform::URL> candidates, platform::URL page,
                             std::optional<std::string> userAgent, ImageCompletion completion,
                             std::shared_ptr<PreviewIconSession> session) {
  loadData(
      std::move(candidates), std::move(page), std::move(userAgent),
      [completion = std::move(completion)](std::optional<std::string> bytes) mutable {
        // The picture is decoded and drawn here, on the loader's queue; only the finished icon
        // goes to the main queue. Moving the completion out is possible because run calls it just
        // once.
        std::optional<TerminalBitmap> icon = bytes ? image(*bytes) : std::nullopt;
        platform::DispatchQueue::main().async(
            [completion = std::move(completion), icon = std::move(icon)]() mutable {
              completion(std::move(icon));
            });
      },
      std::move(session));
}

// Calls the completion exactly once: with the first body that holds a usable picture, or with none
// when the candidates run out.
void PreviewIconLoader::run() {
  while (!remaining_.empty()) {
    const platform::URL candidate = std::move(remaining_.front());
    remaining_.pop_front();
    std::optional<std::string> body;
    if (candidate.isFileURL()) {
      body = file(candidate);
    } else {
      // An empty string, unlike no value, tells data that bytes are welcome.
      received_ = std::string();
      const bool ended = session_->fetch(candidate, userAgent_, *this);
      // If a callback cleared received_, the body has no value even when the fetch reports that it
      // ended.
      if (ended) body = std::move(received_);
      // Moving from an optional leaves it holding a value, so it is cleared explicitly.
      received_.reset();
    }
    if (body && usable(*body)) {
      completion_(std::move(body));
      return;
    }
  }
  completion_(std::nullopt);
}

bool PreviewIconLoader::response(std::optional<long> status, int64_t declaredLength) {
  // A missing status is accepted, and a negative length counts as undeclared; the size is then
  // limited only by the count in data.
  const bool accepted =
      (!status || (*status >= 200 && *status <= 299)) &&
      (declaredLength < 0 || static_cast<uint64_t>(declaredLength) <= PreviewIcon::byteLimit);
  if (!accepted) received_.reset();
  return accepted;
}

bool PreviewIconLoader::data(std::string_view bytes) {
  if (!received_) return false;
  // Checked for each piece before it is added, because the declared length may be absent or wrong.
  // The buffer thus stays within the limit.
  if (received_->size() + bytes.size() > PreviewIcon::byteLimit) {
    received_.reset();
    return false;
  }
  received_->append(bytes);
  return true;
}

// Each redirect is judged against the page itself, not the address before it, so an https page
// cannot be led to an http icon.
bool PreviewIconLoader::redirect(const platform::URL& to) { return PreviewIcon::allowed(to, page_); }

}  // namespace orvane
