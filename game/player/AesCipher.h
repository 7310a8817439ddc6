#pragma once
#include <string>

// AES-128 in ECB mode with PKCS#7 padding, one message at a time, over OpenSSL's
// EVP interface. The key is the first 16 bytes of the pass string.
class AesCipher {
 public:
  // Throws PlatformError when the pass string is shorter than 16 bytes (the pass
  // string itself never appears in the message).
  explicit AesCipher(const std::string& passString);
  ~AesCipher();
  AesCipher(const AesCipher&) = delete;
  AesCipher& operator=(const AesCipher&) = delete;

  std::string Encrypt(const std::string& plain) const;
  // Throws PlatformError on a wrong key or broken cipher text.
  std::string Decrypt(const std::string& cipher) const;

  // Standard alphabet with '=' fill, no line breaks.
  static std::string ToBase64(const std::string& bytes);
  // Strict: a multiple of 4 characters of the standard alphabet, '=' only as the
  // last one or two, unused bits zero. Anything else throws PlatformError.
  static std::string FromBase64(const std::string& text);

 private:
  unsigned char key_[16];
};
