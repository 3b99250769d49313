#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace com::Z7K::MobileThird {

// A static event of the mediation layer. Raising with no handler does nothing (the empty default
// handler); handlers are added and removed by swapping in a new list with compare-and-swap, so
// a change from another thread never tears a raise that is under way.
template <typename Arg>
class AdEvent {
public:
    using Handler = std::function<void(Arg)>;
    using Id = std::uint64_t;

    Id Add(Handler h) {
        const Id id = next_.fetch_add(1) + 1;
        auto entry = std::make_shared<const Entry>(Entry{id, std::move(h)});
        Swap([&](List& l) { l.push_back(entry); });
        return id;
    }
    void Remove(Id id) {
        Swap([&](List& l) { std::erase_if(l, [id](const auto& e) { return e->id == id; }); });
    }
    void Raise(Arg a) const {
        std::shared_ptr<const List> now = list_.load();
        if (!now) return;
        for (const auto& e : *now) e->handler(a);
    }
    std::size_t Count() const {
        auto now = list_.load();
        return now ? now->size() : 0;
    }
    void Clear() { list_.store(nullptr); }

private:
    struct Entry {
        Id id;
        Handler handler;
    };
    using List = std::vector<std::shared_ptr<const Entry>>;

    template <typename Change>
    void Swap(Change change) {
        std::shared_ptr<const List> old = list_.load();
        for (;;) {
            auto updated = std::make_shared<List>(old ? *old : List{});
            change(*updated);
            std::shared_ptr<const List> next = std::move(updated);
            if (list_.compare_exchange_weak(old, next)) return;
        }
    }

    std::atomic<std::shared_ptr<const List>> list_;
    std::atomic<Id> next_{0};
};

}  // namespace com::Z7K::MobileThird
