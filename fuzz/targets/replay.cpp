// A --replay file (JSON lines of recorded input), read and then stepped frame by frame.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/core/InputRecorder.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

// Writes the input to a scratch file, loads it as a replay and steps frames 0 to 7. The path is
// made once per process and its content replaced by each input; Reset follows a failed load too.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (Log::SetQuiet(true), true);
    (void)quiet;
    static const std::string path = [] {
        char name[] = "/dev/shm/fuzz-replay-XXXXXX";
        int fd = mkstemp(name);
        if (fd >= 0) close(fd);
        return std::string(name);
    }();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    std::string error;
    if (InputRecorder::LoadReplay(path, error)) {
        for (std::int64_t frame = 0; frame < 8; ++frame) {
            Time::frameCount = frame;
            float dt = InputRecorder::FrameDelta(1.0f / 60);
            // Negated so that NaN traps as well: NaN >= 0 is false, while a test for dt < 0 would
            // let it through.
            if (!(dt >= 0)) __builtin_trap();  // a replayed frame never runs backwards
            for (const auto& e : InputRecorder::ReplayFrame()) (void)e;
        }
    }
    InputRecorder::Reset();
    return 0;
}
