/*
 * Turns the state of a terminal or a preview page into one sidebar row of display text, status
 * lines and counts. A terminal takes two steps: readActivity() copies the activity's stores into a
 * TerminalState, and terminal() builds the row from it. Previews go through makePreview() instead.
 * The sidebarStatus functions translate job types into the sidebar's own, and details() and
 * tooltip() spell a finished row out as text. Two clocks are passed in: records are timed by
 * uptime, while notifications and context lines are aged against now.
 */
#include "OrvaneApp/terminal/TerminalSidebarContent.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <ranges>

#include "OrvaneApp/base/WorkingDirectoryStore.h"
#include "OrvaneApp/jobs/TerminalActivity.h"
#include "OrvaneApp/jobs/TerminalProcessIdentity.h"
#include "OrvaneApp/jobs/ShellCommandActivity.h"
#include "platform/foundation/URL.h"

namespace orvane {

namespace {

using Progress = TerminalSessionMetadata::Progress;

std::string safe(std::string_view text) { return ProgramStatus::displayText(text); }

std::string lowered(std::string_view text) {
  std::string out(text);
  // std::tolower is undefined for negative values, so each byte is taken as unsigned char.
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return out;
}

// A terminal with no known program counts as a shell. Case is ignored, so "Login" matches "login".
bool isShellName(const std::optional<std::string>& app) {
  return !app || TerminalSidebarContent::shells().contains(lowered(*app));
}

// With home "/home/me", "/home/me/src" becomes "~/src", but "/home/me2" stays as it is because the
// next character must be a slash. An empty home or "/" is skipped, since it would match paths that
// are not in a home folder.
std::string tildeForm(const std::string& path, const std::string& home) {
  if (home.empty() || home == "/") return path;
  if (path == home) return "~";
  if (path.size() > home.size() && path.starts_with(home) && path[home.size()] == '/')
    return "~" + path.substr(home.size());
  return path;
}

// The first name present wins: title, id, app, then the pane's title. A title only has to be
// present, so an empty one still wins over the id.
std::string lineName(const ProgramStatus& status, const std::string& paneTitle) {
  if (status.title) return *status.title;
  if (!status.id.empty()) return status.id;
  if (status.app) return *status.app;
  return paneTitle;
}

// Works on its own copy, so the caller's records stay whole. Without a predicate nothing counts as
// cleared.
std::vector<ProgramStatus> withoutCleared(std::vector<ProgramStatus> records,
                                          const std::function<bool(const ProgramStatus&)>& cleared) {
  if (!cleared) return records;
  std::erase_if(records, cleared);
  return records;
}

// The statuses a row lists, with the lines, ages and counts they give.
struct RowLines {
  // The two lists run in parallel: ages[i] belongs to lines[i].
  std::vector<StatusLine> lines;
  std::vector<std::string> ages;
};

RowLines rowLines(const TerminalSidebarContent::TerminalState& state, const std::vector<ProgramStatus>& extra,
                  const std::string& paneTitle, Date now, double uptime) {
  std::vector<ProgramStatus> statuses = state.presentationRows;
  statuses.insert(statuses.end(), extra.begin(), extra.end());
  statuses = withoutCleared(std::move(statuses), state.isClearedAttention);

  std::vector<StatusLine> lines;
  // Kept in step with lines: whatever is inserted into one goes into the other at the same index.
  // An empty entry means the age is worked out from the wall clock below.
  std::vector<std::optional<std::string>> elapsed;
  for (const ProgramStatus& status : statuses) {
    lines.push_back(
        StatusLine::record(sidebarStatusRecord(status, uptime), safe(lineName(status, paneTitle))));
    elapsed.push_back(status.elapsedText(uptime));
  }
  // The notification goes in front of the first status created after it. With statuses created at
  // 10, 20 and 30 and a notification at 25, it lands at index 2.
  if (const auto& n = state.notification) {
    const auto later =
        std::ranges::find_if(statuses, [&](const ProgramStatus& s) { return s.createdAt > n->receivedAt; });
    // This index into statuses also fits lines, because so far each status has given exactly one
    // line. The context line would shift them apart, so it is inserted afterwards.
    const auto at = later - statuses.begin();
    lines.insert(lines.begin() + at, StatusLine::notification({n->title, n->body, n->receivedAt}));
    elapsed.insert(elapsed.begin() + at, std::nullopt);
  }
  if (state.sidebarContext) {
    lines.insert(lines.begin(), StatusLine::context(*state.sidebarContext));
    elapsed.insert(elapsed.begin(), std::nullopt);
  }
  RowLines out{std::move(lines), {}};
  for (size_t i = 0; i < out.lines.size(); ++i) {
    if (elapsed[i]) {
      out.ages.push_back(*elapsed[i]);
      continue;
    }
    // Notifications and context lines have no elapsed text of their own, nor do some records, so
    // their age is the time since their last update.
    const double seconds = std::chrono::duration<double>(now - out.lines[i].updatedAt()).count();
    out.ages.push_back(ProgramStatus::compactDuration(seconds));
  }
  return out;
}

// The signs are asked from strongest to weakest. A remote shell or command reports settle the
// matter before the local guesses, so these cannot mark such a terminal as running. Last, a
// program that is not a shell counts as running only if closing it would need confirmation.
bool runningDecision(const TerminalSidebarContent::TerminalState& state) {
  if (state.sidebarCommandRunning || state.presentationRunning.value_or(false)) return true;
  if (state.hasRemoteShell || state.hasCommandReports) return false;
  if (state.commandRunning) return true;
  if (state.applicationName && !isShellName(state.applicationName)) return state.needsCloseConfirmation;
  return false;
}

// Input and error flags come from the task records, while the done and working counts come from
// the countable records plus the extra ones. The caller has already removed cleared records from
// tasks and extra.
WorkspaceSidebarStatus terminalStatus(const TerminalSidebarContent::TerminalState& state,
                                      const std::vector<ProgramStatus>& tasks,
                                      const std::vector<ProgramStatus>& extra, bool hasFailure) {
  using State = ProgramStatus::State;
  WorkspaceSidebarStatus status;
  const auto has = [](const std::vector<ProgramStatus>& records, State s) {
    return std::ranges::any_of(records, [&](const ProgramStatus& r) { return r.state == s; });
  };
  const auto count = [](const std::vector<ProgramStatus>& records, auto pred) {
    return int64_t(std::ranges::count_if(records, pred));
  };
  const auto isDone = [](const ProgramStatus& r) { return r.state == State::done; };
  const auto isWorking = [](const ProgramStatus& r) { return r.isWorking(); };
  status.hasNotification = state.notification.has_value();
  status.needsInput = has(tasks, State::blocked);
  status.hasError =
      hasFailure || (state.sidebarContext && state.sidebarContext->failed) || has(tasks, State::error);
  status.done = count(state.countable, isDone) + count(extra, isDone);
  status.working = count(state.countable, isWorking) + count(extra, isWorking);
  // The unnamed record raises a count to at least 1 and does not add to it: 0 working becomes 1,
  // but 3 stays 3.
  if (const auto& unnamed = state.unnamedRecord) {
    if (unnamed->isWorking()) status.working = std::max<int64_t>(status.working, 1);
    if (unnamed->state == State::done) status.done = std::max<int64_t>(status.done, 1);
  }
  const bool running = runningDecision(state);
  status.running = running ? 1 : 0;
  // Without progress, or with its error cleared, the plain running count stands.
  if (state.isClearedProgressError || !state.reportedProgress) return status;
  if (running || state.sidebarProgress) {
    // The progress entry stands in for the running count, so one command is not shown as both.
    status.progress.push_back(sidebarStatusProgress(*state.reportedProgress));
    status.running = 0;
  } else {
    status.running = 0;
  }
  return status;
}

// The part after "scheme://" up to the path: host and port, user dropped.
std::string urlProgram(std::string_view url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return {};
  if (url.substr(0, scheme) == "file") {
    std::string_view path = url.substr(scheme + 3);
    // find() returns npos when there is no slash, and substr() throws on a start past the end.
    // Capping at the size gives an empty path instead.
    path = path.substr(std::min(path.find('/'), path.size()));
    path = path.substr(0, std::min(path.find_first_of("?#"), path.size()));
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos || slash == 0) return slash == 0 ? "/" : "";
    // The folder by its name, as the address escapes it no longer.
    return platform::percentDecoded(lastPathComponent(path.substr(0, slash)));
  }
  std::string_view authority = url.substr(scheme + 3);
  authority = authority.substr(0, std::min(authority.find_first_of("/?#"), authority.size()));
  // The last "@" ends the user part, so "me@host:8080" becomes "host:8080" even if the user part
  // holds an "@" itself.
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  const size_t bracket = authority.rfind(']');
  const size_t colon = authority.rfind(':');
  // Colons inside brackets belong to an IPv6 address: "[::1]" is kept whole, and only a colon
  // after the bracket starts a port. A port left empty is dropped, so "host:" gives "host".
  if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
    const std::string_view port = authority.substr(colon + 1);
    if (port.empty()) return std::string(authority.substr(0, colon));
  }
  return std::string(authority);
}

}  // namespace

