/*
 * Makes the temporary folders, PNG images, WAV tone and font folder that tests hand to the engine,
 * and reads images back to check their pixels. Images are written and read as 32-bit surfaces:
 * loadPng converts what it loads, so that pixelAt, and brightPixels through it, can step over
 * whole pixels. Failed SDL image calls become std::runtime_error. TempDir and ScopedEnv undo their
 * change in the destructor.
 */
#include "support/sdl_test_support.hpp"

#include <SDL_image.h>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>
#include <unistd.h>

namespace swtest {

TempDir::TempDir(const std::string& prefix) {
    std::string pattern =
        (std::filesystem::path(::testing::TempDir()) / (prefix + "_XXXXXX")).string();
    // mkdtemp overwrites the six X's in the string itself, so the pattern must be writable and
    // path_ is taken only afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temp dir");
    path_ = pattern;
}

TempDir::~TempDir() {
    // With an error code remove_all reports a failure instead of throwing it, which would end the
    // program from a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void writePng(const std::filesystem::path& file, int w, int h,
              const std::function<SDL_Color(int, int)>& colourAt) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888),
                 &SDL_FreeSurface);
    if (!s) throw std::runtime_error(SDL_GetError());
    for (int y = 0; y < h; ++y) {
        // The pitch counts bytes and may include padding, so the row start is found on a byte
        // pointer before the cast to pixels.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) {
            const SDL_Color c = colourAt(x, y);
            row[x] = SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a);
        }
    }
    std::filesystem::create_directories(file.parent_path());
    if (IMG_SavePNG(s.get(), file.string().c_str()) != 0) throw std::runtime_error(SDL_GetError());
}

void writePng(const std::filesystem::path& file, int w, int h, SDL_Color colour) {
    writePng(file, w, h, [colour](int, int) { return colour; });
}

SurfacePtr loadPng(const std::filesystem::path& file) {
    SurfacePtr raw(IMG_Load(file.string().c_str()), &SDL_FreeSurface);
    if (!raw) throw std::runtime_error("cannot read " + file.string() + ": " + SDL_GetError());
    SurfacePtr s(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ARGB8888, 0),
                 &SDL_FreeSurface);
    if (!s) throw std::runtime_error(SDL_GetError());
    return s;
}

SDL_Color pixelAt(const SDL_Surface& surface, int x, int y) {
    // Needs a surface of four bytes per pixel, as loadPng returns, and a point inside it; neither
    // is checked.
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface.pixels) +
                                                      y * surface.pitch);
    SDL_Color c{0, 0, 0, 0};
    SDL_GetRGBA(row[x], surface.format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

int brightPixels(const SDL_Surface& surface, int x, int y, int w, int h, int threshold) {
    int n = 0;
    for (int yy = y; yy < y + h; ++yy) {
        for (int xx = x; xx < x + w; ++xx) {
            const SDL_Color c = pixelAt(surface, xx, yy);
            if (c.r > threshold || c.g > threshold || c.b > threshold) ++n;
        }
    }
    return n;
}

std::filesystem::path dejaVuSans() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

void writeToneWav(const std::filesystem::path& file) {
    const std::uint32_t rate = 22050;
    const std::uint32_t samples = rate;
    std::ofstream out(file, std::ios::binary);
    // Writes the lowest byte first, as WAV requires: 22050 is 0x5622 and goes out as 22 56 00 00.
    const auto u32 = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const auto u16 = [&out](std::uint16_t v) {
        out.put(static_cast<char>(v & 0xFF));
        out.put(static_cast<char>(v >> 8));
    };
    out << "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 36 bytes of header plus 44100 of samples
    // gives 44136 in a file of 44144.
    u32(36 + samples * 2);
    out << "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i) {
        // The cast goes through a signed 16-bit value so that the negative half of the wave keeps
        // its bit pattern.
        u16(static_cast<std::uint16_t>(
            static_cast<std::int16_t>(8000 * std::sin(i * 2 * 3.14159265 * 440 / rate))));
    }
}

std::filesystem::path makeResources(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir / "fonts");
    std::filesystem::copy_file(dejaVuSans(), dir / "fonts" / "default.ttf",
                               std::filesystem::copy_options::overwrite_existing);
    writePng(dir / "images" / "red.png", 16, 16, SDL_Color{255, 0, 0, 255});
    return dir;
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied, since setenv may invalidate the pointer from getenv. had_ tells a
    // variable that was empty from one that was not set.
    if (const char* old = std::getenv(name)) {
        had_ = true;
        old_ = old;
    }
    if (value != nullptr)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    if (had_)
        ::setenv(name_.c_str(), old_.c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

} // namespace swtest
