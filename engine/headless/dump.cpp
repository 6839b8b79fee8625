/*
 * Turns a display tree into JSON by appending to one string that is passed by reference through
 * the helpers. The walk goes depth first through nested groups, and each leaf's geometry comes
 * from screenBox, so the output is flat and holds screen values rather than local ones. A single
 * `first` flag travels with the string and decides the commas across all nesting levels. Strings
 * and numbers go through their own helpers, which keep the result valid JSON even for broken UTF-8
 * or non-finite values.
 */
#include "headless/dump.hpp"

#include "headless/float_text.hpp"

#include "display/group.hpp"
#include "display/image.hpp"
#include "display/screen_box.hpp"
#include "display/sprite.hpp"
#include "display/text.hpp"

#include <charconv>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace sw {

namespace {

// JSON has no NaN or infinity, so those become null. Whole values go through an integer: 2.0 gives
// "2" and -0.0 gives "0", while 0.5 takes the float path.
void appendNumber(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    // Values that are whole numbers print without a fraction; others in the shortest form
    // that reads back the same float.
    if (v == std::round(v) && std::fabs(v) < 1e15) {
        // The magnitude limit tested above keeps this cast well inside the range of long long.
        out += std::to_string(static_cast<long long>(v));
        return;
    }
    // The callers pass floats widened to double, so narrowing back loses nothing and avoids digits
    // that only the double would show.
    appendFloat(out, static_cast<float>(v));
}

// Length of the valid UTF-8 sequence at s[i], or 0 when it is not one.
std::size_t utf8Length(const std::string& s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) {
        n = 2;
        cp = c & 0x1Fu;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        cp = c & 0x0Fu;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        cp = c & 0x07u;
    } else
        return 0;
    // A sequence cut off by the end of the string is rejected here, before the loop reads its
    // continuation bytes.
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (cc & 0x3Fu);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not valid.
    static constexpr std::uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    // `minimum` is indexed by the sequence length. Bytes C3 A9 give 0xE9, which is at least 0x80,
    // so the result is 2; C0 80 gives 0, below 0x80, and is refused as overlong.
    if (cp < minimum[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

void appendString(std::string& out, const std::string& s) {
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        const char ch = s[i];
        const auto uc = static_cast<unsigned char>(ch);
        if (uc >= 0x80) {
            const std::size_t n = utf8Length(s, i);
            if (n == 0) {
                out += "\\ufffd"; // a broken byte must not break the JSON
                // Only one byte is skipped, so decoding resumes at the very next one: after a lone
                // C3, a following quote is still seen and escaped.
                ++i;
            } else {
                out.append(s, i, n);
                i += n;
            }
            continue;
        }
        switch (ch) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (uc < 0x20) {
                static constexpr char hex[] = "0123456789abcdef";
                out += "\\u00";
                out += hex[uc >> 4];
                out += hex[uc & 0xF];
            } else {
                out += ch;
            }
        }
        ++i;
    }
    out += '"';
}

// The separator is written before the object, not after it, so no trailing comma can appear. The
// casts below rely on kind() matching the object's real class.
void appendObject(std::string& out, const Object& object, bool& first) {
    const ScreenBox box = screenBox(object);
    out += first ? "\n  {" : ",\n  {";
    first = false;
    out += "\"kind\": ";
    appendString(out, kindName(object.kind()));
    if (object.kind() == Kind::image) {
        out += ", \"image\": ";
        appendString(out, static_cast<const Image&>(object).path());
    } else if (object.kind() == Kind::sprite) {
        const auto& sprite = static_cast<const Sprite&>(object);
        out += ", \"image\": ";
        appendString(out, sprite.imagePath());
        out += ", \"sequence\": ";
        appendString(out, sprite.sequence());
    } else if (object.kind() == Kind::text) {
        out += ", \"text\": ";
        appendString(out, static_cast<const Text&>(object).text());
    }
    out += ", \"x\": ";
    appendNumber(out, box.centre.x);
    out += ", \"y\": ";
    appendNumber(out, box.centre.y);
    out += ", \"w\": ";
    appendNumber(out, box.width);
    out += ", \"h\": ";
    appendNumber(out, box.height);
    out += ", \"rotation\": ";
    appendNumber(out, box.rotation);
    out += ", \"alpha\": ";
    appendNumber(out, box.alpha);
    out += ", \"visible\": ";
    out += box.visible ? "true" : "false";
    out += '}';
}

// A group writes nothing itself, so an empty one leaves no trace. Sharing `first` by reference
// lets a leaf after a nested group know whether a comma is due.
void appendLeaves(std::string& out, const Group& group, bool& first) {
    for (const auto& child : group.children()) {
        if (child->kind() == Kind::group) {
            appendLeaves(out, static_cast<const Group&>(*child), first);
        } else {
            appendObject(out, *child, first);
        }
    }
}

} // namespace

std::string dumpJson(const Group& stage, Ms time, int screenWidth, int screenHeight) {
    std::string out = "{\"time\": " + std::to_string(time) + ", \"screen\": [" +
                      std::to_string(screenWidth) + ", " + std::to_string(screenHeight) +
                      "], \"objects\": [";
    bool first = true;
    appendLeaves(out, stage, first);
    // If no leaf was written, `first` is still true and the list closes directly as []; otherwise
    // the bracket goes on its own line.
    out += first ? "]}\n" : "\n]}\n";
    return out;
}

void writeDump(const std::filesystem::path& file, const Group& stage, Ms time, int screenWidth,
               int screenHeight) {
    // The JSON is built before the file is opened, because opening truncates it: an exception
    // while building leaves an existing dump untouched.
    const std::string json = dumpJson(stage, time, screenWidth, screenHeight);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write dump " + file.string());
    out << json;
    // Buffered output may fail only when it reaches the file, so the flush comes before the final
    // check; an error during the stream's destruction would go unnoticed.
    out.flush();
    if (!out) throw std::runtime_error("cannot write dump " + file.string());
}

} // namespace sw