// The values are matched by position, so a change to the order of StatusContext's fields must be
// repeated here.
StatusContext sidebarStatusContext(const TerminalContextStore::Presentation& shown) {
  return StatusContext{shown.headline, shown.detail, shown.updatedAt, shown.running, shown.failed, shown.program};
}

StatusLine sidebarStatusLine(const ActivityStatusLine& line, double uptime) {
  if (const auto* record = std::get_if<ActivityStatusLine::Record>(&line.line))
    return StatusLine::record(sidebarStatusRecord(record->status, uptime), safe(record->name));
  if (const auto* n = std::get_if<TerminalSessionMetadata::Notification>(&line.line))
    return StatusLine::notification({n->title, n->body, n->receivedAt});
  // The last alternative is taken without a test; std::get throws if the variant ever holds a
  // further type, so a new kind of line needs its own branch above.
  return StatusLine::context(sidebarStatusContext(std::get<TerminalContextStore::Presentation>(line.line)));
}

StatusRecord sidebarStatusRecord(const ProgramStatus& status, double uptime) {
  StatusRecord record;
  // The state is converted by its number, so both enums must keep the same values for the same
  // states.
  record.state = static_cast<StatusJobState>(status.state);
  // Clamped before it is narrowed to int: 250 becomes 100 and -5 becomes 0.
  if (status.progress) record.progress = int(std::clamp<int64_t>(*status.progress, 0, 100));
  record.tasksCollapsed = status.tasksCollapsed;
  record.descendantNeedsInput = status.descendantNeedsInput;
  record.descendantFailed = status.descendantFailed;
  record.activityAt = status.activityAt;
  record.isShellCommand = status.isShellCommand;
  record.isCompletionTracked = status.isCompletionTracked;
  record.statusText = status.statusText();
  record.summary = status.summary(uptime);
  record.id = status.id;
  record.taskDepth = status.taskDepth;
  record.tasksFoldable = status.tasksFoldable;
  record.descendantWorking = status.descendantWorking;
  // Elapsed seconds are set for shell commands only; other records leave the field at its default.
  if (status.isShellCommand) record.elapsedSeconds = status.elapsedSeconds(uptime);
  return record;
}

