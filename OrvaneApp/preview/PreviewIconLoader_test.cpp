/*
 * Checks the loader from its pure steps up to whole loads: listing pictures, choosing one,
 * rendering, reading files, then walking a list of candidates. The helpers build small PNG, ICO,
 * DIB, JPEG and SVG images in memory, so each expected size and colour can be traced to an
 * argument. Network loads run against a table of canned replies that also records which addresses
 * were asked for and in what order. Loader results arrive on another queue, so the tests either
 * wait on a future or pump the main loop until the completion has run.
 */
#include "OrvaneApp/preview/PreviewIconLoader.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <thread>

#include "OrvaneApp/preview/PreviewIcon.h"
#include "pkg/wuffs/wuffs_test_util.h"
#include "platform/dispatch/MainLoop.h"

// The address sanitizer's allocation hooks; absent from other builds.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*)) __attribute__((weak));

namespace orvane {
namespace preview_icon_loader_test {

namespace fs = std::filesystem;
using Representation = PreviewIconLoader::Representation;

// Cairo hands over the encoded PNG in successive pieces, and each is added to the string that the
// closure points to.
cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// A PNG of one opaque colour (0xRRGGBB).
std::string png(int width, int height, uint32_t rgb) {
  // The colour must have nothing above its low 24 bits, because red is taken with a bare shift:
  // 0x336699 gives 0x33, 0x66 and 0x99, each divided by 255 for cairo's range of 0 to 1.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, (rgb >> 16) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0);
  cairo_paint(cr);
  cairo_destroy(cr);
  std::string out;
  cairo_surface_write_to_png_stream(surface, append, &out);
  cairo_surface_destroy(surface);
  return out;
}

// Writes the low bytes first, as ICO and DIB fields need whatever the host's own byte order: the
// value 40 in four bytes becomes 28 00 00 00 in hexadecimal.
void putLittle(std::string& out, uint32_t value, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 255));
}

// A picture as classic ICO files hold it: a 32-bit DIB, bottom-up, with
// its mask.
std::string dib(int side, uint32_t rgb) {
  std::string out;
  // Mask rows hold one bit per pixel and are padded to four bytes: a side of 16 gives 4 bytes a
  // row, and a side of 48 gives 8.
  const uint32_t maskRow = static_cast<uint32_t>((side + 31) / 32 * 4);
  // The header height is twice the side because it counts the colour rows and the mask rows
  // together; a 16-pixel picture states 32.
  for (uint32_t value : {40u, uint32_t(side), uint32_t(2 * side)}) putLittle(out, value, 4);
  putLittle(out, 1, 2);
  putLittle(out, 32, 2);
  for (uint32_t value : {0u, uint32_t(side * side * 4) + maskRow * side, 0u, 0u, 0u, 0u})
    putLittle(out, value, 4);
  // Written low byte first, each pixel lies as blue, green, red, alpha. With one colour
  // throughout, the bottom-up row order makes no difference to the bytes.
  for (int i = 0; i < side * side; ++i) putLittle(out, 0xff000000u | rgb, 4);
  // A zero mask bit leaves its pixel visible, so the whole picture stays opaque.
  out += std::string(maskRow * side, '\0');
  return out;
}

// An ICO file of PNG pictures (or DIB ones), in the order given.
std::string ico(const std::vector<std::pair<int, uint32_t>>& pictures, bool bitmaps = false) {
  std::vector<std::string> data;
  for (const auto& [side, colour] : pictures)
    data.push_back(bitmaps ? dib(side, colour) : png(side, side, colour));
  std::string out;
  putLittle(out, 0, 2);
  putLittle(out, 1, 2);
  putLittle(out, static_cast<uint32_t>(pictures.size()), 2);
  // Picture data starts after the 6-byte header and one 16-byte entry per picture, so with three
  // pictures the first lies at offset 54. Each later offset adds the sizes before it, which holds
  // only while the data is appended in the order of the entries.
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(pictures.size());
  for (size_t i = 0; i < pictures.size(); ++i) {
    const int side = pictures[i].first;
    // The side has a single byte here, and the format writes 256 as 0.
    out.push_back(static_cast<char>(side >= 256 ? 0 : side));
    out.push_back(static_cast<char>(side >= 256 ? 0 : side));
    putLittle(out, 0, 2);
    putLittle(out, 1, 2);
    putLittle(out, 32, 2);
    putLittle(out, static_cast<uint32_t>(data[i].size()), 4);
    putLittle(out, offset, 4);
    offset += static_cast<uint32_t>(data[i].size());
  }
  for (const auto& d : data) out += d;
  return out;
}

