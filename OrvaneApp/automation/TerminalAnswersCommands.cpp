// Typing at an idle shell prompt and reading back the terminal's completed
// commands, both through the shell integration's marks and the results
// the shell reported.
#include <cmath>
#include <cstdint>
#include <string>

#include "OrvaneApp/automation/EncodedReply.h"
#include "OrvaneApp/automation/TerminalAnswers.h"
#include "OrvaneApp/base/TerminalSnapshot.h"
#include "OrvaneApp/base/Utf8.h"
#include "OrvaneApp/jobs/TerminalCommandContextMatching.h"
#include "OrvaneApp/terminal/TerminalView.h"

namespace orvane {

namespace {

// Covers line feed, vertical tab, form feed, carriage return, next line (U+0085) and the Unicode
// line and paragraph separators.
bool breaksLine(char32_t c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

// Includes delete (0x7F) along with both control ranges. Tab and line feed match as well, so
// insert has to exempt them itself.
bool isC0OrC1Control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

QueryFailure noCompletedCommand(const TerminalRecord& record) {
  return {ReplyCode::cannotServe,
          TerminalAnswers::displayPrefix(record.id) +
              " shows no completed command. Context needs Orvane's shell integration and "
              "the command still on screen."};
}

plinket_input_key_s returnKey(uint32_t action) {
  // The XKB keycode of Return (evdev 28 + 8).
  return plinket_input_key_s{action, 0, 0, 36, nullptr, 13, false};
}

}  // namespace

// Every refusal returns before the first byte is sent, so a failed insert leaves the prompt as it
// was. Keep new checks above sendText.
std::expected<void, QueryFailure> TerminalAnswers::insert(std::string_view text, TerminalView& view,
                                                          const TerminalRecord& record, bool run) {
  const std::string prefix = TerminalAnswers::displayPrefix(record.id);
  if (view.isUploadingDroppedFiles())
    return std::unexpected(QueryFailure{
        ReplyCode::cannotServe, prefix + " is uploading dropped files; try again when the upload ends."});
  const auto state = view.inputState();
  // A view that can't tell its input state is treated like one that is busy: both get the prompt
  // refusal.
  if (!state || !state->atPrompt)
    return std::unexpected(QueryFailure{
        ReplyCode::cannotServe,
        prefix + " is not at a shell prompt. Insert needs Orvane's shell integration and an idle shell."});
  std::string sent;
  // Only a first guess at the size: an ill-formed byte grows to the three bytes of U+FFFD.
  sent.reserve(text.size());
  bool hasLineBreak = false;
  // Ill-formed bytes reach the program as U+FFFD, never as themselves.
  for (const char32_t scalar : Utf8::decode(text)) {
    // Looks at the scalar before it is cleaned. The text "a\rb" therefore counts as multi-line,
    // although its carriage return would be sent as a space.
    hasLineBreak = hasLineBreak || breaksLine(scalar);
    // An escape becomes a space, so text holding "\x1b[201~" arrives as " [201~" and cannot close
    // a bracketed paste early. Tabs and line feeds pass through unchanged.
    if (isC0OrC1Control(scalar) && scalar != 0x09 && scalar != 0x0A)
      sent += ' ';
    else
      Utf8::append(sent, scalar);
  }
  // Without bracketed paste a shell takes a line feed as Return and would run the first line at
  // once. The check needs the whole text decoded, hence its place after the loop.
  if (hasLineBreak && !state->bracketedPaste)
    return std::unexpected(QueryFailure{
        ReplyCode::cannotServe,
        prefix + "'s shell has not enabled bracketed paste, so multi-line text would run. Insert one line."});
  view.sendText(sent);
  // Return goes as a key event rather than as a line feed in the text, because a line feed inside
  // a bracketed paste would only be inserted, not run the line.
  if (run) {
    view.sendKey(returnKey(PLINKET_INPUT_ACTION_PRESS));
    view.sendKey(returnKey(PLINKET_INPUT_ACTION_RELEASE));
  }
  return {};
}

// Drops at most one trailing line feed: "a\n" gives "a", while "a\n\n" keeps one. Listed inputs
// and commands read back both pass through here, so they compare alike with what the shell
// reported.
std::string TerminalAnswers::commandText(std::string_view bytes, bool styled) {
  std::string text = TerminalSnapshot::validUTF8(TerminalSnapshot::safe(bytes, styled));
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// Returns up to `count` finished commands, newest first, each with its index among all inputs on
// screen. An empty list is a success here; callers turn it into a failure.
std::expected<std::vector<TerminalAnswers::CompletedCommand>, QueryFailure>
TerminalAnswers::completedCommands(int64_t count, TerminalView& view) {
  const auto running = view.runningCommands();
  const auto state = view.inputState();
  const bool atPrompt = state && state->atPrompt;
  // Running commands and the line at the prompt take up inputs too, so they are asked for on top.
  // For five commands with two running, that is 5 + 2 + 1 = 8.
  const auto bytes = view.commandInputs(count + static_cast<int64_t>(running.size()) + 1);
  if (!bytes) return std::unexpected(outputUnavailable());
  std::vector<std::string> inputs;
  size_t start = 0;
  // A NUL ends each input, and bytes after the last one are ignored. Empty inputs must stay in the
  // list, since positions count them: "\0ls\0" yields "" at 0 and "ls" at 1.
  for (size_t end; (end = bytes->find('\0', start)) != std::string::npos; start = end + 1)
    inputs.push_back(commandText(std::string_view(*bytes).substr(start, end - start), false));
  std::vector<CompletedCommand> completed;
  for (const int position : TerminalCommandContextMatching::completedPositions(inputs, running, atPrompt)) {
    // Tested before adding, so a count of zero or less yields an empty list.
    if (static_cast<int64_t>(completed.size()) >= count) break;
    if (position < 0 || static_cast<size_t>(position) >= inputs.size()) continue;
    // The position is kept because readCommand takes it, and it differs from the caller's 1-based
    // number, which skips running commands and the prompt's own line.
    completed.push_back({inputs[static_cast<size_t>(position)], position});
  }
  return completed;
}

// Here `at` is 1 for the newest command and picks the result at index `at` - 1. What cannot be
// matched stays null, with the command as displayed.
TerminalAnswers::CommandDetails TerminalAnswers::commandDetails(int64_t at, const std::string& displayed,
                                                                const TerminalView& view) const {
  CommandDetails details{displayed, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
  const auto results = view.recentResults();
  if (at >= 1 && static_cast<size_t>(at) <= results.size()) {
    const auto& result = results[static_cast<size_t>(at - 1)];
    // Position alone is not enough to pair a result with a command. If the screen shows "make" and
    // the shell reported "make all", the result's status and times are left out.
    if (TerminalCommandContextMatching::reportMatches(result.text, displayed)) {
      if (result.text && !result.text->empty()) details.command = *result.text;
      if (result.status) details.exitCode = *result.status;
      details.durationMs = TerminalCommandContext::milliseconds(result.duration);
      details.finishedAt = TerminalCommandContext::finishedAtText(result.finishedAt);
      details.workingDirectory = result.directory;
      return details;
    }
  }
  // The terminal's own record covers just the newest command, hence `at` == 1. Requiring no
  // results at all keeps a mismatch above from being filled in here, and a remote shell's command
  // gets no details this way.
  if (at == 1 && results.empty() && !view.hasRemoteShell()) {
    if (const auto last = view.lastCommand()) {
      if (last->exitCode) details.exitCode = *last->exitCode;
      details.durationMs = last->durationMs;
      details.finishedAt = TerminalCommandContext::finishedAtText(last->finishedAt);
    }
  }
  return details;
}

// For `at` below 2 the plain message fits, as not even one command was found. For 3, it says fewer
// than 3 and suggests listing them.
QueryFailure TerminalAnswers::noCommand(int64_t at, const TerminalRecord& record) {
  if (at < 2) return noCompletedCommand(record);
  const std::string n = std::to_string(at);
  return {ReplyCode::cannotServe, TerminalAnswers::displayPrefix(record.id) + " shows fewer than " + n +
                                      " completed commands. List them with 'orvane context --last " + n +
                                      "'."};
}

std::expected<TerminalCommandList, QueryFailure> TerminalAnswers::recentCommands(
    int64_t count, TerminalView& view, const TerminalRecord& record) {
  const auto completed = completedCommands(count, view);
  if (!completed) return std::unexpected(completed.error());
  if (completed->empty()) return std::unexpected(noCompletedCommand(record));
  TerminalCommandList list;
  list.id = TerminalID::string(record.id);
  int64_t at = 0;
  for (const auto& entry : *completed) {
    ++at;
    // Details are looked up by the number in this list, not by the entry's screen position.
    auto details = commandDetails(at, entry.input, view);
    list.commands.push_back({at, std::move(details.command), details.exitCode, details.durationMs,
                             std::move(details.finishedAt)});
  }
  return list;
}

QueryResult TerminalAnswers::commandContext(const TerminalQuery& query, TerminalView& view,
                                            const TerminalRecord& record) {
  const int64_t at = query.at;
  // Asking for `at` commands is enough, since the wanted one is the last of them.
  const auto completed = completedCommands(at, view);
  if (!completed) return std::unexpected(completed.error());
  // Rejects zero and negative numbers before `at` - 1 is used as an index.
  if (at < 1 || static_cast<size_t>(at) > completed->size()) return std::unexpected(noCommand(at, record));
  const int64_t position = (*completed)[static_cast<size_t>(at - 1)].position;
  const auto read = view.readCommand(query.ansi, query.lines, position);
  if (!read) return std::unexpected(outputUnavailable());
  // The screen can change between the listing and this read, so a command that was just listed may
  // be gone.
  if (!read->found) return std::unexpected(noCommand(at, record));
  // Matches against the command from this read, not the listed one, so that the details belong to
  // the output returned with them.
  auto details = commandDetails(at, commandText(read->command, false), view);
  TerminalCommandContext context;
  context.id = TerminalID::string(record.id);
  context.command = std::move(details.command);
  // Styling is kept for the output alone, and only when the query asks for it; the command is read
  // plain.
  context.output = commandText(read->output, query.ansi);
  context.truncated = read->truncated;
  context.exitCode = details.exitCode;
  context.durationMs = details.durationMs;
  context.finishedAt = std::move(details.finishedAt);
  context.workingDirectory = std::move(details.workingDirectory);
  context.remote = record.remote;
  return encodedReply(context);
}

}  // namespace orvane
