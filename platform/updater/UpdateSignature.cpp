/*
 * Checks Ed25519 signatures with the crypto library loaded at run time. verifyEd25519 decodes key
 * and signature with decodeBase64Strict, checks their lengths and only then hands the raw bytes to
 * the library; whatever fails on the way, a missing library included, ends in false.
 */
#include "platform/updater/UpdateSignature.h"

#include <memory>

#include "platform/foundation/CryptoLibrary.h"

namespace orvane::platform {

namespace {

int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::optional<std::vector<uint8_t>> decodeBase64Strict(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int values[4];
    int padding = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text[i + k];
      // Padding counts only as the third or fourth character of the last group. Anywhere else "="
      // falls through to sextet, which rejects it.
      if (c == '=' && last && k >= 2) {
        values[k] = 0;
        ++padding;
        continue;
      }
      if (padding > 0) return std::nullopt;  // data after padding
      values[k] = sextet(c);
      if (values[k] < 0) return std::nullopt;
    }
    // Four 6-bit values make 24 bits, or three bytes, less one for each padding character: "YWI="
    // gives 24, 22, 8 and 0, so 0x616200, of which 0x61 and 0x62 ("ab") are kept.
    const uint32_t group = (values[0] << 18) | (values[1] << 12) | (values[2] << 6) | values[3];
    out.push_back(static_cast<uint8_t>(group >> 16));
    if (padding < 2) out.push_back(static_cast<uint8_t>(group >> 8));
    if (padding < 1) out.push_back(static_cast<uint8_t>(group));
  }
  return out;
}

bool verifyEd25519(std::string_view publicKeyBase64, std::string_view signatureBase64,
                   std::span<const uint8_t> message) {
  const auto key = decodeBase64Strict(publicKeyBase64);
  const auto signature = decodeBase64Strict(signatureBase64);
  if (!key || key->size() != 32 || !signature || signature->size() != 64) return false;
  const CryptoLibrary* crypto = cryptoLibrary();
  if (crypto == nullptr) return false;
  std::unique_ptr<EVP_PKEY, decltype(crypto->pkey_free)> pkey(
      crypto->pkey_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key->data(), key->size()), crypto->pkey_free);
  if (!pkey) return false;
  std::unique_ptr<EVP_MD_CTX, decltype(crypto->md_ctx_free)> context(crypto->md_ctx_new(), crypto->md_ctx_free);
  // No digest is named because Ed25519 does its own hashing; the message is then passed whole in a
  // single call.
  if (!context || crypto->digest_verify_init(context.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
    return false;
  // Only 1 means verified: a mismatch gives 0 and other errors may be negative, so a plain truth
  // test would accept them.
  return crypto->digest_verify(context.get(), signature->data(), signature->size(), message.data(),
                               message.size()) == 1;
}

}  // namespace orvane::platform
