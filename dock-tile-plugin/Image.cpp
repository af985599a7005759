/*
 * Wraps cairo image surfaces: making them blank, loading them from PNG files, reading pixels and
 * writing them out. Loading checks the file's type, size and header before cairo decodes it. Each
 * object owns one surface, and a move leaves the source with none, after which it may only be
 * destroyed or assigned to.
 */
#include "dock-tile-plugin/Image.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>
#include <utility>

namespace orvane::docktile {

namespace {

// Artwork is a few hundred pixels wide; the bounds keep a damaged or foreign
// file from making cairo allocate gigabytes.
constexpr std::uintmax_t kMaxPngBytes = 16 * 1024 * 1024;
// At four bytes a pixel the largest accepted picture takes 4096 x 4096 x 4 bytes, which is 64 MiB.
constexpr std::uint32_t kMaxPngSide = 4096;

// The bytes are widened to unsigned first, as a byte of 128 or more shifted by 24 would not fit a
// signed int. The bytes 0, 0, 2, 0 give 512.
std::uint32_t bigEndian32(const unsigned char* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
         std::uint32_t{bytes[3]};
}

// The PNG signature and an IHDR chunk within bounds.
bool pngHeaderAcceptable(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  // Twenty-four bytes reach just past the height: signature 8, chunk length 4, chunk type 4, width
  // 4, height 4. A shorter file fails the read.
  std::array<unsigned char, 24> header{};
  if (!file.read(reinterpret_cast<char*>(header.data()), header.size())) return false;
  static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (std::memcmp(header.data(), kSignature, sizeof kSignature) != 0) return false;
  if (std::memcmp(header.data() + 12, "IHDR", 4) != 0) return false;
  std::uint32_t width = bigEndian32(header.data() + 16);
  std::uint32_t height = bigEndian32(header.data() + 20);
  return width > 0 && height > 0 && width <= kMaxPngSide && height <= kMaxPngSide;
}

cairo_status_t writeToDescriptor(void* closure, const unsigned char* data, unsigned int length) {
  int fd = *static_cast<int*>(closure);
  // A write may take only part: 5000 of 8192 bytes leaves 3192 for the next round. Zero written
  // counts as failure, so the loop cannot spin.
  while (length > 0) {
    ssize_t written = ::write(fd, data, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return CAIRO_STATUS_WRITE_ERROR;
    data += written;
    length -= static_cast<unsigned int>(written);
  }
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::optional<Image> Image::create(int width, int height) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // On failure cairo returns a surface in an error state, not null, so the status has to be asked.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return std::nullopt;
  }
  return Image(surface);
}

std::optional<Image> Image::loadPng(const std::filesystem::path& path) {
  std::error_code error;
  // Opening a named pipe to read its header could block, so anything but a regular file stops
  // here.
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  auto size = std::filesystem::file_size(path, error);
  if (error || size > kMaxPngBytes || !pngHeaderAcceptable(path)) return std::nullopt;
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return std::nullopt;
  }
  return Image(surface);
}

Image::Image(Image&& other) noexcept : surface_(std::exchange(other.surface_, nullptr)) {}

Image& Image::operator=(Image&& other) noexcept {
  if (this != &other) {
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = std::exchange(other.surface_, nullptr);
  }
  return *this;
}

Image::~Image() {
  if (surface_) cairo_surface_destroy(surface_);
}

int Image::width() const { return cairo_image_surface_get_width(surface_); }

int Image::height() const { return cairo_image_surface_get_height(surface_); }

std::uint32_t Image::pixel(int x, int y) const {
  // Pending drawing must reach memory before it is read directly. Rows are stride bytes apart,
  // which can exceed width x 4, and x and y must lie inside the picture.
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  int stride = cairo_image_surface_get_stride(surface_);
  std::uint32_t value;
  std::memcpy(&value, data + static_cast<std::ptrdiff_t>(y) * stride + x * 4, sizeof value);
  return value;
}

std::expected<void, std::string> Image::writePng(const std::filesystem::path& path) const {
  // A link planted at the name is replaced by the rename that follows, never written through.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    return std::unexpected("The picture could not be written to " + path.string() + ": " +
                           std::strerror(errno) + ".");
  }
  cairo_status_t status = cairo_surface_write_to_png_stream(surface_, writeToDescriptor, &fd);
  // Closing can report a late write error, so it counts too, but an earlier failure keeps its own
  // status.
  if (::close(fd) != 0 && status == CAIRO_STATUS_SUCCESS) status = CAIRO_STATUS_WRITE_ERROR;
  if (status != CAIRO_STATUS_SUCCESS) {
    return std::unexpected("The picture could not be written to " + path.string() + ": " +
                           cairo_status_to_string(status) + ".");
  }
  return {};
}

}  // namespace orvane::docktile
