#include "audio/SongClock.h"

#include "audio/HeardSync.h"
#include "audio/SuperpoweredSDK.h"
#include "platform/audio/AudioOutput.h"
#include "platform/core/Time.h"
#include "progress/LatencyCalibration.h"

namespace {
SuperpoweredSDK* Music() { return SuperpoweredSDK::instance; }
}  // namespace

float SongClock::PositionAt(double gameTime) {
    SuperpoweredSDK* music = Music();
    if (!music) return 0;
    // On a sound card play is held in step with the ear: the position due then is what is heard.
    if (auto due = HeardSync::Due(gameTime)) return static_cast<float>(*due);
    float p = music->GetPosition();
    // The outputs stand ahead of game time t; the song moves on at its speed meanwhile.
    if (music->IsPlaying()) p -= static_cast<float>(AudioOutput::LeadOver(gameTime) * music->GetSpeed());
    return p;
}

float SongClock::Position() { return PositionAt(Time::time); }

float SongClock::GetMusicTime() { return Position() - Latency(); }

float SongClock::Latency() { return LatencyCalibration::Current(); }

float SongClock::SeekTarget(float heard) {
    const float speed = Music() ? Music()->GetSpeed() : 1.0f;
    return heard + static_cast<float>(AudioOutput::LeadOver(Time::time) * speed);
}

float SongClock::Length() { return Music() ? Music()->musicLength : 0; }

bool SongClock::IsPlaying() { return Music() && Music()->IsPlaying(); }

// Not the negation of IsPlaying: without a player both are false.
bool SongClock::IsStopped() { return Music() && !Music()->IsPlaying(); }

void SongClock::SetSpeed(float speed) {
    if (Music()) Music()->SetSpeed(speed);
    HeardSync::SpeedChanged(Music() ? Music()->GetSpeed() : 1.0, Time::time);
}
