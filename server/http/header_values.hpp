#pragma once
// Small helpers for reading the values of HTTP headers.

#include <string_view>

namespace sw::http {

// The value without the blanks (spaces and tabs) around it, as header lists are written.
inline std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

} // namespace sw::http
