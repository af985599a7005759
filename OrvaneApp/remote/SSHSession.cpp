#include "OrvaneApp/remote/SSHSession.h"

#include <glib-unix.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "OrvaneApp/base/Uuid.h"
#include "OrvaneApp/remote/RemoteDownloadStore.h"
#include "OrvaneApp/remote/RemoteTransfer.h"

namespace orvane {

std::string sshSessionUUID() { return Uuid::random().lowercase(); }

std::string sshSessionRandomName(size_t length) {
  std::string name;
  for (char c : sshSessionUUID()) {
    if (c != '-') name.push_back(c);
  }
  return name.substr(0, length);
}

std::shared_ptr<SSHSession> SSHSession::make(pid_t pid, std::string socket, bool shared, std::string sshPath) {
  auto session = std::shared_ptr<SSHSession>(new SSHSession(pid, std::move(socket), shared, std::move(sshPath)));
  session->watchExit(session);
  return session;
}

SSHSession::SSHSession(pid_t pid, std::string socket, bool shared, std::string sshPath)
    : pid_(pid), socket_(std::move(socket)), shared_(shared), sshPath_(std::move(sshPath)) {}

SSHSession::~SSHSession() {
  end();
  if (pidfd_ >= 0) ::close(pidfd_);
}

void SSHSession::watchExit(std::weak_ptr<SSHSession> self) {
  // The master is not our child: a pidfd watches it without a wait, and
  // never confuses it with a later process that reuses its ID.
  pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
  if (pidfd_ < 0) return;  // already gone: the next liveness read drops it
  auto* held = new std::weak_ptr<SSHSession>(std::move(self));
  exitSource_ = g_unix_fd_add_full(
      G_PRIORITY_DEFAULT, pidfd_, G_IO_IN,
      [](gint, GIOCondition, gpointer data) -> gboolean {
        auto session = static_cast<std::weak_ptr<SSHSession>*>(data)->lock();
        if (!session) return G_SOURCE_REMOVE;
        // end() removes this very source; keep the callback's answer apart.
        session->exitSource_ = 0;
        session->end();
        return G_SOURCE_REMOVE;
      },
      held, [](gpointer data) { delete static_cast<std::weak_ptr<SSHSession>*>(data); });
}

void SSHSession::cancelExitWatch() {
  if (exitSource_ != 0) g_source_remove(exitSource_);
  exitSource_ = 0;
}

void SSHSession::end() {
  cancelExitWatch();
  if (folder_) {
    folder_->store->remove(folder_->url);
    folder_.reset();
  }
  if (shared_) {
    for (const auto& [target, entry] : forwards) {
      RemoteTransfer::run({RemoteForward::arguments(socket_, RemoteForward::spec(entry.localPort, target), true),
                           sshPath_},
                          [](int32_t, std::string, std::string) {});
    }
  }
  forwards.clear();
  closingForwards.clear();
  auto hook = std::exchange(onEnd, nullptr);
  auto handlers = std::exchange(endHandlers_, {});
  if (hook) hook();
  for (auto& handler : handlers) handler();
}

void SSHSession::whenEnded(std::function<void()> handler) { endHandlers_.push_back(std::move(handler)); }

void SSHSession::setAgentChannel(std::optional<std::string> state) {
  if (state == agentChannel_) return;
  agentChannel_ = std::move(state);
  if (onAgentChannelChange) onAgentChannelChange();
}

std::expected<std::filesystem::path, std::error_code> SSHSession::downloadDestination(
    const std::optional<std::string>& host, const std::shared_ptr<RemoteDownloadStore>& store) {
  std::error_code error;
  if (!folder_) {
    if (!store) return std::unexpected(std::make_error_code(std::errc::operation_not_supported));
    const auto url = store->root() / RemoteDownloadStore::folderName(host, sshSessionRandomName(6));
    std::filesystem::create_directories(url, error);
    if (error) return std::unexpected(error);
    if (auto remembered = store->remember(url); !remembered) {
      std::error_code ignored;
      std::filesystem::remove(url, ignored);  // only when still empty
      return std::unexpected(remembered.error());
    }
    folder_ = Folder{url, store};
  }
  const auto destination = folder_->url / sshSessionRandomName(8);
  if (!std::filesystem::create_directory(destination, error) || error) {
    return std::unexpected(error ? error : std::make_error_code(std::errc::file_exists));
  }
  return destination;
}

SSHSession::Liveness SSHSession::liveness() const {
  if (::kill(pid_, 0) != 0 && errno != EPERM) return Liveness::gone;
  struct stat info{};
  if (!socket_.starts_with('/') || ::lstat(socket_.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode) || info.st_uid != ::getuid()) {
    return Liveness::unusable;
  }
  return Liveness::usable;
}

}  // namespace orvane