// The state is converted by number here too, and the percentage is passed on without clamping.
StatusProgress sidebarStatusProgress(const Progress& progress) {
  return StatusProgress{static_cast<StatusProgress::State>(progress.state), progress.percent};
}

const std::set<std::string>& TerminalSidebarContent::shells() {
  // Built once, on first use, from a copy, so adding "login" does not change the set that process
  // identity uses.
  static const std::set<std::string> names = [] {
    std::set<std::string> all = TerminalProcessIdentity::shells();
    all.insert("login");
    return all;
  }();
  return names;
}

std::string TerminalSidebarContent::abbreviatedDirectory(const std::string& path) {
  // Rows ask for the same few paths again and again, so results are kept. Once 256 are held, the
  // next new path empties the cache and starts over. There is no lock, so calls must come from one
  // thread at a time. The home folder is read only on a miss.
  static std::map<std::string, std::string> abbreviations;
  if (const auto hit = abbreviations.find(path); hit != abbreviations.end()) return hit->second;
  if (abbreviations.size() > 255) abbreviations.clear();
  return abbreviations[path] = tildeForm(path, WorkingDirectoryStore::homeFolder());
}

// Tells whether a title is a path shortened at the front: "…/src/app" matches "/home/me/src/app".
// The slash after the dots is compared too, so "…/app" does not match "/home/me/myapp". Dots
// followed by a lone slash say too little and do not count.
bool TerminalSidebarContent::abbreviates(std::string_view title, std::string_view path) {
  std::string_view rest;
  if (title.starts_with("\u2026")) {
    // The ellipsis character takes three bytes in UTF-8, the same length as three dots.
    rest = title.substr(3);
  } else if (title.starts_with("...")) {
    rest = title.substr(3);
  } else {
    return false;
  }
  return rest.starts_with('/') && rest.size() > 1 && path.ends_with(rest);
}

