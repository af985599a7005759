// JPEG decoding on libjpeg-turbo. libjpeg reports errors by longjmp, so the
// calls into it keep to frames that hold nothing with a destructor. Its own
// working memory comes from libjpeg's allocator; only the decoder record
// is the caller's. An input that ends early is an error, not a grey tail.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <new>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <jerror.h>

#include "pkg/wuffs/wuffs.h"

namespace wuffs {

struct JpegDecoder {
  Memory memory;
  jpeg_decompress_struct jpeg{};
  jpeg_error_mgr errors{};
  std::jmp_buf jump{};
  bool created = false;
  bool configured = false;
  char message[JMSG_LENGTH_MAX + 8] = {};
};

namespace {

JpegDecoder& decoder_of(j_common_ptr jpeg) { return *static_cast<JpegDecoder*>(jpeg->client_data); }

[[noreturn]] void jpeg_fail(j_common_ptr jpeg) {
  JpegDecoder& decoder = decoder_of(jpeg);
  char reason[JMSG_LENGTH_MAX] = {};
  jpeg->err->format_message(jpeg, reason);
  std::snprintf(decoder.message, sizeof decoder.message, "#jpeg: %s", reason);
  std::longjmp(decoder.jump, 1);
}

// Warnings are ignored except the one for a stream that ends early.
void jpeg_message(j_common_ptr jpeg, int level) {
  if (level < 0 && jpeg->err->msg_code == JWRN_JPEG_EOF) jpeg_fail(jpeg);
}

Status failure(const JpegDecoder& decoder) {
  return Status{decoder.message[0] != '\0' ? decoder.message : "#jpeg: decoding failed"};
}

bool read_header(JpegDecoder& decoder, std::span<const uint8_t> src) {
  if (setjmp(decoder.jump) != 0) return false;
  jpeg_mem_src(&decoder.jpeg, src.data(), static_cast<unsigned long>(src.size()));
  jpeg_read_header(&decoder.jpeg, TRUE);
  decoder.jpeg.out_color_space = JCS_EXT_RGBA;
  jpeg_calc_output_dimensions(&decoder.jpeg);
  return true;
}

bool read_rows(JpegDecoder& decoder, uint8_t* pixels) {
  if (setjmp(decoder.jump) != 0) return false;
  jpeg_start_decompress(&decoder.jpeg);
  const size_t stride = size_t{decoder.jpeg.output_width} * 4;
  while (decoder.jpeg.output_scanline < decoder.jpeg.output_height) {
    JSAMPROW row = pixels + stride * decoder.jpeg.output_scanline;
    jpeg_read_scanlines(&decoder.jpeg, &row, 1);
  }
  jpeg_finish_decompress(&decoder.jpeg);
  return true;
}

bool create(JpegDecoder& decoder) {
  if (setjmp(decoder.jump) != 0) return false;
  jpeg_create_decompress(&decoder.jpeg);
  return true;
}

}  // namespace

JpegDecoder* jpeg_decoder_create(Memory memory) {
  void* block = memory.alloc(memory.ctx, sizeof(JpegDecoder));
  if (block == nullptr) return nullptr;
  auto* decoder = new (block) JpegDecoder{};
  decoder->memory = memory;
  decoder->jpeg.err = jpeg_std_error(&decoder->errors);
  decoder->errors.error_exit = jpeg_fail;
  decoder->errors.emit_message = jpeg_message;
  decoder->jpeg.client_data = decoder;
  decoder->created = create(*decoder);
  return decoder;
}

void jpeg_decoder_destroy(JpegDecoder* decoder) {
  if (decoder == nullptr) return;
  if (decoder->created) jpeg_destroy_decompress(&decoder->jpeg);
  Memory memory = decoder->memory;
  decoder->~JpegDecoder();
  memory.free(memory.ctx, decoder, sizeof(JpegDecoder));
}

Status jpeg_decoder_decode_image_config(JpegDecoder* decoder, std::span<const uint8_t> src, ImageConfig& config) {
  if (!decoder->created) return Status{kErrorOutOfMemory};
  if (src.empty()) return Status{kErrorTruncatedInput};
  if (!read_header(*decoder, src)) return failure(*decoder);
  decoder->configured = true;
  config = ImageConfig{decoder->jpeg.output_width, decoder->jpeg.output_height};
  return {};
}

Status jpeg_decoder_check_frame(const JpegDecoder* decoder) {
  if (!decoder->configured) return Status{"#base: bad call sequence"};
  const jpeg_decompress_struct& jpeg = decoder->jpeg;
  // An arithmetic coder spends a small fraction of a bit on a block that
  // repeats its neighbour, so no length of data bounds its image.
  if (jpeg.arith_code) return Status{"#jpeg: unsupported arithmetic coding"};
  // A Huffman code is at least one bit long, and a whole image codes the
  // DC difference of every block of every component.
  uint64_t blocks = 0;
  for (int i = 0; i < jpeg.num_components; ++i) {
    blocks += uint64_t{jpeg.comp_info[i].width_in_blocks} * jpeg.comp_info[i].height_in_blocks;
  }
  if (blocks > uint64_t{jpeg.src->bytes_in_buffer} * 8) return Status{kErrorTruncatedInput};
  return {};
}

uint64_t jpeg_decoder_workbuf_len(const JpegDecoder*) { return 0; }

Status jpeg_decoder_decode_frame(JpegDecoder* decoder, std::span<uint8_t> pixels, std::span<uint8_t>) {
  if (!decoder->configured) return Status{"#jpeg: image config not decoded"};
  uint64_t needed = uint64_t{decoder->jpeg.output_width} * decoder->jpeg.output_height * 4;
  if (pixels.size() < needed) return Status{"#jpeg: pixel buffer too small"};
  if (!read_rows(*decoder, pixels.data())) return failure(*decoder);
  return {};
}

}  // namespace wuffs
