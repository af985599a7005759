// The terminal's uploads and downloads: transfer rows, the job table, the
// upload and download operations and the download verb's chain of
// resolve, fetch and place steps. Everything runs on the main thread.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fmt/format.h>

#include "OrvaneApp/remote/RemoteDownload.h"
#include "OrvaneApp/remote/RemoteDownloadStore.h"
#include "OrvaneApp/remote/RemoteTransferJob.h"
#include "OrvaneApp/remote/RemoteUpload.h"
#include "OrvaneApp/session/LocalCopy.h"
#include "OrvaneApp/terminal/TerminalRemote.h"
#include "platform/dispatch/DispatchQueue.h"

namespace orvane::TerminalRemote {

namespace {

namespace fs = std::filesystem;
using State = RemoteJobRecord::State;

double now() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Each failure built here carries the same code, so the message alone tells one from another.
TerminalRemoteFailure failure(std::string message) { return {-1708, std::move(message)}; }

// An id shorter than displayPrefix is used whole, as substr stops at the end.
std::string label(const TerminalRemoteView& terminal) { return terminal.terminalID().substr(0, displayPrefix); }

// Whole percent, rounded down and held at 99, so that a row still working does not read as
// complete: 1 of 3 gives 33, and 5 of 5 gives 99. An unknown or zero total gives 0 and avoids the
// division.
int percent(int64_t done, int64_t total) {
  if (total < 1) return 0;
  return static_cast<int>(std::min<int64_t>(done * 100 / total, 99));
}

}  // namespace

// Divides by 1000 until the number fits its unit. 12345 becomes 12.345 and, with no decimals for
// KB, "12 KB"; 10485760 passes 10485.76 and ends at 10.48576, "10.5 MB".
std::string byteCountText(int64_t bytes) {
  if (bytes == 0) return "Zero KB";
  if (bytes == 1) return "1 byte";
  if (bytes < 1000) return fmt::format("{} bytes", bytes);
  static constexpr struct {
    const char* unit;
    int decimals;
  } kUnits[] = {{"KB", 0}, {"MB", 1}, {"GB", 2}, {"TB", 2}, {"PB", 2}};
  double value = static_cast<double>(bytes);
  for (const auto& unit : kUnits) {
    value /= 1000;
    // The bound is 999.5 and not 1000 because rounding would otherwise print "1000 KB": 999600
    // bytes are 999.6 KB, so they move on and read "1 MB". The last unit, recognised by its
    // address, takes whatever is left.
    if (value < 999.5 || &unit == &kUnits[4]) {
      std::string text = fmt::format("{:.{}f}", value, unit.decimals);
      // Zeros are trimmed only behind a decimal point: "10.0" becomes "10", while the zero of a
      // plain "10" has to stay.
      if (text.find('.') != std::string::npos) {
        while (text.ends_with('0')) text.pop_back();
        if (text.ends_with('.')) text.pop_back();
      }
      return text + " " + unit.unit;
    }
  }
  // Not reached, since the last unit always returns from the loop.
  return {};
}

// Making a writer shows no row yet; the first write does. The creation time is fixed here, so it
// stays the same however often the row is rewritten.
TransferRecordWriter::TransferRecordWriter(std::shared_ptr<TerminalRemoteView> terminal, std::string key,
                                           std::string title)
    : terminal_(std::move(terminal)), key_(std::move(key)), title_(std::move(title)), createdAt_(now()) {}

// Works on its own list of the rows: replaces the row with this key or appends one, prunes, then
// hands the whole list back in one call.
void TransferRecordWriter::write(State state, std::string message, std::optional<int> progress) {
  auto records = terminal_->transferRecords();
  auto found = std::find_if(records.begin(), records.end(), [&](const auto& r) { return r.id == key_; });
  // Late progress after the end of the transfer changes nothing.
  if (state == State::working && found != records.end() && !found->isActive()) return;
  // The revision is drawn only after the check above, so ignored progress uses up no number.
  RemoteJobRecord record{key_, state, title_, std::move(message), progress, terminal_->nextTransferRevision(), now(),
                         createdAt_};
  if (found != records.end()) {
    *found = std::move(record);
  } else {
    // Appending may move the list's storage, so found must not be used after this point.
    records.push_back(std::move(record));
  }
  if (records.size() > keep) {
    // Collected in list order, which puts the oldest first. Active rows and forward rows never get
    // in, so the list can stay longer than keep when too few others are left.
    std::vector<std::string> prunable;
    for (const auto& r : records) {
      if (!r.isActive() && !RemoteForwardRecord::isForward(r.id)) prunable.push_back(r.id);
    }
    // Only the surplus goes: with keep at 16, 18 rows and 10 candidates, the first two candidates
    // are removed.
    prunable.resize(std::min(prunable.size(), records.size() - keep));
    std::erase_if(records, [&](const auto& r) {
      return std::find(prunable.begin(), prunable.end(), r.id) != prunable.end();
    });
  }
  terminal_->setTransferRecords(std::move(records));
}

// A row can be cancelled only while its id is a key in the job table, so an active row without a
// job there gives false, as does a null line.
bool canCancelTransfer(TerminalRemoteView& terminal, const RemoteJobRecord* line) {
  return line && line->isActive() && terminal.transferJobs().contains(line->id);
}

// Only asks the job to stop. The row and the table entry are left to the job's own completion
// handler, so callers should not expect either to have changed on return. A row whose job has
// already left the table is ignored.
void cancelTransfer(TerminalRemoteView& terminal, const RemoteJobRecord* line) {
  if (!line) return;
  const auto found = terminal.transferJobs().find(line->id);
  if (found != terminal.transferJobs().end() && found->second) found->second->cancel();
}

// On a refusal the completion runs before this returns, the result is null, and neither a row nor
// a job has been made. Otherwise the completion runs from the job's end handler, and the returned
// job can be used to cancel.
std::shared_ptr<RemoteTransferJob> upload(const std::shared_ptr<TerminalRemoteView>& terminal,
                                          const std::vector<std::string>& files,
                                          std::optional<std::string> destination, bool force, UploadProgress progress,
                                          PathsCompletion completion) {
  const auto socket = liveSSHSocket(*terminal);
  if (!socket) {
    completion(std::unexpected(failure(label(*terminal) +
                                       " has no live orvane ssh session. Uploads need a connection started with "
                                       "'orvane ssh' in that terminal.")));
    return nullptr;
  }
  const auto directory = terminal->uploadDirectory();
  if (!directory) {
    completion(std::unexpected(failure("Return to the remote shell prompt, then try the upload again.")));
    return nullptr;
  }
  // The shell's directory goes along so that a relative destination such as "." has a base; when
  // it is not known, the root takes its place.
  auto made = RemoteUpload::make(*socket, *directory, files, std::move(destination),
                                 terminal->sessionShellDirectory().value_or("/"), force);
  if (!made) {
    completion(std::unexpected(failure(made.error().message)));
    return nullptr;
  }
  const auto host = terminal->remoteHost();
  // One key serves as both row id and job table key; that is how a row finds its job when it is
  // cancelled.
  const std::string key = "upload/" + sshSessionUUID();
  std::string title = "Upload " + (made->items.size() == 1 ? made->items[0].name
                                                             : std::to_string(made->items.size()) + " items");
  if (host) title += " to " + *host;
  auto record = std::make_shared<TransferRecordWriter>(terminal, key, title);
  auto job = RemoteTransferJob::make(*made, terminal->sshPath());
  // Entered in the table and shown before the start, so the row can be cancelled from the first
  // moment and the end handler finds an entry to erase.
  terminal->transferJobs()[key] = job;
  record->write(State::working, {}, std::nullopt);

  // Empty until the count on the other queue is done. Progress, the count's handler and the end
  // handler share it, and each must cope with it still being empty.
  auto total = std::make_shared<std::optional<int64_t>>();
  // The bytes sent so far, and what shows them: the row and the caller.
  struct Shown {
    // Stays empty until the first progress, which tells the count's handler that there is nothing
    // to show yet.
    std::optional<int64_t> sent;
    std::function<void(int64_t)> show;
  };
  auto shown = std::make_shared<Shown>();
  // Captures what it needs but not shown itself; holding its own owner would keep both alive for
  // good.
  shown->show = [record, total, progress](int64_t sent) {
    const std::string message = *total ? byteCountText(**total) : std::string();
    // No share is given while the total is unknown or zero; 250 of 1000 bytes gives 25.
    const std::optional<int> share =
        *total && **total >= 1 ? std::optional<int>(percent(sent, **total)) : std::nullopt;
    record->write(State::working, message, share);
    if (progress) {
      const int64_t known = total->value_or(0);
      // The caller never sees more sent than the total. Before the count is done that means 0 of
      // 0, however much has gone.
      progress(std::min(sent, known), known);
    }
  };
  std::weak_ptr<TerminalRemoteView> weak = terminal;
  // Bytes can go before the count ends; an upload that then waits on the
  // host would show no size or share until it moves again, so the count
  // shows what went so far. The handlers move on to the main queue whole,
  // to end there.
  platform::DispatchQueue::global().async([upload = *made, total, shown, weak, key]() mutable {
    // Runs on a worker queue, on a copy of the upload; the result is stored only back on the main
    // queue, so total needs no lock.
    const int64_t bytes = upload.totalBytes();
    platform::DispatchQueue::main().async([total, shown = std::move(shown), weak, key, bytes] {
      *total = bytes;
      const auto terminal = weak.lock();
      // A finished upload has left the job table, so a count that comes in late must not report
      // progress to a caller whose completion has already run.
      if (shown->sent && terminal && terminal->transferJobs().contains(key)) shown->show(*shown->sent);
    });
  });
  job->start(
      [shown](int64_t sent) {
        // Stored before it is shown, so that the count's handler can repeat the latest figure.
        shown->sent = sent;
        shown->show(sent);
      },
      [weak, key, record, total, completion = std::move(completion)](RemoteTransferJob::Outcome outcome) mutable {
        // Erased before the row and the completion are dealt with, so whoever reacts to the end
        // already finds the transfer gone from the table.
        if (auto terminal = weak.lock()) terminal->transferJobs().erase(key);
        if (!outcome) {
          record->write(State::error, outcome.error().message, std::nullopt);
          completion(std::unexpected(failure(outcome.error().message)));
          return;
        }
        const auto& paths = *outcome;
        // One item is shown by its own path, several by the folder of the first. An empty list
        // would throw at at(0).
        std::string place = paths.size() == 1 ? paths[0] : fs::path(paths.at(0)).parent_path().string();
        // The size is left out if the upload ended before the count did; otherwise this reads like
        // "5 bytes · /srv/a.txt".
        const std::string message = (*total ? byteCountText(**total) + " · " : std::string()) + place;
        record->write(State::done, message, std::nullopt);
        completion(paths);
      });
  return job;
}

// Without staging the item goes to the download store and may be served from an earlier download.
// With staging it is always fetched, into a new folder inside that directory, and not remembered.
// A null result means the completion has already run, with a reused path or with a failure.
std::shared_ptr<RemoteTransferJob> downloadRemote(const std::shared_ptr<TerminalRemoteView>& terminal,
                                                  const RemoteItem& item, bool showsActivity,
                                                  std::optional<std::string> staging, ItemCompletion completion) {
  if (!staging) {
    auto recent = terminal->recentRemoteDownload(item.path);
    // Previews are looked up for files only, and only when there is no full download.
    if (!recent && !item.isDirectory) recent = terminal->recentRemotePreview(item.path);
    std::error_code error;
    // The status is taken without following links, so a download that is itself a dangling symlink
    // still counts as present. One deleted since then is fetched again.
    if (recent && fs::exists(fs::symlink_status(*recent, error))) {
      completion(*recent);
      return nullptr;
    }
  }
  const auto host = terminal->remoteHost();
  const auto socket = liveSSHSocket(*terminal);
  const auto session = terminal->sshSession();
  if (!socket || !session) {
    completion(std::unexpected(RemoteTransferFailure{"The orvane ssh session has ended."}));
    return nullptr;
  }
  fs::path folder;
  if (staging) {
    std::string name = sshSessionUUID();
    // toupper is defined only for unsigned char values and EOF, hence the parameter type.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    folder = fs::path(*staging) / name;
    std::error_code error;
    // create_directory returns false without an error when the folder already exists. That has to
    // count as a failure too, because this download removes its folder whole when it fails.
    if (!fs::create_directory(folder, error) || error) {
      const auto reason = error ? error.message() : std::string("it already exists");
      completion(std::unexpected(RemoteTransferFailure{"Cannot create a download folder: " + reason}));
      return nullptr;
    }
  } else {
    auto made = session->downloadDestination(host, terminal->remoteDownloads());
    if (!made) {
      completion(std::unexpected(RemoteTransferFailure{"Cannot create a download folder: " + made.error().message()}));
      return nullptr;
    }
    folder = *made;
  }
  const std::string key = "download/" + sshSessionUUID();
  // Stays null when no activity is to be shown, so each use below has to check it.
  std::shared_ptr<TransferRecordWriter> record;
  if (showsActivity) {
    std::string title = "Download " + item.name();
    if (host) title += " from " + *host;
    record = std::make_shared<TransferRecordWriter>(terminal, key, title);
  }
  const RemoteDownload download{*socket, item, folder, !staging.has_value()};
  auto job = RemoteTransferJob::make(download, terminal->sshPath());
  terminal->transferJobs()[key] = job;
  // Empty for a folder; the messages below use that to leave the size out.
  const std::string sizeText = item.isDirectory ? std::string() : byteCountText(item.bytes);
  // A file's row starts at 0 percent, a folder's without a share.
  if (record) record->write(State::working, sizeText, item.isDirectory ? std::nullopt : std::optional<int>(0));

  std::weak_ptr<TerminalRemoteView> weak = terminal;
  // Kept to tell at the end whether the terminal still has the session that the download began
  // with.
  std::weak_ptr<SSHSession> started = session;
  job->start(
      [record, item, sizeText](int64_t received) {
        if (!record) return;
        // A file reads like "5 KB of 12 KB", a folder only like "5 KB".
        const std::string message = byteCountText(received) + (item.isDirectory ? "" : " of " + sizeText);
        record->write(State::working, message,
                      item.bytes >= 1 ? std::optional<int>(percent(received, item.bytes)) : std::nullopt);
      },
      [weak, started, key, record, item, folder, sizeText, staging, completion = std::move(completion)](
          RemoteTransferJob::Outcome outcome) mutable {
        auto terminal = weak.lock();
        if (terminal) terminal->transferJobs().erase(key);
        if (!outcome) {
          std::error_code ignored;
          // A partial download goes before the caller hears of the failure. This may delete
          // everything in the folder because the folder was made for this download alone.
          fs::remove_all(folder, ignored);
          if (record) record->write(State::error, outcome.error().message, std::nullopt);
          completion(std::unexpected(outcome.error()));
          return;
        }
        const std::string local = outcome->at(0);
        // Remembered only if the same session is still there, since the path belongs to that
        // session's host. The middle check matters: two sessions that are both gone would compare
        // equal as null pointers.
        if (!staging && terminal && terminal->sshSession() && terminal->sshSession() == started.lock()) {
          terminal->rememberRemoteDownload(item.path, local);
        }
        if (record) {
          // A staged copy shows only its size, because its path is about to change. In the store a
          // file reads "6 bytes · " and its path, and a folder just its path.
          const std::string message =
              staging ? sizeText : (sizeText.empty() ? std::string() : sizeText + " · ") + local;
          record->write(State::done, message, std::nullopt);
        }
        completion(local);
      });
  return job;
}

namespace {

// The shared state of one call of the download verb.
struct DownloadCall {
  // A strong reference: the terminal lives at least as long as the call, so the steps use it
  // without checking.
  std::shared_ptr<TerminalRemoteView> terminal;
  std::vector<std::string> paths;
  fs::path destination;
  bool force = false;
  PathsCompletion completion;
  // Filled by resolve in the order of paths; check and fetch rely on its being complete.
  std::vector<RemoteItem> items;
  // Final paths in the destination, in the order of items, and the result on success.
  std::vector<std::string> placed;
  // Empty until check has made the folder, so a call that fails earlier leaves finish nothing to
  // remove.
  std::optional<fs::path> staging;
};

// The one way out once the chain has begun; each step has to return straight after calling it, or
// the completion would run twice. The staging folder is removed before the caller is told. Items
// placed before a later one fails stay in the destination.
void finish(const std::shared_ptr<DownloadCall>& call, std::optional<std::string> error) {
  if (call->staging) {
    std::error_code ignored;
    fs::remove_all(*call->staging, ignored);
  }
  if (error) {
    call->completion(std::unexpected(failure(*error)));
  } else {
    call->completion(call->placed);
  }
}

// Takes one item at a time: the download's completion places it and calls fetch for the next, and
// running past the last item ends the call. Needs the staging folder from check.
void fetch(const std::shared_ptr<DownloadCall>& call, size_t index) {
  if (index == call->items.size()) {
    finish(call, std::nullopt);
    return;
  }
  const auto item = call->items[index];
  // Because staging is given, the file is a fresh copy of this call's own. Moving it away
  // therefore cannot empty an entry that the download store still remembers.
  downloadRemote(call->terminal, item, true, call->staging->string(),
                 [call, index, item](std::expected<std::string, RemoteTransferFailure> local) {
                   if (!local) {
                     finish(call, local.error().message);
                     return;
                   }
                   const auto target = call->destination / item.name();
                   if (auto placed = LocalCopy::place(*local, target.string(), call->force); !placed) {
                     finish(call, placed.error().message);
                     return;
                   }
                   call->placed.push_back(target.string());
                   fetch(call, index + 1);
                 });
}

// Compares all the names before anything is fetched, so a conflict it finds ends the call with the
// destination untouched.
void check(const std::shared_ptr<DownloadCall>& call) {
  for (size_t i = 0; i < call->items.size(); ++i) {
    const auto name = call->items[i].name();
    // Each item lands under its last name only, so one/same and two/same would meet at the same
    // target. Force does not lift this check.
    for (size_t k = 0; k < call->items.size(); ++k) {
      if (k != i && call->items[k].name() == name) {
        finish(call, "Two remote items are named " + name + "; copy them separately.");
        return;
      }
    }
    struct stat info{};
    // lstat does not follow links, so a dangling symlink in the destination counts as taken, where
    // stat would report nothing there.
    if (!call->force && ::lstat((call->destination / name).c_str(), &info) == 0) {
      finish(call, name + " already exists in " + call->destination.string() + "; use --force to replace it.");
      return;
    }
  }
  // Inside the destination, so that each move into place is a rename on
  // one file system.
  std::string pattern = (call->destination / ".orvane-copy-XXXXXX").string();
  // mkdtemp writes the real name over the X characters, so it needs a writable buffer, and pattern
  // holds the finished path afterwards.
  if (!::mkdtemp(pattern.data())) {
    finish(call, std::string("Cannot prepare the copy: ") + std::strerror(errno));
    return;
  }
  call->staging = pattern;
  fetch(call, 0);
}

// Looks the paths up one after another, each answer starting the next, and hands over to check
// when none is left. With no paths at all the call still passes through check and fetch and ends
// with an empty list.
void resolve(const std::shared_ptr<DownloadCall>& call, size_t index) {
  if (index == call->paths.size()) {
    check(call);
    return;
  }
  const auto& path = call->paths[index];
  // Asked again for each path, because the session can end or the shell leave its prompt while an
  // earlier answer is awaited.
  const auto socket = liveSSHSocket(*call->terminal);
  const auto session = call->terminal->sshSession();
  const auto directory = call->terminal->sessionShellDirectory();
  if (!socket || !session || !directory) {
    finish(call, path + ": The orvane ssh session is not at a prompt.");
    return;
  }
  RemoteTransfer::run(*socket, RemoteItem::resolveCommand(path, *directory, true), call->terminal->sshPath(),
                      std::chrono::seconds(15), [call, index](int32_t status, std::string out, std::string err) {
                        // Read again from the call, since the outer reference is not captured. The
                        // list does not change during the call, so the index still fits.
                        const auto& path = call->paths[index];
                        if (status != 0) {
                          finish(call, path + ": " +
                                           RemoteTransfer::sshFailure(status, err, "The remote host could not find the file")
                                               .message);
                          return;
                        }
                        // A zero exit status is not enough; the output may still fail to yield an
                        // item.
                        auto item = RemoteItem::fromResolveOutput(out);
                        if (!item) {
                          finish(call, path + ": " + item.error().message);
                          return;
                        }
                        call->items.push_back(*item);
                        resolve(call, index + 1);
                      });
}

}  // namespace

// These checks report straight to the completion, before any shared state exists. From resolve on,
// finish does the reporting.
void download(const std::shared_ptr<TerminalRemoteView>& terminal, const std::vector<std::string>& paths,
              const std::string& destination, bool force, PathsCompletion completion) {
  if (!liveSSHSocket(*terminal)) {
    completion(std::unexpected(failure(label(*terminal) +
                                       " has no live orvane ssh session. Copies need a connection started with "
                                       "'orvane ssh' in that terminal.")));
    return;
  }
  if (!terminal->sessionShellDirectory()) {
    completion(std::unexpected(failure(label(*terminal) +
                                       "'s remote shell is not at a prompt. Copies need the orvane ssh session's own "
                                       "shell, idle.")));
    return;
  }
  std::error_code error;
  // The error overload keeps a bad path from throwing, so a missing destination simply counts as
  // not a directory.
  if (!fs::is_directory(destination, error) || ::access(destination.c_str(), W_OK) != 0) {
    completion(std::unexpected(failure(destination + " is not an existing, writable directory.")));
    return;
  }
  auto call = std::make_shared<DownloadCall>();
  call->terminal = terminal;
  call->paths = paths;
  call->destination = destination;
  call->force = force;
  call->completion = std::move(completion);
  resolve(call, 0);
}

}  // namespace orvane::TerminalRemote

