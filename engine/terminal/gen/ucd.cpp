/*
 * Loads the database's text files into vectors indexed by codepoint. Every reader goes through
 * read_fields, which cuts a file into trimmed fields and hands each data line to a callback; a
 * callback that returns false stops the load with that line in the error. The vectors must have
 * their full size and defaults before any file is read, because the callbacks write by index and
 * the files leave codepoints out.
 */
#include "engine/terminal/gen/ucd.h"

#include <fstream>
#include <functional>
#include <sstream>

namespace unicode_gen {
namespace {

// Dropping the carriage return lets files with CRLF line ends parse the same way.
std::string trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  const size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// Reads hexadecimal, either "0041..005A" or a single "0041", which gives first and last the same
// value. Callers index their vectors with the result unchecked, so the bound against kCodepoints
// here is what keeps them in range. The outputs may already be overwritten when it returns false.
bool parse_range(const std::string& field, uint32_t* first, uint32_t* last) {
  const std::string f = trim(field);
  const size_t dots = f.find("..");
  try {
    *first = uint32_t(std::stoul(f.substr(0, dots), nullptr, 16));
    *last = dots == std::string::npos ? *first : uint32_t(std::stoul(f.substr(dots + 2), nullptr, 16));
  } catch (...) {
    return false;
  }
  return *first <= *last && *last < kCodepoints;
}

// Calls `line` with the fields of every data line ("range ; value ; ...",
// comments cut off). The version comes from the first line ("# Name-15.0.0.txt").
bool read_fields(const std::string& path, char separator,
                 const std::function<bool(const std::vector<std::string>&)>& line,
                 std::string* version, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  std::string text;
  bool first = true;
  while (std::getline(in, text)) {
    // A first line such as "# EastAsianWidth-15.0.0.txt" gives "15.0.0", the text between the last
    // dash and ".txt". Any other form leaves the version untouched and is not an error here.
    if (first && version != nullptr) {
      const size_t dash = text.rfind('-');
      const size_t dot = text.rfind(".txt");
      if (text.rfind("# ", 0) == 0 && dash != std::string::npos && dot != std::string::npos && dot > dash) {
        *version = text.substr(dash + 1, dot - dash - 1);
      }
    }
    first = false;
    // The comment is cut before the blank test, so a line holding only a comment is skipped.
    const size_t hash = separator == ';' ? text.find('#') : std::string::npos;
    if (hash != std::string::npos) text.resize(hash);
    if (trim(text).empty()) continue;
    // Empty fields between separators are kept, so positions stay fixed; an empty one after the
    // last separator is not.
    std::vector<std::string> fields;
    std::stringstream ss(text);
    std::string field;
    while (std::getline(ss, field, separator)) fields.push_back(trim(field));
    if (!line(fields)) {
      *error = path + ": bad line: " + text;
      return false;
    }
  }
  return true;
}

// "range ; value" files into one vector, or into flags named by value.
bool read_property(const std::string& path, std::vector<std::string>* values, std::string* error) {
  return read_fields(path, ';', [&](const std::vector<std::string>& f) {
    uint32_t a, b;
    if (f.size() < 2 || !parse_range(f[0], &a, &b)) return false;
    for (uint32_t c = a; c <= b; c++) (*values)[c] = f[1];
    return true;
  }, nullptr, error);
}

bool read_general_category(const std::string& path, Ucd* ucd, std::string* error) {
  // Lives outside the callback because a large block spans two calls: the First line only stores
  // its start, and the Last line fills from there. First at 3400 and Last at 4DBF set all of
  // 0x3400 to 0x4DBF. An ordinary line fills just its own codepoint.
  uint32_t range_start = 0;
  return read_fields(path, ';', [&](const std::vector<std::string>& f) {
    uint32_t c, unused;
    if (f.size() < 3 || !parse_range(f[0], &c, &unused)) return false;
    // Large blocks are given as a "<..., First>" and a "<..., Last>" line.
    if (f[1].find(", First>") != std::string::npos) {
      range_start = c;
      return true;
    }
    const uint32_t from = f[1].find(", Last>") != std::string::npos ? range_start : c;
    for (uint32_t k = from; k <= c; k++) ucd->general_category[k] = f[2];
    return true;
  }, nullptr, error);
}

bool read_supplement(const std::string& path, Ucd* ucd, std::string* error) {
  return read_fields(path, ';', [&](const std::vector<std::string>& f) {
    if (f.size() != 2) return false;
    // Tested before the range is parsed, since this line begins with a name and would be refused
    // as a range.
    if (f[0] == "conjunct_scripts") {
      std::stringstream ss(f[1]);
      std::string name;
      while (ss >> name) ucd->conjunct_scripts.push_back(name);
      return true;
    }
    uint32_t a, b;
    if (!parse_range(f[0], &a, &b)) return false;
    std::vector<bool>* flags = f[1] == "own_break_class"        ? &ucd->own_break_class
                               : f[1] == "emoji_variation_base" ? &ucd->emoji_variation_base
                                                                : nullptr;
    // An unknown name is an error here, while the emoji data reader passes over properties it does
    // not know.
    if (flags == nullptr) return false;
    for (uint32_t c = a; c <= b; c++) (*flags)[c] = true;
    return true;
  }, nullptr, error);
}

// "code; status; mapping" lines; the statuses S and T are simple and
// Turkic alternatives, which full folding does not use.
bool read_case_folding(const std::string& path, Ucd* ucd, std::string* error) {
  return read_fields(path, ';', [&](const std::vector<std::string>& f) {
    uint32_t c, unused;
    if (f.size() < 3 || !parse_range(f[0], &c, &unused)) return false;
    // Returning true skips the line without failing the load.
    if (f[1] != "C" && f[1] != "F") return true;
    std::stringstream ss(f[2]);
    std::string word;
    size_t place = 0;
    while (ss >> word) {
      // A fourth codepoint would not fit the array, so the line is refused. A mapping "0073 0073"
      // is stored as {0x73, 0x73, 0}, the last place keeping its default.
      if (place == 3) return false;
      ucd->case_fold[c][place++] = uint32_t(std::stoul(word, nullptr, 16));
    }
    return place > 0;
  }, nullptr, error);
}

}  // namespace

// On failure the Ucd may be partly filled and should not be used.
bool ucd_load(const std::string& data_dir, const std::string& supplement, Ucd* ucd,
              std::string* error) {
  // The "Cn" default matters beyond this load: the width rule treats such codepoints as
  // unassigned.
  ucd->general_category.assign(kCodepoints, "Cn");
  ucd->east_asian_width.assign(kCodepoints, "N");
  ucd->grapheme_break.assign(kCodepoints, "");
  ucd->indic_syllabic.assign(kCodepoints, "");
  ucd->script.assign(kCodepoints, "");
  for (auto* flags : {&ucd->emoji, &ucd->emoji_presentation, &ucd->emoji_modifier,
                      &ucd->emoji_modifier_base, &ucd->extended_pictographic,
                      &ucd->own_break_class, &ucd->emoji_variation_base}) {
    flags->assign(kCodepoints, false);
  }

  ucd->case_fold.assign(kCodepoints, {0, 0, 0});

  const std::string dir = data_dir + "/";
  // The chain stops at the first reader that fails, so the error text is that reader's own.
  if (!read_general_category(dir + "UnicodeData.txt", ucd, error) ||
      !read_fields(dir + "EastAsianWidth.txt", ';', [&](const std::vector<std::string>& f) {
        uint32_t a, b;
        if (f.size() < 2 || !parse_range(f[0], &a, &b)) return false;
        for (uint32_t c = a; c <= b; c++) ucd->east_asian_width[c] = f[1];
        return true;
      }, &ucd->version, error) ||
      !read_property(dir + "auxiliary/GraphemeBreakProperty.txt", &ucd->grapheme_break, error) ||
      !read_property(dir + "IndicSyllabicCategory.txt", &ucd->indic_syllabic, error) ||
      !read_property(dir + "Scripts.txt", &ucd->script, error) ||
      !read_fields(dir + "emoji/emoji-data.txt", ';', [&](const std::vector<std::string>& f) {
        uint32_t a, b;
        if (f.size() < 2 || !parse_range(f[0], &a, &b)) return false;
        std::vector<bool>* flags = f[1] == "Emoji"                   ? &ucd->emoji
                                   : f[1] == "Emoji_Presentation"    ? &ucd->emoji_presentation
                                   : f[1] == "Emoji_Modifier"        ? &ucd->emoji_modifier
                                   : f[1] == "Emoji_Modifier_Base"   ? &ucd->emoji_modifier_base
                                   : f[1] == "Extended_Pictographic" ? &ucd->extended_pictographic
                                                                     : nullptr;
        // Properties without a vector here, such as Emoji_Component, are skipped.
        if (flags != nullptr) {
          for (uint32_t c = a; c <= b; c++) (*flags)[c] = true;
        }
        return true;
      }, nullptr, error) ||
      !read_case_folding(dir + "CaseFolding.txt", ucd, error) ||
      !read_supplement(supplement, ucd, error)) {
    return false;
  }
  // The version is taken from one file only, and its absence is found here rather than while
  // reading.
  if (ucd->version.empty()) {
    *error = "no Unicode version in EastAsianWidth.txt";
    return false;
  }
  return true;
}

}  // namespace unicode_gen