// Has a size but no pixel grid, so the loader lists it with pixel sides of 0 and a size of 10 by
// 10 points.
const std::string svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10" fill="#00ff00"/></svg>)";

// Every byte escaped, as a data address may carry it.
std::string escaped(std::string_view bytes) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  // The high half of the byte comes first, so 0x89 becomes %89. Iterating as unsigned char
  // matters: a negative char would index outside the digit table.
  for (unsigned char c : bytes) out += {'%', hex[c >> 4], hex[c & 15]};
  return out;
}

// Pixels read as 0xRRGGBBAA, so an opaque 0x0000ff picture gives 0x0000ffff here. The middle is
// covered by the picture even when a wide or tall image leaves transparent margins.
uint32_t centre(const TerminalBitmap& bitmap) { return bitmap.pixel(18, 18); }

// Atomic because the hook runs on whichever thread allocates. The flag confines the record to the
// action being measured, since the hook stays installed for the rest of the process.
std::atomic<bool> watching{false};
std::atomic<size_t> largest{0};

// Runs inside the allocator, so it must not allocate itself. When another thread changes the
// maximum first, the failed exchange reloads it into `seen`, and the loop goes on only while this
// size is still larger.
void noteAllocation(const volatile void*, size_t size) {
  if (!watching.load(std::memory_order_relaxed)) return;
  size_t seen = largest.load(std::memory_order_relaxed);
  while (size > seen && !largest.compare_exchange_weak(seen, size)) {
  }
}

void noteFree(const volatile void*) {}

// The largest single allocation of the process while `action` runs, or none
// where the allocator cannot tell.
template <typename Action>
std::optional<size_t> largestAllocation(Action&& action) {
  // The hook is a weak symbol, so its address is null in a build without the sanitizer and must be
  // tested before the call. The static makes the installation happen once, however often this
  // instantiation is used.
  static const bool hooked = __sanitizer_install_malloc_and_free_hooks != nullptr &&
                             __sanitizer_install_malloc_and_free_hooks(noteAllocation, noteFree) != 0;
  // Cleared before watching starts; the other way round, an allocation noted in between would be
  // lost.
  largest = 0;
  watching = true;
  action();
  watching = false;
  if (!hooked) return std::nullopt;
  return largest.load();
}

// A JPEG whose frame header claims the size.
std::string jpegClaiming(uint16_t width, uint16_t height) {
  // A real 8 by 8 image is encoded first and only its stated size is changed, so the file costs a
  // few bytes however large it claims to be.
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, false, 8, 8, 8);
  gdk_pixbuf_fill(pixbuf, 0x336699ff);
  gchar* buffer = nullptr;
  gsize length = 0;
  EXPECT_TRUE(gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &length, "jpeg", nullptr, nullptr));
  g_object_unref(pixbuf);
  std::string bytes(buffer, length);
  g_free(buffer);
  wuffs::jpeg_claim_size(bytes, width, height);
  return bytes;
}

// At four bytes a pixel, 20000 by 20000 would take 1.6 GB, far above the 64 MiB allowed for any
// single allocation. The size must therefore come from the header alone, yet the picture is still
// listed, leaving its refusal to the later choice.
TEST(PreviewIconLoader, ABitmapPastThePixelLimitIsListedWithoutItsPixelsBeingMade) {
  const std::vector<uint8_t> header = wuffs::png_header_only(20000, 20000);
  for (const std::string& bytes : {std::string(header.begin(), header.end()), jpegClaiming(20000, 20000)}) {
    std::vector<Representation> listed;
    const auto allocated = largestAllocation([&] { listed = PreviewIconLoader::representations(bytes); });
    EXPECT_EQ(listed, (std::vector<Representation>{{20000, 20000, 20000, 20000}}));
    // Skipping ends the whole test, so without the hooks only the PNG's listing is checked and the
    // JPEG is not reached.
    if (!allocated) GTEST_SKIP() << "this build cannot watch its allocations";
    EXPECT_LT(*allocated, size_t{64} << 20) << "a decoder made the pixels of " << bytes.substr(0, 4);
  }
}

