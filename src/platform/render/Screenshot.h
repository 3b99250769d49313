#pragma once
#include <string>

#include "platform/render/Picture.h"

// Pictures of what the game shows, drawn through the same path as the window's frames.
class Screenshot {
public:
    // Draws the current scene now and writes it as a PNG file (whole or not at all).
    // False with a log line when there is no renderer or the file cannot be written.
    static bool Save(const std::string& path);
    // Draws the current scene now and returns its pixels; nullptr without a renderer.
    static PicturePtr Capture();
    // Writes what has just been drawn (the Draw pump, before presenting).
    static bool SaveCurrent(const std::string& path);
    // The frame just drawn, read back.
    static PicturePtr ReadCurrent();
    // PNG encoding of a picture into a file, written whole.
    static bool WritePng(const Picture& pic, const std::string& path);
};
