#pragma once
#include <functional>
#include <string>

#include "platform/scene/Component.h"
#include "services/Services.h"

// The direct way into play (--song FILE.mp3 --bpm B --start S, or --song with a catalogue song id):
// makes sure the long-lived services exist, makes the song the current one, decodes it and opens
// the play scene of its theme. A song that cannot be loaded ends the program with a message.
struct DirectPlayRequest {
    std::string song;  // mp3 file path, or a catalogue song id (its file name)
    float bpm = 0;     // 0: the catalogue's
    float startTime = -1;
};

class DirectPlay : public Component {
public:
    using Request = DirectPlayRequest;
    static inline Request request;
    static inline bool failed = false;
    // Starts the ad layer (framework core, mediation, video rewards), which lives above this
    // folder; without it the revive offer had no video button on this way in.
    static inline std::function<void()> startAdServices;

    // Creates the scene object that runs the request; call after the scenes are registered. Its
    // song's load and the fader reach the catalogue and player through services.
    static void Begin(const Services& services, const Request& r);

    void Start() override;

private:
    TimedTask Run();
    const Services* services_ = &Services::Null();
};
