/*
 * Checks the encrypted form of the save: known ciphertexts, round trips, the choice of pass
 * string, strict base64 and a whole save and load. The tests share the fixture's empty folder and
 * fixed clock, which also fixes the dates in a default record, so ciphertexts repeat from run to
 * run.
 */
#include "engine/platform/PlatformError.h"
#include "PlayerFixture.h"

namespace {

using Cipher = PlayerFixture;

const std::string kKey = "mbe7vqrah3pt4zeyc8umiba5hogx2vepuqa6tabenirohym";

TEST_F(Cipher, MatchesAReferenceImplementation) {
  // From `openssl enc -aes-128-ecb -base64` with the first 16 bytes of the default key.
  EXPECT_EQ(DataManager::Encrypt("{\"CurrentLevel\":1}"), "r2NSCZuJ8q1QGay1YrN4a4l83/b87c1K4+Z8vnX5FLM=");
  EXPECT_EQ(DataManager::Encrypt(""), "XMXvwMnaM0tiB2NRmw7ZSw==");
}

TEST_F(Cipher, RoundTripAndPaddingLength) {
  const std::string texts[] = {"", "a", std::string(15, 'x'), std::string(16, 'x'), std::string(17, 'x'),
                               std::string(32, 'y'), "세이브 파일이 존재하지 않음.", DataManager::DataToJson(GameData())};
  for (const auto& t : texts) {
    SCOPED_TRACE(t);
    const std::string base64 = DataManager::Encrypt(t);
    EXPECT_EQ(DataManager::Decrypt(base64), t);
    // Padding is added even to a text that fills its blocks: 15 bytes give 16, while 16 bytes give
    // 32.
    EXPECT_EQ(AesCipher::FromBase64(base64).size(), 16 * (t.size() / 16 + 1));
    EXPECT_EQ(base64.find('\n'), std::string::npos);
  }
}

TEST_F(Cipher, OnlyTheFirstSixteenBytesOfThePassStringCount) {
  const std::string text = DataManager::DataToJson(GameData());
  const std::string base = DataManager::Encrypt(text);
  setenv("TESSORA_PRIVATE_KEY", (kKey.substr(0, 16) + "another tail").c_str(), 1);
  EXPECT_EQ(DataManager::Encrypt(text), base);
  setenv("TESSORA_PRIVATE_KEY", ("X" + kKey.substr(1)).c_str(), 1);
  EXPECT_NE(DataManager::Encrypt(text), base) << "the environment overrides the build's pass string";
  // The changed first byte makes another AES key, so the old ciphertext must be refused, not
  // returned as garbage.
  EXPECT_THROW(DataManager::Decrypt(base), eng::PlatformError);
  setenv("TESSORA_PRIVATE_KEY", "q9z7w", 1);
  try {
    DataManager::Encrypt(text);
    ADD_FAILURE() << "a pass string under 16 bytes is refused";
  } catch (const eng::PlatformError& e) {
    EXPECT_EQ(std::string(e.what()).find("q9z7w"), std::string::npos) << "the pass string is never shown";
  }
}

TEST_F(Cipher, Base64IsCheckedStrictly) {
  // Besides bad lengths, characters and padding, unused bits must be zero: "Zh==" would decode to
  // "f" like "Zg==", but its last four bits are 0001.
  const char* bad[] = {"abc", "ab=c", "a===", "====", "Zm9v\nYmFy", "Zm9vYg=x", "Zm9vYg==Zm9v", "Zh==", "Zm9=",
                       "Zm9vYmFy!!==", "Zm-_"};
  for (const char* t : bad) {
    SCOPED_TRACE(t);
    EXPECT_THROW(AesCipher::FromBase64(t), eng::PlatformError);
  }
  EXPECT_EQ(AesCipher::FromBase64("Zg=="), "f");
  EXPECT_EQ(AesCipher::FromBase64("Zm8="), "fo");
  EXPECT_EQ(AesCipher::FromBase64("Zm9v"), "foo");
  EXPECT_EQ(AesCipher::FromBase64(""), "");
  EXPECT_EQ(AesCipher::ToBase64("foob"), "Zm9vYg==");
}

TEST_F(Cipher, SaveAndLoadKeepTheRecordInTheFile) {
  auto none = DataManager::Load();
  EXPECT_EQ(none.CurrentLevel, 1);
  auto lines = eng::Log::Take();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "세이브 파일이 존재하지 않음.");

  GameData d(4, "2026-01-01 00:00:00", "2026-01-02 00:00:00", "2026-01-02 00:00:01", 2, 2, 0, 0, false, true);
  DataManager::Save(d);
  EXPECT_EQ(SaveText(), DataManager::Encrypt(DataManager::DataToJson(d)));
  EXPECT_EQ(DataManager::DataToJson(DataManager::Load()), DataManager::DataToJson(d));
  // This covers the save and the load together: the pair logs the record once.
  lines = eng::Log::Take();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, DataManager::DataToJson(d));

  // Unlike LoadDataNonSecret, which sets a bad file aside and returns defaults, Load lets the
  // error out.
  WriteSave("not base64!");
  EXPECT_THROW(DataManager::Load(), eng::PlatformError);
}

}  // namespace
