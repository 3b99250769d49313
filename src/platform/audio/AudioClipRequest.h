#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

class WebRequest;

// A request for an audio clip at an address: "file://" followed by a local path (taken as it
// is), or an http(s) address (downloaded first). The file is read and decoded on the decode
// worker; the result and the callbacks arrive on the main thread in a later frame. A failure
// writes one log line and leaves error() set; it never throws.
class AudioClipRequest : public std::enable_shared_from_this<AudioClipRequest> {
public:
    enum class AudioType { MPEG, WAV };

    static std::shared_ptr<AudioClipRequest> Get(const std::string& url, AudioType type = AudioType::MPEG);

    const std::string& url() const { return url_; }
    bool isDone() const { return done_; }
    bool ok() const { return done_ && clip_ != nullptr; }
    // Empty on success.
    const std::string& error() const { return error_; }
    AudioClipPtr clip() const { return clip_; }
    // An http(s) address: 0 to 1 of the download, 1 once it is in (then it decodes). A local
    // file has nothing to download: 1.
    float downloadProgress() const;
    bool downloading() const { return !downloaded_; }
    // Called once when done (at once if it already is), on the main thread.
    void OnComplete(std::function<void(AudioClipRequest&)> callback);

    AudioClipRequest(std::string url, AudioType type) : url_(std::move(url)), type_(type) {}

private:
    void StartDecode(std::shared_ptr<std::string> bytes, std::string name);
    void Finish(AudioClipPtr clip, std::string error);

    std::string url_;
    AudioType type_;
    bool done_ = false;
    AudioClipPtr clip_;
    std::string error_;
    bool downloaded_ = true;
    std::weak_ptr<WebRequest> web_;  // the pump keeps the download; this only looks at it
    std::vector<std::function<void(AudioClipRequest&)>> callbacks_;
};
