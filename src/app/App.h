#pragma once
#include <string>

#include "app/CommandLine.h"

// Wires the engine layer and the game together and runs the loop.
class App {
public:
    static int Run(const CommandLine& cl);
    // The usage text with what this build knows: the default data folder, the scenes and the
    // deployment settings.
    static std::string HelpText();
};
