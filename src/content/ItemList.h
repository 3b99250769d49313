#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "content/Item.h"

// Songs by path, in the order in which each path was first inserted. The list owns its records;
// callers hold them through shared pointers so a record stays valid while a list is replaced.
class ItemList {
public:
    using Ptr = std::shared_ptr<Item>;

    // Adds the record at the end, or replaces the record of the same path in its place.
    void Set(Ptr item);
    // Adds the record at the front; false (nothing changed) when the path is already listed.
    bool PushFront(Ptr item);
    bool Remove(const std::string& path);
    bool Contains(const std::string& path) const { return index_.count(path) != 0; }
    Ptr Find(const std::string& path) const;
    void Clear();

    std::size_t size() const { return order_.size(); }
    bool empty() const { return order_.empty(); }
    const Ptr& at(std::size_t i) const { return order_[i]; }
    std::vector<Ptr>::const_iterator begin() const { return order_.begin(); }
    std::vector<Ptr>::const_iterator end() const { return order_.end(); }

private:
    void Reindex();
    std::vector<Ptr> order_;
    std::unordered_map<std::string, std::size_t> index_;
};
