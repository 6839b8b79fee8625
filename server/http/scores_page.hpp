#pragma once
// The leaderboard as pages: GET /scores (HTML in the game's look, Dutch or English by
// Accept-Language) and GET /scores.json (the same rows). Pure functions from the store's
// rows to the text; every name is escaped, whatever the name rules let through.

#include "store/store.hpp"

#include <cstdint>
#include <optional>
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

// A day (days since 1970-01-01) as YYYY-MM-DD, and back: only a real date of the years
// 1970 to 9999 in exactly that form reads (nullopt otherwise).
std::string dayText(std::int64_t day);
std::optional<std::int64_t> parseDay(std::string_view text);

// Which day's board a page shows: nullopt for a query that is not empty or "dag=YYYY-MM-DD"
// with a day from 1970-01-01 to `today`.
std::optional<std::int64_t> boardDay(std::string_view query, std::int64_t today);

// What a page says beside the rows: the day its day's board is of, today, and the trips a
// run is scored at.
struct BoardView {
    std::int64_t day = 0;
    std::int64_t today = 0;
    int scoreTrips = 100;
};

std::string scoresHtml(const store::Boards& boards, const BoardView& view, PageLanguage language);
// {"day":"YYYY-MM-DD","today":"…","scoreTrips":100,
//  "scores":[{"rank":1,"name":"…","best":…,"bestTrips":…,"bestDay":"…","playing":true,
//             "current":…,"currentTrips":…},…],   each account's best ended run
//  "runs":[{"rank":1,"name":"…","day":"…","score":…,"trips":…,"state":"complete"},…],
//  "dayRuns":[… as runs, the day's, "state" also "running"]}
// "current" and "currentTrips" are null without a running scored run; "state" is
// "running", "complete", "died" or "givenUp".
std::string scoresJson(const store::Boards& boards, const BoardView& view);

} // namespace sw::http
