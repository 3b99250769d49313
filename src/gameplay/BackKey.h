#pragma once

// What the back key does, checked every frame by the settings object: the topmost popup takes
// it (PopupStack); with none open, a tab closes to the home tab, the home tab asks to quit, and
// play goes home or declines the revive offer.
class BackKey {
  public:
    static void Released();
};
