/*
 * Builds clips and works out their frame count from the raw samples.
 */
#include "platform/audio/AudioClip.h"

// frames_ is declared before pcm_, so the size is read before the move; 7 stereo values give 3
// frames.
AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<std::int16_t> pcm)
    : name_(std::move(name)),
      frequency_(frequency),
      channels_(channels > 0 ? channels : 1),
      frames_(static_cast<std::int64_t>(pcm.size()) / (channels > 0 ? channels : 1)),
      pcm_(std::move(pcm)) {}

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, int frequency, int channels,
                                                   std::vector<std::int16_t> pcm) {
    return std::make_shared<const AudioClip>(std::move(name), frequency, channels, std::move(pcm));
}
