// The loaded assets of the currencies and the screens: filled by LoadScreensAssets (compose_screens.cpp)
// from assets/economy/ and assets/screens/, and read by the game scene's composition. A rejected
// currency is left out of the list (with its error line); a rejected layout file leaves the defaults.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/level_coin_container.h"
#include "economy/currency_so.h"
#include "platform/math.h"
#include "platform/tween/ease.h"

namespace app {

// The authored values of the game scene's interface (assets/screens/screens.json).
struct ScreensSettings {
    std::string softCurrencyPrefix;
    std::string hardCurrencyPrefix;
    float nextLevelDelay = 0.3f;        // real seconds between the press and the next level
    float rewardAnimationDelay = 0.4f;  // game seconds between the win panel and the coin burst
    int levelEndClaimedIconCount = 8;
    float explodeAnimForceAmount = 180.0f;  // canvas units
    float explodeAnimDuration = 0.6f;
    float moveToTargetAnimDuration = 0.8f;
    engine::Ease explosionEase = engine::Ease::OutCubic;
    engine::Ease moveToTargetEase = engine::Ease::InBack;
    engine::Vec3 goldPosOffset{0.0f};
    std::vector<std::string> successEmojis{"emoji_grin", "emoji_star_struck", "emoji_party",
                                           "emoji_sunglasses"};
    float panelTurnOnDelay = 0.05f;
    float panelTurnOnDuration = 0.35f;
    float lostPanelDelay = 1.0f;  // game seconds the full bar (or the last fall) is seen before the panel
};

struct ScreensAssets {
    // CurrencyManager.CurrencySOList in its authored order (economy/currency_manager.json).
    std::vector<std::shared_ptr<const CurrencySystem::CurrencySO>> currencies;
    std::shared_ptr<const Corvane::SO::LevelCoinContainer> levelCoins;  // none when rejected
    ScreensSettings settings;
};

}  // namespace app
