#pragma once

#include <any>
#include <map>
#include <string>
#include <utility>

namespace sw {

// Small named values the game attaches to a display object, such as a button's number "i"
// or a hit block's district "wijk".
//
//     block->data().set("wijk", std::string("cs"));
//     if (auto* wijk = block->data().get<std::string>("wijk")) ...
class UserData {
  public:
    template <class T> void set(const std::string& key, T value) {
        values_[key] = std::move(value);
    }
    // The value stored under `key` if it holds a T; nullptr otherwise.
    template <class T> T* get(const std::string& key) {
        auto it = values_.find(key);
        return it == values_.end() ? nullptr : std::any_cast<T>(&it->second);
    }
    template <class T> const T* get(const std::string& key) const {
        auto it = values_.find(key);
        return it == values_.end() ? nullptr : std::any_cast<T>(&it->second);
    }
    // The value under `key`, or `fallback` when absent or of another type.
    template <class T> T value(const std::string& key, T fallback) const {
        const T* v = get<T>(key);
        return v ? *v : fallback;
    }
    bool has(const std::string& key) const { return values_.count(key) != 0; }
    void erase(const std::string& key) { values_.erase(key); }
    void clear() { values_.clear(); }

  private:
    std::map<std::string, std::any> values_;
};

} // namespace sw
