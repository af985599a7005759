// Colouring code in a selection image: one expression of four groups
// (strings, comments, keywords, numbers) tried in that order at every
// position, so a comment marker inside a string stays part of the string.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <string>

#include "OrvaneApp/output/TerminalImageOptions.h"

namespace orvane {

namespace {

using Language = TerminalImageOptions::Language;

// Words are separated by exactly one space, because pattern() turns each space into a "|" and a
// doubled one would add an empty alternative. Adjacent literals are joined as they stand, so each
// piece but the last must end with a space; without it "enum" and "extension" would become one
// word.
std::string_view keywords(Language language) {
  switch (language) {
    case Language::swift:
      return "actor associatedtype async await break case catch class continue default defer deinit do else "
             "enum "
             "extension false fileprivate for func guard if import in init inout internal is let nil "
             "nonisolated "
             "open operator override private protocol public repeat rethrows return self some static struct "
             "subscript super switch throw throws true try typealias var weak where while";
    case Language::python:
      return "and as assert async await break case class continue def del elif else except False finally for "
             "from "
             "global if import in is lambda match None nonlocal not or pass raise return True try while with "
             "yield";
    // Both languages share one list, so `interface` and `readonly` are coloured in JavaScript too.
    case Language::javascript:
    case Language::typescript:
      return "abstract as async await boolean break case catch class const constructor continue debugger "
             "declare "
             "default delete do else enum export extends false finally for from function if implements "
             "import in "
             "instanceof interface keyof let module namespace new null number of private protected public "
             "readonly "
             "return static string super switch symbol this throw true try type typeof undefined var void "
             "while "
             "yield";
    case Language::json:
      return "true false null";
    case Language::shell:
      return "if then else elif fi for while in do done case esac function select until time export local "
             "readonly "
             "return break continue";
    case Language::go:
      return "break case chan const continue default defer else fallthrough false for func go goto if import "
             "interface map nil package range return select struct switch true type var";
    case Language::rust:
      return "as async await break const continue crate dyn else enum extern false fn for if impl in let "
             "loop match "
             "mod move mut pub ref return self Self static struct super trait true type unsafe use where "
             "while";
    case Language::c:
      return "auto bool break case char class const constexpr continue default delete do double else enum "
             "extern "
             "false float for if inline int long namespace new nullptr private protected public register "
             "return "
             "short signed sizeof static struct switch template this throw true try typedef typename union "
             "unsigned using virtual void volatile while";
    default:
      return "";
  }
}

// Builds the expression with exactly four capturing groups, whose numbers choose the colour. Any
// group added inside them must be non-capturing, written (?:...), or the later numbers shift and
// kinds get the wrong colour.
std::string pattern(Language language) {
  // Triple quotes come first, since otherwise the first two quotes of """ would match as an empty
  // string. A backslash is consumed together with the character after it, so \" does not end a
  // string.
  const std::string strings =
      R"("""[\s\S]*?"""|'''[\s\S]*?'''|"(?:\\.|[^"\\])*"|'(?:\\.|[^'\\])*'|`(?:\\.|[^`\\])*`)";
  std::string comments = R"(//[^\n]*|/\*[\s\S]*?(?:\*/|\z))";
  if (language == Language::python || language == Language::shell) comments = R"(#[^\n]*)";
  // (?!) never matches. It keeps group 2 in place, so keywords stay group 3 and numbers group 4
  // for JSON as well.
  if (language == Language::json) comments = "(?!)";
  // For JSON, "true false null" becomes "true|false|null".
  std::string words(keywords(language));
  for (char& c : words) {
    if (c == ' ') c = '|';
  }
  // The word boundaries leave the digit in a name such as x2 uncoloured, while 0x1F and 3.14 each
  // match as a whole.
  const std::string numbers = R"(\b(?:0x[0-9a-fA-F]+|[0-9]+(?:\.[0-9]+)?)\b)";
  return "(" + strings + ")|(" + comments + ")|(\\b(?:" + words + ")\\b)|(" + numbers + ")";
}

// `group` counts from zero: strings, comments, keywords, numbers. It is one less than the group
// number in the expression, and `light` picks the darker shades.
TerminalImageColor kindColor(int group, bool light) {
  static constexpr TerminalImageColor kLight[] = {
      {0.65, 0.15, 0.15, 1}, {0.32, 0.40, 0.34, 1}, {0.50, 0.15, 0.65, 1}, {0.12, 0.30, 0.72, 1}};
  static constexpr TerminalImageColor kDark[] = {
      {0.65, 0.85, 0.55, 1}, {0.55, 0.62, 0.68, 1}, {0.80, 0.62, 0.98, 1}, {0.98, 0.73, 0.45, 1}};
  return light ? kLight[group] : kDark[group];
}

}  // namespace

// Walks the plain text from match to match and recolours the byte range of each. Offsets refer to
// `subject`, which is taken once before the loop, so recolouring must not change the text itself.
void TerminalImageHighlighter::apply(TerminalStyledText& text, Language language, bool light) {
  if (language == Language::terminal || language == Language::plain) return;
  std::string source = pattern(language);
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  // Terminal output may hold bytes that are not valid UTF-8; PCRE2_MATCH_INVALID_UTF lets the
  // search work around them instead of failing. PCRE2_UCP makes word boundaries respect letters
  // beyond ASCII, so the "if" in "éif" is no keyword.
  pcre2_code* code =
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(source.data()), source.size(),
                    PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF, &errorCode, &errorOffset, nullptr);
  if (!code) return;
  pcre2_match_data* match = pcre2_match_data_create_from_pattern(code, nullptr);
  const std::string subject = text.plain();
  PCRE2_SIZE offset = 0;
  while (offset <= subject.size()) {
    int found = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), offset, 0,
                            match, nullptr);
    // Covers both no further match and a matching error; colours set so far stay.
    if (found < 0) break;
    PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(match);
    // `found` is one more than the highest group that took part. A comment gives 3, so group 1 is
    // looked at and skipped as unset, then group 2 is coloured.
    for (int group = 1; group <= 4 && group < found; ++group) {
      PCRE2_SIZE start = ovector[2 * group], end = ovector[2 * group + 1];
      if (start != PCRE2_UNSET && end > start) text.setForeground(start, end, kindColor(group - 1, light));
    }
    // Going on from the end of the match means that its inside is not searched again, so a keyword
    // within a string keeps the string's colour.
    if (ovector[1] > ovector[0]) {
      offset = ovector[1];
    } else {
      // An empty match: step past one character.
      offset = ovector[1] + 1;
      // Continuation bytes have 10 as their top bits. From the first byte of "é" (C3 A9), adding
      // one lands on A9, and this loop moves on to the next character.
      while (offset < subject.size() && (static_cast<unsigned char>(subject[offset]) & 0xC0) == 0x80)
        ++offset;
    }
  }
  pcre2_match_data_free(match);
  pcre2_code_free(code);
}

}  // namespace orvane
