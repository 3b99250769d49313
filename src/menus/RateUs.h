#pragma once
#include "menus/PopupUI.h"

// The rate-us prompt, offered at a home start to a player who has played enough and scored well.
class RateUs : public PopupUI {
  public:
    static inline RateUs* instance = nullptr;

    // Opens the prompt when "RateLater", "PlayCount" and an open song's best score allow it.
    static void CheckAndOpenRate();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Rate();
    void RateLater();
    void DontAsk();
};
