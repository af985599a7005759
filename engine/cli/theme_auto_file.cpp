/*
 * Finds the folder of the preferred configuration path, makes an "auto" folder in it and replaces
 * the theme file there, returning quietly if a step fails.
 */
#include "engine/cli/theme_auto_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <system_error>

#include "engine/base/fd_writer.h"
#include "engine/base/path.h"
#include "engine/cli/config_preferred_path.h"

namespace plinket::cli {

void theme_auto_file_write(const EnvMap& environment, std::string_view theme_name) {
  auto preferred = config_preferred_path(environment);
  if (!preferred) return;
  const std::optional<std::string_view> dir = path_parent_dir(*preferred);
  if (!dir) return;
  const std::filesystem::path folder = std::filesystem::path(std::string(*dir)) / "auto";
  // The result is not examined: if the folder is still missing, the open below fails and the
  // function returns there.
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  const std::string path = (folder / "theme.plinket").string();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return;
  std::array<uint8_t, 128> buffer;
  ByteWriter writer = fd_writer(fd, buffer);
  // A failed write skips the rest, flush included.
  if (byte_writer_write_text(writer, "theme = ") && byte_writer_write_text(writer, theme_name) &&
      byte_writer_write_byte(writer, '\n')) {
    (void)byte_writer_flush(writer);
  }
  ::close(fd);
}

}  // namespace plinket::cli
