#include "platform/foundation/SharedLibrary.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "platform/foundation/CryptoLibrary.h"
#include "platform/foundation/CurlLibrary.h"

namespace orvane::platform {
namespace {

TEST(SharedLibrary, AMissingLibraryOrFunctionIsNull) {
  EXPECT_EQ(sharedLibraryOpen("liborvane-not-installed.so.0"), nullptr);
  void* library = sharedLibraryOpen("libcrypto.so.3");
  ASSERT_NE(library, nullptr);
  void (*missing)() = nullptr;
  EXPECT_FALSE(sharedLibraryBind(library, "orvane_no_such_function", missing));
}

// Bound by name, a call lands in the function of that name.
TEST(SharedLibrary, TheLoadedLibrariesAnswerAsTheirFunctionsDo) {
  const CryptoLibrary* crypto = cryptoLibrary();
  ASSERT_NE(crypto, nullptr);
  std::array<unsigned char, 32> digest{};
  unsigned int length = 0;
  ASSERT_EQ(crypto->digest("abc", 3, digest.data(), &length, crypto->sha256(), nullptr), 1);
  constexpr std::string_view digits = "0123456789abcdef";
  std::string hex;
  for (unsigned char byte : digest) {
    hex += digits[byte >> 4];
    hex += digits[byte & 15];
  }
  EXPECT_EQ(hex, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

  const CurlLibrary* curl = curlLibrary();
  ASSERT_NE(curl, nullptr);
  EXPECT_STREQ(curl->easy_strerror(CURLE_OK), "No error");
  CURL* handle = curl->easy_init();
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(curl->easy_setopt(handle, CURLOPT_URL, "http://127.0.0.1:1/"), CURLE_OK);
  curl->easy_cleanup(handle);
}

}  // namespace
}  // namespace orvane::platform
