#pragma once
#include <vector>

class PopupUI;

// The popups on screen, in the order they were shown: the last one is drawn over the others and
// is the one the back key acts on. A popup joins when it becomes visible and leaves when it is
// hidden or removed, so a new popup needs no entry anywhere else.
class PopupStack {
public:
    static void Push(PopupUI* popup);  // shown again: moves to the top
    static void Remove(PopupUI* popup);

    // The topmost popup that is shown and not already leaving, or nullptr.
    static PopupUI* Top();
    // The back key: the top popup takes it (PopupUI::Back). False when no popup is open.
    static bool Back();

    static const std::vector<PopupUI*>& Popups();
};
