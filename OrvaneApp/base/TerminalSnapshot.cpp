#include "OrvaneApp/base/TerminalSnapshot.h"

#include <algorithm>
#include <charconv>

namespace orvane {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
// Closes any open hyperlink and resets every attribute.
constexpr std::string_view kClosing = "\x1b]8;;\x1b\\\x1b[0m";

// How many bytes of a sequence starting with `lead` form a valid prefix at
// `bytes`, and whether they complete it. The second byte's range depends on
// the lead, so overlong forms and surrogates are refused at that byte.
size_t validPrefix(std::string_view bytes, bool* complete) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3;
  else if (lead >= 0xF0 && lead <= 0xF4)
    length = 4;
  if (lead == 0xE0) low = 0xA0;
  if (lead == 0xED) high = 0x9F;
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xF4) high = 0x8F;
  *complete = false;
  if (length == 0) return 0;
  size_t i = 1;
  for (; i < length && i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < low || c > high) break;
    low = 0x80;
    high = 0xBF;
  }
  *complete = i == length;
  return i;
}

bool isHyperlink(std::string_view payload) {
  if (payload.size() < 3 || !payload.starts_with("8;") || payload.find(';', 2) == std::string_view::npos)
    return false;
  for (unsigned char c : payload)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

// An operating-system command at `bytes` (which starts with ESC ]): the
// length it takes, or none when it never ends.
size_t operatingSystemCommand(std::string_view bytes, bool styled, std::string& out) {
  for (size_t i = 2; i < bytes.size(); ++i) {
    size_t end = 0;
    if (bytes[i] == '\x07')
      end = i + 1;
    else if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '\\')
      end = i + 2;
    if (!end) continue;
    const std::string_view payload = bytes.substr(2, i - 2);
    if (styled && isHyperlink(payload)) {
      out += "\x1b]";
      out += payload;
      out += "\x1b\\";
    }
    return end;
  }
  return bytes.size();
}

// A control sequence at `bytes` (which starts with ESC [): the length it
// takes. `column` is the output's character count since its last line feed.
size_t controlSequence(std::string_view bytes, bool styled, std::string& out, size_t& column) {
  size_t f = 2;
  while (f < bytes.size() && bytes[f] >= 0x30 && bytes[f] <= 0x3B) ++f;
  if (f == bytes.size()) return bytes.size();
  const std::string_view parameters = bytes.substr(2, f - 2);
  if (bytes[f] == 'C') {
    const std::string_view text = parameters.empty() ? "1" : parameters;
    int count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (error == std::errc() && end == text.data() + text.size() && count >= 1 && count <= 32767) {
      // A cursor stops at the row's end, and so do the spaces that stand
      // for its move.
      const size_t spaces =
          std::min(static_cast<size_t>(count),
                   TerminalSnapshot::rowLimit - std::min(column, TerminalSnapshot::rowLimit));
      out.append(spaces, ' ');
      column += spaces;
    }
    return f + 1;
  }
  if (bytes[f] == 'm') {
    if (styled) out += bytes.substr(0, f + 1);
    return f + 1;
  }
  for (size_t i = f; i < bytes.size(); ++i)
    if (bytes[i] >= 0x40 && bytes[i] <= 0x7E) return i + 1;
  return bytes.size();
}

std::string withoutC1Controls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (static_cast<unsigned char>(text[i]) == 0xC2 && next >= 0x80 && next <= 0x9F) {
      ++i;
      continue;
    }
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace

std::string TerminalSnapshot::validUTF8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      out.push_back(bytes[i++]);
      continue;
    }
    bool complete = false;
    const size_t length = validPrefix(bytes.substr(i), &complete);
    if (complete) {
      out += bytes.substr(i, length);
    } else {
      out += kReplacement;
    }
    i += std::max<size_t>(length, 1);
  }
  return out;
}

bool TerminalSnapshot::isFiltered(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x80) {
      bool complete = false;
      const size_t length = validPrefix(bytes.substr(i), &complete);
      const bool control = c == 0xC2 && static_cast<unsigned char>(bytes[i + 1]) <= 0x9F;
      if (!complete || control) return false;
      i += length;
    } else if (c == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      size_t f = i + 2;
      while (f < bytes.size() && bytes[f] >= 0x30 && bytes[f] <= 0x3B) ++f;
      if (f == bytes.size() || bytes[f] != 'm') return false;
      i = f + 1;
    } else if (c == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == ']') {
      const size_t end = bytes.find("\x1b\\", i + 2);
      if (end == std::string_view::npos || !isHyperlink(bytes.substr(i + 2, end - i - 2))) return false;
      i = end + 2;
    } else if (c == '\t' || c == '\n' || (c >= 0x20 && c != 0x7F)) {
      ++i;
    } else {
      return false;
    }
  }
  return true;
}

std::string TerminalSnapshot::safe(std::string_view output, bool styled) {
  const std::string text = withoutC1Controls(validUTF8(output));
  std::string out;
  out.reserve(output.size() + 16);
  bool escapes = false;
  size_t column = 0;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c != 0x1b) {
      if ((c == '\t' || c == '\n' || c >= 0x20) && c != 0x7F) {
        out.push_back(text[i]);
        if (c == '\n')
          column = 0;
        else if ((c & 0xC0) != 0x80)
          ++column;
      }
      ++i;
      continue;
    }
    if (i + 1 == text.size()) break;
    const std::string_view rest = std::string_view(text).substr(i);
    const size_t before = out.size();
    if (rest[1] == ']') {
      i += operatingSystemCommand(rest, styled, out);
    } else if (rest[1] == '[') {
      i += controlSequence(rest, styled, out, column);
    } else {
      // The character after the ESC goes with it, all of its bytes.
      bool complete = false;
      i += 1 + std::max<size_t>(validPrefix(rest.substr(1), &complete), 1);
    }
    escapes |= out.find('\x1b', before) != std::string::npos;
  }
  if (styled && escapes) out += kClosing;
  if (out.empty() || out.back() != '\n') out.push_back('\n');
  return out;
}

}  // namespace orvane