// The smallest bitmap of at least 36 pixels wins, and the first among equals: 256, 48, 48 gives
// index 1. With none that large, a drawing beats a 16-pixel bitmap, and failing that the largest
// bitmap serves, as 32 does over 16. A 2048-pixel bitmap is passed over even for one of 20, and a
// drawing without a size is not usable.
TEST(PreviewIconLoader, ChoosesTheRepresentationNearestAbove36) {
  const auto bitmap = [](int side) { return Representation{side, side, double(side), double(side)}; };
  const Representation drawing{0, 0, 16, 16};
  const struct {
    std::vector<Representation> listed;
    std::optional<size_t> chosen;
  } cases[] = {
      {{bitmap(16), bitmap(32), bitmap(256)}, 2},
      {{bitmap(16), bitmap(32)}, 1},
      {{bitmap(48), bitmap(256)}, 0},
      {{bitmap(256), bitmap(48), bitmap(48)}, 1},
      {{drawing, bitmap(64)}, 1},
      {{bitmap(16), drawing}, 1},
      {{bitmap(2048), bitmap(20)}, 1},
      {{Representation{0, 0, 0, 0}}, std::nullopt},
      {{bitmap(2048)}, std::nullopt},
      {{}, std::nullopt},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(PreviewIconLoader::representation(cases[i].listed), cases[i].chosen) << "case " << i;
}

// Listing and usability are separate: the 1500 by 20 PNG is listed here, while rendering it gives
// no icon. Cutting a 40 by 40 PNG to 60 bytes keeps its signature and header chunk, 33 bytes
// together, but a picture of ordinary size whose pixels do not decode must list nothing.
TEST(PreviewIconLoader, ListsThePicturesOfAnImage) {
  EXPECT_EQ(PreviewIconLoader::representations(ico({{16, 0xff0000}, {32, 0x00ff00}, {256, 0x0000ff}})),
            (std::vector<Representation>{{16, 16, 16, 16}, {32, 32, 32, 32}, {256, 256, 256, 256}}));
  EXPECT_EQ(PreviewIconLoader::representations(ico({{16, 0xff0000}, {48, 0x00ff00}}, true)),
            (std::vector<Representation>{{16, 16, 16, 16}, {48, 48, 48, 48}}));
  EXPECT_EQ(PreviewIconLoader::representations(png(64, 32, 0)),
            (std::vector<Representation>{{64, 32, 64, 32}}));
  EXPECT_EQ(PreviewIconLoader::representations(svg), (std::vector<Representation>{{0, 0, 10, 10}}));
  EXPECT_EQ(PreviewIconLoader::representations(png(1500, 20, 0)),
            (std::vector<Representation>{{1500, 20, 1500, 20}}));
  EXPECT_TRUE(PreviewIconLoader::representations("not an image").empty());
  EXPECT_TRUE(PreviewIconLoader::representations(png(40, 40, 0).substr(0, 60)).empty());
  EXPECT_TRUE(PreviewIconLoader::representations("").empty());
}

// Every picture in an ICO has its own colour, so the colour at the centre tells which one was
// drawn. Blue for 16, 32 and 256 means the 256-pixel picture was scaled down rather than the
// 32-pixel one scaled up.
TEST(PreviewIconLoader, RendersA36PixelIcon) {
  const auto fromIco = PreviewIconLoader::image(ico({{16, 0xff0000}, {32, 0x00ff00}, {256, 0x0000ff}}));
  ASSERT_TRUE(fromIco);
  EXPECT_EQ(fromIco->pixelWidth(), 36);
  EXPECT_EQ(fromIco->size().width, 18);
  EXPECT_EQ(centre(*fromIco), 0x0000ffffu);
  EXPECT_EQ(centre(*PreviewIconLoader::image(ico({{16, 0xff0000}, {32, 0x00ff00}}))), 0x00ff00ffu);
  EXPECT_EQ(centre(*PreviewIconLoader::image(ico({{48, 0xff0000}, {256, 0x00ff00}}))), 0xff0000ffu);
  EXPECT_EQ(centre(*PreviewIconLoader::image(ico({{16, 0xff0000}, {48, 0x00ff00}}, true))), 0x00ff00ffu);

  // 64 x 32 is drawn 36 x 18, centred vertically.
  const auto wide = PreviewIconLoader::image(png(64, 32, 0xff0000));
  // The scale is 36/64, which makes the height 18 and leaves (36 - 18) / 2 = 9 empty rows on
  // either side. Rows 9 to 26 are therefore opaque, and rows 8 and 27 have alpha 0.
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->pixel(18, 8) & 0xff, 0u);
  EXPECT_EQ(wide->pixel(0, 9), 0xff0000ffu);
  EXPECT_EQ(wide->pixel(35, 26), 0xff0000ffu);
  EXPECT_EQ(wide->pixel(18, 27) & 0xff, 0u);

  const auto drawing = PreviewIconLoader::image(svg);
  ASSERT_TRUE(drawing);
  // Close to the corner on purpose: a drawing left at its own 10 points would cover only the
  // middle of the icon and leave this pixel transparent.
  EXPECT_EQ(drawing->pixel(1, 1), 0x00ff00ffu);
  EXPECT_FALSE(PreviewIconLoader::image(png(1500, 20, 0)));
  EXPECT_FALSE(PreviewIconLoader::image("GIF89a nonsense"));
}