namespace orvane::TerminalRemote {

// False means the drop is not taken and the terminal should treat it as an ordinary one. Once the
// card is up the answer is true, even if the upload is refused, because the card then shows why.
bool uploadDrop(const std::shared_ptr<TerminalRemoteView>& terminal, const std::vector<std::string>& files) {
  if (terminal->optionKeyHeld() || terminal->uploadOverlay() || !terminal->sshSession() ||
      !terminal->inCanvasPanel() || files.empty()) {
    return false;
  }
  const auto overlay = terminal->installUploadOverlay();
  std::weak_ptr<TerminalRemoteView> weakTerminal = terminal;
  std::weak_ptr<RemoteUploadOverlay> weakOverlay = overlay;
  // Holds the card weakly because the card stores this very function in onAction; a strong
  // reference would make it own itself.
  auto removeOverlay = [weakTerminal, weakOverlay] {
    auto terminal = weakTerminal.lock();
    auto overlay = weakOverlay.lock();
    if (terminal && overlay) terminal->removeUploadOverlay(overlay);
  };
  // The card's action changes with its state: it dismisses the card for now, cancels once a job
  // runs, and dismisses again after a failure.
  overlay->onAction = removeOverlay;
  // Refused before the upload is asked, so no job or row is made.
  if (files.size() > uploadLimit) {
    overlay->showFailure("Drop at most " + std::to_string(uploadLimit) + " items at once.");
    return true;
  }
  std::string title = "Uploading " + (files.size() == 1 ? fs::path(files[0]).filename().string()
                                                        : std::to_string(files.size()) + " items");
  if (const auto host = terminal->remoteHost()) title += " to " + *host;
  overlay->setTitle(std::move(title));

  // Shared by the card's action and the completion, which tells a cancel made on the card from any
  // other failure.
  auto cancelled = std::make_shared<bool>(false);
  // A refusal runs the completion inside this call, before job has a value. By then the card
  // already shows the failure and its action dismisses it.
  auto job = upload(
      terminal, files, std::nullopt, false,
      [weakOverlay](int64_t sent, int64_t total) {
        if (auto overlay = weakOverlay.lock()) overlay->update(sent, total);
      },
      [weakTerminal, weakOverlay, cancelled, removeOverlay](
          std::expected<std::vector<std::string>, TerminalRemoteFailure> result) {
        auto terminal = weakTerminal.lock();
        if (!terminal) return;
        auto overlay = weakOverlay.lock();
        if (!result) {
          if (!overlay) return;
          // The user who cancelled on the card needs no message, so it just closes. A cancel from
          // the transfer row leaves this false and is shown like any failure.
          if (*cancelled) {
            removeOverlay();
            return;
          }
          terminal->beep();
          overlay->showFailure(result.error().message);
          // The job is over, so the action must go back from cancelling to dismissing; otherwise
          // the card could not be closed.
          overlay->onAction = removeOverlay;
          return;
        }
        removeOverlay();
        // Only at an idle remote prompt: pasted into a running program the
        // paths could become its input.
        if (terminal->hasSurface() && terminal->uploadDirectory()) terminal->pasteText(RemoteUpload::pasteText(*result));
      });
  // Set only for a job that started. After a refusal this would replace the dismissing action with
  // one that has nothing to cancel.
  if (job) {
    // Weak, so that a card left open does not keep a finished job alive.
    std::weak_ptr<RemoteTransferJob> weakJob = job;
    overlay->onAction = [cancelled, weakJob] {
      *cancelled = true;
      if (auto job = weakJob.lock()) job->cancel();
    };
  }
  return true;
}

}  // namespace orvane::TerminalRemote
