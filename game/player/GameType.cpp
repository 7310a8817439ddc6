#include "game/player/GameType.h"

::GameSkinType GameType::GameSkinType = ::GameSkinType::TypeA;

void GameType::OnEnable() { GameSkinType = Gametype; }
