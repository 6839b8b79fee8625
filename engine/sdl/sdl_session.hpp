#pragma once

namespace sw {

// SDL and SDL_image/SDL_ttf started for the lifetime of this value. With `video` the video and
// event subsystems start too (a window run); a headless run renders in software onto a surface
// and needs neither, so it works without any display. Sound is started by SdlAudio on its own.
// Sessions may overlap (tests make several): subsystems and SDL_ttf are reference counted.
class SdlSession {
  public:
    // Throws SdlError when SDL cannot start. With `video`, a system without a display is an
    // SdlError too (SDL would draw into memory instead), unless SDL_VIDEODRIVER asks for such a
    // driver ("offscreen", "dummy") by name.
    explicit SdlSession(bool video);
    ~SdlSession();
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;

  private:
    bool video_ = false;
};

} // namespace sw
