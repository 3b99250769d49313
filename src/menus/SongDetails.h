#pragma once
#include <memory>

#include "menus/PopupUI.h"

class Item;
class UiText;

// The popup of one of the player's own songs: its title, play and remove.
class SongDetails : public PopupUI {
public:
    static inline SongDetails* instance = nullptr;

    UiText* title = nullptr;
    UiText* tempo = nullptr;  // optional: the tempo the song plays at
    std::shared_ptr<Item> song;

    void Awake() override;
    void OnDestroy() override;

    void SetSong(std::shared_ptr<Item> s);
    void Play();
    // Takes the song off the player's list (the file stays where it is).
    void Remove();
};
