#pragma once
#include <cstdint>
#include <functional>
#include <memory>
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
        handlers_.push_back({id, std::make_shared<Handler>(std::move(h))});
        return id;
    }
    void Disconnect(Id id) {
        for (auto& e : handlers_)
            if (e.id == id) e.handler = nullptr;
    }
    void Clear() { handlers_.clear(); }
    void Emit(Args... args) {
        ++depth_;
        // Index loop: handlers added while raising are called too, removed ones are skipped.
        for (std::size_t i = 0; i < handlers_.size(); ++i) {
            // Held by a shared pointer: the handler keeps its own state (a mutable lambda) and
            // survives the list growing or dropping it while it runs.
            if (std::shared_ptr<Handler> h = handlers_[i].handler) (*h)(args...);
        }
        // A nested raise must not shift the outer walk.
        if (--depth_ == 0) std::erase_if(handlers_, [](const Entry& e) { return !e.handler; });
    }
    std::size_t Count() const {
        std::size_t n = 0;
        for (auto& e : handlers_) n += e.handler ? 1 : 0;
        return n;
    }

private:
    struct Entry {
        Id id;
        std::shared_ptr<Handler> handler;
    };
    std::vector<Entry> handlers_;
    Id next_ = 0;
    int depth_ = 0;
};
