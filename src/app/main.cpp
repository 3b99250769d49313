/*
 * Parses the command line, then prints help, prepares a replay or goes straight to App::Run. Bad
 * options and an unreadable replay end with exit code 2, and help with 0.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/CommandLine.h"
#include "platform/core/InputRecorder.h"

namespace {
// A replay sets the run up as the recording did: its set-up options first, then the replay's own.
bool ParseReplay(int argc, char** argv, CommandLine& cl) {
    std::string error;
    if (!InputRecorder::LoadReplay(cl.replay, error)) {
        std::fprintf(stderr, "beatbounce: --replay: %s\n", error.c_str());
        return false;
    }
    // Parse starts at index 1, so the program name fills the first place. Later values win, so the
    // replay's own options override the recorded ones.
    std::vector<std::string> args{argv[0]};
    const auto& header = InputRecorder::ReplayHeader();
    if (header.contains("args") && header["args"].is_array())
        for (const auto& a : header["args"])
            if (a.is_string()) args.push_back(a.get<std::string>());
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    std::vector<char*> ptrs;
    // Pointers are taken once args is complete, since growing the vector could move the strings.
    for (auto& a : args) ptrs.push_back(a.data());
    // A fresh object, because parsing into cl again would add its repeatable options a second
    // time.
    CommandLine again;
    if (auto err = CommandLine::Parse(static_cast<int>(ptrs.size()), ptrs.data(), again)) {
        std::fprintf(stderr, "beatbounce: --replay: %s\n", err->c_str());
        return false;
    }
    again.headless = true;
    cl = again;
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    CommandLine cl;
    if (auto err = CommandLine::Parse(argc, argv, cl)) {
        std::fprintf(stderr, "beatbounce: %s\n%s", err->c_str(), CommandLine::Usage());
        return 2;
    }
    if (cl.help) {
        std::fputs(App::HelpText().c_str(), stdout);
        return 0;
    }
    if (!cl.replay.empty() && !ParseReplay(argc, argv, cl)) return 2;
    return App::Run(cl);
}
