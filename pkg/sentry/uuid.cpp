// Random version-4 identifiers for events, crash records and reports.
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>

#include "pkg/sentry/sentry.h"

extern "C" {

sentry_uuid_t sentry_uuid_new_v4(void) {
  sentry_uuid_t uuid{};
  size_t filled = 0;
  // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
  // resumes at the first unfilled byte; other failures leave it for the fallback.
  while (filled < sizeof(uuid.bytes)) {
    ssize_t n = getrandom(uuid.bytes + filled, sizeof(uuid.bytes) - filled, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    filled += static_cast<size_t>(n);
  }
  if (filled < sizeof(uuid.bytes)) {
    // Without the kernel's generator an identifier still has to differ
    // between processes.
    std::mt19937_64 fallback(static_cast<uint64_t>(
        std::chrono::steady_clock::now().time_since_epoch().count()) ^ static_cast<uint64_t>(getpid()));
    // Overwrites all 16 bytes, including those already filled, keeping the low 8 bits of each
    // draw.
    for (char& byte : uuid.bytes) byte = static_cast<char>(fallback());
  }
  // The high half of byte 6 becomes the version: 0xab turns into 0x4b.
  uuid.bytes[6] = static_cast<char>((uuid.bytes[6] & 0x0f) | 0x40);
  // The top two bits of byte 8 become 10, the variant: 0xff turns into 0xbf.
  uuid.bytes[8] = static_cast<char>((uuid.bytes[8] & 0x3f) | 0x80);
  return uuid;
}

void sentry_uuid_as_string(const sentry_uuid_t* uuid, char str[37]) {
  static constexpr char kHex[] = "0123456789abcdef";
  size_t out = 0;
  for (size_t i = 0; i < 16; ++i) {
    // Gives groups of 8, 4, 4, 4 and 12 digits; 32 digits and 4 dashes put the NUL at index 36.
    if (i == 4 || i == 6 || i == 8 || i == 10) str[out++] = '-';
    auto byte = static_cast<unsigned char>(uuid->bytes[i]);
    str[out++] = kHex[byte >> 4];
    str[out++] = kHex[byte & 15];
  }
  str[out] = '\0';
}

}  // extern "C"
