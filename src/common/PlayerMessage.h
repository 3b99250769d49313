#pragma once
#include <string>

#include "platform/core/Signal.h"

// A message for the player from a layer below the menus; the menus show it in the message popup
// (Util::ShowMessage, connected at start). setFunc: what closing it does (0 nothing, 1 go home).
struct PlayerMessage {
    static Signal<const std::string&, int>& requested() {
        static Signal<const std::string&, int> s;
        return s;
    }
    static void Show(const std::string& msg, int setFunc) { requested().Emit(msg, setFunc); }
};
