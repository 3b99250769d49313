#pragma once

// What the back key does, checked every frame by the settings object: it closes the topmost
// thing that is open, in a fixed order, and otherwise asks to quit (home) or goes home (play).
class BackKey {
  public:
    static void Released();
};