// Equal images rendered separately must compare equal, and so must two missing icons; the reader
// relies on this to skip needless refreshes.
TEST(PreviewIconLoader, ComparesIconsByPixels) {
  const auto a = PreviewIconLoader::image(png(40, 40, 0x123456));
  const auto b = PreviewIconLoader::image(png(40, 40, 0x123456));
  const auto c = PreviewIconLoader::image(png(40, 40, 0x654321));
  EXPECT_TRUE(PreviewIconLoader::samePixels(a, b));
  EXPECT_FALSE(PreviewIconLoader::samePixels(a, c));
  EXPECT_FALSE(PreviewIconLoader::samePixels(a, std::nullopt));
  EXPECT_TRUE(PreviewIconLoader::samePixels(std::nullopt, std::nullopt));
}

TEST(PreviewIconLoader, ReadsLocalIconsWithinTheLimit) {
  // The process id keeps test runs that share the temporary directory from touching each other's
  // files.
  const fs::path root = fs::temp_directory_path() / ("previewiconloader-" + std::to_string(::getpid()));
  fs::create_directories(root);
  const std::string icon = png(36, 36, 0xabcdef);
  std::ofstream(root / "icon.png", std::ios::binary) << icon;
  std::ofstream(root / "limit.bin", std::ios::binary) << std::string(PreviewIcon::byteLimit, 'x');
  std::ofstream(root / "over.bin", std::ios::binary) << std::string(PreviewIcon::byteLimit + 1, 'x');
  fs::create_symlink(root / "icon.png", root / "link.png");
  const auto read = [&](const char* name) {
    return PreviewIconLoader::file(platform::URL::fileURL((root / name).string()));
  };
  EXPECT_EQ(read("icon.png"), icon);
  EXPECT_EQ(read("link.png"), icon);
  // The limit is inclusive, and these bytes are no image: reading checks the size and leaves
  // decoding to a later step.
  EXPECT_EQ(read("limit.bin")->size(), PreviewIcon::byteLimit);
  EXPECT_FALSE(read("over.bin"));
  EXPECT_FALSE(read("missing.png"));
  // An escaped NUL in the address would end a C path early, so the name would fall back to the
  // existing icon.png. The read must refuse it instead.
  EXPECT_FALSE(PreviewIconLoader::file(
      *platform::URL::parse(platform::URL::fileURL((root / "icon.png").string()).absoluteString() + "%00x")));
  EXPECT_FALSE(PreviewIconLoader::file(platform::URL::fileURL(root.string())));
  fs::remove_all(root);
}

// A session that answers from a table of replies by address.
struct Reply {
  // The tests fill these by position, so reordering the fields changes what each table entry
  // means. A declared length of -1 stands for a reply that states none.
  std::optional<long> status = 200;
  int64_t declared = -1;
  std::vector<std::string> chunks;
  std::optional<std::string> redirect;
  bool fails = false;
};

// Plays the session's part towards the loader: it asks before each redirect, announces the
// response, then passes the chunks, and stops with false as soon as the transfer declines. The
// replies do not change after construction and need no lock; the two logs do, because the loader's
// queue writes them while the test's thread may read.
class FakeSession : public PreviewIconSession {
 public:
  explicit FakeSession(std::map<std::string, Reply> replies) : replies_(std::move(replies)) {}

