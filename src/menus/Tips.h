#pragma once
#include "menus/PopupUI.h"

class SceneObject;

// How to play. Style 1: the player's tips with a close button; any other style: shown while a
// song downloads before play, with its own title and no way to close it.
class Tips : public PopupUI {
  public:
    static inline Tips* instance = nullptr;

    SceneObject* title1 = nullptr;
    SceneObject* title2 = nullptr;
    SceneObject* closeButton = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void SetStyle(int style);
    // Gives the home screen its content back.
    void Close() override;
};
