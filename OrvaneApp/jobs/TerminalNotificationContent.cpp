#include "OrvaneApp/jobs/TerminalNotificationContent.h"

#include <fmt/format.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <memory>
#include <vector>

namespace orvane {
namespace {

constexpr std::string_view kProduct = "Orvane";

// Byte offsets in `text` where each user-perceived character begins.
std::vector<size_t> characterStarts(std::string_view text) {
  std::u16string units;
  std::vector<size_t> byteOfUnit;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    int32_t start = i;
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) c = 0xFFFD;
    char16_t pair[2];
    int32_t n = 0;
    U16_APPEND_UNSAFE(pair, n, c);
    for (int32_t k = 0; k < n; ++k) {
      units += pair[k];
      byteOfUnit.push_back(static_cast<size_t>(start));
    }
  }
  std::vector<size_t> starts;
  UErrorCode status = U_ZERO_ERROR;
  UBreakIterator* it = ubrk_open(UBRK_CHARACTER, "", reinterpret_cast<const UChar*>(units.data()),
                                 static_cast<int32_t>(units.size()), &status);
  if (U_FAILURE(status)) {
    // Without break data every code point counts as a character.
    for (size_t k = 0; k < units.size(); ++k) {
      if (!U16_IS_TRAIL(units[k])) starts.push_back(byteOfUnit[k]);
    }
    return starts;
  }
  for (int32_t b = ubrk_first(it); b != UBRK_DONE && b < static_cast<int32_t>(units.size()); b = ubrk_next(it)) {
    starts.push_back(byteOfUnit[static_cast<size_t>(b)]);
  }
  ubrk_close(it);
  return starts;
}

std::string_view trimmed(std::string_view text) {
  auto isSpace = [](UChar32 c) { return u_isUWhiteSpace(c) != 0; };
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  auto length = static_cast<int32_t>(text.size());
  int32_t start = 0;
  while (start < length) {
    int32_t next = start;
    UChar32 c = 0;
    U8_NEXT(bytes, next, length, c);
    if (!isSpace(c)) break;
    start = next;
  }
  int32_t end = length;
  while (end > start) {
    int32_t previous = end;
    UChar32 c = 0;
    U8_PREV(bytes, start, previous, c);
    if (!isSpace(c)) break;
    end = previous;
  }
  return text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

std::string cleanedOrEmpty(const std::optional<std::string>& text, int limit) {
  return text ? TerminalNotificationContent::clean(*text, limit) : std::string();
}

std::string commandBody(const TerminalNotificationEvent::CommandFinished& c,
                        const TerminalNotificationOrigin& origin) {
  using Content = TerminalNotificationContent;
  std::string command = cleanedOrEmpty(origin.command, Content::phraseLimit);
  std::string phrase = command.empty() ? "A command" : "\u201c" + command + "\u201d";
  std::string directory = cleanedOrEmpty(origin.directory, Content::phraseLimit);
  std::string where = directory.empty() ? "" : " in " + directory;
  std::string took = Content::duration(c.duration);
  if (c.exitCode.value_or(0) == 0) return fmt::format("{} finished after {}{}.", phrase, took, where);
  return fmt::format("{} failed with exit status {} after {}{}.", phrase, *c.exitCode, took, where);
}

}  // namespace

std::string TerminalNotificationContent::clean(std::string_view text, int limit) {
  std::string safe = ProgramStatus::displayText(text);
  std::string_view kept = trimmed(safe);
  std::vector<size_t> starts = characterStarts(kept);
  if (static_cast<int>(starts.size()) <= limit) return std::string(kept);
  size_t cut = starts[static_cast<size_t>(std::max(limit - 1, 0))];
  return std::string(kept.substr(0, cut)) + "\u2026";
}

std::string TerminalNotificationContent::duration(uint64_t nanoseconds) {
  uint64_t seconds = nanoseconds / 1'000'000'000u;
  if (seconds < 60) return fmt::format("{} s", seconds);
  if (seconds < 3600) return fmt::format("{} min {} s", seconds / 60, seconds % 60);
  return fmt::format("{} h {} min", seconds / 3600, seconds / 60 % 60);
}

TerminalNotificationContent::TerminalNotificationContent(const TerminalNotificationEvent& event,
                                                         NotificationKind kind, bool includeDetails) {
  std::string_view generic = notificationKindGenericBody(kind);
  if (!includeDetails) {
    title = kProduct;
    body = generic;
    return;
  }
  const auto& origin = event.origin;
  std::vector<std::string> places;
  for (const auto* part : {&origin.host, &origin.terminal, &origin.workspace}) {
    std::string cleaned = cleanedOrEmpty(*part, titleLimit);
    if (!cleaned.empty()) places.push_back(std::move(cleaned));
  }
  subtitle = joinParts(places);
  std::visit(Overloaded{
                 [&](const TerminalNotificationEvent::Program& p) {
                   title = p.title.empty() ? std::string(kProduct) : p.title;
                   body = p.body.empty() ? std::string(generic) : p.body;
                 },
                 [&](const TerminalNotificationEvent::CommandFinished& c) {
                   title = kProduct;
                   body = commandBody(c, origin);
                 },
                 [&](const TerminalNotificationEvent::Task& t) {
                   title = t.app ? *t.app : std::string(kProduct);
                   std::vector<std::string> parts;
                   const std::optional<std::string> name = t.title ? t.title : std::optional<std::string>(t.id);
                   for (const auto* part : {&name, &t.message}) {
                     if (*part && !(*part)->empty()) parts.push_back(**part);
                   }
                   body = parts.empty() ? std::string(generic) : joinParts(parts);
                 },
                 [&](const TerminalNotificationEvent::Bell&) {
                   title = kProduct;
                   std::string program = cleanedOrEmpty(origin.program, phraseLimit);
                   body = program.empty() ? std::string(generic) : program + " rang the bell.";
                 },
             },
             event.source);
  title = clean(title, titleLimit);
  subtitle = clean(subtitle, titleLimit);
  body = clean(body, bodyLimit);
}

}  // namespace orvane
