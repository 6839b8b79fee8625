#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>

namespace sw {

// Named scenes whose body runs once: the first gotoScene(name) runs it (at once, inside the
// call); going there again runs nothing and changes nothing. A scene removes nothing when it
// is left; screens manage their own display objects.
class Scenes {
  public:
    // Registers (or replaces, while it has not run) the body of a scene.
    void add(const std::string& name, std::function<void()> body);
    bool has(const std::string& name) const { return bodies_.count(name) != 0; }

    // Makes `name` the current scene and runs its body if it has never run. Returns whether
    // the body ran. Throws std::invalid_argument for an unregistered name.
    bool gotoScene(const std::string& name);
    bool hasRun(const std::string& name) const { return ran_.count(name) != 0; }
    // The scene last gone to; "" before the first.
    const std::string& current() const { return current_; }

  private:
    std::map<std::string, std::function<void()>> bodies_;
    std::set<std::string> ran_;
    std::string current_;
};

} // namespace sw
