/*
 * Builds the fixed table of ball skins and hands it out whole or as trail gradients alone. Make
 * turns three colours into a body colour and a fading trail, All holds the finished table, and
 * Gradients copies the trails from it. A skin's position in the table is its ball id, so inserting
 * or reordering entries would change which ball an existing id means.
 */
#include "progress/BallSkins.h"

namespace {
// The middle colour is the average of head and tail: for pearl, (1, 0.95, 0.6) and (1, 0.35, 0.75)
// give (1, 0.65, 0.675). Opacity runs 1, 0.6, 0, so the trail is fully clear at its end, yet the
// tail colour still matters there because the last colour key is also the full glow.
BallSkins::Skin Make(Color body, Color head, Color tail) {
    // Bright near the ball, thinning out along the trail.
    return {body, Gradient({{head, 0}, {Color::Lerp(head, tail, 0.5f), 0.5f}, {tail, 1}},
                           {{1, 0}, {0.6f, 0.5f}, {0, 1}})};
}
}  // namespace

const std::vector<BallSkins::Skin>& BallSkins::All() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const std::vector<Skin> skins = {
        Make({1, 1, 1}, {1, 0.95f, 0.6f}, {1, 0.35f, 0.75f}),          // 0 pearl, pink glow
        Make({1, 0.3f, 0.55f}, {1, 0.6f, 0.8f}, {1, 0.15f, 0.45f}),      // 1 bubblegum
        Make({0.25f, 0.85f, 1}, {0.6f, 1, 1}, {0.1f, 0.55f, 1}),         // 2 ice
        Make({0.5f, 1, 0.35f}, {0.85f, 1, 0.5f}, {0.2f, 0.9f, 0.3f}),    // 3 lime
        Make({1, 0.75f, 0.2f}, {1, 0.95f, 0.5f}, {1, 0.45f, 0.1f}),      // 4 amber
        Make({0.7f, 0.4f, 1}, {0.85f, 0.7f, 1}, {0.55f, 0.2f, 1}),       // 5 violet
        Make({1, 0.45f, 0.3f}, {1, 0.8f, 0.4f}, {1, 0.2f, 0.2f}),        // 6 ember
        Make({0.3f, 1, 0.8f}, {0.7f, 1, 0.9f}, {0.1f, 0.8f, 0.7f}),      // 7 mint
        Make({1, 0.9f, 0.3f}, {1, 1, 0.7f}, {1, 0.7f, 0.1f}),            // 8 gold
        Make({0.2f, 0.3f, 0.9f}, {0.4f, 0.7f, 1}, {0.5f, 0.2f, 1}),      // 9 cobalt
        Make({1, 0.5f, 0.8f}, {0.6f, 0.9f, 1}, {1, 0.4f, 0.8f}),         // 10 cotton candy
        Make({0.95f, 0.95f, 0.95f}, {0.4f, 1, 1}, {1, 0.3f, 1}),         // 11 synth
        Make({0.15f, 0.15f, 0.2f}, {1, 0.3f, 0.3f}, {0.6f, 0.1f, 1}),    // 12 obsidian
        Make({1, 0.6f, 0.1f}, {1, 1, 0.4f}, {1, 0.1f, 0.3f}),            // 13 sunset
        Make({0.4f, 0.95f, 1}, {1, 1, 1}, {0.3f, 0.5f, 1}),              // 14 frost
        Make({0.9f, 0.2f, 0.2f}, {1, 0.6f, 0.2f}, {0.8f, 0.05f, 0.1f}),  // 15 ruby
        Make({0.2f, 0.8f, 0.4f}, {0.9f, 1, 0.4f}, {0.1f, 0.6f, 0.5f}),   // 16 jade
        Make({0.85f, 0.7f, 1}, {1, 0.85f, 1}, {0.4f, 0.6f, 1}),          // 17 lilac
        Make({1, 0.85f, 0.6f}, {1, 1, 0.8f}, {1, 0.6f, 0.4f}),           // 18 peach
        Make({0.1f, 0.9f, 0.9f}, {0.3f, 1, 0.6f}, {0.1f, 0.4f, 1}),      // 19 lagoon
        Make({1, 0.2f, 0.9f}, {1, 0.9f, 0.2f}, {0.2f, 1, 0.9f}),         // 20 rainbow
        Make({0.6f, 0.6f, 0.65f}, {1, 1, 1}, {0.7f, 0.75f, 0.9f}),       // 21 chrome
        Make({0.55f, 0.25f, 0.1f}, {1, 0.7f, 0.3f}, {0.9f, 0.3f, 0.05f}),// 22 lava rock
        Make({0.25f, 0.1f, 0.45f}, {0.5f, 1, 0.9f}, {1, 0.2f, 0.7f}),    // 23 night club
    };
    return skins;
}

// Returns copies in ball id order; changing them leaves the table as it was.
std::vector<Gradient> BallSkins::Gradients() {
    std::vector<Gradient> out;
    for (const Skin& s : All()) out.push_back(s.trail);
    return out;
}
