/*
 * Binds libcrypto's functions into one record on the first call and returns the same pointer from
 * then on.
 */
#include "platform/foundation/CryptoLibrary.h"

#include "platform/foundation/SharedLibrary.h"

namespace orvane::platform {

const CryptoLibrary* cryptoLibrary() {
  using R = CryptoLibrary;
  // Static initialisation runs once, even across threads, so a failed load stays null without
  // another try.
  static const CryptoLibrary* const crypto = sharedLibraryLoad<R>(
      "libcrypto.so.3", std::pair{"EVP_Digest", &R::digest}, std::pair{"EVP_sha256", &R::sha256},
      std::pair{"EVP_PKEY_new_raw_public_key", &R::pkey_new_raw_public_key},
      std::pair{"EVP_PKEY_free", &R::pkey_free}, std::pair{"EVP_MD_CTX_new", &R::md_ctx_new},
      std::pair{"EVP_MD_CTX_free", &R::md_ctx_free},
      std::pair{"EVP_DigestVerifyInit", &R::digest_verify_init},
      std::pair{"EVP_DigestVerify", &R::digest_verify});
  return crypto;
}

}  // namespace orvane::platform