TerminalSidebarContent TerminalSidebarContent::terminal(const TerminalState& state, Date now, double uptime) {
  TerminalSidebarContent row;
  const std::string pt = safe(state.paneTitle);
  const std::string ad = safe(abbreviatedDirectory(state.workingDirectory));
  const std::optional<std::string>& app = state.applicationName;
  // Empty parts are left out, so a missing program or directory does not leave a stray separator.
  std::vector<std::string> joinedParts;
  if (app && !app->empty()) joinedParts.push_back(*app);
  if (!ad.empty()) joinedParts.push_back(ad);
  const std::string joined = joinParts(joinedParts);

  // A cleared progress error hides both progress values, not only the error.
  if (!state.isClearedProgressError) {
    row.progress = state.sidebarProgress;
    row.commandProgress = state.reportedProgress;
  }
  row.running = state.sidebarCommandRunning;
  row.failure = state.sidebarCommandFailure;

  const std::vector<ProgramStatus> tasks = withoutCleared(state.sidebarTaskRecords, state.isClearedAttention);
  std::vector<ProgramStatus> extra = state.shellCommandRecords;
  extra.insert(extra.end(), state.transferRecords.begin(), state.transferRecords.end());
  extra = withoutCleared(std::move(extra), state.isClearedAttention);
  // Shell commands and transfers are merged by creation time; the stable sort keeps shell commands
  // first where the times are equal.
  std::ranges::stable_sort(extra, {}, &ProgramStatus::createdAt);
  RowLines lines = rowLines(state, extra, pt, now, uptime);
  row.lines = std::move(lines.lines);
  row.ages = std::move(lines.ages);
  row.folded = state.sidebarJobsFolded;

  const std::string lock = state.secureInputActive ? "\U0001F512 " : "";
  row.title = lock + (joined.empty() ? pt : joined);
  // "~/src" gives "src", while the home folder itself stays "~". With no folder the name below
  // falls back to the pane's title.
  const std::string folder = ad == "~" ? "~" : std::string(lastPathComponent(ad));
  row.name = lock + (folder.empty() ? pt : folder);
  if (state.remoteHost) {
    // Host "box" with directory "/srv" reads "box:/srv"; without a known directory the host stands
    // alone.
    row.location =
        safe(state.remoteDirectory ? *state.remoteHost + ":" + *state.remoteDirectory : *state.remoteHost);
  } else {
    row.location = ad;
  }
  // The pane's title becomes the detail only if it adds something. It is dropped when it equals
  // the directory, folder, program or row title, or is a shortened form of the directory. The
  // subtitle keeps it either way.
  const bool repeats = pt == ad || pt == state.workingDirectory || pt == folder || pt == app.value_or("") ||
                       pt == joined || pt == row.name || abbreviates(pt, state.workingDirectory);
  if (!repeats) row.detail = pt;
  row.subtitle = pt;
  row.program = app.value_or("");
  row.app = app;
  row.interpreter = state.applicationInterpreter;
  if (state.alias) row.alias = safe(*state.alias);
  // The remote kind and the plain-shell mark exclude each other: a local program's name says
  // nothing about what runs on the far side.
  if (state.isRemoteSession) {
    row.remoteKind = state.remoteKind;
  } else {
    row.isPlainShell = isShellName(app);
  }
  row.workspaceStatus = terminalStatus(state, tasks, extra, row.failure.has_value());
  return row;
}

// Fills only what the activity knows; the pane's title, working directory, program and alias are
// the caller's to set. Optional parts are written only when present, so pass a fresh state: a
// reused one would keep old values there.
void TerminalSidebarContent::readActivity(const TerminalActivity& activity, TerminalState& state) {
  const TerminalContextStore& context = activity.context();
  const ProgramStatusStore& store = activity.programStatus();
  if (const auto remote = context.remoteHost()) {
    state.remoteHost = remote->host;
    state.remoteDirectory = remote->cwd;
  }
  state.remoteKind = context.remoteKind();
  state.hasRemoteShell = context.hasRemoteShell();
  if (const auto presentation = context.presentation()) state.presentationRunning = presentation->running;
  state.isClearedProgressError = activity.isClearedProgressError();
  state.sidebarProgress = activity.sidebarProgress();
  state.reportedProgress = activity.reportedProgress();
  state.sidebarCommandRunning = activity.sidebarCommandRunning();
  state.sidebarCommandFailure = activity.sidebarCommandFailure();
  state.sidebarTaskRecords = activity.sidebarTaskRecords();
  // The listed rows and the countable records come from the same presentation, so the lines and
  // the counts agree on which tasks are folded.
  if (const auto presentation = store.presentation(activity.collapsedReportedTasks())) {
    state.presentationRows = presentation->rows();
    state.countable = presentation->countable();
  }
  state.shellCommandRecords = activity.shellCommandRecords();
  state.transferRecords = activity.transferRecords();
  if (const auto shown = activity.sidebarContext())
    state.sidebarContext = sidebarStatusContext(*shown);
  // The predicate refers to the activity and does not copy it, so the state must not be used for a
  // row after the activity is gone.
  state.isClearedAttention = [&activity](const ProgramStatus& record) {
    return activity.isClearedAttention(record);
  };
  state.hasCommandReports = store.hasCommandReports();
  if (const auto unnamed = store.records().find(""); unnamed != store.records().end())
    state.unnamedRecord = unnamed->second;
  state.commandRunning = activity.sessionSnapshot().commandRunning;
  state.notification = activity.sessionSnapshot().notification;
}

