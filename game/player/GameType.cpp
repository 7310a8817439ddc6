/*
 * Publishes the skin type through a static named like its enum, so the enum needs the leading ::.
 */
#include "game/player/GameType.h"

#include "engine/platform/Platform.h"

::GameSkinType GameType::GameSkinType = ::GameSkinType::TypeA;
[[maybe_unused]] static const bool skinTypeRegistered =
    eng::Platform::RegisterClassWide(GameType::GameSkinType, ::GameSkinType::TypeA);

void GameType::OnEnable() { GameSkinType = Gametype; }
