/*
 * Builds the text a user pastes to an agent to have the bundled skill installed, and puts it on
 * the clipboard. Building starts by checking that the skill's files are in the bundle, then reads
 * the version stamp from SKILL.md and joins fixed passages with two file URLs and the passage on
 * rule blocks. That last passage depends on whether the user has made choices yet. A missing file
 * ends the work before the clipboard is touched, while a missing stamp only drops one sentence.
 */
#include "OrvaneApp/settings/model/AgentSkillInstallation.h"

#include <array>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "OrvaneApp/base/Utf8.h"
#include "platform/foundation/Bundle.h"

namespace orvane {

namespace {

// The array size must match the list. A spare entry would be empty and name the skill folder
// itself, which is no regular file, so every prompt would fail as incomplete.
constexpr std::array<std::string_view, 10> kRequiredFiles = {
    "SKILL.md",    "scripts/resolve_terminal.py", "preview.md", "settings.md",          "layout.md",
    "remote.md",   "troubleshooting.md",          "rules.md",   "rules/file-links.md", "rules/preview.md"};

// The file is a path inside the skill folder and is printed with the purpose. The marker is not
// printed from here; it only ties a rule to the user's choice.
struct Rule {
  std::string_view file;
  std::string_view marker;
  std::string_view purpose;
};
// The order is the order in the prompt. The passage that asks the user takes the two entries by
// index, and any marker but the first is matched to the preview choice, so a third rule needs
// changes in ruleText.
constexpr std::array<Rule, 2> kRules = {{
    {"rules/file-links.md", "orvane:file-links", "clickable file links in your responses"},
    {"rules/preview.md", "orvane:web-preview", "showing pages you make in a preview beside your terminal"},
}};

// The passages are joined without separators, so their line breaks matter: this one ends in a
// newline to give the URL its own line, and the headings of the rule lists do the same for their
// first item.
constexpr std::string_view kIntroduction =
    "Install the bundled orvane skill as a personal skill for this agent, available across projects.\n\n"
    "Source directory (file URL):\n";
constexpr std::string_view kCompanionHeader = "\n\nOrvane CLI for this installation (file URL):\n";
constexpr std::string_view kInstructions =
    "Read the skill instructions and copy the complete source directory, with every file and folder in it, into "
    "this agent's personal skill directory. Keep its name orvane. If a orvane skill is already installed and its "
    "files match the new ones, change nothing. Otherwise note the orvane-version in its SKILL.md metadata (none "
    "means a version from before the skill had several files), move the installed directory outside your skill "
    "directories, so that it is not loaded as a skill, for example to orvane-skill.previous in the directory "
    "above them, replacing an earlier copy, and install the new directory whole. Do not merge old files into the "
    "new ones. List the files in the copy that differ from the new ones or are not among them, so the user can "
    "reapply changes of their own. Leave the source inside the app bundle unchanged.\n\n";
constexpr std::string_view kAdd =
    "Add these rule blocks from the installed skill to your persistent instructions, so they apply in every "
    "session:\n";
constexpr std::string_view kRefuse =
    "The user does not want these; remove them from your persistent instructions if they are there, and add "
    "nothing:\n";
constexpr std::string_view kAsk =
    "Ask the user which of these rule blocks from the installed skill to add to your persistent instructions, so "
    "they apply in every session; both are recommended:\n";
constexpr std::string_view kAskTail = "\nAdd the ones the user wants, and remove the others if they are there.";
constexpr std::string_view kClosing =
    "\n\nUse your global persistent instructions file, as the skill's section on clickable file links describes. "
    "Copy each block unchanged, with its marker lines. Where a block is already there between the same markers, "
    "replace it instead of adding a second; an earlier file-link block without markers starts with \"Whenever you "
    "mention a local file or directory in prose\", and is replaced too. Remove a block with its marker lines and "
    "nothing else. Keep the rest of the file as it is.\n\nVerify the installed skill and explain how to invoke it "
    "in this agent, including whether a new session is needed. Then use the CLI above to check whether you can "
    "list Orvane terminals. Report the installation, the version it replaced and where its copy is, each "
    "instructions file you changed, and terminal access separately. Follow your normal permission flow if a "
    "sandbox blocks the query; a \"Orvane is not running\" error alone does not confirm that the app has stopped.";

// Every newline character: line feed, vertical tab, form feed, carriage
// return, next line, and the Unicode line and paragraph separators.
std::vector<std::string_view> lines(std::string_view text) {
  // The pieces are views into the text, without their line ends. There is one more piece than
  // there are newline characters: "a\r\nb" gives "a", an empty piece and "b", because the two
  // characters count separately.
  std::vector<std::string_view> out;
  size_t start = 0;
  for (size_t i = 0; i < text.size();) {
    size_t width = 0;
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n' || c == '\v' || c == '\f' || c == '\r') {
      width = 1;
    } else if (text.substr(i, 2) == "\xC2\x85") {
      width = 2;
    } else if (text.substr(i, 3) == "\xE2\x80\xA8" || text.substr(i, 3) == "\xE2\x80\xA9") {
      width = 3;
    }
    if (width == 0) {
      ++i;
      continue;
    }
    out.push_back(text.substr(start, i - start));
    i += width;
    start = i;
  }
  // The rest after the last newline counts even when it is empty, so the result has at least one
  // piece.
  out.push_back(text.substr(start));
  return out;
}

// The second argument is a set of characters, not a word. Text made only of them gives an empty
// view.
std::string_view trim(std::string_view s, std::string_view chars) {
  const size_t first = s.find_first_not_of(chars);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(chars) - first + 1);
}

