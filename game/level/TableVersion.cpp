/*
 * Names a level table by a short hash of its bytes: OfResources loads the text and Of hashes it.
 */
#include "game/level/TableVersion.h"

#include <openssl/evp.h>

#include "engine/platform/PlatformError.h"
#include "engine/platform/Resources.h"
#include "game/level/MapInfo.h"

std::string TableVersion::Of(std::string_view tableText) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  // A failed hash gives an empty version, the same answer as a table that cannot be read.
  if (EVP_Digest(tableText.data(), tableText.size(), digest, &size, EVP_sha256(), nullptr) != 1) return {};
  static const char* const hex = "0123456789abcdef";
  std::string out;
  // Each byte gives two digits, high half first: 0x3f becomes 3f.
  for (unsigned int i = 0; i < 8 && i < size; ++i) {
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

std::string TableVersion::OfResources() {
  try {
    return Of(eng::Resources::LoadText(MapInfo::TableResource));
  } catch (const eng::PlatformError&) {
    return {};  // the stage reports the missing table itself
  }
}
