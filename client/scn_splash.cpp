/*
 * Lays out four images on the screen layer, hides them and then hands the rest of the work to
 * timers. The layout comes from the screen's width and height and each image's own proportions.
 * The timer steps capture nothing: each looks up the shared state again when it fires, so the
 * images must stay stored there until their last step. The final step drops two of them and
 * changes scene.
 */
#include "scn_splash.hpp"

#include "app.hpp"
#include "display/factory.hpp"
#include "widgets/wachtklok.hpp"

namespace sw::client {

SplashStaat::SplashStaat() : timers(engine().timers()) {}

SplashStaat& splashStaat() {
    return app().state<SplashStaat>();
}

namespace {

// The images' own proportions.
constexpr float logoBreedte = 1192.0f;
constexpr float logoHoogte = 413.0f;
constexpr float byBreedte = 429.0f;
constexpr float byHoogte = 309.0f;
constexpr float studioBreedte = 451.0f;
constexpr float studioHoogte = 139.0f;

// Fades an object to `alpha` over `tijd`.
void fade(const std::shared_ptr<Object>& object, Ms tijd, float alpha) {
    TweenSpec tween;
    tween.time = tijd;
    tween.alpha = alpha;
    engine().tweenTo(object, std::move(tween));
}

void fadeIn(const std::shared_ptr<Object>& object, Ms tijd) {
    fade(object, tijd, 1.0f);
}

} // namespace

void scnSplash() {
    App& a = app();
    Engine& e = a.engine;
    SplashStaat& s = splashStaat();
    Group& stage = laag(Laag::scherm);
    const float w = a.scherm.screenW;
    const float h = a.scherm.screenH;

    // The backdrop is scaled evenly to the screen's width, its top-left corner at the screen's.
    const ImageSize achtergrond = e.platform().imageSize("images/background.png");
    // The height follows from the width alone, so it need not match the screen's: an image of 1000
    // by 1500 on a screen 400 wide becomes 600 high.
    const float achtergrondH =
        w * static_cast<float>(achtergrond.height) / static_cast<float>(achtergrond.width);
    s.achtergrond = newImage(stage, "images/background.png", 0.0f, 0.0f, w, achtergrondH);
    // The position is set again after the anchor, since the point it places is now the top-left
    // corner.
    s.achtergrond->setAnchor(0.0f, 0.0f);
    s.achtergrond->setPosition(0.0f, 0.0f);

    const float logoW = 0.8f * w;
    const float logoH = logoW * logoHoogte / logoBreedte;
    // A centre at logoH / 1.5 leaves a sixth of the logo's height free above it: 300 high puts the
    // centre at 200 and the top at 50.
    s.logo = newImage(stage, "images/logo.png", w / 2.0f, logoH / 1.5f, logoW, logoH);

    const float byW = 0.1f * w;
    s.by = newImage(stage, "images/by.png", w / 2.0f, h / 1.4f, byW, byW * byHoogte / byBreedte);

    const float studioW = 0.3f * w;
    const float studioH = studioW * studioHoogte / studioBreedte;
    s.studioLogo =
        newImage(stage, "images/studiologo.png", w / 2.0f, h - studioH / 1.5f, studioW, studioH);

    for (const auto& beeld : {s.achtergrond, s.logo, s.by, s.studioLogo})
        beeld->setAlpha(0.0f);
    fadeIn(s.achtergrond, 800);

    s.timers.after(1000, [] { fadeIn(splashStaat().logo, 1000); });
    s.timers.after(3000, [] { fadeIn(splashStaat().by, 500); });
    s.timers.after(4000, [] { fadeIn(splashStaat().studioLogo, 500); });
    // The width is derived from the new height to keep the proportions: a screen 826 high gives
    // 206.5 by 596.
    s.timers.after(6500, [] {
        App& b = app();
        const float hoogte = 0.25f * b.scherm.screenH;
        TweenSpec naarBoven;
        naarBoven.time = 500;
        naarBoven.x = b.scherm.screenW / 2.0f;
        naarBoven.y = b.scherm.screenH / 6.0f;
        naarBoven.width = hoogte * logoBreedte / logoHoogte;
        naarBoven.height = hoogte;
        b.engine.tweenTo(splashStaat().logo, std::move(naarBoven));
        fade(splashStaat().by, 500, 0.0f);
        fade(splashStaat().studioLogo, 500, 0.0f);
    });
    s.timers.after(7000, [] { showWachtklok(); });
    // The fades begun at 6500 take 500, so both images are already transparent when they are
    // removed.
    s.timers.after(7500, [] {
        App& b = app();
        if (splashStaat().by) splashStaat().by->removeSelf();
        if (splashStaat().studioLogo) splashStaat().studioLogo->removeSelf();
        splashStaat().by.reset();
        splashStaat().studioLogo.reset();
        b.engine.gotoScene("scn_login");
    });
}

} // namespace sw::client
