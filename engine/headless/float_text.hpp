#pragma once
// Floating-point numbers to and from text for scripts and dumps, in the C locale's form.
// std::from_chars and std::to_chars where the standard library has them for floats; the
// browser build's library has not, and uses the C library's conversions instead.

#include <string>
#include <string_view>

namespace sw {

// The whole of `text` as a finite float ("12", "-3.5", "1e3"); false for anything else.
bool parseFloat(std::string_view text, float& out);

// Appends the shortest text that reads back as the same float.
void appendFloat(std::string& out, float v);

namespace detail {
// The C library's side, used where std::from_chars/to_chars lack floats (tested everywhere).
bool parseFloatWithStrtof(std::string_view text, float& out);
void appendFloatWithPrintf(std::string& out, float v);
} // namespace detail

} // namespace sw
