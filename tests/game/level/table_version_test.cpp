#include "game/level/TableVersion.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// The first 16 hex digits of OpenSSL's SHA-256: what the studio's server counts by.
std::string OpenSslVersion(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr);
  static const char* const hex = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < 8; ++i) out += std::string{hex[digest[i] >> 4], hex[digest[i] & 15]};
  return out;
}

TEST(TableVersion, IsTheSha256OfTheTablesBytes) {
  // The published test vectors, then every length across the padding's block edges (55,
  // 56, 63, 64 bytes and on), bytes above 127 included, and the shipped table itself.
  EXPECT_EQ(TableVersion::Of(""), "e3b0c44298fc1c14");
  EXPECT_EQ(TableVersion::Of("abc"), "ba7816bf8f01cfea");
  EXPECT_EQ(TableVersion::Of("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"), "248d6a61d20638b8");
  EXPECT_EQ(TableVersion::Of(std::string(1000000, 'a')), "cdc76e5c9914fb92");
  std::string text;
  for (int n = 0; n <= 200; ++n) {
    EXPECT_EQ(TableVersion::Of(text), OpenSslVersion(text)) << n << " bytes";
    text += char(n * 37 + 11);
  }
  std::ifstream in(std::string(TESSORA_SOURCE_DIR) + "/resources/LevelDesign.csv", std::ios::binary);
  std::stringstream table;
  table << in.rdbuf();
  ASSERT_GT(table.str().size(), 1000u);
  EXPECT_EQ(TableVersion::Of(table.str()), OpenSslVersion(table.str()));
}

}  // namespace