  bool fetch(const platform::URL& url, const std::optional<std::string>& agent,
             PreviewIconTransfer& transfer) override {
    std::string address = url.absoluteString();
    // Counts the first request as hop 0, so at most `redirectLimit` redirects are followed before
    // the fetch fails.
    for (int hop = 0; hop <= redirectLimit; ++hop) {
      {
        std::lock_guard lock(mutex_);
        requested_.push_back(address);
        agents_.push_back(agent.value_or("-"));
      }
      const auto found = replies_.find(address);
      if (found == replies_.end()) return false;
      const Reply& reply = found->second;
      if (reply.redirect) {
        const std::optional<platform::URL> to = url.resolving(*reply.redirect);
        if (to && transfer.redirect(*to)) {
          address = to->absoluteString();
          continue;
        }
        // A declined redirect ends as a finished 302 reply without a body, so the loader has to
        // reject it by its outcome and not by a failed fetch.
        transfer.response(302, 0);
        return true;
      }
      if (!transfer.response(reply.status, reply.declared)) return false;
      for (const std::string& chunk : reply.chunks)
        if (!transfer.data(chunk)) return false;
      return !reply.fails;
    }
    return false;
  }

  std::vector<std::string> requested() const {
    std::lock_guard lock(mutex_);
    return requested_;
  }
  std::vector<std::string> agents() const {
    std::lock_guard lock(mutex_);
    return agents_;
  }

 private:
  std::map<std::string, Reply> replies_;
  mutable std::mutex mutex_;
  std::vector<std::string> requested_;
  std::vector<std::string> agents_;
};

std::optional<std::string> loadData(const std::vector<std::string>& candidates, const std::string& page,
                                    std::shared_ptr<PreviewIconSession> session,
                                    std::optional<std::string> agent = std::nullopt) {
  std::vector<platform::URL> urls;
  for (const auto& c : candidates) urls.push_back(*platform::URL::parse(c));
  // Shared because `std::function` needs a copyable callable, and because the completion may still
  // run after a timeout has ended this function. A second call of the completion would make
  // `set_value` throw, so it also guards against double delivery.
  auto promise = std::make_shared<std::promise<std::optional<std::string>>>();
  auto future = promise->get_future();
  PreviewIconLoader::loadData(
      std::move(urls), *platform::URL::parse(page), std::move(agent),
      [promise](std::optional<std::string> bytes) { promise->set_value(std::move(bytes)); },
      std::move(session));
  // A hang yields this text instead of none, so tests that expect no icon cannot pass by timing
  // out.
  if (future.wait_for(std::chrono::seconds(60)) != std::future_status::ready) return "timed out";
  return future.get();
}

TEST(PreviewIconLoader, MovesOnPastEveryFailedAttempt) {
  const std::string icon = png(32, 32, 0x112233);
  // One chunk fits within the limit and two exceed it, so the refusal has to come from the running
  // total while data arrives.
  const std::string big(PreviewIcon::byteLimit / 2 + 1, 'x');
  // Most failing entries carry a perfectly good icon, so each fails for one reason alone: its
  // status, its declared length or its broken transfer. The user and http targets would serve too,
  // and their absence from the requests below proves that those redirects were declined.
  auto session = std::make_shared<FakeSession>(std::map<std::string, Reply>{
      {"https://e.com/404.png", {404, int64_t(icon.size()), {icon}}},
      {"https://e.com/grows.png", {200, -1, {big, big}}},
      {"https://e.com/declared.png", {200, int64_t(PreviewIcon::byteLimit) + 1, {icon}}},
      {"https://e.com/broken.png", {200, -1, {icon}, std::nullopt, true}},
      {"https://e.com/text.png", {200, -1, {"hello"}}},
      {"https://e.com/to-user", {200, -1, {}, "https://user@e.com/i.png"}},
      {"https://e.com/to-http", {200, -1, {}, "http://e.com/i.png"}},
      {"https://user@e.com/i.png", {200, -1, {icon}}},
      {"http://e.com/i.png", {200, -1, {icon}}},
      {"https://e.com/moved", {200, -1, {}, "/real.png"}},
      {"https://e.com/real.png", {200, -1, {icon}}},
  });
  EXPECT_EQ(loadData({"https://e.com/404.png", "https://e.com/grows.png", "https://e.com/declared.png",
                      "https://e.com/broken.png", "https://e.com/text.png", "https://e.com/to-user",
                      "https://e.com/to-http", "https://e.com/moved"},
                     "https://e.com/", session, "Agent/1"),
            icon);
  EXPECT_EQ(session->requested(),
            (std::vector<std::string>{
                "https://e.com/404.png", "https://e.com/grows.png", "https://e.com/declared.png",
                "https://e.com/broken.png", "https://e.com/text.png", "https://e.com/to-user",
                "https://e.com/to-http", "https://e.com/moved", "https://e.com/real.png"}));
  EXPECT_EQ(session->agents().front(), "Agent/1");
}

