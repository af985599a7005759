// The line scanner every line-based reader uses, the collector of a
// table's lines, and the space-aligned reader built on them.
#include "OrvaneApp/output/TabularData.h"

namespace orvane {

namespace {

constexpr size_t kPollBytes = 4096;

}  // namespace

// visit gets a line without its break and returns false to stop the scan early, which still counts
// as success. The text after the last break is passed as well, so "a\n" gives "a" and then an
// empty line, and empty text gives one empty line.
TableResult<void> TabularData::scanLines(std::string_view text, const TableWork& work,
                                         const std::function<TableResult<bool>(std::string_view)>& visit) {
  size_t lineStart = 0;
  size_t nextPoll = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i >= nextPoll) {
      if (auto polled = work.check(); !polled) return polled;
      // Moves to the next multiple of kPollBytes. Together with the >= test this holds even when
      // the CRLF step below jumps over a multiple: at i = 4097 the next poll is due at 8192.
      nextPoll = (i / kPollBytes + 1) * kPollBytes;
    }
    char c = text[i];
    if (c != '\n' && c != '\r') continue;
    auto more = visit(text.substr(lineStart, i - lineStart));
    if (!more) return std::unexpected(more.error());
    if (!*more) return {};
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    lineStart = i + 1;
  }
  if (auto polled = work.check(); !polled) return polled;
  // The bool in this result is not looked at, since there is nothing left to stop.
  auto last = visit(text.substr(std::min(lineStart, text.size())));
  if (!last) return std::unexpected(last.error());
  return {};
}

// Blank lines are counted in pending and stored once a later line with text arrives. Leading and
// trailing blanks therefore vanish, while inner ones remain as empty strings. Past the limit the
// call fails, or with prefixOnly returns the lines it has.
TableResult<std::vector<std::string>> TabularData::tableLines(std::string_view text, int64_t limit,
                                                              bool prefixOnly, const TableWork& work) {
  std::vector<std::string> lines;
  int64_t pending = 0;
  auto collected = [&] { return static_cast<int64_t>(lines.size()); };
  auto scanned = scanLines(text, work, [&](std::string_view line) -> TableResult<bool> {
    if (tableTrimHorizontal(line).empty()) {
      if (!lines.empty()) ++pending;
      return true;
    }
    if (!prefixOnly) {
      // The waiting blanks count too: with limit 3, two lines stored and one blank pending, the
      // next line would make four and fails.
      if (collected() + pending + 1 > limit) return tableFailure("Table exceeds the record limit.");
      lines.insert(lines.end(), static_cast<size_t>(pending), std::string());
    } else {
      if (collected() >= limit) return false;
      // Inner blanks use up the prefix as well: with limit 2, "a", blank, "b" gives "a" and an
      // empty string.
      for (; pending > 0 && collected() < limit; --pending) lines.emplace_back();
      if (collected() >= limit) return false;
    }
    pending = 0;
    lines.emplace_back(line);
    return !prefixOnly || collected() < limit;
  });
  if (!scanned) return std::unexpected(scanned.error());
  return lines;
}

// Each piece between spaces must be two or more of the same character, - or =. "---  ===" passes,
// "- ---" does not, and a line without pieces is no rule.
bool TabularData::underlineRule(std::string_view line) {
  bool any = false;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ') {
      ++i;
      continue;
    }
    size_t end = line.find(' ', i);
    if (end == std::string_view::npos) end = line.size();
    std::string_view piece = line.substr(i, end - i);
    if (piece.size() < 2 || piece.find_first_not_of(piece[0]) != std::string_view::npos ||
        (piece[0] != '-' && piece[0] != '=')) {
      return false;
    }
    any = true;
    i = end;
  }
  return any;
}

TableResult<TableRecords> TabularData::aligned(std::string_view text, int64_t spaces,
                                               const TableLimits& limits, const TableWork& work) {
  if (spaces < 2 || spaces > 8) return tableFailure("Choose a minimum gap from 2 to 8 spaces.");
  if (text.find('\t') != std::string_view::npos) {
    return tableFailure(
        "Mixed tabs and spaces cannot be inferred. Choose Tab-separated or produce CSV output.");
  }
  auto lines = tableLines(text, limits.records, false, work);
  if (!lines) return std::unexpected(lines.error());
  if (lines->size() >= 2 && underlineRule((*lines)[1])) lines->erase(lines->begin() + 1);

  TableRecords records;
  int64_t cells = 0;
  for (const std::string& whole : *lines) {
    if (auto polled = work.check(); !polled) return std::unexpected(polled.error());
    // Outer spaces are cut first, as a wide run at either end would otherwise produce an empty
    // field.
    std::string_view line = whole;
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    std::string position = std::to_string(records.size() + 1);
    std::vector<std::string> fields;
    size_t fieldStart = 0;
    size_t nextPoll = 0;
    for (size_t i = 0; i < line.size();) {
      if (i >= nextPoll) {
        if (auto polled = work.check(); !polled) return std::unexpected(polled.error());
        nextPoll = (i / kPollBytes + 1) * kPollBytes;
      }
      if (line[i] != ' ') {
        ++i;
        continue;
      }
      size_t runEnd = i;
      while (runEnd < line.size() && line[runEnd] == ' ') ++runEnd;
      // Shorter runs stay inside the field: with spaces = 2, "a b  c" splits into "a b" and "c".
      if (static_cast<int64_t>(runEnd - i) >= spaces) {
        // The last field is added after the loop, so one place is held back for it. With three
        // columns allowed, the third gap fails.
        if (static_cast<int64_t>(fields.size()) >= limits.columns - 1) {
          return tableFailure("Record " + position + " exceeds the column limit.");
        }
        fields.emplace_back(line.substr(fieldStart, i - fieldStart));
        fieldStart = runEnd;
      }
      i = runEnd;
    }
    fields.emplace_back(line.substr(fieldStart));
    bool fieldTooLong = false;
    for (const auto& field : fields) fieldTooLong |= static_cast<int64_t>(field.size()) > limits.fieldBytes;
    if (static_cast<int64_t>(records.size()) >= limits.records ||
        cells + static_cast<int64_t>(fields.size()) > limits.cells || fieldTooLong) {
      return tableFailure("Record " + position + " exceeds the table limits.");
    }
    cells += static_cast<int64_t>(fields.size());
    records.push_back(std::move(fields));
  }
  return records;
}

}  // namespace orvane
