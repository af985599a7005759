// PNG decoding on libpng. libpng reports errors by longjmp: every call into
// it happens in a function whose frame holds nothing with a destructor and
// no local that changes after setjmp, so the jump skips no clean-up.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include "pkg/wuffs/sized_memory.h"
#include "pkg/wuffs/wuffs.h"

namespace wuffs {

struct PngDecoder {
  Memory memory;
  png_structp png = nullptr;
  png_infop info = nullptr;
  const uint8_t* src = nullptr;
  size_t src_length = 0;
  size_t position = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bits_per_pixel = 0;  // as stored in the file
  bool configured = false;
  bool out_of_memory = false;
  char message[160] = {};
};

namespace {

PngDecoder& decoder_of(png_structp png) { return *static_cast<PngDecoder*>(png_get_mem_ptr(png)); }

png_voidp png_alloc(png_structp png, png_alloc_size_t size) {
  PngDecoder& decoder = decoder_of(png);
  void* block = detail::sized_alloc(decoder.memory, size);
  if (block == nullptr) decoder.out_of_memory = true;
  return block;
}

void png_release(png_structp png, png_voidp ptr) { detail::sized_free(decoder_of(png).memory, ptr); }

[[noreturn]] void png_fail(png_structp png, png_const_charp reason) {
  PngDecoder& decoder = decoder_of(png);
  std::snprintf(decoder.message, sizeof decoder.message, "#png: %s", reason);
  png_longjmp(png, 1);
}

void png_ignore_warning(png_structp, png_const_charp) {}

void png_read_bytes(png_structp png, png_bytep out, size_t length) {
  auto& decoder = *static_cast<PngDecoder*>(png_get_io_ptr(png));
  if (length > decoder.src_length - decoder.position) png_error(png, "truncated input");
  std::memcpy(out, decoder.src + decoder.position, length);
  decoder.position += length;
}

Status failure(const PngDecoder& decoder) {
  if (decoder.out_of_memory) return Status{kErrorOutOfMemory};
  return Status{decoder.message[0] != '\0' ? decoder.message : "#png: decoding failed"};
}

// Everything becomes 8-bit RGBA: palettes and low bit depths expand, 16-bit
// samples keep their high byte, gray spreads to three channels, and a
// missing alpha channel is opaque.
void request_rgba(png_structp png, png_infop info) {
  png_byte color = png_get_color_type(png, info);
  bool alpha = (color & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  png_set_expand(png);
  if (png_get_bit_depth(png, info) == 16) png_set_strip_16(png);
  if ((color & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  if (!alpha) png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
}

// Only the header chunks: libpng sizes its row buffers when the output
// format is set, which waits for the frame, so a caller can refuse the size
// first.
bool read_config(PngDecoder& decoder) {
  if (setjmp(png_jmpbuf(decoder.png)) != 0) return false;
  png_set_read_fn(decoder.png, &decoder, png_read_bytes);
  // The engine applies its own caps to the size.
  png_set_user_limits(decoder.png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_read_info(decoder.png, decoder.info);
  decoder.width = png_get_image_width(decoder.png, decoder.info);
  decoder.height = png_get_image_height(decoder.png, decoder.info);
  decoder.bits_per_pixel = uint32_t{png_get_bit_depth(decoder.png, decoder.info)} *
                           png_get_channels(decoder.png, decoder.info);
  return true;
}

bool read_frame(PngDecoder& decoder, png_bytepp rows) {
  if (setjmp(png_jmpbuf(decoder.png)) != 0) return false;
  request_rgba(decoder.png, decoder.info);
  if (png_get_rowbytes(decoder.png, decoder.info) != size_t{decoder.width} * 4) png_error(decoder.png, "unsupported");
  png_read_image(decoder.png, rows);
  png_read_end(decoder.png, nullptr);
  return true;
}

png_bytepp aligned_rows(std::span<uint8_t> workbuf) {
  auto address = reinterpret_cast<uintptr_t>(workbuf.data());
  uintptr_t aligned = (address + alignof(png_bytep) - 1) & ~uintptr_t{alignof(png_bytep) - 1};
  return reinterpret_cast<png_bytepp>(aligned);
}

}  // namespace

PngDecoder* png_decoder_create(Memory memory) {
  void* block = memory.alloc(memory.ctx, sizeof(PngDecoder));
  if (block == nullptr) return nullptr;
  auto* decoder = new (block) PngDecoder{};
  decoder->memory = memory;
  decoder->png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, decoder, png_fail, png_ignore_warning, decoder,
                                          png_alloc, png_release);
  if (decoder->png != nullptr) decoder->info = png_create_info_struct(decoder->png);
  if (decoder->info == nullptr) {
    png_destroy_read_struct(&decoder->png, nullptr, nullptr);
    memory.free(memory.ctx, block, sizeof(PngDecoder));
    return nullptr;
  }
  return decoder;
}

void png_decoder_destroy(PngDecoder* decoder) {
  if (decoder == nullptr) return;
  png_destroy_read_struct(&decoder->png, &decoder->info, nullptr);
  Memory memory = decoder->memory;
  decoder->~PngDecoder();
  memory.free(memory.ctx, decoder, sizeof(PngDecoder));
}

Status png_decoder_decode_image_config(PngDecoder* decoder, std::span<const uint8_t> src, ImageConfig& config) {
  if (decoder->configured) return Status{"#base: bad call sequence"};
  decoder->src = src.data();
  decoder->src_length = src.size();
  decoder->position = 0;
  if (!read_config(*decoder)) return failure(*decoder);
  decoder->configured = true;
  config = ImageConfig{decoder->width, decoder->height};
  return Status{};
}

Status png_decoder_check_frame(const PngDecoder* decoder) {
  if (!decoder->configured) return Status{"#base: bad call sequence"};
  // Deflate makes at most 1032 bytes of one, and the rows hold at least
  // their samples: fewer bytes left than that cannot be the image.
  constexpr uint64_t kInflatedBitsPerByte = 1032 * 8;
  uint64_t left = decoder->src_length - decoder->position;
  uint64_t capacity = left > UINT64_MAX / kInflatedBitsPerByte ? UINT64_MAX : left * kInflatedBitsPerByte;
  uint64_t pixels = uint64_t{decoder->width} * decoder->height;
  if (decoder->bits_per_pixel != 0 && pixels > capacity / decoder->bits_per_pixel) {
    return Status{kErrorTruncatedInput};
  }
  return Status{};
}

uint64_t png_decoder_workbuf_len(const PngDecoder* decoder) {
  return (uint64_t{decoder->height} + 1) * sizeof(png_bytep);
}

Status png_decoder_decode_frame(PngDecoder* decoder, std::span<uint8_t> pixels, std::span<uint8_t> workbuf) {
  if (!decoder->configured) return Status{"#base: bad call sequence"};
  uint64_t stride = uint64_t{decoder->width} * 4;
  if (pixels.size() < stride * decoder->height) return Status{"#base: bad argument (pixels)"};
  if (workbuf.size() < png_decoder_workbuf_len(decoder)) return Status{"#base: bad argument (workbuf)"};
  png_bytepp rows = aligned_rows(workbuf);
  for (uint32_t y = 0; y < decoder->height; ++y) rows[y] = pixels.data() + y * stride;
  if (!read_frame(*decoder, rows)) return failure(*decoder);
  return Status{};
}

}  // namespace wuffs
