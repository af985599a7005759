// plinket-manual-pages FOLDER: writes FOLDER/man1/plinket.1 and
// FOLDER/man5/plinket.5 for the build to place where MANPATH leads.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/byte_writer.h"
#include "engine/cli/manual_page.h"

namespace {

// Counts the file as written only when the whole text went out and fclose succeeded, since
// buffered bytes may fail to reach the disk as late as the close. A file that opened is closed
// even after a short write.
bool write_file(const std::filesystem::path& path, std::string_view text) {
  std::error_code ignored;
  // A folder that could not be made is not reported here: the fopen that follows fails then and
  // leads to the message below.
  std::filesystem::create_directories(path.parent_path(), ignored);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  const bool written = file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
  const bool closed = file != nullptr && std::fclose(file) == 0;
  if (written && closed) return true;
  std::fprintf(stderr, "plinket-manual-pages: %s could not be written\n", path.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: plinket-manual-pages FOLDER\n", stderr);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  plinket::ByteWriterGrowing actions(plinket::c_allocator());
  plinket::ByteWriterGrowing config(plinket::c_allocator());
  bool ok = plinket::cli::manual_page_actions_write(actions.writer) &&
            plinket::cli::manual_page_config_write(plinket::c_allocator(), config.writer);
  if (!ok) std::fputs("plinket-manual-pages: the pages could not be written into memory\n", stderr);
  // The chain stops at its first failure, so the second page is not attempted when the first could
  // not be written. Both buffers are released below either way.
  ok = ok && write_file(folder / "man1/plinket.1", plinket::byte_writer_growing_text(actions)) &&
       write_file(folder / "man5/plinket.5", plinket::byte_writer_growing_text(config));
  plinket::byte_writer_growing_free(actions);
  plinket::byte_writer_growing_free(config);
  return ok ? 0 : 1;
}
