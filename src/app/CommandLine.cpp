/*
 * Turns argv into a filled CommandLine, or into the message to print when an option is malformed.
 * Parse walks the arguments, cuts --name=value in two and offers each argument to the option
 * groups in turn until one knows the name. A group asks Arg for the value, which may move Parse's
 * own loop index on by one, then checks it and stores it. Options that shape the run are also
 * copied as typed, for a recording. Parsing stops at the first error, so the output may then be
 * half filled.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "platform/core/Input.h"

namespace {
// Succeeds only if the whole text is one number: for "12x" strtoll stops at the x, which is not
// the terminator. The out value is written even on failure, so callers use it only after true.
// Numbers too large for a long long come back clamped to its limits, which the range checks in
// --fps and --size then refuse.
bool ParseInt(std::string_view s, long long& out) {
    // On an empty string strtoll leaves end at the terminator, so without this test it would pass
    // as 0.
    if (s.empty()) return false;
    char* end = nullptr;
    // A string_view need not end in a null. In "540x960" the view "540" is followed by the x, and
    // strtoll would read on into it without this copy.
    std::string tmp(s);
    out = std::strtoll(tmp.c_str(), &end, 10);
    return end && *end == '\0';
}
// Same contract as ParseInt: the whole text must be used up, and out means something only after
// true. Exponents pass, so "1e3" is 1000, while "1e999" overflows to infinity and is refused by
// the finite test.
bool ParseDouble(std::string_view s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    std::string tmp(s);
    out = std::strtod(tmp.c_str(), &end);
    // strtod also reads "nan" and "inf": --seconds nan would never end a headless run.
    return end && *end == '\0' && std::isfinite(out);
}

// One argument: its name, and its value given inline (--name=value) or as the next argument.
struct Arg {
    int argc;
    char** argv;
    // A reference to the loop index of Parse: moving it on here is what keeps the loop from
    // reading a consumed value as an option.
    int& i;
    std::string_view name;
    std::string_view inlineValue = {};
    bool hasInline = false;

    // The option's value; false when there is none.
    bool Value(std::string_view& v) {
        // An inline value may be empty: "--scene=" yields an empty view and true. Options that
        // need some text therefore test v.empty() themselves.
        if (hasInline) {
            v = inlineValue;
            return true;
        }
        if (i + 1 >= argc) return false;
        // The next argument is taken whatever it looks like, so in "--seed --headless" the text
        // "--headless" becomes the seed's value and fails as a number.
        v = argv[++i];
        return true;
    }
};

// An option group's answer: not one of its options, taken, or the message for a bad value.
struct Parsed {
    // True by default, so that a plain "return {}" means the option was taken. A bad value also
    // leaves it true, which ends the search through the groups.
    bool known = true;
    std::optional<std::string> error;
    Parsed() = default;
    Parsed(std::string message) : error(std::move(message)) {}
    // Needed beside the string constructor: returning a literal would otherwise take two
    // user-defined conversions, const char* to string to Parsed, and C++ allows only one
    // implicitly.
    Parsed(const char* message) : error(message) {}
    static Parsed Unknown() {
        Parsed p;
        p.known = false;
        return p;
    }
};

// The run itself: its clock, seed, data folder and settings, the autopilot.
Parsed ParseRunOption(Arg& arg, CommandLine& out) {
    const std::string_view a = arg.name;
    auto need = [&](std::string_view& value) { return arg.Value(value); };
    std::string_view v;
    if (a == "--help" || a == "-h") {
        out.help = true;
        return {};
    }
    if (a == "--headless") {
        out.headless = true;
        return {};
    }
    if (a == "--fps") {
        long long n;
        // The order matters: need fills v, ParseInt reads it and fills n, and only then is the
        // range tested. The range also makes the cast to int lossless.
        if (!need(v) || !ParseInt(v, n) || n < 1 || n > 1000) return "--fps takes a whole number from 1 to 1000";
        out.fps = static_cast<int>(n);
        return {};
    }
    if (a == "--seconds") {
        double s;
        if (!need(v) || !ParseDouble(v, s) || s < 0) return "--seconds takes a number of seconds";
        out.seconds = s;
        return {};
    }
    if (a == "--seed") {
        long long n;
        if (!need(v) || !ParseInt(v, n)) return "--seed takes a whole number";
        // A negative seed wraps round: -1 becomes 18446744073709551615. The field is optional, so
        // a given seed of 0 differs from no seed.
        out.seed = static_cast<unsigned long long>(n);
        return {};
    }
    if (a == "--data-dir") {
        if (!need(v) || v.empty()) return "--data-dir takes a folder";
        out.dataDir = v;
        return {};
    }
    if (a == "--set") {
        if (!need(v)) return "--set takes KEY=VALUE";
        // Splits at the first '=', so "A=B=C" sets A to "B=C". The key must not be empty, but the
        // value may be: "A=" is accepted.
        auto eq = v.find('=');
        if (eq == std::string_view::npos || eq == 0) return "--set takes KEY=VALUE, got '" + std::string(v) + "'";
        out.sets.emplace_back(std::string(v.substr(0, eq)), std::string(v.substr(eq + 1)));
        return {};
    }
    if (a == "--autoplay") {
        // The mode is optional, so only the inline form is read. In "--autoplay miss:3" the second
        // word is left for the loop, which reports it as an unknown option.
        out.autoplay = arg.hasInline ? std::string(arg.inlineValue) : "perfect";
        return {};
    }
    return Parsed::Unknown();
}

// Scripted input and screenshots.
Parsed ParseScriptOption(Arg& arg, CommandLine& out) {
    const std::string_view a = arg.name;
    auto need = [&](std::string_view& value) { return arg.Value(value); };
    std::string_view v;
    if (a == "--screenshot") {
        if (!need(v)) return "--screenshot takes PATH@SECONDS";
        auto at = v.rfind('@');
        double s;
        if (at == std::string_view::npos || at == 0 || !ParseDouble(v.substr(at + 1), s))
            return "--screenshot takes PATH@SECONDS, got '" + std::string(v) + "'";
        out.screenshots.emplace_back(std::string(v.substr(0, at)), s);
        return {};
    }
    if (a == "--tap") {
        if (!need(v)) return "--tap takes X,Y@SECONDS";
        auto at = v.rfind('@');
        auto comma = v.find(',');
        double x, y, t;
        if (at == std::string_view::npos || comma == std::string_view::npos || comma > at ||
            !ParseDouble(v.substr(0, comma), x) || !ParseDouble(v.substr(comma + 1, at - comma - 1), y) ||
            !ParseDouble(v.substr(at + 1), t))
            return "--tap takes X,Y@SECONDS, got '" + std::string(v) + "'";
        out.taps.push_back({static_cast<float>(x), static_cast<float>(y), t});
        return {};
    }
    if (a == "--back") {
        double t;
        if (!need(v) || !ParseDouble(v, t)) return "--back takes SECONDS";
        out.backPresses.push_back(t);
        return {};
    }
    if (a == "--click") {
        if (!need(v)) return "--click takes NAME@SECONDS";
        auto at = v.rfind('@');
        double t;
        if (at == std::string_view::npos || at == 0 || !ParseDouble(v.substr(at + 1), t) || t < 0)
            return "--click takes NAME@SECONDS, got '" + std::string(v) + "'";
        out.clicks.emplace_back(std::string(v.substr(0, at)), t);
        return {};
    }
    if (a == "--type") {
        if (!need(v)) return "--type takes TEXT@SECONDS";
        auto at = v.rfind('@');
        double t;
        // Unlike --click, this has no test for at == 0: an empty text, as in "@3", is accepted.
        if (at == std::string_view::npos || !ParseDouble(v.substr(at + 1), t) || t < 0)
            return "--type takes TEXT@SECONDS, got '" + std::string(v) + "'";
        out.typed.emplace_back(std::string(v.substr(0, at)), t);
        return {};
    }
    if (a == "--key") {
        const std::string usage = "--key takes NAME@SECONDS[:HOLD] with NAME one of " + Input::KeyNames();
        if (!need(v)) return usage;
        auto at = v.rfind('@');
        if (at == std::string_view::npos || at == 0) return usage + ", got '" + std::string(v) + "'";
        std::string_view when = v.substr(at + 1);
        auto colon = when.find(':');
        CommandLine::KeyPress k;
        k.name = std::string(v.substr(0, at));
        Input::Key key;
        // KeyFromName only checks the name here. The key it yields is dropped and the name itself
        // is stored, so a misspelt key fails at startup instead of in the middle of a run.
        if (!Input::KeyFromName(k.name, key) || !ParseDouble(when.substr(0, colon), k.seconds) || k.seconds < 0 ||
            (colon != std::string_view::npos && (!ParseDouble(when.substr(colon + 1), k.hold) || k.hold < 0)))
            return usage + ", got '" + std::string(v) + "'";
        out.keys.push_back(k);
        return {};
    }
    return Parsed::Unknown();
}

// What the run writes, and its window.
Parsed ParseOutputOption(Arg& arg, CommandLine& out) {
    const std::string_view a = arg.name;
    auto need = [&](std::string_view& value) { return arg.Value(value); };
    std::string_view v;
    if (a == "--record-audio") {
        if (!need(v) || v.empty()) return "--record-audio takes a WAV file name";
        out.recordAudio = v;
        return {};
    }
    if (a == "--events") {
        if (!need(v) || v.empty()) return "--events takes a file name";
        out.eventsFile = v;
        return {};
    }
    if (a == "--size") {
        if (!need(v)) return "--size takes WxH";
        auto x = v.find('x');
        long long w, h;
        // Splits at the first lower-case x. A second one, as in "540x960x2", stays in the height
        // and makes ParseInt fail.
        if (x == std::string_view::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) ||
            w < 100 || h < 100 || w > 8192 || h > 8192)
            return "--size takes WxH, for example 540x960";
        out.width = static_cast<int>(w);
        out.height = static_cast<int>(h);
        // Tells an explicit 540x960 from the same numbers left as defaults.
        out.sizeGiven = true;
        return {};
    }
    if (a == "--renderer") {
        // An empty value matches none of the names and is refused, so an empty renderer field
        // still means that the option was not given.
        if (!need(v) || (v != "accelerated" && v != "offscreen" && v != "software" && v != "none"))
            return "--renderer takes accelerated, offscreen, software or none";
        out.renderer = v;
        return {};
    }
    return Parsed::Unknown();
}

// Where the run starts; recording, replay and stalls.
Parsed ParsePlayOption(Arg& arg, CommandLine& out) {
    const std::string_view a = arg.name;
    auto need = [&](std::string_view& value) { return arg.Value(value); };
    std::string_view v;
    if (a == "--scene") {
        if (!need(v) || v.empty()) return "--scene takes a scene name";
        out.scene = v;
        return {};
    }
    if (a == "--song") {
        if (!need(v) || v.empty()) return "--song takes an mp3 file or a catalogue song id";
        out.song = v;
        return {};
    }
    if (a == "--bpm") {
        double b;
        // The lower limit keeps the field's default of 0 out of reach, so 0 can stand for no tempo
        // given.
        if (!need(v) || !ParseDouble(v, b) || b < 20 || b > 400) return "--bpm takes a tempo from 20 to 400";
        out.bpm = static_cast<float>(b);
        return {};
    }
    if (a == "--start") {
        double s;
        // 0 is a valid first beat, which is why the field's default is -1 and negative values are
        // refused.
        if (!need(v) || !ParseDouble(v, s) || s < 0) return "--start takes the seconds to the first beat";
        out.startTime = static_cast<float>(s);
        return {};
    }
    if (a == "--stall") {
        if (!need(v)) return "--stall takes SECONDS@AT";
        auto at = v.rfind('@');
        double len, when;
        if (at == std::string_view::npos || !ParseDouble(v.substr(0, at), len) || !ParseDouble(v.substr(at + 1), when) ||
            len < 0 || len > 60)
            return "--stall takes SECONDS@AT (up to 60 seconds), got '" + std::string(v) + "'";
        // Length first, then the moment: "0.5@3" stores {0.5, 3}. Both are doubles, so the
        // compiler would not notice a swap.
        out.stalls.emplace_back(len, when);
        return {};
    }
    if (a == "--record-input") {
        if (!need(v) || v.empty()) return "--record-input takes a file name";
        out.recordInput = v;
        return {};
    }
    if (a == "--replay") {
        if (!need(v) || v.empty()) return "--replay takes a file recorded with --record-input";
        out.replay = v;
        return {};
    }
    return Parsed::Unknown();
}

// What a replay needs to set the same run up again: these options, as given.
void KeepSetupArgs(std::string_view name, int first, int last, char** argv, CommandLine& out) {
    // A new option that changes how a run is set up belongs in this list too, or it will not reach
    // setupArgs.
    static constexpr std::string_view kSetup[] = {"--fps", "--seed", "--set", "--size", "--scene",
                                                  "--song", "--bpm", "--start"};
    if (std::find(std::begin(kSetup), std::end(kSetup), name) != std::end(kSetup))
        for (int k = first; k <= last; ++k) out.setupArgs.emplace_back(argv[k]);
}
}  // namespace

// One string literal, so the caller has nothing to free. Defaults such as 60 and 540x960 are
// written out by hand and must change together with the fields of CommandLine.
const char* CommandLine::Usage() {
    return "usage: beatbounce [options]\n"
           "  --headless             no window, no sound card; virtual clock\n"
           "  --fps N                virtual frames per second with --headless (default 60)\n"
           "  --seconds S            stop after S seconds\n"
           "  --seed N               seed of the random generator\n"
           "  --data-dir DIR         data folder (settings, logs, downloads)\n"
           "  --set KEY=VALUE        override a deployment setting, or a tuning value for this run\n"
           "                         only (not stored; repeatable)\n"
           "  --autoplay[=MODE]      the game steers itself: perfect (the default, every tile on its\n"
           "                         centre), miss:N (steers off the track after N landings), lift:N\n"
           "                         (lifts the finger once after N landings), offset:D (lands every\n"
           "                         tile D units off its centre); joined with commas\n"
           "  --screenshot P@S       save a screenshot to P at S seconds (repeatable)\n"
           "  --tap X,Y@S            press and release the pointer at pixel X,Y at S seconds (repeatable)\n"
           "  --back S               press the back key at S seconds (repeatable)\n"
           "  --key NAME@S[:HOLD]    hold the key NAME down at S seconds for HOLD seconds (default 0.1;\n"
           "                         repeatable): Space, Enter, Left, Right, Up, Down, Tab, A, D,\n"
           "                         Escape, Backspace, Pause\n"
           "  --click NAME@S         click the button named NAME at S seconds, or as soon after as\n"
           "                         one accepts input (repeatable)\n"
           "  --type TEXT@S          type TEXT into the text field open at S seconds, or as soon\n"
           "                         after as one is open (repeatable)\n"
           "  --record-audio F.wav   write the mixed audio output to a WAV file\n"
           "  --events F.jsonl       write one JSON line per game event\n"
           "  --size WxH             window size (default 540x960)\n"
           "  --renderer NAME        accelerated, offscreen, software or none (default: a window,\n"
           "                         or offscreen with --headless --screenshot, else none)\n"
           "  --scene NAME           start in that scene\n"
           "  --song FILE|ID         play that mp3 file (with --bpm, --start) or catalogue song\n"
           "  --bpm B                tempo of --song, beats per minute\n"
           "  --start S              first beat of --song, seconds into the file\n"
           "  --record-input F       write every input with its frame and time to F\n"
           "  --replay F             play a recording of --record-input back, headless\n"
           "  --stall S@AT           stop the main thread for S seconds at AT seconds (testing)\n"
           "  --help                 this text\n";
}

// Returns nullopt on success. Repeated options with a single value overwrite each other, the last
// one winning, while list options append in the order given. The loop starts at 1 because argv[0]
// is the program.
std::optional<std::string> CommandLine::Parse(int argc, char** argv, CommandLine& out) {
    for (int i = 1; i < argc; ++i) {
        // Kept because taking a value may move i: the error message and KeepSetupArgs need the
        // place where the option began.
        const int first = i;
        Arg arg{argc, argv, i, argv[i]};
        // Only names starting with "--" are cut, and at the first '=': "--set=A=1" becomes the
        // name "--set" and the value "A=1".
        if (auto eq = arg.name.find('='); arg.name.starts_with("--") && eq != std::string_view::npos) {
            arg.inlineValue = arg.name.substr(eq + 1);
            arg.name = arg.name.substr(0, eq);
            arg.hasInline = true;
        }
        Parsed parsed = ParseRunOption(arg, out);
        // A later group runs only while the name is still unknown. This relies on each group
        // matching the name before it asks for a value; otherwise a group that answers unknown
        // could already have moved i.
        for (auto group : {ParseScriptOption, ParseOutputOption, ParsePlayOption})
            if (!parsed.known) parsed = group(arg, out);
        if (!parsed.known) return "unknown option '" + std::string(argv[first]) + "' (see --help)";
        if (parsed.error) return parsed.error;
        // Must follow the groups: only now does i stand on the last argument the option used.
        KeepSetupArgs(arg.name, first, i, argv, out);
    }
    // Checked after the loop, so the order in which the options were given does not matter.
    if (!out.replay.empty() && (!out.autoplay.empty() || !out.taps.empty() || !out.backPresses.empty() ||
                                !out.clicks.empty() || !out.recordInput.empty()))
        return "--replay plays the recorded inputs alone (no --autoplay, --tap, --back, --click or --record-input)";
    return std::nullopt;
}
