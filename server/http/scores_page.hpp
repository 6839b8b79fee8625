#pragma once
// The leaderboard as pages: GET /scores (HTML in the game's look, Dutch or English by
// Accept-Language) and GET /scores.json (the same rows). Pure functions from the store's
// rows to the text; every name is escaped, whatever the name rules let through.

#include "store/store.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace sw::http {

// The leaderboard's length.
inline constexpr int scoresShown = 50;

enum class PageLanguage { dutch, english };

// The language of an Accept-Language header: Dutch when "nl" (or "nl-…") weighs more than
// any English, else English (also for a missing or unreadable header, or other languages).
PageLanguage pageLanguage(std::string_view acceptLanguage);

// Text for HTML content and attribute values: & < > " ' as character references.
std::string htmlEscape(std::string_view text);

// Text as the inside of a JSON string: quotes, backslashes, control characters and
// < > & (so the text is safe inside HTML too) as escapes.
std::string jsonEscape(std::string_view text);

// A whole number grouped in threes: "1.234.567" in Dutch, "1,234,567" in English, with a
// minus sign before a negative one.
std::string groupedNumber(std::int64_t value, PageLanguage language);

std::string scoresHtml(const std::vector<store::ScoreRow>& rows, PageLanguage language);
// {"scores":[{"rank":1,"name":"…","best":…,"bestTrips":…,"playing":true,"current":…,
// "currentTrips":…},…]}; "current" and "currentTrips" are null without a running game.
std::string scoresJson(const std::vector<store::ScoreRow>& rows);

} // namespace sw::http
