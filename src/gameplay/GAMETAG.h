#pragma once

// Tags of scene objects, compared by the contact handlers. "Perfect" also names a tile's label child.
struct GAMETAG {
    static constexpr const char* Ball = "Ball";
    static constexpr const char* Block = "Block";
    static constexpr const char* BlockClone = "BlockClone";
    static constexpr const char* Perfect = "Perfect";
    static constexpr const char* Tree = "Tree";
    static constexpr const char* Ground = "Ground";
    static constexpr const char* Road = "Road";
};
