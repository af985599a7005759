// Inline Markdown of changelog blocks: emphasis, strong emphasis,
// strikethrough, code spans and links. An opened marker that never closes
// is refused rather than repaired, and the caller shows the plain text.
#include <cctype>

#include "OrvaneApp/welcome/ChangelogContent.h"

namespace orvane {

namespace {

using Run = ChangelogContent::Run;

// Tells whether a marker touches text: an opener needs a non-space after it, a closer a non-space
// before it.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// The cast matters here and below: the cctype functions are undefined for negative char values,
// which UTF-8 bytes can be.
bool isWordByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
bool isPunctuation(char c) { return std::ispunct(static_cast<unsigned char>(c)) != 0; }

// A recursive reader with one cursor, i_. Each nested emphasis is a further span() call on the
// same cursor, while a link's label gets a Reader of its own.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool read(std::vector<Run>& out) { return span(Run{}, {}, out); }

 private:
  // Joins text to the last run when the styles are equal. span() emits plain text byte by byte, so
  // without this "abc" would become three runs, and multibyte characters would be split between
  // runs.
  void emit(std::vector<Run>& out, const Run& style, std::string_view text) {
    if (text.empty()) return;
    if (!out.empty()) {
      Run& last = out.back();
      if (last.bold == style.bold && last.italic == style.italic && last.code == style.code &&
          last.strikethrough == style.strikethrough && last.link == style.link) {
        last.text += text;
        return;
      }
    }
    Run run = style;
    run.text = std::string(text);
    out.push_back(std::move(run));
  }

  // Whether the marker at i can open: followed by a non-space, and for "_"
  // not inside a word.
  bool canOpen(std::string_view marker) const {
    const size_t after = i_ + marker.size();
    if (after >= text_.size() || isSpace(text_[after])) return false;
    // Keeps the underscore of "snake_case" as text.
    if (marker[0] == '_' && i_ > 0 && isWordByte(text_[i_ - 1])) return false;
    return true;
  }

  bool atCloser(std::string_view closer) const {
    if (closer.empty() || !text_.substr(i_).starts_with(closer)) return false;
    if (i_ == 0 || isSpace(text_[i_ - 1])) return false;
    // "*" does not close at the first half of "**".
    if (closer.size() == 1 && i_ + 1 < text_.size() && text_[i_ + 1] == closer[0]) return false;
    return true;
  }

  // Reads until `closer` (the end of the text when empty); false when a
  // closer is missing.
  bool span(const Run& style, std::string_view closer, std::vector<Run>& out) {
    while (i_ < text_.size()) {
      // The closer is tried before openers, or the second "*" of "*a*b" would be taken as a new
      // opening.
      if (atCloser(closer)) {
        i_ += closer.size();
        return true;
      }
      const char c = text_[i_];
      // An escaped punctuation mark is emitted alone and can't act as a marker: "\*" gives "*".
      // Before other characters the backslash stays as text.
      if (c == '\\' && i_ + 1 < text_.size() && isPunctuation(text_[i_ + 1])) {
        emit(out, style, text_.substr(i_ + 1, 1));
        i_ += 2;
        continue;
      }
      if (c == '`') {
        if (!codeSpan(style, out)) return false;
        continue;
      }
      // A failed link() leaves the cursor and the output untouched, so the bracket falls through
      // to be emitted as text.
      if (c == '[' && link(style, out)) continue;
      if (std::string_view marker = emphasis(); !marker.empty() && canOpen(marker)) {
        Run inner = style;
        if (marker == "~~") {
          inner.strikethrough = true;
        } else if (marker.size() == 2) {
          inner.bold = true;
        } else {
          inner.italic = true;
        }
        i_ += marker.size();
        if (!span(inner, marker, out)) return false;
        continue;
      }
      emit(out, style, text_.substr(i_, 1));
      ++i_;
    }
    // Reaching the end is success only for the outermost text or a link's label, which have no
    // closer.
    return closer.empty();
  }

  std::string_view emphasis() const {
    const std::string_view rest = text_.substr(i_);
    // Two-character markers come first, or "**" would match as "*". A single "~" is no marker.
    for (std::string_view marker : {"**", "__", "~~", "*", "_"}) {
      if (rest.starts_with(marker)) return marker;
    }
    return {};
  }

  // The closing run must have exactly as many backticks as the opening one. In "`a``b`" the double
  // run is skipped whole and the content is "a``b".
  bool codeSpan(const Run& style, std::vector<Run>& out) {
    size_t ticks = 0;
    while (i_ + ticks < text_.size() && text_[i_ + ticks] == '`') ++ticks;
    const std::string fence(ticks, '`');
    size_t search = i_ + ticks;
    while (true) {
      const size_t found = text_.find(fence, search);
      if (found == std::string_view::npos) return false;
      size_t end = found + ticks;
      if (end < text_.size() && text_[end] == '`') {
        while (end < text_.size() && text_[end] == '`') ++end;
        search = end;
        continue;
      }
      std::string_view content = text_.substr(i_ + ticks, found - i_ - ticks);
      // One space is removed from both ends, so that content can begin or end with a backtick: "``
      // `a` ``" gives "`a`". Content of spaces alone is kept.
      if (content.size() >= 2 && content.front() == ' ' && content.back() == ' ' &&
          content.find_first_not_of(' ') != std::string_view::npos) {
        content = content.substr(1, content.size() - 2);
      }
      Run code = style;
      code.code = true;
      emit(out, code, content);
      i_ = end;
      return true;
    }
  }

  // "[text](destination)"; anything else leaves the bracket as text.
  bool link(const Run& style, std::vector<Run>& out) {
    int depth = 0;
    size_t close = std::string_view::npos;
    // Counts nested brackets and skips escaped characters, so "[a [b] c](u)" ends its label at the
    // second "]".
    for (size_t j = i_; j < text_.size(); ++j) {
      if (text_[j] == '\\') {
        ++j;
      } else if (text_[j] == '[') {
        ++depth;
      } else if (text_[j] == ']' && --depth == 0) {
        close = j;
        break;
      }
    }
    if (close == std::string_view::npos || close + 1 >= text_.size() || text_[close + 1] != '(') return false;
    const size_t end = text_.find(')', close + 2);
    if (end == std::string_view::npos) return false;
    const std::string_view destination = text_.substr(close + 2, end - close - 2);
    if (destination.find_first_of(" \t") != std::string_view::npos) return false;
    Reader label(text_.substr(i_ + 1, close - i_ - 1));
    Run linked = style;
    linked.link = std::string(destination);
    // Collected apart, so a label that fails halfway leaves nothing in out.
    std::vector<Run> runs;
    if (!label.span(linked, {}, runs)) return false;
    for (const Run& run : runs) emit(out, run, run.text);
    // Moved only once nothing can fail any more.
    i_ = end + 1;
    return true;
  }

  std::string_view text_;
  size_t i_ = 0;
};

}  // namespace

// Empty text gives an empty list, not nullopt; nullopt means that a marker or code span stayed
// open.
std::optional<std::vector<Run>> parseInlineMarkdown(std::string_view text) {
  std::vector<Run> runs;
  if (!Reader(text).read(runs)) return std::nullopt;
  return runs;
}

}  // namespace orvane
