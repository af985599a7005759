/*
 * Answers terminfo capability queries from replies that are built whole at compile time. The
 * capability list is turned into one block of bytes, each entry being a complete DCS reply with
 * name and value in hex, plus arrays that give its place and length. A lookup goes to the entries
 * whose hex name has the query's length and compares the query with the name already inside each
 * reply, so it neither decodes nor allocates. This relies on the list being grouped by name
 * length, which static assertions enforce.
 */
#include "engine/terminal/xtgettcap_table.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace plinket::terminal {

namespace {

// `key`: a function key (kfN) or a modified cursor or editing key (kUP,
// kIC3 ...), whose value is derived from its name.
enum class Kind : uint8_t { boolean, number, string, key };

// `value` is empty for two kinds: a boolean has none and its reply carries no '=', while a key's
// value is worked out by key_value().
struct Capability {
  std::string_view name;
  Kind kind;
  std::string_view value;  // a number as decimal text
};

constexpr Capability boolean(std::string_view name) { return {name, Kind::boolean, {}}; }
constexpr Capability number(std::string_view name, std::string_view value) { return {name, Kind::number, value}; }
constexpr Capability text(std::string_view name, std::string_view value) { return {name, Kind::string, value}; }
constexpr Capability key(std::string_view name) { return {name, Kind::key, {}}; }

// Grouped by name length, as the lookup requires. Values hold ESC (\033)
// and other control bytes where the sequence is fixed, and terminfo's own
// notation (\E, %p1%d ...) where it takes parameters.
constexpr Capability kCapabilities[] = {
    // Two characters.
    number("it", "8"), text("cr", "\\r"), boolean("am"), boolean("hs"), boolean("km"), text("rc", "\0338"),
    text("op", "\033[39;49m"), text("oc", "\033]104\\007"), text("il", "\\E[%p1%dL"), text("ht", "\t"),
    text("sc", "\0337"), text("el", "\033[K"), text("ed", "\033[J"), boolean("AX"), boolean("Tc"),
    boolean("Su"), boolean("XT"), text("dl", "\\E[%p1%dM"), text("ri", "\033M"), text("u6", "\\E[%i%d;%dR"),
    number("Co", "256"), text("u7", "\033[6n"), text("xr", "\\EP>\\\\|[ -~]+\\E\\\\"),
    text("u8", "\\E[?%[;0123456789]c"), text("u9", "\033[c"), text("TN", "xterm-plinket"),
    text("fd", "\033[?1004l"), text("fe", "\033[?1004h"), text("Ss", "\\E[%p1%d q"), text("Se", "\033[0 q"),
    text("Ms", "\\E]52;%p1%s;%p2%s\\007"), text("E3", "\033[3J"), text("BD", "\033[?2004l"),
    text("BE", "\033[?2004h"), text("PS", "\033[200~"), text("PE", "\033[201~"),
    text("XM", "\\E[?1006;1000%?%p1%{1}%=%th%el%;"), text("xm", "\\E[<%i%p3%d;%p1%d;%p2%d;%?%p4%tM%em%;"),
    text("RV", "\033[>c"), text("rv", "\\E\\\\[>[0-9]+;[0-9]+;[0-9]+c"), text("XR", "\033[>0q"),
    // Three characters.
    text("Cmg", "\\E[%i%p1%d;%p2%ds"), text("cup", "\\E[%i%p1%d;%p2%dH"), text("kbs", "\177"), key("kUP"),
    key("kIC"), text("rev", "\033[7m"), key("kDN"), key("kf2"), key("kf3"), key("kf4"), key("kDC"),
    text("bel", "\007"), text("vpa", "\\E[%i%p1%dd"), key("kf5"), text("cbt", "\033[Z"), key("kf6"),
    key("kf7"), key("kf8"), text("csr", "\\E[%i%p1%d;%p2%dr"), text("cub", "\\E[%p1%dD"), key("kf9"),
    text("cud", "\\E[%p1%dB"), text("tsl", "\033]2;"), text("cuf", "\\E[%p1%dC"), text("tbc", "\033[3g"),
    key("kf1"), text("cuu", "\\E[%p1%dA"),
    text("sgr", "%?%p9%t\\E(0%e\\E(B%;\\E[0%?%p6%t;1%;%?%p5%t;2%;%?%p2%t;4%;%?%p1%p3%|%t;7%;%?%p4%t;5%;"
                "%?%p7%t;8%;m"),
    text("rin", "\\E[%p1%dT"), text("dch", "\\E[%p1%dP"), text("knp", "\033[6~"), text("dim", "\033[2m"),
    text("kpp", "\033[5~"), text("dl1", "\033[M"), text("dsl", "\033]2;\007"), text("ech", "\\E[%p1%dX"),
    text("kri", "\033[1;2A"), text("rs1", "\\E]\\E\\\\\\Ec"), text("el1", "\033[1K"), text("fsl", "\007"),
    text("hpa", "\\E[%i%p1%dG"), boolean("npc"), text("hts", "\033H"), text("ich", "\\E[%p1%d@"),
    boolean("mir"), text("il1", "\033[L"), text("ind", "\\n"), boolean("ccc"), boolean("bce"),
    number("RGB", "8"), text("rep", "%p1%c\\E[%p2%{1}%-%db"),
    // Four characters.
    key("kDC6"), key("kf34"), boolean("mc5i"), text("home", "\033[H"), text("ich1", "\033[@"),
    text("indn", "\\E[%p1%dS"), boolean("msgr"), text("dch1", "\033[P"), boolean("xenl"),
    text("ritm", "\033[23m"), text("kind", "\033[1;2B"), text("rmam", "\033[?7l"), number("cols", "80"),
    text("rmir", "\033[4l"), text("rmkx", "\033[?1l\033>"), text("rmso", "\033[27m"), text("rmul", "\033[24m"),
    text("rmxx", "\033[29m"), key("kf63"), key("kf62"), key("kf61"), key("kf60"), text("cuu1", "\033[A"),
    text("sgr0", "\033(B\033[m"), text("sitm", "\033[3m"),
    text("acsc", "++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~"), text("smam", "\033[?7h"),
    key("kf59"), text("smir", "\033[4h"), text("smkx", "\033[?1h\033="), text("smso", "\033[7m"),
    text("smul", "\033[4m"), text("smxx", "\033[9m"), text("cuf1", "\033[C"), text("cud1", "\n"),
    text("cub1", "\010"), key("kf58"), key("kf57"), text("bold", "\033[1m"), key("kf56"), key("kf55"),
    key("kDC3"), key("kDC4"), key("kDC5"), text("kxIN", "\033[I"), key("kDC7"), key("kDN3"), key("kf54"),
    key("kDN4"), key("kDN5"), key("kDN6"), key("kDN7"), key("kEND"), key("kf53"), key("kf52"), key("kf51"),
    key("kf50"), key("kf49"), key("kHOM"), key("kf48"), key("kf47"), key("kf46"), key("kf45"), key("kf44"),
    text("Clmg", "\033[s"), key("kIC3"), key("kIC4"), key("kIC5"), key("kIC6"), key("kIC7"), key("kLFT"),
    key("kf43"), key("kf42"), key("kf41"), key("kf40"), text("Smol", "\033[53m"), key("kNXT"), key("kf39"),
    key("kf38"), key("kf37"), key("kf36"), key("kf35"), key("kPRV"), key("kf33"), key("kf32"), key("kf31"),
    key("kf30"), text("Rmol", "\033[55m"), key("kRIT"), key("kf29"), key("kf28"), key("kf27"), key("kf26"),
    key("kf25"), text("Dsmg", "\033[?69l"), key("kUP3"), key("kUP4"), key("kUP5"), key("kUP6"), key("kUP7"),
    text("Enmg", "\033[?69h"), text("kcbt", "\033[Z"), key("kf24"), key("kf23"), key("kf22"), key("kf21"),
    key("kf20"), text("kend", "\033OF"), text("kent", "\033OM"), text("Sync", "\\E[?2026%?%p1%{1}%-%tl%eh%;"),
    key("kf10"), key("kf11"), key("kf12"), key("kf13"), key("kf14"), key("kf15"), key("kf16"), key("kf17"),
    key("kf18"), key("kf19"),
    // Five characters.
    key("kHOM4"), key("kEND5"), text("kcuu1", "\033OA"), text("kcuf1", "\033OC"), text("kcud1", "\033OB"),
    text("kcub1", "\033OD"), key("kRIT7"), key("kRIT6"), text("invis", "\033[8m"), key("kRIT4"), key("kRIT3"),
    key("kPRV7"), key("kPRV6"), key("kPRV5"), key("kPRV4"), key("kPRV3"), key("kRIT5"), key("kNXT7"),
    key("kNXT6"), key("kNXT5"), key("kNXT4"), key("kNXT3"), key("kLFT7"), key("kLFT6"), key("kLFT5"),
    key("kLFT4"), key("kLFT3"), key("kHOM7"), key("kHOM6"), key("kEND7"), text("kdch1", "\033[3~"),
    text("flash", "\033[?5h$<100/>\033[?5l"), key("kHOM5"), text("Smulx", "\\E[4:%p1%dm"), key("kEND6"),
    key("kHOM3"), key("kEND4"), key("kEND3"), text("clear", "\033[H\033[2J"), text("kxOUT", "\033[O"),
    text("blink", "\033[5m"), text("civis", "\033[?25l"), text("cnorm", "\033[?12l\033[?25h"),
    text("smcup", "\033[?1049h"), text("smacs", "\033(0"),
    text("setaf", "\\E[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m"),
    text("initc", "\\E]4;%p1%d;rgb:%p2%{255}%*%{1000}%/%2.2X/%p3%{255}%*%{1000}%/%2.2X/"
                  "%p4%{255}%*%{1000}%/%2.2X\\E\\\\"),
    text("cvvis", "\033[?12;25h"),
    text("setab", "\\E[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m"),
    number("pairs", "32767"), number("lines", "24"), text("rmcup", "\033[?1049l"), text("khome", "\033OH"),
    text("kich1", "\033[2~"), text("rmacs", "\033(B"), text("kmous", "\033[<"),
    // Six characters.
    number("colors", "256"), text("Setulc", "\\E[58:2::%p1%{65536}%/%d:%p1%{256}%/%{255}%&%d:%p1%{255}%&%d%;m"),
    // Seven characters.
    boolean("fullkbd"), text("setrgbb", "\\E[48:2:%p1%d:%p2%d:%p3%dm"),
    text("setrgbf", "\\E[38:2:%p1%d:%p2%d:%p3%dm"),
};

constexpr size_t kCount = std::size(kCapabilities);
// The longest name in hex digits: seven characters, as in "setrgbb", give 14. A longer name needs
// a larger value here, as the lookup turns away longer queries and `first` is sized from it.
constexpr size_t kMaxKey = 14;

// The longest derived key value is ESC [ 2 4 ; 6 ~.
struct KeyValue {
  // The unused tail stays zero and is not part of the value; `length` marks the end. The table is
  // built in constant evaluation, so a write past the array would not compile.
  std::array<char, 16> bytes{};
  size_t length = 0;

