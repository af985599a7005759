/*
 * Checks, counts and rewrites the plain tree of windows, workspaces, columns and panes. Validation
 * runs from the top down: the session checks its indices and titles, then asks each canvas, which
 * asks each column's pane tree. Title limits and cleaning rest on ICU, so lengths are in grapheme
 * clusters and not bytes. The rewrites work on a copy and go through one leaf walk, whose order
 * decides which of two equal ids or aliases survives.
 */
#include "OrvaneApp/session/TerminalSession.h"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <cctype>
#include <cmath>

#include "OrvaneApp/base/TerminalAlias.h"
#include "OrvaneApp/base/WorkingDirectoryStore.h"
#include "OrvaneApp/session/WebTarget.h"

namespace orvane {

namespace {

// Code points of a UTF-8 text; invalid bytes come out as U+FFFD.
template <typename Visit>
void forEachScalar(std::string_view text, Visit visit) {
  // The visitor gets each code point with its byte offset and the offset just after it, so a
  // caller can cut the original text without encoding it again.
  int32_t i = 0;
  const auto length = static_cast<int32_t>(text.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  while (i < length) {
    const int32_t start = i;
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    // U8_NEXT reports an ill-formed sequence as a negative value, which must not reach the
    // unchecked append in appendScalar.
    if (c < 0) c = 0xFFFD;
    visit(c, start, i);
  }
}

bool isControl(UChar32 c) {
  const auto type = u_charType(c);
  // Format characters include the zero width joiner, so an emoji built with joiners comes out of
  // sanitized as its separate parts.
  return type == U_CONTROL_CHAR || type == U_FORMAT_CHAR;
}

std::string appendScalar(std::string out, UChar32 c) {
  // Four bytes hold the longest UTF-8 sequence; the macro does no bounds check of its own.
  char buffer[4];
  int32_t n = 0;
  U8_APPEND_UNSAFE(buffer, n, c);
  out.append(buffer, static_cast<size_t>(n));
  return out;
}

// Controls, format characters and line and paragraph separators dropped.
std::string sanitized(std::string_view text) {
  std::string out;
  forEachScalar(text, [&](UChar32 c, int32_t, int32_t) {
    const auto type = u_charType(c);
    if (isControl(c) || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR) return;
    out = appendScalar(std::move(out), c);
  });
  return out;
}

std::string_view trimmedUnicodeSpace(std::string_view text) {
  // Remembers where the first character that is not white space starts and where the latest one
  // ends. For two spaces, "a b" and one space, that is 2 and 5, giving the three bytes "a b". The
  // result is a view into the argument, which must outlive it.
  int32_t first = -1, end = 0;
  forEachScalar(text, [&](UChar32 c, int32_t start, int32_t next) {
    if (u_isUWhiteSpace(c)) return;
    if (first < 0) first = start;
    end = next;
  });
  if (first < 0) return {};
  return text.substr(static_cast<size_t>(first), static_cast<size_t>(end - first));
}

// The byte offset after the first `limit` grapheme clusters.
size_t graphemePrefix(std::string_view text, int64_t limit, int64_t* count) {
  // The break iterator reads the UTF-8 through a UText, so its boundaries are byte offsets into
  // `text`. An "e" followed by a combining acute accent is one cluster of three bytes, and a limit
  // of 1 returns 3. `count` stops at the limit, so it is the full length only when the limit is
  // not reached.
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> breaks(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
  if (U_FAILURE(status) || !breaks) {
    if (utext) utext_close(utext);
    *count = static_cast<int64_t>(text.size());
    return std::min(text.size(), static_cast<size_t>(limit));
  }
  breaks->setText(utext, status);
  int64_t n = 0;
  int32_t offset = 0;
  for (int32_t next = breaks->next(); next != icu::BreakIterator::DONE && n < limit; next = breaks->next()) {
    ++n;
    offset = next;
  }
  utext_close(utext);
  *count = n;
  return static_cast<size_t>(offset);
}

std::string nfc(std::string_view text) {
  // Gives the two spellings of an accented letter, one code point or letter plus combining mark,
  // the same bytes, so that aliases which look alike compare equal. If ICU fails, the text is used
  // as it is.
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) return std::string(text);
  icu::UnicodeString normalized = normalizer->normalize(
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))), status);
  if (U_FAILURE(status)) return std::string(text);
  std::string out;
  normalized.toUTF8String(out);
  return out;
}

bool validTitle(const std::optional<std::string>& title) {
  return !title || TerminalSession::characterCount(*title) <= TerminalSession::titleLimit;
}

bool finiteIn(double value, double low, double high) { return std::isfinite(value) && value >= low && value <= high; }

}  // namespace

bool sessionPreviewAllowed(std::string_view url) { return WebTarget::allowed(url).has_value(); }

