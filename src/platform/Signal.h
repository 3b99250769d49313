#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// A plain notification with registered handlers, raised on the main thread.
// Handlers may connect or disconnect others while it is raised.
template <typename... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;
    using Id = std::uint64_t;

    Id Connect(Handler h) {
        Id id = ++next_;
        handlers_.push_back({id, std::move(h)});
        return id;
    }
    void Disconnect(Id id) {
        for (auto& e : handlers_)
            if (e.id == id) e.handler = nullptr;
    }
    void Clear() { handlers_.clear(); }
    void Emit(Args... args) {
        // Index loop: handlers added while raising are called too, removed ones are skipped.
        for (std::size_t i = 0; i < handlers_.size(); ++i) {
            if (handlers_[i].handler) {
                auto h = handlers_[i].handler;
                h(args...);
            }
        }
        std::erase_if(handlers_, [](const Entry& e) { return !e.handler; });
    }
    std::size_t Count() const {
        std::size_t n = 0;
        for (auto& e : handlers_) n += e.handler ? 1 : 0;
        return n;
    }

private:
    struct Entry {
        Id id;
        Handler handler;
    };
    std::vector<Entry> handlers_;
    Id next_ = 0;
};
