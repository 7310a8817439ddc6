#include "game/player/ForTest.h"

bool ForTest::isTestPublished = false;

void ForTest::OnEnable() { IsTest(isTest); }