  constexpr void put(char c) { bytes[length++] = c; }
  // Writes one or two digits, so `n` must be below 100: 24 gives "24" and 5 gives "5", without a
  // leading zero.
  constexpr void put_number(unsigned n) {
    if (n >= 10) put(static_cast<char>('0' + n / 10));
    put(static_cast<char>('0' + n % 10));
  }
  // Points into this object, so the view must not outlive it.
  constexpr std::string_view view() const { return {bytes.data(), length}; }
};

// Expects digits only and does not check them; an empty text gives 0, which is why modified_key()
// handles an empty suffix itself.
constexpr unsigned parse_small(std::string_view digits) {
  unsigned n = 0;
  for (char c : digits) n = n * 10 + static_cast<unsigned>(c - '0');
  return n;
}

// F1 to F12, then the same twelve with the modifiers 2, 5, 6, 3 and 4.
constexpr KeyValue function_key(unsigned n) {
  // One entry for each run of twelve names: kf1 to kf12 have no modifier, kf13 to kf24 have 2, and
  // so on up to kf61 to kf63 with 4.
  constexpr unsigned kModifiers[] = {0, 2, 5, 6, 3, 4};
  // The first four are 0 because F1 to F4 are told apart by a final letter and not by a number.
  // The codes are not consecutive: 16 and 22 are skipped.
  constexpr unsigned kCodes[] = {0, 0, 0, 0, 15, 17, 18, 19, 20, 21, 23, 24};
  // `n` counts from 1 and may go up to 72, the end of the sixth run. For kf34 the index is 33 % 12
  // = 9 and the modifier entry 33 / 12 = 2, which gives code 21 and modifier 5: ESC [ 2 1 ; 5 ~.
  unsigned index = (n - 1) % 12;
  unsigned modifier = kModifiers[(n - 1) / 12];
  KeyValue v;
  v.put('\033');
  // Plain F1 to F4 use the short SS3 form without parameters: kf1 is ESC O P and kf4 is ESC O S.
  if (index < 4 && modifier == 0) {
    v.put('O');
    v.put(static_cast<char>('P' + index));
    return v;
  }
  v.put('[');
  // With a modifier, F1 to F4 change to the CSI form, where a 1 must fill the first parameter so
  // that the modifier can be the second: kf13 is ESC [ 1 ; 2 P.
  v.put_number(index < 4 ? 1 : kCodes[index]);
  if (modifier != 0) {
    v.put(';');
    v.put_number(modifier);
  }
  v.put(index < 4 ? static_cast<char>('P' + index) : '~');
  return v;
}

struct EditingKey {
  std::string_view name;
  unsigned code;  // CSI code ; m ~ when not 0, else CSI 1 ; m final
  char final;
};

// The first entry that is a prefix of the name wins, so no name here may be the beginning of
// another.
constexpr EditingKey kEditingKeys[] = {
    {"kUP", 0, 'A'}, {"kDN", 0, 'B'}, {"kRIT", 0, 'C'}, {"kLFT", 0, 'D'}, {"kHOM", 0, 'H'},
    {"kEND", 0, 'F'}, {"kIC", 2, '~'}, {"kDC", 3, '~'}, {"kPRV", 5, '~'}, {"kNXT", 6, '~'},
};

// The shifted key (modifier 2), or with a suffix 3 to 7 that modifier.
constexpr KeyValue modified_key(std::string_view name) {
  for (const EditingKey& key : kEditingKeys) {
    if (!name.starts_with(key.name)) continue;
    // What follows the base name is the modifier digit. kDC5 leaves "5" and gives ESC [ 3 ; 5 ~;
    // kUP leaves nothing and gives ESC [ 1 ; 2 A.
    std::string_view suffix = name.substr(key.name.size());
    KeyValue v;
    v.put('\033');
    v.put('[');
    v.put_number(key.code == 0 ? 1 : key.code);
    v.put(';');
    v.put_number(suffix.empty() ? 2 : parse_small(suffix));
    v.put(key.final);
    return v;
  }
  return {};  // not reached: the table names only known keys
}

// The "kf" test can come first because no editing key begins with those letters.
constexpr KeyValue key_value(std::string_view name) {
  if (name.starts_with("kf")) return function_key(parse_small(name.substr(2)));
  return modified_key(name);
}

// Must count exactly what build_table() writes: 5 bytes for ESC P 1 + r, two hex digits for each
// byte of name and value, '=' when there is a value, and 2 for ESC \. For "it" with value "8" that
// is 5 + 4 + 2 + 1 + 2 = 14.
constexpr size_t reply_size(const Capability& cap) {
  size_t size = 5 + 2 * cap.name.size() + 2;
  if (cap.kind == Kind::boolean) return size;
  size_t value = cap.kind == Kind::key ? key_value(cap.name).length : cap.value.size();
  return size + 1 + 2 * value;
}

// This sum is the array size of the blob. Were it too small, build_table() would index past the
// end and the constant evaluation would fail to compile.
constexpr size_t blob_size() {
  size_t total = 0;
  for (const Capability& cap : kCapabilities) total += reply_size(cap) + 1;  // and its NUL
  return total;
}

// The three kCount arrays run parallel to kCapabilities: index i means the same capability in
// each.
struct ReplyTable {
  std::array<char, blob_size()> blob{};
  std::array<uint32_t, kCount> offset{};
  std::array<uint16_t, kCount> length{};
  std::array<uint8_t, kCount> key_length{};
  // For each key length, the first entry of that length or longer.
  std::array<uint16_t, kMaxKey + 2> first{};
};

constexpr void put_hex(std::array<char, blob_size()>& blob, size_t& at, std::string_view text) {
  constexpr char kHex[] = "0123456789ABCDEF";
  for (char c : text) {
    // The cast comes before the shift because char may be signed, and a negative value would give
    // a wrong index into kHex. 'i' is 0x69 and becomes "69".
    auto byte = static_cast<uint8_t>(c);
    blob[at++] = kHex[byte >> 4];
    blob[at++] = kHex[byte & 0xF];
  }
}

constexpr void put_text(std::array<char, blob_size()>& blob, size_t& at, std::string_view text) {
  for (char c : text) blob[at++] = c;
}

constexpr ReplyTable build_table() {
  ReplyTable table;
  size_t at = 0;
  for (size_t i = 0; i < kCount; ++i) {
    const Capability& cap = kCapabilities[i];
    table.offset[i] = static_cast<uint32_t>(at);
    // Counted in hex digits and not in characters, so that it compares directly with the length of
    // a query.
    table.key_length[i] = static_cast<uint8_t>(2 * cap.name.size());
    put_text(table.blob, at, "\033P1+r");
    put_hex(table.blob, at, cap.name);
    if (cap.kind != Kind::boolean) {
      table.blob[at++] = '=';
      if (cap.kind == Kind::key) {
        KeyValue value = key_value(cap.name);
        put_hex(table.blob, at, value.view());
      } else {
        put_hex(table.blob, at, cap.value);
      }
    }
    put_text(table.blob, at, "\033\\");
    // Taken before the NUL is written, so the NUL separates entries in the blob but is never part
    // of a reply.
    table.length[i] = static_cast<uint16_t>(at - table.offset[i]);
    table.blob[at++] = '\0';
  }
  // One slot more than the longest key, so each length up to 15 has an entry. By the counts
  // asserted below, first[4] is 0, first[6] is 41 and first[8] is 92. An odd length such as 5 also
  // gives 41, where the key length is 6, so a lookup ends there at once.
  for (size_t len = 0; len <= kMaxKey + 1; ++len) {
    size_t i = 0;
    while (i < kCount && table.key_length[i] < len) ++i;
    table.first[len] = static_cast<uint16_t>(i);
  }
  return table;
}

// Names may not get shorter along the list; the order within one length is free. Without this a
// lookup would stop at the first entry of another length and miss later ones.
constexpr bool grouped_by_length() {
  for (size_t i = 1; i < kCount; ++i) {
    if (kCapabilities[i].name.size() < kCapabilities[i - 1].name.size()) return false;
  }
  return true;
}

constexpr size_t count_of_length(size_t length) {
  size_t n = 0;
  for (const Capability& cap : kCapabilities) n += cap.name.size() == length ? 1 : 0;
  return n;
}

// These totals catch an entry lost or added by accident; a deliberate change to the list has to
// update them as well.
static_assert(kCount == 273);
static_assert(grouped_by_length());
static_assert(count_of_length(2) == 41 && count_of_length(3) == 51 && count_of_length(4) == 120 &&
              count_of_length(5) == 56 && count_of_length(6) == 2 && count_of_length(7) == 3);

// A constant with static storage, so the spans that xtgettcap_reply() returns stay valid for the
// whole run of the program.
constexpr ReplyTable kTable = build_table();

// Checks one whole reply byte for byte: "it" is 6974 and "8" is 38. It reads entry 0, so "it" has
// to stay first in the list.
static_assert(std::string_view(kTable.blob.data(), kTable.length[0]) == "\033P1+r6974=38\033\\");

}  // namespace

