#include "app/scenes.hpp"

#include <stdexcept>

namespace sw {

void Scenes::add(const std::string& name, std::function<void()> body) {
    if (ran_.count(name) != 0) return;
    bodies_[name] = std::move(body);
}

bool Scenes::gotoScene(const std::string& name) {
    auto it = bodies_.find(name);
    if (it == bodies_.end()) throw std::invalid_argument("no scene named " + name);
    current_ = name;
    if (!ran_.insert(name).second) return false;
    // Moved out: the body runs once, and may register or go to other scenes meanwhile.
    const std::function<void()> body = std::move(it->second);
    if (body) body();
    return true;
}

} // namespace sw
