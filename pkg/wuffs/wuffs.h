// The calls the engine makes of Wuffs, which Debian does not package: zlib
// inflation, decoding the first frame of a PNG or a JPEG into 8-bit RGBA
// (non-premultiplied), and converting raw pixels to RGBA. Inflation runs on
// zlib, PNG on libpng, JPEG on libjpeg-turbo; zlib and libpng take every
// byte of their own state from the caller's memory functions, libjpeg its
// working memory from its own allocator. Statuses read as Wuffs's do: no
// message is success, "$" starts a suspension the caller resolves, "#" an
// error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace wuffs {

// Where the decoders' own state comes from. `alloc` returns null when
// memory runs out; `free` receives the size that was asked for.
struct Memory {
  void* ctx = nullptr;
  void* (*alloc)(void* ctx, size_t size) = nullptr;
  void (*free)(void* ctx, void* ptr, size_t size) = nullptr;
};

// An error's message may live in the decoder that returned it: read it
// before the decoder is destroyed.
struct Status {
  const char* repr = nullptr;

  bool is_ok() const { return repr == nullptr; }
  bool is_error() const { return repr != nullptr && repr[0] == '#'; }
};

// The output is full and the stream goes on.
inline constexpr char kSuspensionShortWrite[] = "$base: short write";
// The input ended inside the stream.
inline constexpr char kErrorTruncatedInput[] = "#base: truncated input";
// A decoder could not get memory for its own state. Statuses carry these
// very arrays, so a caller may compare addresses.
inline constexpr char kErrorOutOfMemory[] = "#base: out of memory";

// --- zlib (RFC 1950): header and Adler-32 checksum are verified.

struct ZlibDecoder;

ZlibDecoder* zlib_decoder_create(Memory memory);
void zlib_decoder_destroy(ZlibDecoder* decoder);

// Inflates from `src` into `dst`, continuing the stream of earlier calls;
// `src` holds all the input that is left and nothing more will come. Adds
// the bytes taken and written to `consumed` and `written`. Success means the
// stream ended (input may remain after it); kSuspensionShortWrite asks for
// more room in `dst`.
Status zlib_decoder_transform(ZlibDecoder* decoder, std::span<const uint8_t> src, size_t& consumed,
                              std::span<uint8_t> dst, size_t& written);

// --- PNG: the first image, converted to 8-bit RGBA, rows without gaps.

struct PngDecoder;

struct ImageConfig {
  uint32_t width = 0;
  uint32_t height = 0;
};

PngDecoder* png_decoder_create(Memory memory);
void png_decoder_destroy(PngDecoder* decoder);

// Reads the header chunks from the whole file in `src`, which must stay
// valid until the frame is decoded. Takes no memory that grows with the
// image's size.
Status png_decoder_decode_image_config(PngDecoder* decoder, std::span<const uint8_t> src, ImageConfig& config);

// After the config, before any memory is taken for the frame:
// kErrorTruncatedInput when the bytes after the header are too few to hold
// the image it describes, however well they compress.
Status png_decoder_check_frame(const PngDecoder* decoder);

// The scratch bytes `png_decoder_decode_frame` needs, known after the config.
uint64_t png_decoder_workbuf_len(const PngDecoder* decoder);

// Writes width x height x 4 bytes of RGBA into `pixels` (whatever they held
// is overwritten) and reads the file to its end.
Status png_decoder_decode_frame(PngDecoder* decoder, std::span<uint8_t> pixels, std::span<uint8_t> workbuf);

// --- JPEG: baseline and progressive with Huffman coding, converted to
// 8-bit RGBA, rows without gaps. The same steps as PNG.

struct JpegDecoder;

JpegDecoder* jpeg_decoder_create(Memory memory);
void jpeg_decoder_destroy(JpegDecoder* decoder);
// Reads the markers up to the first scan; takes no memory that grows with
// the image's size.
Status jpeg_decoder_decode_image_config(JpegDecoder* decoder, std::span<const uint8_t> src, ImageConfig& config);
// After the config, before any memory is taken for the frame:
// kErrorTruncatedInput when the bytes after the first scan's header are
// too few to code every block the header describes, and an error for
// arithmetic coding, which no length of data bounds.
Status jpeg_decoder_check_frame(const JpegDecoder* decoder);
uint64_t jpeg_decoder_workbuf_len(const JpegDecoder* decoder);
Status jpeg_decoder_decode_frame(JpegDecoder* decoder, std::span<uint8_t> pixels, std::span<uint8_t> workbuf);

// --- Pixel conversion.

enum class PixelFormat : uint8_t {
  y = 0,             // gray, 1 byte
  ya_nonpremul = 1,  // gray then alpha, 2 bytes
  rgb = 2,           // 3 bytes
  rgba_nonpremul = 3,
};

struct PixelSwizzler {
  PixelFormat dst = PixelFormat::rgba_nonpremul;
  PixelFormat src = PixelFormat::rgba_nonpremul;
  bool ready = false;
};

// Only conversions to rgba_nonpremul are offered.
Status pixel_swizzler_prepare(PixelSwizzler& swizzler, PixelFormat dst, PixelFormat src);

// Converts as many whole pixels as both buffers hold; returns that count.
uint64_t pixel_swizzler_swizzle(const PixelSwizzler& swizzler, std::span<uint8_t> dst,
                                std::span<const uint8_t> src);

}  // namespace wuffs
