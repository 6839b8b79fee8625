#include "headless/float_text.hpp"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace sw {

namespace detail {

bool parseFloatWithStrtof(std::string_view text, float& out) {
    // strtof skips leading blanks and takes "inf", "nan" and hexadecimal forms, which
    // from_chars' general form does not: only digits, a point, a sign and an exponent pass.
    if (text.empty() || text.size() > 64) return false;
    for (const char c : text) {
        const bool allowed =
            (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
        if (!allowed) return false;
    }
    if (text.front() == '+') return false;
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const float v = std::strtof(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || errno == ERANGE || !std::isfinite(v)) return false;
    out = v;
    return true;
}

void appendFloatWithPrintf(std::string& out, float v) {
    // The shortest of the plain and the exponent forms that reads back the same float (nine
    // significant digits always do); the plain one on a tie, as to_chars chooses.
    std::string best;
    char buf[64];
    const auto consider = [&](const char* format, int precision) {
        std::snprintf(buf, sizeof buf, format, precision, static_cast<double>(v));
        if (std::strtof(buf, nullptr) != v) return;
        if (best.empty() || std::string_view(buf).size() < best.size()) best = buf;
    };
    for (int decimals = 0; decimals <= 45 && best.empty(); ++decimals)
        consider("%.*f", decimals);
    for (int digits = 0; digits <= 8; ++digits)
        consider("%.*e", digits);
    out += best;
}

} // namespace detail

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L

bool parseFloat(std::string_view text, float& out) {
    float v = 0.0f;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(v)) return false;
    out = v;
    return true;
}

void appendFloat(std::string& out, float v) {
    char buf[32];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, ec == std::errc() ? ptr : buf);
}

#else

bool parseFloat(std::string_view text, float& out) {
    return detail::parseFloatWithStrtof(text, out);
}

void appendFloat(std::string& out, float v) {
    detail::appendFloatWithPrintf(out, v);
}

#endif

} // namespace sw
