// plinket-terminfo-source FILE: writes the engine's terminfo entry in the
// source form tic compiles, for the build to compile into the install tree.
#include <cstdio>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/byte_writer.h"
#include "engine/cli/terminfo_entry.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: plinket-terminfo-source FILE\n", stderr);
    return 2;
  }
  plinket::ByteWriterGrowing source(plinket::c_allocator());
  if (!plinket::cli::terminfo_source_write(source.writer)) {
    std::fputs("plinket-terminfo-source: the entry could not be written into memory\n", stderr);
    return 1;
  }
  const std::string_view text = plinket::byte_writer_growing_text(source);
  std::FILE* file = std::fopen(argv[1], "wb");
  const bool written = file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
  const bool closed = file != nullptr && std::fclose(file) == 0;
  plinket::byte_writer_growing_free(source);
  if (!written || !closed) {
    std::fprintf(stderr, "plinket-terminfo-source: %s could not be written\n", argv[1]);
    return 1;
  }
  return 0;
}