int64_t TerminalSession::characterCount(std::string_view text) {
  int64_t count = 0;
  graphemePrefix(text, INT64_MAX, &count);
  return count;
}

std::optional<std::string> TerminalSession::normalizedTitle(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  // Cleaning comes before trimming because a control character at the edge would otherwise shield
  // the space behind it: a bell, a space and "a" become " a" and then "a". `clean` has to stay
  // alive, since `trimmed` points into it.
  const std::string clean = sanitized(*text);
  const std::string_view trimmed = trimmedUnicodeSpace(clean);
  if (trimmed.empty()) return std::nullopt;
  int64_t count = 0;
  return std::string(trimmed.substr(0, graphemePrefix(trimmed, titleLimit, &count)));
}

bool TerminalSession::Frame::isValid() const {
  // The position may be negative, since only its finiteness is checked; the size must reach 300 by
  // 200.
  return std::isfinite(x) && std::isfinite(y) && std::isfinite(width) && std::isfinite(height) && width >= 300 &&
         height >= 200;
}

bool TerminalSession::Pane::isValid(int64_t depth) const {
  // Tested before anything else, so that the recursion ends at a fixed depth however deep the tree
  // is. A leaf under 31 splits passes, one under 32 fails.
  if (depth > maximumPaneDepth) return false;
  if (const auto* leaf = terminal()) return validTitle(leaf->title);
  if (const auto* leaf = preview()) return sessionPreviewAllowed(leaf->url);
  // The node is neither of the two leaf kinds here, so the pointer is not null.
  const auto& node = *split();
  // Written so that NaN fails.
  if (!(std::isfinite(node.ratio) && node.ratio > 0 && node.ratio < 1)) return false;
  return node.first->isValid(depth + 1) && node.second->isValid(depth + 1);
}

