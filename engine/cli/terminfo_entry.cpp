/*
 * Holds the terminal's capabilities as constant tables and writes them out as terminfo source
 * text. terminfo_source_write emits the header and then the tables in a fixed order, passing each
 * entry through write_capability, which adds the type mark and the line ending. Keys with regular
 * sequences are not stored: key_capabilities generates them, merges them with the plain keys and
 * sorts the lot. The first failed write ends the run, and nothing takes back what was written
 * before it.
 */
#include "engine/cli/terminfo_entry.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

namespace plinket::cli {

namespace {

enum class CapabilityKind : uint8_t { cancelled, boolean, numeric, string };

// The views point into string literals, so entries can be copied freely. A value must already have
// its inner commas escaped, as acsc does with "\,", because a bare comma would end the capability
// early.
struct Capability {
  std::string_view name;
  CapabilityKind kind;
  std::string_view value;  // decimal digits for a number; source notation for a string
};

// A boolean is true by being listed, so its value stays empty.
constexpr Capability flag(std::string_view name) { return {name, CapabilityKind::boolean, {}}; }
// The digits stay text because they are only copied to the output: "256" becomes "colors#256".
constexpr Capability number(std::string_view name, std::string_view value) {
  return {name, CapabilityKind::numeric, value};
}
constexpr Capability text(std::string_view name, std::string_view value) {
  return {name, CapabilityKind::string, value};
}

// Bars separate the names the entry is found by, and the last field is a description. The line
// starts in the first column, which is how tic tells an entry's start from the indented capability
// lines.
constexpr std::string_view kHeader = "xterm-plinket|plinket|Plinket terminal emulator,\n";

constexpr Capability kBooleansAndNumbers[] = {
    flag("am"), flag("bce"), flag("ccc"), flag("hs"), flag("km"),
    flag("mc5i"), flag("mir"), flag("msgr"), flag("npc"), flag("xenl"),
    flag("AX"), flag("Tc"), flag("Su"), flag("XT"), flag("fullkbd"),
    number("colors", "256"), number("cols", "80"), number("it", "8"),
    number("lines", "24"), number("pairs", "32767"),
};

// The extended capabilities first, in the order terminals usually list them.
constexpr Capability kStringsFirst[] = {
    text("acsc", R"(++\,\,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~)"),
    text("Smulx", R"(\E[4:%p1%dm)"),
    text("Smol", R"(\E[53m)"),
    text("Rmol", R"(\E[55m)"),
    text("Setulc", R"(\E[58:2::%p1%{65536}%/%d:%p1%{256}%/%{255}%&%d:%p1%{255}%&%d%;m)"),
    text("Ss", R"(\E[%p1%d q)"),
    text("Se", R"(\E[0 q)"),
    text("Ms", R"(\E]52;%p1%s;%p2%s\007)"),
    text("Sync", R"(\E[?2026%?%p1%{1}%-%tl%eh%;)"),
    text("BD", R"(\E[?2004l)"),
    text("BE", R"(\E[?2004h)"),
    text("PS", R"(\E[200~)"),
    text("PE", R"(\E[201~)"),
    text("XM", R"(\E[?1006;1000%?%p1%{1}%=%th%el%;)"),
    text("xm", R"(\E[<%i%p3%d;%p1%d;%p2%d;%?%p4%tM%em%;)"),
    text("RV", R"(\E[>c)"),
    text("rv", R"(\E\\[[0-9]+;[0-9]+;[0-9]+c)"),
    text("XR", R"(\E[>0q)"),
    text("xr", R"(\EP>\\|[ -~]+a\E\\)"),
    text("Enmg", R"(\E[?69h)"),
    text("Dsmg", R"(\E[?69l)"),
    text("Clmg", R"(\E[s)"),
    text("Cmg", R"(\E[%i%p1%d;%p2%ds)"),
    text("clear", R"(\E[H\E[2J)"),
    text("E3", R"(\E[3J)"),
    text("fe", R"(\E[?1004h)"),
    text("fd", R"(\E[?1004l)"),
    text("kxIN", R"(\E[I)"),
    text("kxOUT", R"(\E[O)"),
};

// In ascending byte order of the names.
constexpr Capability kStringsStandard[] = {
    text("bel", R"(^G)"),
    text("blink", R"(\E[5m)"),
    text("bold", R"(\E[1m)"),
    text("cbt", R"(\E[Z)"),
    text("civis", R"(\E[?25l)"),
    text("cnorm", R"(\E[?12l\E[?25h)"),
    text("cr", R"(\r)"),
    text("csr", R"(\E[%i%p1%d;%p2%dr)"),
    text("cub", R"(\E[%p1%dD)"),
    text("cub1", R"(^H)"),
    text("cud", R"(\E[%p1%dB)"),
    text("cud1", R"(^J)"),
    text("cuf", R"(\E[%p1%dC)"),
    text("cuf1", R"(\E[C)"),
    text("cup", R"(\E[%i%p1%d;%p2%dH)"),
    text("cuu", R"(\E[%p1%dA)"),
    text("cuu1", R"(\E[A)"),
    text("cvvis", R"(\E[?12;25h)"),
    text("dch", R"(\E[%p1%dP)"),
    text("dch1", R"(\E[P)"),
    text("dim", R"(\E[2m)"),
    text("dl", R"(\E[%p1%dM)"),
    text("dl1", R"(\E[M)"),
    text("dsl", R"(\E]2;\007)"),
    text("ech", R"(\E[%p1%dX)"),
    text("ed", R"(\E[J)"),
    text("el", R"(\E[K)"),
    text("el1", R"(\E[1K)"),
    text("flash", R"(\E[?5h$<100/>\E[?5l)"),
    text("fsl", R"(^G)"),
    text("home", R"(\E[H)"),
    text("hpa", R"(\E[%i%p1%dG)"),
    text("ht", R"(^I)"),
    text("hts", R"(\EH)"),
    text("ich", R"(\E[%p1%d@)"),
    text("ich1", R"(\E[@)"),
    text("il", R"(\E[%p1%dL)"),
    text("il1", R"(\E[L)"),
    text("ind", R"(\n)"),
    text("indn", R"(\E[%p1%dS)"),
    text("initc", R"(\E]4;%p1%d;rgb\:%p2%{255}%*%{1000}%/%2.2X/%p3%{255}%*%{1000}%/%2.2X/%p4%{255}%*%{1000}%/%2.2X\E\\)"),
    text("invis", R"(\E[8m)"),
    text("oc", R"(\E]104\007)"),
    text("op", R"(\E[39;49m)"),
    text("rc", R"(\E8)"),
    text("rep", R"(%p1%c\E[%p2%{1}%-%db)"),
    text("rev", R"(\E[7m)"),
    text("ri", R"(\EM)"),
    text("rin", R"(\E[%p1%dT)"),
    text("ritm", R"(\E[23m)"),
    text("rmacs", R"(\E(B)"),
    text("rmam", R"(\E[?7l)"),
    text("rmcup", R"(\E[?1049l)"),
    text("rmir", R"(\E[4l)"),
    text("rmkx", R"(\E[?1l\E>)"),
    text("rmso", R"(\E[27m)"),
    text("rmul", R"(\E[24m)"),
    text("rmxx", R"(\E[29m)"),
    text("setab", R"(\E[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m)"),
    text("setaf", R"(\E[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m)"),
    text("setrgbb", R"(\E[48:2:%p1%d:%p2%d:%p3%dm)"),
    text("setrgbf", R"(\E[38:2:%p1%d:%p2%d:%p3%dm)"),
    text("sgr", R"(%?%p9%t\E(0%e\E(B%;\E[0%?%p6%t;1%;%?%p5%t;2%;%?%p2%t;4%;%?%p1%p3%|%t;7%;%?%p4%t;5%;%?%p7%t;8%;m)"),
    text("sgr0", R"(\E(B\E[m)"),
    text("sitm", R"(\E[3m)"),
    text("smacs", R"(\E(0)"),
    text("smam", R"(\E[?7h)"),
    text("smcup", R"(\E[?1049h)"),
    text("smir", R"(\E[4h)"),
    text("smkx", R"(\E[?1h\E=)"),
    text("smso", R"(\E[7m)"),
    text("smul", R"(\E[4m)"),
    text("smxx", R"(\E[9m)"),
    text("tbc", R"(\E[3g)"),
    text("tsl", R"(\E]2;)"),
    text("u6", R"(\E[%i%d;%dR)"),
    text("u7", R"(\E[6n)"),
    text("u8", R"(\E[?%[;0123456789]c)"),
    text("u9", R"(\E[c)"),
    text("vpa", R"(\E[%i%p1%dd)"),
};

// The keys whose values follow no pattern; the patterned ones are made below.
constexpr Capability kKeysPlain[] = {
    text("kbs", R"(^?)"),
    text("kcbt", R"(\E[Z)"),
    text("kcub1", R"(\EOD)"),
    text("kcud1", R"(\EOB)"),
    text("kcuf1", R"(\EOC)"),
    text("kcuu1", R"(\EOA)"),
    text("kdch1", R"(\E[3~)"),
    text("kend", R"(\EOF)"),
    text("kent", R"(\EOM)"),
    text("khome", R"(\EOH)"),
    text("kich1", R"(\E[2~)"),
    text("kind", R"(\E[1;2B)"),
    text("kmous", R"(\E[<)"),
    text("knp", R"(\E[6~)"),
    text("kpp", R"(\E[5~)"),
    text("kri", R"(\E[1;2A)"),
};

constexpr Capability kStringsLast[] = {
    text("rs1", R"(\E]\E\\\Ec)"),
    text("sc", R"(\E7)"),
};

// A modified cursor or editing key: "\E[" prefix ";" m suffix.
struct ModifiedKey {
  std::string_view name;
  // Keys ending in "~" are told apart by this number, as 3 for kDC; keys ending in a letter all
  // have 1 here and are told apart by the letter.
  std::string_view prefix;
  char suffix;
};

constexpr ModifiedKey kModifiedKeys[] = {
    {"kDC", "3", '~'}, {"kIC", "2", '~'}, {"kNXT", "6", '~'}, {"kPRV", "5", '~'}, {"kDN", "1", 'B'},
    {"kUP", "1", 'A'}, {"kLFT", "1", 'D'}, {"kRIT", "1", 'C'}, {"kEND", "1", 'F'}, {"kHOM", "1", 'H'},
};

// The function-key groups of twelve: unmodified, then shift, control,
// shift-control, alt and shift-alt.
constexpr std::array<int, 6> kFunctionKeyModifiers = {0, 2, 5, 6, 3, 4};
// Indexed by n - 5 for keys 5 to 12 of a group. The codes skip 16 and 22, so they cannot be had by
// adding: key 11 is 23, not 21.
constexpr std::array<int, 8> kFunctionKeyCodes = {15, 17, 18, 19, 20, 21, 23, 24};
// Five full groups of twelve and three keys of the sixth. The six modifiers reach up to 72; a
// larger count would index past kFunctionKeyModifiers.
constexpr int kFunctionKeyCount = 63;

// Generated names and values need storage of their own, which views could not give. There is no
// kind, as these are all written as strings.
struct OwnedCapability {
  std::string name;
  std::string value;
};

// `n` is the place in a group, 1 to 12, and modifier 0 means a plain key. Keys 1 to 4 take the
// letters P to S, the rest a numeric code. Key 2 gives \EOQ plain and \E[1;2Q with shift; key 5
// gives \E[15~ and \E[15;2~.
std::string function_key_value(int n, int modifier) {
  const std::string m = std::to_string(modifier);
  if (n <= 4) {
    const char letter = char('P' + n - 1);
    return modifier == 0 ? std::string(R"(\EO)") + letter : R"(\E[1;)" + m + letter;
  }
  const std::string code = std::to_string(kFunctionKeyCodes[size_t(n - 5)]);
  return modifier == 0 ? R"(\E[)" + code + "~" : R"(\E[)" + code + ";" + m + "~";
}

// The key block in ascending byte order of the names.
std::vector<OwnedCapability> key_capabilities() {
  std::vector<OwnedCapability> keys;
  for (const Capability& key : kKeysPlain) keys.push_back({std::string(key.name), std::string(key.value)});
  for (const ModifiedKey& key : kModifiedKeys) {
    // The parameter is 1 plus shift 1, alt 2 and control 4, so 5 is control alone. Modifier 2 uses
    // the bare name and the others append their digit: kUP is \E[1;2A and kUP5 is \E[1;5A.
    for (int m = 2; m <= 7; ++m) {
      std::string name(key.name);
      if (m > 2) name += std::to_string(m);
      keys.push_back({name, R"(\E[)" + std::string(key.prefix) + ";" + std::to_string(m) + key.suffix});
    }
  }
  for (int number = 1; number <= kFunctionKeyCount; ++number) {
    // For number 29 the group is 28 / 12 = 2 and n is 28 % 12 + 1 = 5, which selects modifier 5
    // and code 15: \E[15;5~.
    const int group = (number - 1) / 12;
    const int n = (number - 1) % 12 + 1;
    keys.push_back({"kf" + std::to_string(number), function_key_value(n, kFunctionKeyModifiers[size_t(group)])});
  }
  // Sorting by bytes puts capitals first and compares digits as text, so kDC comes before kbs, and
  // kf10 before kf2. The names are all distinct, so an unstable sort still gives one fixed order.
  std::ranges::sort(keys, {}, &OwnedCapability::name);
  return keys;
}

// Writes one line: tab, name, mark, value, comma and newline. The value goes out unchanged, with
// no escaping done here. A boolean has neither mark nor value, so "am" becomes just the name and
// the comma.
Result<void> write_capability(ByteWriter& writer, std::string_view name, CapabilityKind kind,
                              std::string_view value) {
  if (auto r = byte_writer_write_byte(writer, '\t'); !r) return r;
  if (auto r = byte_writer_write_text(writer, name); !r) return r;
  std::string_view mark;
  switch (kind) {
    case CapabilityKind::cancelled: mark = "@"; break;
    case CapabilityKind::boolean: break;
    case CapabilityKind::numeric: mark = "#"; break;
    case CapabilityKind::string: mark = "="; break;
  }
  if (auto r = byte_writer_write_text(writer, mark); !r) return r;
  if (auto r = byte_writer_write_text(writer, value); !r) return r;
  return byte_writer_write_text(writer, ",\n");
}

Result<void> write_table(ByteWriter& writer, std::span<const Capability> table) {
  for (const Capability& c : table) {
    if (auto r = write_capability(writer, c.name, c.kind, c.value); !r) return r;
  }
  return {};
}

}  // namespace

Result<void> terminfo_source_write(ByteWriter& writer) {
  if (auto r = byte_writer_write_text(writer, kHeader); !r) return r;
  if (auto r = write_table(writer, kBooleansAndNumbers); !r) return r;
  if (auto r = write_table(writer, kStringsFirst); !r) return r;
  if (auto r = write_table(writer, kStringsStandard); !r) return r;
  // The vector is a temporary, but the range-for keeps it alive until the loop ends, so the
  // references stay valid.
  for (const OwnedCapability& key : key_capabilities()) {
    if (auto r = write_capability(writer, key.name, CapabilityKind::string, key.value); !r) return r;
  }
  return write_table(writer, kStringsLast);
}

}  // namespace plinket::cli
