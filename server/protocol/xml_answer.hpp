#pragma once
// Answers as XML: <?xml …?><antwoord><status>…</status>…</antwoord>, the status always the
// root's first child element.

#include "game/actions.hpp"

#include <string>
#include <string_view>

namespace sw::protocol {

// Escapes a text for element content. Control characters that XML 1.0 cannot carry are
// dropped and invalid UTF-8 becomes U+FFFD, so the document always parses.
std::string escapeXml(std::string_view text);

std::string writeAnswer(const sw::game::Answer& answer);

// An answer that is only a status (refusals, errors, "ok" without data).
std::string writeStatus(std::string_view status);

} // namespace sw::protocol