std::vector<std::string> TerminalSession::Pane::directories() const {
  // Gives one entry for each terminal, even if directories repeat, which is why paneCount can take
  // the size of this list as the number of terminals.
  if (const auto* leaf = terminal()) return {leaf->directory};
  if (preview()) return {};
  auto first = split()->first->directories();
  auto second = split()->second->directories();
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

int64_t TerminalSession::Pane::previewCount() const {
  if (terminal()) return 0;
  if (preview()) return 1;
  return split()->first->previewCount() + split()->second->previewCount();
}

const TerminalSession::Pane& TerminalSession::Pane::firstLeaf() const {
  const Pane* pane = this;
  while (const auto* node = pane->split()) pane = &*node->first;
  return *pane;
}

std::optional<SessionUUID> TerminalSession::Pane::startingTerminalID() const {
  const auto* leaf = firstLeaf().terminal();
  return leaf ? leaf->id : std::nullopt;
}

std::string TerminalSession::Pane::startingDirectory() const {
  // When the leftmost leaf is a preview, the answer is the home folder, even if a terminal stands
  // further right in the tree.
  const auto* leaf = firstLeaf().terminal();
  return leaf ? WorkingDirectoryStore::startingDirectory(leaf->directory) : WorkingDirectoryStore::homeFolder();
}

int64_t TerminalSession::Canvas::paneCount() const {
  int64_t count = 0;
  for (const auto& column : columns) count += static_cast<int64_t>(column.layout.directories().size());
  return count;
}

int64_t TerminalSession::Canvas::previewCount() const {
  int64_t count = 0;
  for (const auto& column : columns) count += column.layout.previewCount();
  return count;
}

namespace {
const TerminalSession::Canvas::Column* startingColumn(const TerminalSession::Canvas& canvas) {
  // Passes over columns that hold only previews; null when the canvas has no terminal at all.
  for (const auto& column : canvas.columns)
    if (!column.layout.directories().empty()) return &column;
  return nullptr;
}
}  // namespace

std::optional<SessionUUID> TerminalSession::Canvas::startingTerminalID() const {
  const auto* column = startingColumn(*this);
  return column ? column->layout.startingTerminalID() : std::nullopt;
}

std::string TerminalSession::Canvas::startingDirectory() const {
  const auto* column = startingColumn(*this);
  return column ? column->layout.startingDirectory() : WorkingDirectoryStore::homeFolder();
}

bool TerminalSession::Canvas::isValid() const {
  // The limit is on terminals and previews together: 200 terminals and 57 previews make 257 and
  // fail.
  if (columns.empty() || paneCount() + previewCount() > maximumPanes) return false;
  // -0 passes: it compares equal to 0.
  if (!finiteIn(viewportX, 0, maximumViewportX)) return false;
  for (const auto& column : columns)
    if (!finiteIn(column.width, 80, 20000) || !column.layout.isValid(0)) return false;
  return true;
}

bool TerminalSession::isValid() const {
  if (version != currentVersion) return false;
  // With no window there is nothing to index, and 0 is the one accepted value; selection returns
  // the same 0 for an empty list.
  if (groups.empty()) return activeGroup == 0;
  if (activeGroup < 0 || activeGroup >= static_cast<int64_t>(groups.size())) return false;
  for (const auto& group : groups) {
    if (group.workspaces.empty()) return false;
    if (group.selectedWorkspace < 0 || group.selectedWorkspace >= static_cast<int64_t>(group.workspaces.size()))
      return false;
    if (group.frame && !group.frame->isValid()) return false;
    if (!validTitle(group.name)) return false;
    for (const auto& workspace : group.workspaces) {
      if (!validTitle(workspace.title) || !workspace.canvas.isValid()) return false;
      // A canvas of previews alone has no terminal to focus. Counting it as one lets focus 0 pass
      // there and rejects the rest.
      const int64_t terminals = std::max<int64_t>(workspace.canvas.paneCount(), 1);
      if (workspace.focusedPane < 0 || workspace.focusedPane >= terminals) return false;
    }
  }
  return true;
}

int64_t TerminalSession::terminalCount() const {
  // This total can exceed maximumPanes in a valid session, because that limit is per canvas: two
  // canvases of 200 terminals give 400.
  int64_t count = 0;
  for (const auto& group : groups)
    for (const auto& workspace : group.workspaces) count += workspace.canvas.paneCount();
  return count;
}

namespace {
// PaneRef is either a mutable or a const pane reference, so both forEachLeaf overloads share one
// walk and cannot differ in order.
template <typename PaneRef, typename Session, typename Visit>
void walkLeaves(Session& session, const Visit& visit) {
  // A std::function gives the lambda a name by which it can call itself.
  std::function<void(PaneRef)> walk = [&](PaneRef pane) {
    if (auto* node = std::get_if<TerminalSession::Split>(&pane.node)) {
      walk(*node->first);
      walk(*node->second);
    } else {
      visit(pane);
    }
  };
  for (auto& group : session.groups)
    for (auto& workspace : group.workspaces)
      for (auto& column : workspace.canvas.columns) walk(column.layout);
}

// The id and name fields that every leaf kind has.
template <typename Visit>
void withLeafFields(TerminalSession::Pane& pane, const Visit& visit) {
  std::visit(
      [&](auto& leaf) {
        // A split has neither field, so its branch must be left out at compile time. The visitor
        // gets references into the pane, and what it changes is changed in the tree.
        if constexpr (!std::is_same_v<std::decay_t<decltype(leaf)>, TerminalSession::Split>) visit(leaf.id, leaf.name);
      },
      pane.node);
}
}  // namespace

void TerminalSession::forEachLeaf(const std::function<void(Pane&)>& visit) { walkLeaves<Pane&>(*this, visit); }

void TerminalSession::forEachLeaf(const std::function<void(const Pane&)>& visit) const {
  walkLeaves<const Pane&>(*this, visit);
}

TerminalSession TerminalSession::withUniqueTerminalIDs(const std::set<SessionUUID>& excluding) const {
  TerminalSession copy = *this;
  std::set<SessionUUID> seen = excluding;
  copy.forEachLeaf([&](Pane& pane) {
    withLeafFields(pane, [&](std::optional<SessionUUID>& id, std::optional<std::string>&) {
      // Insertion fails when the id is already taken, by `excluding` or by an earlier leaf. With
      // ids A, B, A the third leaf loses its id but stays in the tree. Previews take part as well
      // as terminals.
      if (id && !seen.insert(*id).second) id.reset();
    });
  });
  return copy;
}

TerminalSession TerminalSession::withUniqueAliases(const std::set<std::string>& excluding) const {
  TerminalSession copy = *this;
  std::set<std::string> seen;
  for (const auto& alias : excluding) seen.insert(nfc(alias));
  copy.forEachLeaf([&](Pane& pane) {
    withLeafFields(pane, [&](std::optional<SessionUUID>&, std::optional<std::string>& name) {
      // Validity is tested first, so a malformed alias is cleared without reserving its spelling.
      // The normalized form serves only for comparison; a surviving alias keeps its own bytes.
      if (name && !(TerminalAlias::isValid(*name) && seen.insert(nfc(*name)).second)) name.reset();
    });
  });
  return copy;
}

// `below` counts the kept items before the old one, which is the new index of the item that
// followed it. With 0, 2 and 3 kept, old 1 has one below and gives index 1, the former 2. Old 5
// has three below and is held to the last index, 2.
int64_t TerminalSession::selection(int64_t old, const std::vector<int64_t>& kept) {
  if (kept.empty()) return 0;
  int64_t below = 0;
  for (size_t i = 0; i < kept.size(); ++i) {
    if (kept[i] == old) return static_cast<int64_t>(i);
    if (kept[i] < old) ++below;
  }
  return std::min<int64_t>(below, static_cast<int64_t>(kept.size()) - 1);
}

}  // namespace orvane
