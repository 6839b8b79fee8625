/*
 * Animates object properties linearly over clock time. A new tween records its end values at once
 * and its start values when it begins; update then writes the values between them until the end
 * time. Cancelling and finishing only mark a tween as done, and compact erases it later, so
 * callbacks can cancel tweens while update walks the list. Tweens hold their objects weakly and do
 * not keep them alive.
 */
#include "time/tweens.hpp"

#include "display/object.hpp"

#include <algorithm>

namespace sw {

namespace {

// The order must match the values array in Tweens::to, whose index is stored as the property
// number.
enum Which { px, py, pwidth, pheight, pxScale, pyScale, protation, palpha };

float read(const Object& o, int which) {
    switch (which) {
    case px:
        return o.x();
    case py:
        return o.y();
    case pwidth:
        return o.width();
    case pheight:
        return o.height();
    case pxScale:
        return o.xScale();
    case pyScale:
        return o.yScale();
    case protation:
        return o.rotation();
    default:
        return o.alpha();
    }
}

void write(Object& o, int which, float v) {
    switch (which) {
    case px:
        o.setX(v);
        break;
    case py:
        o.setY(v);
        break;
    case pwidth:
        o.setWidth(v);
        break;
    case pheight:
        o.setHeight(v);
        break;
    case pxScale:
        o.setXScale(v);
        break;
    case pyScale:
        o.setYScale(v);
        break;
    case protation:
        o.setRotation(v);
        break;
    default:
        o.setAlpha(v);
        break;
    }
}

} // namespace

TweenHandle Tweens::to(const std::shared_ptr<Object>& target, TweenSpec params) {
    const std::uint64_t id = nextId_++;
    Tween tween;
    tween.id = id;
    tween.target = target;
    tween.start = clock_.now() + std::max<Ms>(params.delay, 0);
    tween.duration = std::max<Ms>(params.time, 0);
    tween.onComplete = std::move(params.onComplete);
    // Same order as Which; a new property needs an entry here, in Which, in read and write, and a
    // higher loop bound.
    const std::optional<float>* values[] = {&params.x,        &params.y,      &params.width,
                                            &params.height,   &params.xScale, &params.yScale,
                                            &params.rotation, &params.alpha};
    for (int which = 0; which < 8; ++which) {
        // Tests for presence, not for zero, so a target value of 0 is still animated.
        if (values[which]->has_value()) tween.properties.push_back({which, 0.0f, **values[which]});
    }
    // A delayed tween begins in update instead, so it picks up changes made to the object while it
    // waits. A null target still gets a handle, and update ends that tween without calling
    // onComplete.
    if (target && params.delay <= 0) begin(tween, *target);
    (updating_ ? added_ : tweens_).push_back(std::move(tween));
    return TweenHandle{id};
}

void Tweens::begin(Tween& tween, Object& object) {
    for (Property& p : tween.properties)
        p.from = read(object, p.which);
    tween.started = true;
}

bool Tweens::cancel(TweenHandle handle) {
    for (auto* list : {&tweens_, &added_}) {
        for (Tween& t : *list) {
            if (t.id == handle.id && !t.done) {
                t.done = true;
                return true;
            }
        }
    }
    return false;
}

std::size_t Tweens::cancelAll(const Object& target) {
    std::size_t n = 0;
    for (auto* list : {&tweens_, &added_}) {
        for (Tween& t : *list) {
            if (t.done) continue;
            // A destroyed object locks to null, which cannot match the address of target.
            const auto object = t.target.lock();
            if (object.get() == &target) {
                t.done = true;
                ++n;
            }
        }
    }
    return n;
}

bool Tweens::isRunning(TweenHandle handle) const {
    for (const auto* list : {&tweens_, &added_}) {
        for (const Tween& t : *list) {
            if (t.id == handle.id) return !t.done;
        }
    }
    return false;
}

// Tweens still waiting out their delay are counted too.
std::size_t Tweens::runningCount() const {
    std::size_t n = 0;
    for (const auto* list : {&tweens_, &added_}) {
        n += static_cast<std::size_t>(
            std::count_if(list->begin(), list->end(), [](const Tween& t) { return !t.done; }));
    }
    return n;
}

void Tweens::update(Ms t) {
    updating_ = true;
    // Index loop: onComplete may cancel other tweens (which only marks them) or add new ones
    // (which go to added_), so tweens_ itself does not change size here.
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        // The done check also skips tweens cancelled by an earlier onComplete in this same pass.
        if (tweens_[i].done || t < tweens_[i].start) continue;
        // This shared pointer keeps the object alive through the writes and onComplete, even if
        // the callback drops the last other owner.
        const auto object = tweens_[i].target.lock();
        if (!object || object->isRemoved()) {
            tweens_[i].done = true;
            continue;
        }
        Tween& tween = tweens_[i];
        if (!tween.started) begin(tween, *object);
        const Ms end = tween.start + tween.duration;
        // A zero duration always ends here, so the division below never sees 0.
        if (t >= end) {
            for (const Property& p : tween.properties)
                write(*object, p.which, p.to);
            // Marked before the callback runs, so inside onComplete this tween is no longer
            // running and cancelling it returns false.
            tween.done = true;
            if (tween.onComplete) {
                const std::function<void()> done = std::move(tween.onComplete);
                done();
            }
            continue;
        }
        // For example, start 1000, duration 500 and t 1200 give f = 0.4, so a property going from
        // 10 to 60 is set to 30.
        const float f = static_cast<float>(t - tween.start) / static_cast<float>(tween.duration);
        // When two tweens drive the same property, the later one in the list writes last and wins.
        for (const Property& p : tween.properties) {
            write(*object, p.which, p.from + (p.to - p.from) * f);
        }
    }
    updating_ = false;
    for (Tween& tween : added_)
        tweens_.push_back(std::move(tween));
    added_.clear();
}

void Tweens::compact() {
    // Erasing shifts the remaining tweens, so this must not run from inside update, which holds an
    // index and a reference into the list.
    std::erase_if(tweens_, [](const Tween& t) { return t.done; });
}

} // namespace sw
