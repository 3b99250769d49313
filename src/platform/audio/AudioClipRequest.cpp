/*
 * Turns an address into a decoded clip. A local path is read and decoded in one DecodeWorker job,
 * while an http(s) address is downloaded first and its body then goes through StartDecode. Each
 * job's work half writes only to a shared Outcome; its second half hands that to Finish, where
 * every route ends, good or bad. The request's own fields are thus left alone by the decoding
 * half.
 */
#include "platform/audio/AudioClipRequest.h"

#include <filesystem>

#include "platform/audio/DecodeWorker.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/audio/Mp3Decoder.h"
#include "platform/audio/SongDecoder.h"
#include "platform/audio/WavFile.h"
#include "platform/net/WebRequest.h"

namespace {
// Only '/' separates: "songs/a.wav" gives "a.wav", and a path ending in '/' gives an empty name.
std::string NameOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Held by shared_ptr in both halves of a job, so it outlives the function that submitted it.
struct Outcome {
    AudioClipPtr clip;
    std::string error;
};
}  // namespace

std::shared_ptr<AudioClipRequest> AudioClipRequest::Get(const std::string& url, AudioType type) {
    auto req = std::make_shared<AudioClipRequest>(url, type);
    const std::string filePrefix = "file://";
    if (url.rfind(filePrefix, 0) == 0) {
        const std::string path = url.substr(filePrefix.size());
        auto out = std::make_shared<Outcome>();
        DecodeWorker::Submit(
            [path, type, out] {
                if (type != AudioType::WAV) {
                    // A song on the disk: any format the player's own songs come in, told by
                    // its content, read from the file as decoded.
                    out->clip = SongDecoder::DecodeFile(path, &out->error);
                } else if (auto bytes = Files::ReadAll(path)) {
                    out->clip = WavFile::Decode(*bytes, NameOf(path), &out->error);
                } else {
                    out->error = "cannot read " + path;
                }
            },
            [req, out] { req->Finish(out->clip, out->error); });
        return req;
    }
    if (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0) {
        // Download on the web pump, then decode on the worker.
        auto web = WebRequest::Get(url);
        // The field starts out true so that local files report full progress; only a download
        // clears it.
        req->downloaded_ = false;
        // The web callback holds the request strongly, so a strong pointer back would form a
        // cycle.
        req->web_ = web;
        web->OnComplete([req](WebRequest& web) {
            // Set before the failure check, so a failed download also stops counting as
            // downloading.
            req->downloaded_ = true;
            if (!web.ok()) {
                req->Finish(nullptr, web.error().empty() ? "download failed" : web.error());
                return;
            }
            std::string name = web.url();
            auto q = name.find_first_of("?#");
            // Cut before NameOf looks for the last slash: "a.mp3?p=x/y" would otherwise be named
            // "y".
            if (q != std::string::npos) name.resize(q);
            req->StartDecode(std::make_shared<std::string>(web.text()), NameOf(name));
        });
        return req;
    }
    // Other schemes are answered in a later frame too, like any other failure.
    auto out = std::make_shared<Outcome>();
    out->error = "unsupported address";
    DecodeWorker::Submit([] {}, [req, out] { req->Finish(nullptr, out->error); });
    return req;
}

float AudioClipRequest::downloadProgress() const {
    if (downloaded_) return 1;
    auto web = web_.lock();
    return web ? web->downloadProgress() : 0;
}

void AudioClipRequest::StartDecode(std::shared_ptr<std::string> bytes, std::string name) {
    auto out = std::make_shared<Outcome>();
    auto type = type_;
    // Keeps the request alive until Finish, even if the caller has dropped it.
    auto self = shared_from_this();
    DecodeWorker::Submit(
        [bytes, name, type, out] {
            if (type == AudioType::WAV)
                out->clip = WavFile::Decode(*bytes, name, &out->error);
            else
                out->clip = Mp3Decoder::DecodeBytes(*bytes, name, &out->error);
        },
        [self, out] { self->Finish(out->clip, out->error); });
}

void AudioClipRequest::Finish(AudioClipPtr clip, std::string error) {
    // Ensures a finished request has either a clip or an error text, and an error discards any
    // clip that came with it.
    if (!clip && error.empty()) error = "no clip";
    if (!error.empty()) {
        clip = nullptr;
        Log::Line("AudioClipRequest.Get " + url_ + " ex:" + error);
    }
    clip_ = std::move(clip);
    error_ = std::move(error);
    done_ = true;
    // Moved out after done_ is set: a callback that calls OnComplete again is answered at once and
    // cannot grow the list being walked.
    auto callbacks = std::move(callbacks_);
    callbacks_.clear();
    for (auto& cb : callbacks) cb(*this);
}

void AudioClipRequest::OnComplete(std::function<void(AudioClipRequest&)> callback) {
    if (!callback) return;
    if (done_)
        callback(*this);
    else
        callbacks_.push_back(std::move(callback));
}
