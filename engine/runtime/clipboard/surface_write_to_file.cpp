/*
 * Writes a region of the terminal to a file in a fresh temporary directory, then copies the file's
 * path, types it into the terminal or opens it. The region is chosen and formatted under the
 * terminal mutex, and the path is handed over after the unlock. Every exit closes what it opened,
 * and the directory's cleanup is told whether the hand-over succeeded. An empty region counts as
 * success, with no action taken.
 */
#include "engine/runtime/clipboard/surface_write_to_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>

#include "engine/base/byte_writer.h"
#include "engine/base/completion.h"
#include "engine/base/fd_writer.h"
#include "engine/base/global_state.h"
#include "engine/runtime/clipboard/copy_formatter_options.h"
#include "engine/runtime/clipboard/surface_open_url.h"
#include "engine/runtime/clipboard/surface_set_clipboard.h"
#include "engine/runtime/clipboard/temp_dir.h"
#include "engine/runtime/surface.h"
#include "engine/runtime/surface_mailbox.h"
#include "engine/terminal/formatter/formatter.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/screen/selection_order.h"
#include "engine/terminal/terminal.h"

namespace plinket::runtime {

namespace {

using terminal::PointTag;

inline constexpr size_t kPathBytes = 1024;

// The whole region of each content kind, or none when there is nothing
// to write.
std::optional<terminal::Selection> region(const terminal::Terminal& terminal, WriteFileContent content) {
  const terminal::Screen& screen = *terminal.active;
  const terminal::PageList& pages = screen.pages;
  switch (content) {
    case WriteFileContent::screen: {
      std::optional<terminal::Pin> end = terminal::page_list_get_bottom_right(pages, PointTag::screen);
      if (!end) return std::nullopt;
      return terminal::selection_untracked(terminal::page_list_get_top_left(pages, PointTag::screen), *end, false);
    }
    case WriteFileContent::history: {
      // History is written only while the primary screen is active.
      if (terminal.active_key != terminal::ScreenKey::primary) return std::nullopt;
      std::optional<terminal::Pin> end = terminal::page_list_get_bottom_right(pages, PointTag::history);
      if (!end) return std::nullopt;
      return terminal::selection_untracked(terminal::page_list_get_top_left(pages, PointTag::history), *end, false);
    }
    case WriteFileContent::selection: {
      if (!screen.selection) return std::nullopt;
      // A selection may have been dragged backwards, so its corners are put in order; the
      // rectangle flag is kept because it changes which cells count.
      return terminal::selection_untracked(terminal::selection_top_left(*screen.selection, screen),
                                           terminal::selection_bottom_right(*screen.selection, screen),
                                           screen.selection->rectangle);
    }
  }
  return std::nullopt;
}

Result<void> format_into(terminal::Terminal& terminal, const terminal::Selection& selection,
                         input::WriteFileFormat format, int fd) {
  // The cast below relies on WriteFileFormat and FormatterFormat numbering their formats alike.
  terminal::ScreenFormatter formatter{
      .screen = terminal.active,
      .options = copy_formatter_options(terminal, static_cast<terminal::FormatterFormat>(format),
                                        !selection.rectangle, false),
      .selection = selection,
  };
  std::array<uint8_t, 4096> buffer;
  ByteWriter writer = fd_writer(fd, buffer);
  if (auto written = terminal::formatter_format_screen(formatter, writer); !written) return written;
  // Up to 4096 bytes can still sit in the buffer; without the flush the end of the file would be
  // missing.
  return byte_writer_flush(writer);
}

// The file's absolute path as the kernel knows it.
Result<std::string_view> file_path(int fd, std::array<char, kPathBytes>& path) {
  std::array<char, 64> link;
  std::snprintf(link.data(), link.size(), "/proc/self/fd/%d", fd);
  // The file was opened relative to a directory descriptor, so its full path is read from the
  // link. One byte is held back because readlink adds no NUL.
  const ssize_t length = readlink(link.data(), path.data(), path.size() - 1);
  if (length < 0) return fail(completion_errno_error(errno));
  // readlink cuts a long path without an error, so a full buffer is treated as cut: of 1024 bytes,
  // a length of 1023 is refused and 1022 is the longest accepted.
  if (static_cast<size_t>(length) == path.size() - 1) return fail(Error::NameTooLong);
  path[size_t(length)] = '\0';
  return std::string_view(path.data(), size_t(length));
}

Result<void> hand_over(Surface& surface, std::string_view path, input::WriteFileAction action,
                       input::WriteFileFormat format) {
  switch (action) {
    case input::WriteFileAction::copy: {
      // Borrows the caller's path buffer, which is enough because the entry is used only during
      // the call. The user is not asked to confirm.
      const terminal::ClipboardContent content{"text/plain",
                                               {reinterpret_cast<const uint8_t*>(path.data()), path.size()}};
      return surface_set_clipboard(surface, PLINKET_CLIPBOARD_STANDARD, {&content, 1}, false);
    }
    case input::WriteFileAction::paste:
      // The lock argument must match the caller, which has released the terminal mutex by now.
      return surface_queue_write(surface, path, SurfaceLock::unlocked);
    case input::WriteFileAction::open:
      return surface_open_url(surface, path,
                              format == input::WriteFileFormat::html ? UrlKind::html_file : UrlKind::text_file);
  }
  return {};
}

}  // namespace

Result<void> surface_write_to_file(Surface& surface, WriteFileContent content, input::WriteFileAction action,
                                   input::WriteFileFormat format) {
  // "/tmp" serves when no temporary directory is configured.
  auto dir = temp_dir_create(global_state().tmp_dir.empty() ? "/tmp" : global_state().tmp_dir);
  if (!dir) return fail(dir.error());
  std::array<char, 32> name;
  // Formats other than HTML all get the "txt" ending.
  std::snprintf(name.data(), name.size(), "%s.%s", kWriteFileContentNames[size_t(content)].data(),
                format == input::WriteFileFormat::html ? "html" : "txt");
  // The file is readable by its owner only, a symbolic link in its place is refused, and the
  // descriptor is not inherited by a program started to open the file.
  const int fd = openat(dir->dir_fd, name.data(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    // Saved first, as the cleanup may overwrite errno.
    const Error error = completion_errno_error(errno);
    temp_dir_deinit(*dir, false);
    return fail(error);
  }

  futex_mutex_lock(&surface.mutex);
  std::optional<terminal::Selection> selection = region(*surface.terminal, content);
  if (!selection) {
    futex_mutex_unlock(&surface.mutex);
    close(fd);
    temp_dir_deinit(*dir, false);
    return {};
  }
  // The selection's pins are untracked and hold only while the screen does not change, so
  // formatting finishes before the unlock.
  Result<void> result = format_into(*surface.terminal, *selection, format, fd);
  futex_mutex_unlock(&surface.mutex);

  std::array<char, kPathBytes> path_buffer;
  if (result) {
    // The path is a view into path_buffer, which therefore lives outside this block, and the
    // descriptor must still be open to find it.
    auto path = file_path(fd, path_buffer);
    if (path) result = hand_over(surface, *path, action, format);
    else result = fail(path.error());
  }
  close(fd);
  // True only when the path was handed over: the file must then stay for whoever received it.
  temp_dir_deinit(*dir, result.has_value());
  return result;
}

}  // namespace plinket::runtime
