#include "time/frame_handlers.hpp"

#include <algorithm>

namespace sw {

FrameHandlerId FrameHandlers::add(std::function<void(const FrameEvent&)> fn) {
    const std::uint64_t id = nextId_++;
    (running_ ? added_ : entries_).push_back(Entry{id, false, std::move(fn)});
    return FrameHandlerId{id};
}

bool FrameHandlers::remove(FrameHandlerId id) {
    for (auto* list : {&entries_, &added_}) {
        for (Entry& e : *list) {
            if (e.id == id.id && !e.removed) {
                e.removed = true;
                return true;
            }
        }
    }
    return false;
}

bool FrameHandlers::contains(FrameHandlerId id) const {
    for (const auto* list : {&entries_, &added_}) {
        for (const Entry& e : *list) {
            if (e.id == id.id) return !e.removed;
        }
    }
    return false;
}

std::size_t FrameHandlers::size() const {
    std::size_t n = 0;
    for (const auto* list : {&entries_, &added_}) {
        n += static_cast<std::size_t>(
            std::count_if(list->begin(), list->end(), [](const Entry& e) { return !e.removed; }));
    }
    return n;
}

void FrameHandlers::runAll(const FrameEvent& event) {
    running_ = true;
    // New handlers go to added_ while this runs, so entries_ keeps its size and storage; a
    // copy of each handler is called so that one removing itself stays valid.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].removed) continue;
        const auto fn = entries_[i].fn;
        fn(event);
    }
    running_ = false;
    for (Entry& e : added_)
        entries_.push_back(std::move(e));
    added_.clear();
}

void FrameHandlers::compact() {
    std::erase_if(entries_, [](const Entry& e) { return e.removed; });
}

} // namespace sw
