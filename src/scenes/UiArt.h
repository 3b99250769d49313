#pragma once
#include <string>

#include "platform/core/Color.h"
#include "platform/ui/UiSprite.h"

// The game's UI art, drawn by code once and shared: bright, rounded, hyper-casual. Sprites are
// made at 2 picture pixels per canvas unit, so they stay crisp up to 1440-pixel-wide screens.
// Buttons, panels and bars are nine-sliced (any size); icons are square (64 units native).
class UiArt {
public:
    static constexpr Color kGreen = Color::FromRGBA8(0x2E, 0xD5, 0x73);
    static constexpr Color kBlue = Color::FromRGBA8(0x2D, 0x9C, 0xFF);
    static constexpr Color kPink = Color::FromRGBA8(0xFF, 0x4F, 0x8B);
    static constexpr Color kOrange = Color::FromRGBA8(0xFF, 0x9F, 0x1C);
    static constexpr Color kPurple = Color::FromRGBA8(0x8B, 0x5C, 0xF6);
    static constexpr Color kYellow = Color::FromRGBA8(0xFF, 0xD4, 0x3B);
    static constexpr Color kCyan = Color::FromRGBA8(0x35, 0xD0, 0xFF);
    static constexpr Color kRed = Color::FromRGBA8(0xFF, 0x4D, 0x4D);
    static constexpr Color kNavy = Color::FromRGBA8(0x1C, 0x1F, 0x3B);
    static constexpr Color kWhite = Color::FromRGBA8(0xFF, 0xFF, 0xFF);

    // A candy button of that colour: rounded body, darker lip underneath, soft top shine.
    static UiSpritePtr Button(const Color& color);
    // A white rounded panel (tint it with the picture's colour).
    static UiSpritePtr Panel();
    // A white panel outline-free with a thin darker rim, for cards and rows.
    static UiSpritePtr Card();
    // A white capsule, for bars and badges.
    static UiSpritePtr Pill();
    // The loading / progress bar: a dark track and a bright fill (drawn Filled and sliced, so the
    // fill keeps its rounded ends).
    static UiSpritePtr BarTrack();
    static UiSpritePtr BarFill();
    // A white disc.
    static UiSpritePtr Circle();
    // A white disc lit from above (tint it): avatars and badges that should not look flat.
    static UiSpritePtr Disc();
    // A white ring, for picture frames.
    static UiSpritePtr Ring();
    // The medal of rank 1, 2 or 3 (gold, silver, bronze) with its number on ribbons; the boards'
    // "Total" medals wear a white rim and a star above the number.
    static UiSpritePtr Medal(int rank, bool total);

    enum class Icon {
        Diamond, Star, Lock, Play, Pause, Settings, Back, Gift, Trophy, Note, Speaker, Globe, Info, Chevron, Check,
        ChevronLeft, Person, Egg
    };
    static constexpr int kIcons = static_cast<int>(Icon::Egg) + 1;
    static UiSpritePtr IconSprite(Icon icon);
    static const char* IconName(Icon icon);

    // Forgets the art (tests).
    static void Clear();
};
