#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The options of the beatbounce binary.
struct CommandLine {
    bool headless = false;
    int fps = 60;
    double seconds = 0;  // 0: until quit
    std::optional<unsigned long long> seed;
    std::string dataDir;
    std::vector<std::pair<std::string, std::string>> sets;  // --set KEY=VALUE, in order
    std::string autoplay;                                    // empty: off
    std::vector<std::pair<std::string, double>> screenshots;  // PATH@SECONDS
    struct Tap {
        float x = 0, y = 0;  // pixels of the window, from the top left
        double seconds = 0;
    };
    std::vector<Tap> taps;            // --tap X,Y@SECONDS: a press and release there
    std::vector<double> backPresses;  // --back SECONDS: the back key
    std::vector<std::pair<std::string, double>> typed;   // --type TEXT@SECONDS: into the open text field
    std::vector<std::pair<std::string, double>> clicks;  // --click NAME@SECONDS: a button by name
    struct KeyPress {
        std::string name;  // as Input::KeyFromName takes it
        double seconds = 0;
        double hold = 0.1;  // seconds the key stays down
    };
    std::vector<KeyPress> keys;  // --key NAME@SECONDS[:HOLD]
    std::string recordAudio;
    std::string eventsFile;
    int width = 540, height = 960;
    bool sizeGiven = false;  // --size given: the window does not take its remembered placement
    std::string renderer;  // --renderer NAME: accelerated, offscreen, software or none (empty: chosen)
    std::string scene;  // --scene NAME: start there instead of the loading scene (developer use)
    std::string song;        // --song FILE.mp3 or a catalogue song id: straight into play
    float bpm = 0;           // --bpm B
    float startTime = -1;    // --start S (first beat, seconds)
    std::vector<std::pair<double, double>> stalls;  // --stall S@AT: the main thread stops S seconds at AT (testing)
    std::string recordInput;  // --record-input FILE: every input with its frame, for --replay
    std::string replay;       // --replay FILE: play a recording back headless
    std::vector<std::string> setupArgs;  // the options that shape the run, as given (kept in a recording)
    bool help = false;

    // Parses argv; on a malformed option returns the message to print.
    static std::optional<std::string> Parse(int argc, char** argv, CommandLine& out);
    static const char* Usage();
};