// The first match wins. Indentation is ignored, so the key is found under a parent entry too, and
// the quotes are taken off: orvane-version: "1.2" gives 1.2.
std::optional<std::string> metadataValue(std::string_view header, std::string_view key) {
  for (std::string_view line : lines(header)) {
    line = trim(line, " \t");
    // The colon must follow the key at once, so a longer key that begins the same way does not
    // match. The size test comes first to keep the index in range.
    if (line.size() > key.size() && line.starts_with(key) && line[key.size()] == ':') {
      return std::string(trim(line.substr(key.size() + 1), " \""));
    }
  }
  return std::nullopt;
}

// A file URL of an absolute path, with every byte outside the unreserved
// set and "/" percent-encoded.
std::string fileURL(const std::filesystem::path& path, bool folder) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  // Read as unsigned, since a negative char would give a negative index for bytes from 0x80 up. A
  // space becomes %20, and "é" in UTF-8 becomes %C3%A9.
  for (const unsigned char c : path.string()) {
    const bool plain = std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 0xF];
    }
  }
  // The closing slash marks a folder, and is not doubled where the path already has one.
  if (folder && !url.ends_with('/')) url += '/';
  return url;
}

std::string ruleLine(const Rule& rule) { return "- `" + std::string(rule.file) + "`: " + std::string(rule.purpose); }

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += separator;
    out += parts[i];
  }
  return out;
}

// No choices at all means asking the user, which differs from two declined rules: those produce an
// instruction to remove both.
std::string ruleText(const std::optional<AgentRuleChoices>& rules) {
  if (!rules) return std::string(kAsk) + ruleLine(kRules[0]) + "\n" + ruleLine(kRules[1]) + std::string(kAskTail);
  std::vector<std::string> wanted;
  std::vector<std::string> declined;
  for (const Rule& rule : kRules) {
    const bool want = rule.marker == "orvane:file-links" ? rules->fileLinks : rules->preview;
    (want ? wanted : declined).push_back(ruleLine(rule));
  }
  // A group without rules gets no heading. With one rule wanted and one declined both sections
  // appear, the additions first, with a blank line between.
  std::vector<std::string> sections;
  if (!wanted.empty()) sections.push_back(std::string(kAdd) + joined(wanted, "\n"));
  if (!declined.empty()) sections.push_back(std::string(kRefuse) + joined(declined, "\n"));
  return joined(sections, "\n\n");
}

