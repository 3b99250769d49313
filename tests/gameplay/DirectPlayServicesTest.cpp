#include <gtest/gtest.h>

#include "app/GameServices.h"
#include "content/LocalizationManager.h"
#include "gameplay/DirectPlay.h"
#include "platform/loop/Engine.h"
#include "platform/scene/SceneManager.h"
#include "support/GameplayTestBase.h"

namespace {
class DirectPlayServicesTest : public GameplayTestBase {};

// Straight into play (--song) the play screens read their texts from the language table as on
// the normal way in; without it they showed the keys ("RETRY", "SCORE").
TEST_F(DirectPlayServicesTest, TheLanguageTableIsThere) {
    DirectPlay::Begin(GameServices(), {"no-such-song.mp3", 120, 0});
    Engine::RunFrames(3);
    ASSERT_NE(LocalizationManager::instance, nullptr);
    EXPECT_NE(LocalizationManager::Get("RETRY"), "RETRY");
    EXPECT_NE(LocalizationManager::Get("SCORE"), "SCORE");
    SceneManager::Reset();
}
}  // namespace
