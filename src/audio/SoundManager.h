/*
 * Gives each game event a named effect: the small Play methods pass their own field to
 * PlaySingleSound, which checks the sound setting and hands the name to AudioManager.
 */
#pragma once
#include <string>

#include "common/SingleInstance.h"

// Plays the game's short effects by name, if the player's sound setting is on, through the
// shared effects player AudioManager.
class SoundManager : public SingleInstance<SoundManager> {
public:
    // These names are read at each call, so assigning a field changes that event's sound from the
    // next play on.
    std::string gameButton = "click";
    std::string gameCompleted = "gameCompleted";
    std::string star = "star";
    std::string die = "die";
    std::string select = "select";
    std::string coins = "coins";
    std::string impactExtend = "impactExtend";
    std::string buy = "buy";
    std::string checkPoint = "checkPoint";
    std::string diamond = "diamond";

    void Awake() override;

    // Every method below goes through here, so the setting is checked in one place; without an
    // AudioManager the call does nothing.
    void PlaySingleSound(const std::string& name);
    void PlayGameButton() { PlaySingleSound(gameButton); }
    void PlayGameCompleted() { PlaySingleSound(gameCompleted); }
    void PlayStar() { PlaySingleSound(star); }
    void PlayDie() { PlaySingleSound(die); }
    void PlaySelect() { PlaySingleSound(select); }
    void PlayCoins() { PlaySingleSound(coins); }
    void PlayImpactExtend() { PlaySingleSound(impactExtend); }
    void PlayBuy() { PlaySingleSound(buy); }
    void PlayCheckPoint() { PlaySingleSound(checkPoint); }
    void PlayDiamond() { PlaySingleSound(diamond); }
};
