/*
 * Enciphers and deciphers byte strings through OpenSSL, and turns bytes into Base64 text and back.
 * Encrypt and Decrypt share one routine, Run, and differ in its direction flag; both use the key
 * copied in by the constructor. The Base64 pair is static and needs no key. A failed cipher step
 * or malformed Base64 text leaves as a PlatformError.
 */
#include "game/player/AesCipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>

#include "engine/platform/PlatformError.h"

namespace {

// Lets unique_ptr release the OpenSSL context on the throwing paths of Run too.
struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

std::string Run(const unsigned char* key, const std::string& in, bool encrypt) {
  Ctx ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, key, nullptr, encrypt ? 1 : 0) != 1)
    throw eng::PlatformError("cannot set up the save cipher");
  EVP_CIPHER_CTX_set_padding(ctx.get(), 1);
  // Padding adds 1 to 16 bytes, so 16 spare bytes are enough: an input of 16 enciphers to 32.
  std::string out(in.size() + 16, '\0');
  int n = 0, tail = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_CipherUpdate(ctx.get(), o, &n, reinterpret_cast<const unsigned char*>(in.data()), int(in.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), o + n, &tail) != 1)
    throw eng::PlatformError(encrypt ? "cannot encipher the save data" : "cannot decipher the save data: wrong key or broken text");
  // The buffer was sized for the worst case. Five bytes encipher to n = 0 and tail = 16, so 16 of
  // the 21 stay.
  out.resize(size_t(n + tail));
  return out;
}

int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

AesCipher::AesCipher(const std::string& passString) {
  if (passString.size() < sizeof key_) throw eng::PlatformError("the save cipher's pass string is shorter than 16 bytes");
  // Characters past the sixteenth play no part in the key.
  for (size_t i = 0; i < sizeof key_; ++i) key_[i] = static_cast<unsigned char>(passString[i]);
}

// OPENSSL_cleanse is used because a plain memset just before the object dies may be optimised
// away.
AesCipher::~AesCipher() { OPENSSL_cleanse(key_, sizeof key_); }

std::string AesCipher::Encrypt(const std::string& plain) const { return Run(key_, plain, true); }

std::string AesCipher::Decrypt(const std::string& cipher) const { return Run(key_, cipher, false); }

std::string AesCipher::ToBase64(const std::string& bytes) {
  // EVP_EncodeBlock also writes a closing NUL, hence the extra byte: 5 bytes give 8 characters in
  // a buffer of 9, and the resize drops the NUL.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
  out.resize(size_t(n));
  return out;
}

std::string AesCipher::FromBase64(const std::string& text) {
  const auto bad = [] { throw eng::PlatformError("the save text is not Base64"); };
  if (text.size() % 4 != 0) bad();
  size_t fill = 0;
  if (!text.empty() && text.back() == '=') fill = (text.size() >= 2 && text[text.size() - 2] == '=') ? 2 : 1;
  // Checked here because EVP_DecodeBlock itself tolerates white space around the text. An '='
  // before the fill fails as well, since Sextet gives -1 for it.
  for (size_t i = 0; i < text.size() - fill; ++i)
    if (Sextet(text[i]) < 0) bad();
  if (fill > 0) {
    // The bits after the last whole byte must be zero, so one text means one byte string.
    const int last = Sextet(text[text.size() - fill - 1]);
    // With "QQ==" the last sextet is 16, whose low four bits are zero; "QR==" ends in 17 and is
    // refused.
    if ((fill == 2 && (last & 0x0f) != 0) || (fill == 1 && (last & 0x03) != 0)) bad();
  }
  if (text.empty()) return {};
  std::string out(text.size() / 4 * 3, '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
  if (n < 0) bad();
  // EVP_DecodeBlock counts the fill as zero bytes: "QQ==" returns 3, and taking off 2 leaves the
  // one real byte.
  out.resize(size_t(n) - fill);
  return out;
}
