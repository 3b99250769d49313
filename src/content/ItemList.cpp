/*
 * Keeps songs in a vector for order and a hash map from path to vector position for lookup. The
 * two must agree after every change, and a record's path must not change while it is listed.
 */
#include "content/ItemList.h"

#include <utility>

void ItemList::Set(Ptr item) {
    if (!item) return;
    auto it = index_.find(item->path);
    if (it != index_.end()) {
        order_[it->second] = std::move(item);
        return;
    }
    // The size before the append is the new position, and the path is read before item is moved
    // away.
    index_[item->path] = order_.size();
    order_.push_back(std::move(item));
}

bool ItemList::PushFront(Ptr item) {
    if (!item || Contains(item->path)) return false;
    order_.insert(order_.begin(), std::move(item));
    Reindex();
    return true;
}

bool ItemList::Remove(const std::string& path) {
    auto it = index_.find(path);
    if (it == index_.end()) return false;
    // Later records move down by one, so their stored positions are rebuilt.
    order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(it->second));
    Reindex();
    return true;
}

ItemList::Ptr ItemList::Find(const std::string& path) const {
    auto it = index_.find(path);
    return it == index_.end() ? nullptr : order_[it->second];
}

void ItemList::Clear() {
    order_.clear();
    index_.clear();
}

void ItemList::Reindex() {
    index_.clear();
    for (std::size_t i = 0; i < order_.size(); ++i) index_[order_[i]->path] = i;
}