// An empty list must still complete, with none and without a request. The single request counted
// at the end belongs to the second load.
TEST(PreviewIconLoader, ReportsNothingWhenNoCandidateServes) {
  auto session = std::make_shared<FakeSession>(std::map<std::string, Reply>{});
  EXPECT_EQ(loadData({}, "https://e.com/", session), std::nullopt);
  EXPECT_EQ(loadData({"https://e.com/none.png"}, "https://e.com/", session), std::nullopt);
  EXPECT_EQ(session->requested().size(), 1u);
}

TEST(PreviewIconLoader, ReadsDataAndFileCandidatesWithoutTheNetwork) {
  const fs::path root = fs::temp_directory_path() / ("previewiconloader-files-" + std::to_string(::getpid()));
  fs::create_directories(root);
  const std::string icon = png(40, 40, 0x445566);
  std::ofstream(root / "icon.png", std::ios::binary) << icon;
  std::ofstream(root / "bad.png", std::ios::binary) << "nope";
  const std::string page = platform::URL::fileURL((root / "index.html").string()).absoluteString();
  // Has no replies and logs each request, so the empty log proves that the files were read
  // directly.
  auto session = std::make_shared<FakeSession>(std::map<std::string, Reply>{});
  EXPECT_EQ(loadData({platform::URL::fileURL((root / "bad.png").string()).absoluteString(),
                      platform::URL::fileURL((root / "icon.png").string()).absoluteString()},
                     page, session),
            icon);
  EXPECT_TRUE(session->requested().empty());
  fs::remove_all(root);

  const std::string svgAddress =
      "data:image/svg+xml,%3Csvg%20xmlns=%22http://www.w3.org/2000/svg%22%20width=%2210%22%20"
      "height=%2210%22%3E%3Crect%20width=%2210%22%20height=%2210%22/%3E%3C/svg%3E";
  const std::optional<std::string> bytes =
      loadData({"data:image/png;base64,AAAA", svgAddress}, "https://e.com/", PreviewIconSession::standard());
  // The first data address yields no usable image, so markup here shows that the loader moved on
  // to the second and undid its escapes.
  ASSERT_TRUE(bytes);
  EXPECT_TRUE(bytes->starts_with("<svg"));
}

TEST(PreviewIconLoader, DeliversTheRenderedIconOnTheMainQueue) {
  const std::string address = "data:image/png," + escaped(png(64, 64, 0x00ff00));
  // The outer optional tells that the completion has run, the inner one whether it brought an
  // icon. No lock is needed, since the completion runs on this same thread while the loop below
  // pumps it.
  std::optional<std::optional<TerminalBitmap>> result;
  PreviewIconLoader::load({*platform::URL::parse(address)}, *platform::URL::parse("https://e.com/"),
                          std::nullopt, [&](std::optional<TerminalBitmap> icon) {
                            EXPECT_TRUE(platform::MainLoop::isMainThread());
                            result = std::move(icon);
                          });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // The completion waits on the main queue, so blocking on a future here would keep it from ever
  // running.
  while (!result && std::chrono::steady_clock::now() < deadline) {
    platform::MainLoop::runUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(result && *result);
  EXPECT_EQ(centre(**result), 0x00ff00ffu);
}

// The base64 marker is matched in either case, padding may be left out and a fragment is dropped.
// One lone base64 character carries 6 bits, too few for a byte, so it gives none, as do a
// character outside the alphabet and a missing comma.
TEST(PreviewIconLoader, DecodesDataAddresses) {
  EXPECT_EQ(dataAddressBytes("data:image/png;base64,aGVsbG8="), "hello");
  EXPECT_EQ(dataAddressBytes("data:image/png;BASE64,aGVsbG8"), "hello");
  EXPECT_EQ(dataAddressBytes("data:image/svg+xml,%3Csvg%3E#frag"), "<svg>");
  EXPECT_EQ(dataAddressBytes("data:image/png;base64,a"), std::nullopt);
  EXPECT_EQ(dataAddressBytes("data:image/png;base64,a*b"), std::nullopt);
  EXPECT_EQ(dataAddressBytes("data:nocomma"), std::nullopt);
}

}  // namespace preview_icon_loader_test
}  // namespace orvane
