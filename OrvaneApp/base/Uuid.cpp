#include "OrvaneApp/base/Uuid.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <span>

namespace orvane {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool isDash(size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

std::string dashed(const Uuid& id, const char* digits) {
  std::string out;
  out.reserve(36);
  for (size_t i = 0; i < id.bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
    out.push_back(digits[id.bytes[i] >> 4]);
    out.push_back(digits[id.bytes[i] & 0xF]);
  }
  return out;
}

// From the kernel's generator, whose values cannot be foretold from those
// seen before, nor repeat in a forked process. Sixteen bytes never come
// short once it is seeded; a signal may end the wait for its seeding.
void randomBytes(std::span<uint8_t> bytes) {
  ssize_t got = -1;
  do {
    got = getrandom(bytes.data(), bytes.size(), 0);
  } while (got < 0 && errno == EINTR);
  if (got == static_cast<ssize_t>(bytes.size())) return;
  // Where a sandbox refuses the call, the kernel's device gives the same.
  std::ifstream device("/dev/urandom", std::ios::binary);
  if (device.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) return;
  std::fputs("Orvane: the kernel gives no random bytes for an identifier\n", stderr);
  std::abort();
}

constexpr char kLower[] = "0123456789abcdef";
constexpr char kUpper[] = "0123456789ABCDEF";

}  // namespace

Uuid Uuid::random() {
  Uuid id;
  randomBytes(id.bytes);
  id.bytes[6] = static_cast<uint8_t>((id.bytes[6] & 0x0F) | 0x40);  // version 4
  id.bytes[8] = static_cast<uint8_t>((id.bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return id;
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
  if (text.size() != 36) return std::nullopt;
  Uuid id;
  size_t byte = 0;
  for (size_t i = 0; i < text.size();) {
    if (isDash(i)) {
      if (text[i] != '-') return std::nullopt;
      ++i;
      continue;
    }
    const int high = hexValue(text[i]);
    const int low = hexValue(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    id.bytes[byte++] = static_cast<uint8_t>(high << 4 | low);
    i += 2;
  }
  return id;
}

std::string Uuid::hex() const {
  std::string out;
  out.reserve(32);
  for (uint8_t b : bytes) {
    out.push_back(kLower[b >> 4]);
    out.push_back(kLower[b & 0xF]);
  }
  return out;
}

std::string Uuid::text() const { return dashed(*this, kUpper); }

std::string Uuid::lowercase() const { return dashed(*this, kLower); }

size_t UuidHash::operator()(const Uuid& id) const {
  uint64_t high = 0;
  uint64_t low = 0;
  std::memcpy(&high, id.bytes.data(), 8);
  std::memcpy(&low, id.bytes.data() + 8, 8);
  return std::hash<uint64_t>{}(high ^ (low * 0x9e3779b97f4a7c15ull));
}

}  // namespace orvane
