// The game's string constants: save keys, animation names, feedback names, and the engine's built-in
// tag and layer names. Every save key the game writes is listed here; the money of a currency is kept
// under its asset's own key instead.
#pragma once

struct Keys {
    // Save keys.
    static constexpr const char* PLAYED_LEVEL_COUNT = "playedLevelCount";
    static constexpr const char* CURRENT_LEVEL = "currentLevel";
    static constexpr const char* IS_NOT_FIRST_OPEN = "notFirstOpen";
    static constexpr const char* INTER_LEVEL_NO = "interLevelNo";
    static constexpr const char* SOUNDS_ENABLED = "SoundsEnabled";
    static constexpr const char* VIBRATION_ENABLED = "VibrationsEnabled";
    // Followed by the ability's number: "abilityUnlockShown0" ... once its unlock panel has been shown.
    static constexpr const char* ABILITY_UNLOCK_SHOWN = "abilityUnlockShown";
    static constexpr const char* WATCHED_REWARDED_COUNT_SAVE_KEY = "watchedRewardedCountSaveKey";
    static constexpr const char* WATCHED_INTER_COUNT_SAVE_KEY = "watchedInterCountSaveKey";
    static constexpr const char* LIFE_TIME_ELAPSED_TIME_SAVE_KEY = "lifeTimeElapsedTimeSaveKey";
    // Followed by the minute count: "timeSpentEvent5" ... "timeSpentEvent50".
    static constexpr const char* TIME_SPENT_EVENT_SAVE_KEY = "timeSpentEvent";
    // Reserved: money lives under each currency asset's UniqueSaveKey.
    static constexpr const char* CURRENT_MONEY = "currentMoney";
    static constexpr const char* HIGH_SCORE = "lastSavedBestScore";

    static constexpr const char* EDITOR = "Editor";
    static constexpr const char* DEFAULT = "Default";
    static constexpr const char* RESOURCES_PATH_OBJECT_NAME = "";

    static constexpr const char* ANIM_RUN = "Run";
    static constexpr const char* ANIM_IDLE = "Idle";
    static constexpr const char* ANIM_MODE = "AnimMode";

    // The engine's built-in tags.
    static constexpr const char* TAG_UNTAGGED = "Untagged";
    static constexpr const char* TAG_PLAYER = "Player";
    static constexpr const char* TAG_FINISH = "Finish";
    static constexpr const char* TAG_RESPAWN = "Respawn";
    static constexpr const char* TAG_EDITOR_ONLY = "EditorOnly";
    static constexpr const char* TAG_MAIN_CAMERA = "MainCamera";

    // The engine's built-in layers.
    static constexpr const char* LAYER_DEFAULT = "Default";
    static constexpr const char* LAYER_TRANSPARENT_FX = "TransparentFX";
    static constexpr const char* LAYER_IGNORE_RAYCAST = "Ignore Raycast";
    static constexpr const char* LAYER_WATER = "Water";
    static constexpr const char* LAYER_UI = "UI";

    // Animator triggers.
    struct AnimatorKeywords {
        static constexpr const char* VICTORY = "Victory";
        static constexpr const char* TAKE_HIT = "TakeHit";
        static constexpr const char* IDLE = "Idle";
        static constexpr const char* WALK = "Walk";
        static constexpr const char* ATTACK = "Attack";
    };

    // Haptic entry names.
    struct HapticKeywords {
        static constexpr const char* CLICK = "Click";
        static constexpr const char* BLOCKED = "Blocked";
        static constexpr const char* WIN = "Win";
        static constexpr const char* LOSE = "Lose";
    };

    // Sound names: every event a player hears, by the entry of the sound table it plays.
    struct SoundKeywords {
        static constexpr const char* CLICK = "Click";                   // a soldier sent off the board
        static constexpr const char* BLOCKED = "Blocked";               // a tap on a soldier with no way out
        static constexpr const char* LAND = "Land";                     // a soldier taking its place in the bar
        static constexpr const char* MERGE = "Merge";                   // one soldier jumping onto the next
        static constexpr const char* HIT = "Hit";                       // a soldier and an enemy strike
        static constexpr const char* ENEMY_FALL = "EnemyFall";
        static constexpr const char* SOLDIER_FALL = "SoldierFall";
        static constexpr const char* WIN = "Win";                       // the win panel
        static constexpr const char* LOSE = "Lose";                     // the lost panel
        static constexpr const char* COIN = "Coin";                     // a reward coin reaching the total
        static constexpr const char* BUTTON = "UI_ButtonClick";         // an interface button
        static constexpr const char* ABILITY = "Ability";               // an ability carried out
        static constexpr const char* ABILITY_REFUSED = "AbilityRefused";
        static constexpr const char* MUSIC = "Music";                   // the loop under the game
    };
};
