/*
 * The ForTest enabled last sets the shared flag, which starts out false.
 */
#include "game/player/ForTest.h"

#include "engine/platform/Platform.h"

bool ForTest::isTestPublished = false;
[[maybe_unused]] static const bool isTestRegistered = eng::Platform::RegisterClassWide([] { ForTest::IsTest(false); });

void ForTest::OnEnable() { IsTest(isTest); }
