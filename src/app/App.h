#pragma once
#include "app/CommandLine.h"

// Wires the engine layer and the game together and runs the loop.
class App {
public:
    static int Run(const CommandLine& cl);
};
