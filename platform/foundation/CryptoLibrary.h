// OpenSSL's libcrypto, loaded on first use rather than with the program:
// the largest library it linked by the number of symbols bound at start,
// for a digest of kept output at a save and an update's signature check.
#pragma once

#include <openssl/evp.h>

namespace orvane::platform {

// The calls the application makes. All of them are bound, or the library
// counts as missing.
struct CryptoLibrary {
  decltype(&EVP_Digest) digest;
  decltype(&EVP_sha256) sha256;
  decltype(&EVP_PKEY_new_raw_public_key) pkey_new_raw_public_key;
  decltype(&EVP_PKEY_free) pkey_free;
  decltype(&EVP_MD_CTX_new) md_ctx_new;
  decltype(&EVP_MD_CTX_free) md_ctx_free;
  decltype(&EVP_DigestVerifyInit) digest_verify_init;
  decltype(&EVP_DigestVerify) digest_verify;
};

// Loaded by the first call, from any thread; null when it cannot be.
const CryptoLibrary* cryptoLibrary();

}  // namespace orvane::platform
