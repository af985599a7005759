// Inflation on zlib's inflate, with zlib's own state taken from the
// caller's memory functions.
#include <zlib.h>

#include <climits>
#include <cstdio>
#include <new>

#include "pkg/wuffs/sized_memory.h"
#include "pkg/wuffs/wuffs.h"

namespace wuffs {

// The stream's opaque pointer refers back to this object, so a decoder must stay at the address
// where it was created and can't be copied or moved.
struct ZlibDecoder {
  Memory memory;
  z_stream stream{};
  // Set on the first failed allocation and never cleared, so every later error_status on this
  // decoder reports out of memory.
  bool out_of_memory = false;
  char message[128] = {};
};

namespace {

voidpf zlib_alloc(voidpf opaque, uInt items, uInt size) {
  auto* decoder = static_cast<ZlibDecoder*>(opaque);
  // The division tests the product before it is formed: with a 32-bit size_t, 65536 items of 65536
  // bytes would wrap to 0. A size of 0 skips the division.
  void* block = size != 0 && items > SIZE_MAX / size ? nullptr
                                                     : detail::sized_alloc(decoder->memory, size_t{items} * size);
  if (block == nullptr) decoder->out_of_memory = true;
  return block;
}

// zlib hands back only the pointer, while Memory's free also wants a size; hence the
// detail::sized_* pair for zlib's blocks.
void zlib_free(voidpf opaque, voidpf ptr) { detail::sized_free(static_cast<ZlibDecoder*>(opaque)->memory, ptr); }

Status error_status(ZlibDecoder& decoder, int rc) {
  if (rc == Z_MEM_ERROR || decoder.out_of_memory) return Status{kErrorOutOfMemory};
  // zlib leaves msg null for some failures, such as a stream that needs a preset dictionary.
  const char* reason = decoder.stream.msg != nullptr ? decoder.stream.msg : "inflate failed";
  std::snprintf(decoder.message, sizeof decoder.message, "#zlib: %s", reason);
  return Status{decoder.message};
}

}  // namespace

ZlibDecoder* zlib_decoder_create(Memory memory) {
  void* block = memory.alloc(memory.ctx, sizeof(ZlibDecoder));
  if (block == nullptr) return nullptr;
  auto* decoder = new (block) ZlibDecoder{};
  decoder->memory = memory;
  decoder->stream.zalloc = zlib_alloc;
  decoder->stream.zfree = zlib_free;
  // Must be set before inflateInit, which may already allocate through zlib_alloc.
  decoder->stream.opaque = decoder;
  if (inflateInit(&decoder->stream) != Z_OK) {
    memory.free(memory.ctx, block, sizeof(ZlibDecoder));
    return nullptr;
  }
  return decoder;
}

void zlib_decoder_destroy(ZlibDecoder* decoder) {
  if (decoder == nullptr) return;
  inflateEnd(&decoder->stream);
  // Copied out because the destructor ends the member's life before free is called. inflateEnd
  // comes earlier still, as zlib_free reads the same member.
  Memory memory = decoder->memory;
  decoder->~ZlibDecoder();
  memory.free(memory.ctx, decoder, sizeof(ZlibDecoder));
}

Status zlib_decoder_transform(ZlibDecoder* decoder, std::span<const uint8_t> src, size_t& consumed,
                              std::span<uint8_t> dst, size_t& written) {
  z_stream& stream = decoder->stream;
  // zlib counts in 32 bits; the callers' buffers stay far below that.
  if (src.size() > UINT_MAX || dst.size() > UINT_MAX) return Status{"#base: bad argument (length)"};
  stream.next_in = const_cast<Bytef*>(src.data());
  stream.avail_in = static_cast<uInt>(src.size());
  stream.next_out = dst.data();
  stream.avail_out = static_cast<uInt>(dst.size());
  int rc = inflate(&stream, Z_NO_FLUSH);
  // Adds to the caller's running totals: 100 bytes offered with 30 left over adds 70.
  consumed += src.size() - stream.avail_in;
  written += dst.size() - stream.avail_out;
  if (rc == Z_STREAM_END) return Status{};
  if (rc != Z_OK && rc != Z_BUF_ERROR) return error_status(*decoder, rc);
  // Tested before truncation, so when input and output run out together the caller is asked for
  // more room. With room left, a stream that hasn't ended counts as truncated, so src must hold
  // all the rest of it.
  if (stream.avail_out == 0) return Status{kSuspensionShortWrite};
  return Status{kErrorTruncatedInput};
}

}  // namespace wuffs