// The type is tested first because opening a folder as a stream can succeed on some systems.
// Opening the file then shows whether this process may read it.
bool readable(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  return std::ifstream(path).good();
}

}  // namespace

std::string_view agentSkillFailureDescription(AgentSkillFailure failure) {
  switch (failure) {
    case AgentSkillFailure::missingSkill:
      return "The bundled orvane skill is missing or incomplete. Reinstall Orvane and try again.";
    case AgentSkillFailure::clipboard:
      return "Could not copy the installation prompt. Try again.";
  }
  // Reached only by a value that matches no case above.
  return {};
}

// Two steps up from the resources: for "/opt/x/share/orvane" the first member is "/opt/x".
AgentSkillBundle AgentSkillBundle::main() {
  const std::filesystem::path resources = platform::Bundle::main().resourcePath();
  // share/orvane below the install tree's root.
  return {resources.parent_path().parent_path(), resources};
}

// Gives version and hash together or nothing; a header with only one of them counts as unstamped.
std::optional<std::pair<std::string, std::string>> agentSkillStamp(std::string_view text) {
  // The search includes a newline, so a "---" on the very first line is passed over and the next
  // one ends the header. Without it the whole text is searched.
  const size_t end = text.find("\n---");
  const std::string_view header = end == std::string_view::npos ? text : text.substr(0, end);
  auto version = metadataValue(header, "orvane-version");
  auto hash = metadataValue(header, "orvane-skill");
  if (!version || !hash) return std::nullopt;
  return std::pair{std::move(*version), std::move(*hash)};
}

std::expected<std::string, AgentSkillFailure> agentSkillPrompt(const AgentSkillBundle& bundle,
                                                               std::optional<AgentRuleChoices> rules) {
  if (!bundle.resources) return std::unexpected(AgentSkillFailure::missingSkill);
  const std::filesystem::path skill = *bundle.resources / "Skills/orvane";
  // All files are checked before any text is built, so a bundle lacking one gives no prompt that
  // would install half a skill.
  for (std::string_view file : kRequiredFiles) {
    if (!readable(skill / file)) return std::unexpected(AgentSkillFailure::missingSkill);
  }
  std::ifstream file(skill / "SKILL.md", std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::string version;
  // Text that is not valid UTF-8 is never searched for a stamp, so no broken bytes reach the
  // prompt. The version sentence is then left empty and the rest stays the same.
  if (auto stamp = Utf8::isValid(text) ? agentSkillStamp(text) : std::nullopt) {
    version = "This is version " + stamp->first + " of the skill (orvane-skill " + stamp->second +
              " in SKILL.md's metadata). ";
  }
  // Both paths are made absolute first, as a file URL cannot hold a relative one. The skill is
  // marked as a folder, the command line tool is not.
  return std::string(kIntroduction) + fileURL(std::filesystem::absolute(skill), true) +
         std::string(kCompanionHeader) + fileURL(std::filesystem::absolute(bundle.companion()), false) + "\n\n" +
         version + std::string(kInstructions) + ruleText(rules) + std::string(kClosing);
}

std::expected<void, AgentSkillFailure> agentSkillCopyPrompt(ClipboardPasteboard& pasteboard,
                                                            const AgentSkillBundle& bundle,
                                                            std::optional<AgentRuleChoices> rules) {
  auto prompt = agentSkillPrompt(bundle, rules);
  // A failure is passed on here, before the write, so the clipboard keeps what it held.
  if (!prompt) return std::unexpected(prompt.error());
  // The prompt is moved into the single plain text entry and must not be used after this.
  if (!pasteboard.write({{"text/plain", std::move(*prompt)}})) return std::unexpected(AgentSkillFailure::clipboard);
  return {};
}

}  // namespace orvane
