/*
 * Turns a caller's text into one pane record, or into a failure with its reply code and sentence.
 * A leading "@" selects the alias path; other text is normalised to lower-case digits and compared
 * as an ID prefix. isValid and resolve apply the same two form checks, so a text that isValid
 * refuses ends as Case::invalid in resolve.
 */
#include "OrvaneApp/automation/TerminalReference.h"

#include <fmt/format.h>

#include "OrvaneApp/base/TerminalAlias.h"

namespace orvane::TerminalReference {

bool isValid(std::string_view text) {
  if (text.starts_with('@')) return TerminalAlias::isValid(text.substr(1));
  return TerminalID::normalized(text).has_value();
}

std::expected<TerminalRecord, Failure> resolve(std::string_view text, std::span<const TerminalRecord> records) {
  if (text.starts_with('@')) {
    std::string_view alias = text.substr(1);
    if (!TerminalAlias::isValid(alias)) return std::unexpected(Failure{Failure::Case::invalid, std::string(text), {}});
    // The first record whose alias matches wins, so two panes sharing an alias do not make the
    // reference ambiguous.
    for (const TerminalRecord& record : records)
      if (record.alias && QueryText::canonicallyEqual(*record.alias, alias)) return record;
    return std::unexpected(Failure{Failure::Case::notFound, std::string(text), {}});
  }
  std::optional<std::string> digits = TerminalID::normalized(text);
  if (!digits) return std::unexpected(Failure{Failure::Case::invalid, std::string(text), {}});
  std::vector<TerminalRecord> kept;
  // Matches are gathered instead of stopping at the first, because a second one changes the
  // outcome: with IDs starting "e6210" and "e621e", "e621" is ambiguous while "e621e" picks one.
  for (const TerminalRecord& record : records)
    if (TerminalID::string(record.id).starts_with(*digits)) kept.push_back(record);
  if (kept.empty()) return std::unexpected(Failure{Failure::Case::notFound, *digits, {}});
  if (kept.size() > 1) return std::unexpected(Failure{Failure::Case::ambiguous, {}, std::move(kept)});
  return std::move(kept.front());
}

int64_t Failure::code() const {
  switch (kind) {
    case Case::invalid: return ReplyCode::malformed;
    case Case::notFound: return ReplyCode::noMatch;
    case Case::ambiguous: return ReplyCode::ambiguous;
  }
  return ReplyCode::malformed;
}

std::string Failure::description() const {
  switch (kind) {
    case Case::invalid:
      return fmt::format(
          "Invalid terminal reference {}: use an ID (4\u201332 hex digits) or @alias. Find them with 'orvane ls'.",
          QueryText::quoted(text));
    case Case::notFound: return fmt::format("No live terminal matches {}.", text);
    case Case::ambiguous: {
      std::string out = "Terminal ID prefix is ambiguous; use more digits:";
      for (const TerminalRecord& record : matches) {
        // An alias is shown with its "@", so it can be typed back as a reference.
        std::string name = record.alias ? "@" + *record.alias : record.title;
        out += fmt::format("\n  {}  {} (window {})", TerminalID::string(record.id),
                           QueryText::quoted(record.workspace + "/" + name), record.window);
      }
      return out;
    }
  }
  return {};
}

}  // namespace orvane::TerminalReference