TerminalSidebarContent TerminalSidebarContent::makePreview(const PreviewState& state) {
  TerminalSidebarContent row;
  row.title = row.name = safe(state.title);
  row.subtitle = row.location = safe(state.url);
  row.program = safe(urlProgram(state.url));
  Preview facts;
  // A deferred page shows neither loading nor failure, whatever its load state says. Its console
  // errors and icon are still passed on.
  if (!state.isDeferred) {
    facts.loading = state.load == PreviewState::Load::loading;
    if (state.load == PreviewState::Load::failed) facts.failure = safe(state.failureMessage);
  }
  if (facts.failure) row.detail = "Did not load: " + *facts.failure;
  facts.errors = state.consoleErrorCount;
  facts.icon = state.favicon;
  // Only a failed load marks the row as an error; console errors are counted but do not set the
  // flag.
  row.workspaceStatus.hasError = facts.failure.has_value();
  // Moved last, because the detail and status above still read the failure.
  row.preview = std::move(facts);
  if (state.alias) row.alias = safe(*state.alias);
  return row;
}

// The title comes first, then one line for each detail, with no line break at the end.
std::string TerminalSidebarContent::tooltip() const {
  std::string text = title;
  for (const std::string& line : details(subtitle, alias, running, failure, progress, preview, lines)) text += "\n" + line;
  return text;
}

std::string TerminalSidebarContent::label(Progress::State state) {
  switch (state) {
    case Progress::State::normal:
      return "Running";
    case Progress::State::error:
      return "Error";
    case Progress::State::indeterminate:
      return "Working";
    case Progress::State::paused:
      return "Paused";
  }
  // Reached only by a value outside the enum. Leaving out a default case lets compilers warn when
  // a new state is not handled above.
  return "Running";
}

// Gives "Progress: Paused 40%", or just "Progress: Paused" when no percentage is known.
std::string TerminalSidebarContent::progressText(const Progress& progress) {
  std::string text = "Progress: " + label(progress.state);
  if (progress.percent) text += " " + std::to_string(*progress.percent) + "%";
  return text;
}

std::string TerminalSidebarContent::consoleErrorText(int64_t n) {
  return n == 1 ? "1 console error" : std::to_string(n) + " console errors";
}

// Takes the parts as arguments and not a row, so the same wording can be had without building one.
// The subtitle is added even when empty, and the status lines come last in the order given.
std::vector<std::string> TerminalSidebarContent::details(const std::string& subtitle,
                                                   const std::optional<std::string>& alias, bool running,
                                                   std::optional<int> failure,
                                                   const std::optional<Progress>& progress,
                                                   const std::optional<Preview>& preview,
                                                   const std::vector<StatusLine>& lines) {
  std::vector<std::string> out{subtitle};
  if (alias) out.push_back("Alias @" + *alias);
  if (running) out.emplace_back("Command running");
  if (failure) out.push_back(ShellCommandActivity::failureText(*failure));
  if (progress) out.push_back(TerminalSidebarContent::progressText(*progress));
  if (preview && preview->loading) out.emplace_back("Loading");
  if (preview && preview->failure) out.push_back("The page did not load: " + *preview->failure);
  // A count of zero is left out instead of being shown as "0 console errors".
  if (preview && preview->errors != 0) out.push_back(TerminalSidebarContent::consoleErrorText(preview->errors));
  for (const StatusLine& line : lines) out.push_back(line.summary());
  return out;
}

PaneIcon::Source TerminalSidebarContent::iconSource() const {
  // The fourth value tells a preview from a terminal, so a preview with no icon of its own is
  // still recognised as one.
  return PaneIcon::Source{app, interpreter, remoteKind, preview.has_value(),
                          preview ? preview->icon : nullptr};
}

}  // namespace orvane