// Takes the name still in hex, as put_hex() writes it: uppercase digits, so "TN" is 544E. The
// result is empty for a name that is not in the list.
std::optional<std::span<const uint8_t>> xtgettcap_reply(std::span<const uint8_t> hex_name) {
  size_t length = hex_name.size();
  // The shortest names have two characters, hence four digits. The upper bound also keeps the
  // index into `first` in range.
  if (length < 4 || length > kMaxKey) return std::nullopt;
  for (size_t i = kTable.first[length]; i < kCount && kTable.key_length[i] == length; ++i) {
    const char* reply = kTable.blob.data() + kTable.offset[i];
    // The hex name starts after the five bytes ESC P 1 + r. The loop condition has already made
    // both lengths equal, so the comparison stays within the name.
    if (std::memcmp(reply + 5, hex_name.data(), length) != 0) continue;
    return std::span(reinterpret_cast<const uint8_t*>(reply), kTable.length[i]);
  }
  return std::nullopt;
}

// Gives the caller something to send in either case: the stored reply when the name is known, else
// the fixed reply for an unknown one.
std::span<const uint8_t> xtgettcap_answer(std::span<const uint8_t> hex_name) {
  if (std::optional<std::span<const uint8_t>> reply = xtgettcap_reply(hex_name)) return *reply;
  return {reinterpret_cast<const uint8_t*>(kXtgettcapUnknownReply.data()), kXtgettcapUnknownReply.size()};
}

}  // namespace plinket::terminal
