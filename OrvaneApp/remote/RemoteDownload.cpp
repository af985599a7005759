/*
 * Builds the two ends of a tar pipe, one command that packs the item on the remote host and
 * arguments that unpack it locally, and checks and marks what arrived. Nothing here runs that
 * pipe; verify() belongs after it, because it inspects the filled destination. preview() takes a
 * shorter path without tar: it fetches one file with cat, writes it on a background queue and
 * answers on the main queue.
 */
#include "OrvaneApp/remote/RemoteDownload.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

namespace {

namespace fs = std::filesystem;

// For /srv/data/logs this enters "/srv/data/" and packs "./logs", so the archive holds the item
// without its parent folders. The leading "./" keeps a name that begins with a dash from being
// read as an option.
constexpr std::string_view kPackScript = "cd \"${1%/*}/\" && exec tar -cf - \"./${1##*/}\"";
// Anything but a regular, non-executable file ends with a failure status, which preview() turns
// into none.
constexpr std::string_view kFetchScript = "[ -f \"$1\" ] && [ ! -x \"$1\" ] && exec cat \"$1\"";

// The l form marks a symbolic link itself, never the file it points to.
void mark(const fs::path& path, const std::string& value) {
  ::lsetxattr(path.c_str(), RemoteDownload::quarantineAttribute, value.data(), value.size(), 0);
}

// Writes a new file only: O_EXCL refuses a name that is already taken, links included. After a
// short write the partial file is unlinked and the result is false.
bool writeNew(const fs::path& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote <= 0) break;
    done += static_cast<size_t>(wrote);
  }
  const bool ok = done == bytes.size() && ::close(fd) == 0;
  if (!ok) ::unlink(path.c_str());
  return ok;
}

}  // namespace

std::string RemoteDownload::remoteCommand() const { return RemoteTransfer::shellCommand(kPackScript, {item.path}); }

std::vector<std::string> RemoteDownload::sshArguments() const {
  return RemoteTransfer::sshArguments(socket, remoteCommand());
}

std::vector<std::string> RemoteDownload::tarArguments() const {
  // Attributes stored in the archive are not restored, so the quarantine mark comes from this side
  // and not from the remote host.
  return {"-x", "-f", "-", "--no-mac-metadata", "--no-xattrs", "--no-acls", "--no-fflags", "-C", destination.string()};
}

std::expected<fs::path, RemoteTransferFailure> RemoteDownload::verify() const {
  const auto name = item.name();
  const RemoteTransferFailure mismatch{"The remote host sent something other than " + name + "."};
  struct stat info{};
  // lstat does not follow links, so a link in the item's place fails both the folder and the file
  // test.
  if (::lstat(local().c_str(), &info) != 0) return std::unexpected(mismatch);
  if (item.isDirectory ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode)) return std::unexpected(mismatch);
  std::error_code error;
  int entries = 0;
  bool onlyItem = true;
  // The destination must hold this one entry and no other: "logs" next to "extra" counts two and
  // is refused. Marking waits until these checks have passed.
  for (fs::directory_iterator it(destination, error), end; !error && it != end; it.increment(error)) {
    ++entries;
    onlyItem = onlyItem && it->path().filename() == name;
  }
  if (error || entries != 1 || !onlyItem) return std::unexpected(mismatch);
  if (quarantines) quarantine(local());
  return local();
}

void RemoteDownload::quarantine(const fs::path& path) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
  char value[32];
  // The time is in hexadecimal seconds: 1,700,000,000 gives "0081;6553f100;Orvane;". Even 16
  // digits fit the buffer, with 30 bytes including the terminator.
  std::snprintf(value, sizeof value, "0081;%08llx;Orvane;", static_cast<unsigned long long>(seconds));
  mark(path, value);
  std::error_code error;
  // Judged without following links, so a link to a folder is not walked and nothing outside the
  // download gets marked.
  if (!fs::is_directory(fs::symlink_status(path, error))) return;
  for (fs::recursive_directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
    mark(it->path(), value);
  }
}

void RemoteDownload::preview(int64_t limit, std::string sshPath,
                             std::move_only_function<void(std::optional<fs::path>)> completion) const {
  auto& main = platform::DispatchQueue::main();
  // A negative size must stop here, as it is cast to size_t below. Even this refusal goes through
  // the queue, so completion does not run inside the call.
  if (item.isDirectory || item.bytes < 0 || item.bytes > limit) {
    main.async([completion = std::move(completion)]() mutable { completion(std::nullopt); });
    return;
  }
  RemoteRun run{RemoteTransfer::sshArguments(socket, RemoteTransfer::shellCommand(kFetchScript, {item.path})),
                std::move(sshPath), std::chrono::seconds(15), static_cast<size_t>(item.bytes), true};
  RemoteTransfer::run(std::move(run), [expected = item.bytes, target = local(), completion = std::move(completion)](
                                          int32_t status, std::string out, std::string) mutable {
    // A file that changed since it was described is dropped: 1,150 bytes where 1,200 were expected
    // gives none.
    if (status != 0 || static_cast<int64_t>(out.size()) != expected) {
      completion(std::nullopt);
      return;
    }
    platform::DispatchQueue::global().async(
        [target, out = std::move(out), completion = std::move(completion)]() mutable {
          std::optional<fs::path> result;
          if (writeNew(target, out)) {
            quarantine(target);
            result = target;
          }
          platform::DispatchQueue::main().async(
              [result, completion = std::move(completion)]() mutable { completion(result); });
        });
  });
}

}  // namespace orvane
