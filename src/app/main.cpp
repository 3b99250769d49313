#include <cstdio>

#include "app/App.h"
#include "app/CommandLine.h"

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
    return App::Run(cl);
}
