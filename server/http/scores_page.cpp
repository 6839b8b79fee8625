/*
 * Turns one day's boards into the leaderboard's HTML page or its JSON text, and reads what a
 * request says about language and day. pageLanguage picks the language, which selects the Texts
 * that scoresHtml writes with; boardDay turns the query into a day number through parseDay, and
 * dayText writes day numbers back in the form parseDay reads, for the links and the JSON. Both
 * writers take the rows in the order given and number them from 1. Names and labels are escaped
 * before they enter the markup, since cell joins its arguments raw. No state is kept between
 * calls.
 */
#include "http/scores_page.hpp"

#include "http/header_values.hpp"

#include <cctype>
#include <cstdlib>

namespace sw::http {

namespace {

// The weight of one Accept-Language entry's "q=…": 1 without one, 0 when unreadable.
double weight(std::string_view parameters) {
    // Takes the parameters one by one, as the q need not come first: in "level=1;q=0.5" the first
    // is passed over and the second gives 0.5. The first q found decides, and later ones are not
    // read.
    while (!parameters.empty()) {
        const auto semicolon = parameters.find(';');
        const std::string_view p = trimBlanks(parameters.substr(0, semicolon));
        parameters = semicolon == std::string_view::npos ? std::string_view{}
                                                         : parameters.substr(semicolon + 1);
        if (p.size() < 2 || (p[0] != 'q' && p[0] != 'Q') || p[1] != '=') continue;
        // A copy, because strtod needs a zero-ended string and a view into the header has none.
        const std::string value(trimBlanks(p.substr(2)));
        char* end = nullptr;
        const double q = std::strtod(value.c_str(), &end);
        // The whole value must be a number, so "0.5x" gives 0. The range test is written as a
        // negation so that NaN, for which both comparisons are false, is refused too.
        if (value.empty() || end != value.c_str() + value.size() || !(q >= 0.0 && q <= 1.0))
            return 0.0;
        return q;
    }
    return 1.0;
}

// Matches the language itself or a regional form of it, whatever its case: "nl" and "NL-be" match
// "nl", while "nlx" does not, because the language must be followed by the end or a hyphen.
// `language` has to be given in lower case, as only the tag is lowered.
bool isLanguage(std::string_view tag, std::string_view language) {
    if (tag.size() < language.size()) return false;
    for (std::size_t i = 0; i < language.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(tag[i])) != language[i]) return false;
    return tag.size() == language.size() || tag[language.size()] == '-';
}

// The page's words in one language. Both tables below fill the fields by position, so a field
// added or moved here must be added or moved at the same place in each; all are strings, and the
// compiler would not notice a swap.
struct Texts {
    const char* lang;
    const char* title;
    const char* heading;
    const char* rank;
    const char* name;
    const char* score;
    const char* trips;
    const char* day;
    const char* now;
    const char* state;
    const char* playing;
    // Ends in a space, because the date is put straight after it; tripOf, diedAt and gaveUp do the
    // same for the trip's number.
    const char* cityOf;     // + the day
    const char* earlier;    // the day before
    const char* later;      // the day after
    const char* todayLink;  // back to today
    const char* bestRuns;   // the best ended runs of all days
    const char* eachPlayer; // each account's best
    const char* empty;      // the day's board without runs
    const char* noneEnded;  // no run has ended yet
    const char* tripOf;     // "trip 37 of 100": before, between
    const char* tripOfMid;
    const char* complete;
    const char* diedAt; // + the trip
    const char* gaveUp; // + the trip
    const char* note;
};

// Plain text in UTF-8, without markup: the writers escape each label as they use it, so an entity
// written here would show up literally.
constexpr Texts dutch{"nl",
                      "Straatwaarde · Ranglijst",
                      "Ranglijst",
                      "#",
                      "Naam",
                      "Score",
                      "Ritten",
                      "Dag",
                      "Nu",
                      "Stand",
                      "speelt",
                      "De stad van ",
                      "vorige dag",
                      "volgende dag",
                      "vandaag",
                      "Beste runs",
                      "Beste run per speler",
                      "Nog niemand speelt de stad van deze dag. Wie wordt de eerste?",
                      "Nog geen run is uitgespeeld.",
                      "rit ",
                      " van ",
                      "uitgespeeld",
                      "dood bij rit ",
                      "opgegeven bij rit ",
                      "Een run is het eerste nieuwe spel van een speler op een dag; elke dag heeft "
                      "iedereen dezelfde stad: dezelfde prijzen en gebeurtenissen bij elke rit. "
                      "Score: contant + bank − lening + voorraad tegen de prijzen van de wijk bij "
                      "de laatste rit van de run; wie eerder sterft of opnieuw begint, scoort 0. "
                      "Een volgend nieuw spel op dezelfde dag telt niet en staat hier niet."};
constexpr Texts english{"en",
                        "Straatwaarde · Leaderboard",
                        "Leaderboard",
                        "#",
                        "Name",
                        "Score",
                        "Trips",
                        "Day",
                        "Now",
                        "Standing",
                        "playing",
                        "The city of ",
                        "day before",
                        "day after",
                        "today",
                        "Best runs",
                        "Each player's best run",
                        "Nobody plays this day's city yet. Who will be the first?",
                        "No run has been played out yet.",
                        "trip ",
                        " of ",
                        "played out",
                        "died at trip ",
                        "gave up at trip ",
                        "A run is a player's first new game of a day; each day everyone plays the "
                        "same city: the same prices and events at every trip. Score: cash + bank − "
                        "loan + stock at the district's prices at the run's last trip; whoever "
                        "dies or starts again before scores 0. Another new game on the same day "
                        "does not count and is not shown here."};

// The page's look: the game's night over the river, its orange neon title and cyan lines.
constexpr std::string_view style = R"css(
*{box-sizing:border-box}
html{background:#070a26}
body{margin:0;min-height:100vh;padding:2rem 1rem 3rem;color:#e6eaff;
font:16px/1.4 "DejaVu Sans","Segoe UI",system-ui,sans-serif;
background:radial-gradient(circle at 84% 8%,rgba(255,205,110,.16) 0,rgba(255,205,110,.05) 5rem,rgba(255,205,110,0) 10rem),
linear-gradient(#060824 0%,#10164a 45%,#241a5c 75%,#4a2466 92%,#8a3f3a 100%) fixed}
header{text-align:center;margin-bottom:1.6rem}
h1{margin:0;font:700 clamp(3.2rem,10vw,6rem)/1 "Bebas Neue Bold","Bebas Neue",Oswald,Impact,"Arial Narrow",sans-serif;
letter-spacing:.04em;color:#ff9a1f;background:linear-gradient(#fff0a0 10%,#ffb02e 50%,#ff6a00 90%);
-webkit-background-clip:text;background-clip:text;-webkit-text-fill-color:transparent;
filter:drop-shadow(0 0 .35rem rgba(255,120,0,.75)) drop-shadow(0 .15rem 0 #5a1c00)}
.tagline{display:flex;align-items:center;justify-content:center;gap:.8rem;margin:.4rem 0 0;
color:#7ff4ff;font:700 1.25rem/1 "Bebas Neue Bold","Bebas Neue",Oswald,Impact,sans-serif;letter-spacing:.32em;
text-shadow:0 0 .4rem rgba(60,230,255,.8)}
.tagline::before,.tagline::after{content:"";width:4rem;height:2px;background:#3fd8ff;
box-shadow:0 0 .4rem #3fd8ff}
h2{margin:1.4rem 0 0;font:700 2.2rem/1 "Bebas Neue Bold","Bebas Neue",Oswald,Impact,sans-serif;letter-spacing:.08em;
color:#ffffff;text-shadow:0 0 .5rem rgba(63,216,255,.9),0 0 1.2rem rgba(63,216,255,.5)}
main{max-width:58rem;margin:0 auto}
table{width:100%;border-collapse:separate;border-spacing:0 .45rem}
th{padding:.2rem .9rem;color:#7ff4ff;text-align:left;text-transform:uppercase;letter-spacing:.12em;
font:700 1.05rem/1.2 "Bebas Neue Bold","Bebas Neue",Oswald,Impact,sans-serif}
td{padding:.7rem .9rem;background:linear-gradient(#2c3888,#1a2262);
border-top:2px solid #3fd8ff;border-bottom:2px solid #3fd8ff}
td:first-child{border-left:2px solid #3fd8ff;border-radius:1.4rem 0 0 1.4rem}
td:last-child{border-right:2px solid #3fd8ff;border-radius:0 1.4rem 1.4rem 0}
tbody tr{filter:drop-shadow(0 0 .3rem rgba(63,216,255,.35))}
.rank{width:3.2rem;text-align:center;font:700 1.6rem/1 "Bebas Neue Bold","Bebas Neue",Oswald,Impact,sans-serif;color:#c9d2ff}
tbody tr:nth-child(-n+3) .rank{color:#ffb02e;text-shadow:0 0 .45rem rgba(255,140,0,.85)}
.name{font-weight:700;overflow-wrap:anywhere}
.num{text-align:right;white-space:nowrap;font-variant-numeric:tabular-nums}
.best{color:#ffc15e;font-weight:700}
.none{color:#6d77b8}
.live{display:inline-block;margin-left:.6rem;padding:.05rem .55rem;border-radius:1rem;
vertical-align:.1rem;font:700 .7rem/1.4 "DejaVu Sans",system-ui,sans-serif;text-transform:uppercase;
letter-spacing:.06em;color:#04122a;background:#3fe6ff;box-shadow:0 0 .5rem #3fe6ff}
.empty{padding:2rem;text-align:center;color:#7ff4ff;font-size:1.1rem}
h3{margin:2rem 0 .4rem;text-align:center;color:#ffc15e;letter-spacing:.06em;
font:700 1.6rem/1 "Bebas Neue Bold","Bebas Neue",Oswald,Impact,sans-serif}
nav{display:flex;justify-content:center;gap:1.2rem;margin:.2rem 0 .6rem;font-size:.9rem}
nav a,td a{color:#7ff4ff}
.state{white-space:nowrap;color:#c9d2ff}
.note{margin:1.4rem auto 0;max-width:46rem;text-align:center;color:#98a2de;font-size:.85rem}
@media (max-width:40rem){body{padding:1.2rem .4rem 2rem;font-size:14px}
td,th{padding-left:.45rem;padding-right:.45rem}.trips,.day{display:none}.rank{width:2.2rem}}
)css";

// Neither argument is escaped, since the content may hold markup such as a link or the playing
// mark. Text from outside must have gone through htmlEscape before it comes here.
std::string cell(std::string_view cls, std::string_view content) {
    return "<td class=\"" + std::string(cls) + "\">" + std::string(content) + "</td>";
}

} // namespace

// Keeps, for each of the two languages, its highest weight and the place in the header where that
// weight first stood. "nl;q=0.8,en" gives Dutch 0.8 and English 1, so English; "nl-BE,en" gives
// both 1, and Dutch wins by standing first. An empty header, or one naming neither language, gives
// English.
PageLanguage pageLanguage(std::string_view header) {
    double dutchWeight = 0.0;
    double englishWeight = 0.0;
    int dutchAt = -1;
    int englishAt = -1;
    int position = 0;
    while (!header.empty()) {
        const auto comma = header.find(',');
        const std::string_view entry = header.substr(0, comma);
        header = comma == std::string_view::npos ? std::string_view{} : header.substr(comma + 1);
        const auto semicolon = entry.find(';');
        const std::string_view tag = trimBlanks(entry.substr(0, semicolon));
        // An entry without parameters has weight 1; only what follows the first semicolon goes to
        // weight.
        const double q =
            semicolon == std::string_view::npos ? 1.0 : weight(entry.substr(semicolon + 1));
        // Strictly greater, so that a repeat at the same weight keeps the earlier place, and so
        // that q=0, which means "not wanted", never beats the starting 0.
        if (isLanguage(tag, "nl") && q > dutchWeight) {
            dutchWeight = q;
            dutchAt = position;
        } else if (isLanguage(tag, "en") && q > englishWeight) {
            englishWeight = q;
            englishAt = position;
        }
        ++position;
    }
    // Dutch needs a weight above 0 to win a tie; otherwise two languages that were never named
    // would be compared by their places of -1.
    const bool dutchFirst =
        dutchWeight > englishWeight ||
        (dutchWeight > 0.0 && dutchWeight == englishWeight && dutchAt < englishAt);
    return dutchFirst ? PageLanguage::dutch : PageLanguage::english;
}

// Covers the quotes as well as the angle brackets and the ampersand, so the result can stand in an
// attribute in either kind of quote as well as between tags. Text already escaped would be escaped
// twice: "&lt;" becomes "&amp;lt;".
std::string htmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string jsonEscape(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Unsigned, so that the bytes of UTF-8 letters (0x80 and up) are not taken for negative
        // values below 0x20; they pass through unchanged.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || c == '<' || c == '>' || c == '&') {
            out += "\\u00";
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

std::string groupedNumber(std::int64_t value, PageLanguage language) {
    const bool negative = value < 0;
    // The magnitude as unsigned, so that the lowest value has one too.
    std::uint64_t magnitude =
        negative ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
    const char separator = language == PageLanguage::dutch ? '.' : ',';
    // The digits are gathered from the last to the first and turned round at the end. For 1234 in
    // Dutch this holds "432.1", which becomes "1.234".
    std::string digits;
    int inGroup = 0;
    // Runs at least once, so that 0 gives "0".
    do {
        // The separator waits for a further digit, so 123 does not come out as ".123".
        if (inGroup == 3) {
            digits += separator;
            inGroup = 0;
        }
        digits += static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        ++inGroup;
    } while (magnitude > 0);
    std::string out(digits.rbegin(), digits.rend());
    return negative ? "\xe2\x88\x92" + out : out; // U+2212 MINUS SIGN
}

namespace {

// Days since 1970-01-01 and the civil calendar, after Howard Hinnant's algorithms.
struct Date {
    std::int64_t year;
    int month;
    int day;
};

// Counts in years that begin on 1 March, so that a leap day falls at the year's end, and in eras
// of 400 years, which are 146097 days each. Day 0 gives z 719468, era 4, doe 135080, yoe 369, doy
// 306 and mp 10: the first of January, in year 369 + 1600 + 1 = 1970.
Date dateOf(std::int64_t days) {
    const std::int64_t z = days + 719468;
    // Division rounds toward zero, so a negative z is shifted first to get the era below it; doe
    // then stays within 0 to 146096.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March year that began before them, so they take one more.
    return {yoe + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

// The inverse of dateOf, by the same March years. It does not check the day against the month: 30
// February 2023 gives the number of 2 March, which parseDay relies on to find such dates.
std::int64_t daysOf(std::int64_t y, int m, int d) {
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// For 0 to 99 only: 7 gives "07". A larger number would give a character past '9' in front.
std::string twoDigits(int n) {
    return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
}

// Gives plain text in the page's language, which the caller escapes. Any `ended` other than 1, 2
// or 3 reads as a run still going, such as "trip 37 of 100", where 37 is the row's trips and 100
// is scoreTrips.
std::string stateText(const store::RunRow& row, int scoreTrips, const Texts& t) {
    switch (row.ended) {
    case 1:
        return t.complete;
    case 2:
        return t.diedAt + std::to_string(row.trips);
    case 3:
        return t.gaveUp + std::to_string(row.trips);
    default:
        return t.tripOf + std::to_string(row.trips) + t.tripOfMid + std::to_string(scoreTrips);
    }
}

// The same cases as stateText, but as fixed words for the JSON, which do not change with the
// page's language. A new kind of ending has to be added to both.
const char* stateName(int ended) {
    switch (ended) {
    case 1:
        return "complete";
    case 2:
        return "died";
    case 3:
        return "givenUp";
    default:
        return "running";
    }
}

// The label is escaped here, so callers hand over plain text. The query has the one form boardDay
// accepts: "dag=" and a date from dayText.
std::string dayLink(std::int64_t day, std::string_view label) {
    return "<a href=\"/scores?dag=" + dayText(day) + "\">" + htmlEscape(label) + "</a>";
}

// `columns` is markup already made by th and goes in as it stands, while the rank and name
// headings are escaped here. boardTable closes the body and the table opened here.
std::string head(const Texts& t, std::string_view columns) {
    return "<table>\n<thead><tr><th class=\"rank\">" + htmlEscape(t.rank) + "</th><th>" +
           htmlEscape(t.name) + "</th>" + std::string(columns) + "</tr></thead>\n<tbody>\n";
}

std::string th(std::string_view cls, std::string_view text) {
    return "<th class=\"" + std::string(cls) + "\">" + htmlEscape(text) + "</th>";
}

// The name, marked while its run is being played.
std::string nameCell(const std::string& name, bool playing, const Texts& t) {
    // The name is escaped before the mark is added; escaping the joined text would show the mark's
    // tags to the reader.
    std::string out = htmlEscape(name);
    if (playing) out += "<span class=\"live\">" + htmlEscape(t.playing) + "</span>";
    return cell("name", out);
}

std::string rowStart(bool playing) {
    return std::string("<tr class=\"row") + (playing ? " playing" : "") + "\">";
}

// A board's table: the rank and the name, then `columns`. `cells(row)` tells whether the row's
// run is being played and gives its cells after the name. Without rows, the empty line.
template <class Cells>
std::string boardTable(const std::vector<store::RunRow>& rows, const Texts& t,
                       std::string_view empty, std::string_view columns, Cells cells) {
    if (rows.empty()) return "<p class=\"empty\">" + htmlEscape(empty) + "</p>\n";
    std::string out = head(t, columns);
    // The rank is the row's place in the list as handed over: nothing is sorted here, and rows
    // with equal scores still get different ranks.
    int rank = 0;
    for (const store::RunRow& row : rows) {
        const auto [playing, rest] = cells(row);
        out += rowStart(playing) + cell("rank", std::to_string(++rank)) +
               nameCell(row.name, playing, t) + rest + "</tr>\n";
    }
    return out + "</tbody>\n</table>\n";
}

} // namespace

std::string dayText(std::int64_t day) {
    const Date d = dateOf(day);
    return std::to_string(d.year) + "-" + twoDigits(d.month) + "-" + twoDigits(d.day);
}

// Accepts exactly YYYY-MM-DD from 1970 on, so that each day has one spelling: "2024-2-9" fails on
// its length. The eight digits are gathered without the two hyphens, hence year, month and day at
// 0, 4 and 6.
std::optional<std::int64_t> parseDay(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    int digits[8] = {};
    int n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 4 || i == 7) continue;
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        digits[n++] = text[i] - '0';
    }
    const std::int64_t year = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
    const int month = digits[4] * 10 + digits[5];
    const int day = digits[6] * 10 + digits[7];
    if (year < 1970 || month < 1 || month > 12 || day < 1) return std::nullopt;
    const std::int64_t days = daysOf(year, month, day);
    // A day past the month's end would fall into the next month.
    if (dateOf(days).month != month) return std::nullopt;
    return days;
}

// No query means today. Otherwise the query must be "dag=" and a date and nothing else, so
// "dag=2024-02-29&x=1" is refused through parseDay's length check. Days after today are refused
// too.
std::optional<std::int64_t> boardDay(std::string_view query, std::int64_t today) {
    if (query.empty()) return today;
    constexpr std::string_view key = "dag=";
    if (query.substr(0, key.size()) != key) return std::nullopt;
    const auto day = parseDay(query.substr(key.size()));
    if (!day || *day > today) return std::nullopt;
    return day;
}

std::string scoresHtml(const store::Boards& boards, const BoardView& view, PageLanguage language) {
    const Texts& t = language == PageLanguage::dutch ? dutch : english;
    std::string page = "<!DOCTYPE html>\n<html lang=\"" + std::string(t.lang) +
                       "\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                       "<meta name=\"color-scheme\" content=\"dark\">\n<title>" +
                       htmlEscape(t.title) + "</title>\n<style>" + std::string(style) +
                       "</style>\n</head>\n<body>\n<header>\n<h1>Straatwaarde</h1>\n"
                       "<p class=\"tagline\">Rotterdam by night</p>\n<h2>" +
                       htmlEscape(t.heading) + "</h2>\n</header>\n<main>\n";

    // The day's city: every run of it, running ones with their progress.
    page += "<section class=\"board day-board\">\n<h3>" + htmlEscape(t.cityOf) + dayText(view.day) +
            "</h3>\n<nav>";
    // Day 0 is 1970-01-01, the first that parseDay accepts, so it has no link to a day before.
    if (view.day > 0) page += dayLink(view.day - 1, t.earlier);
    // Today's page has no link forward, as boardDay would refuse the day after. The comparison
    // uses the day the view was made with, not the clock.
    if (view.day < view.today) {
        page += dayLink(view.day + 1, t.later);
        page += "<a href=\"/scores\">" + htmlEscape(t.todayLink) + "</a>";
    }
    page += "</nav>\n";
    page += boardTable(boards.day, t, t.empty, th("num", t.score) + th("state", t.state),
                       [&](const store::RunRow& row) {
                           return std::pair{
                               row.ended == 0,
                               cell("num best", groupedNumber(row.worth, language)) +
                                   cell("state", htmlEscape(stateText(row, view.scoreTrips, t)))};
                       });
    page += "</section>\n";

    // The best runs that ended, of all days.
    page += "<section class=\"board best-board\">\n<h3>" + htmlEscape(t.bestRuns) + "</h3>\n";
    // Each row is handed on as not playing, so no name gets the mark here, and the day becomes a
    // link to that day's board.
    page += boardTable(
        boards.best, t, t.noneEnded, th("num", t.score) + th("day", t.day) + th("state", t.state),
        [&](const store::RunRow& row) {
            return std::pair{false,
                             cell("num best", groupedNumber(row.worth, language)) +
                                 cell("day", dayLink(row.day, dayText(row.day))) +
                                 cell("state", htmlEscape(stateText(row, view.scoreTrips, t)))};
        });
    page += "</section>\n";

    // Each account's best run, beside the run it is playing.
    page += "<section class=\"board player-board\">\n<h3>" + htmlEscape(t.eachPlayer) + "</h3>\n";
    page += boardTable(
        boards.accounts, t, t.noneEnded,
        th("num", t.score) + th("num trips", t.trips) + th("day", t.day) + th("state", t.now),
        [&](const store::RunRow& row) {
            const bool playing = row.playingTrips.has_value();
            // Holds only the trips of the run in play, so that stateText can word them; `row`
            // itself describes the account's best run. The 0 for an account that is not playing is
            // never shown, as the last cell is a dash then.
            store::RunRow running;
            running.trips = row.playingTrips.value_or(0);
            return std::pair{
                playing,
                cell("num best", groupedNumber(row.worth, language)) +
                    cell("num trips", std::to_string(row.trips)) +
                    cell("day", dayLink(row.day, dayText(row.day))) +
                    (playing ? cell("state", htmlEscape(stateText(running, view.scoreTrips, t)))
                             : cell("state none", "\xe2\x80\x94"))}; // an em dash
        });
    page += "</section>\n";
    page += "<p class=\"note\">" + htmlEscape(t.note) + "</p>\n</main>\n</body>\n</html>\n";
    return page;
}

namespace {

// Writes one array for boards.best and boards.day alike; no rows give "[]". Scores are plain
// numbers without the separators of groupedNumber, which JSON would not accept.
std::string runsJson(const std::vector<store::RunRow>& rows) {
    std::string out = "[";
    int rank = 0;
    for (const auto& row : rows) {
        // The comma goes before each object but the first, so none is left at the end.
        if (rank > 0) out += ',';
        ++rank;
        out += "{\"rank\":" + std::to_string(rank) + ",\"name\":\"" + jsonEscape(row.name) +
               "\",\"day\":\"" + dayText(row.day) + "\",\"score\":" + std::to_string(row.worth) +
               ",\"trips\":" + std::to_string(row.trips) + ",\"state\":\"" + stateName(row.ended) +
               "\"}";
    }
    return out + "]";
}

} // namespace

// "scores" holds the accounts with their best runs, "runs" the best runs and "dayRuns" the runs of
// view.day. No language is needed, as the states come from stateName and the days from dayText.
std::string scoresJson(const store::Boards& boards, const BoardView& view) {
    std::string out = "{\"day\":\"" + dayText(view.day) + "\",\"today\":\"" + dayText(view.today) +
                      "\",\"scoreTrips\":" + std::to_string(view.scoreTrips) + ",\"scores\":[";
    int rank = 0;
    for (const auto& row : boards.accounts) {
        if (rank > 0) out += ',';
        ++rank;
        const bool playing = row.playingTrips.has_value();
        // "current" and "currentTrips" are null, not 0, when the account plays no run, so a reader
        // can tell that from a run worth nothing. The test on `playing` also guards the reading of
        // playingTrips, which is empty then.
        out += "{\"rank\":" + std::to_string(rank) + ",\"name\":\"" + jsonEscape(row.name) +
               "\",\"best\":" + std::to_string(row.worth) +
               ",\"bestTrips\":" + std::to_string(row.trips) + ",\"bestDay\":\"" +
               dayText(row.day) + "\",\"playing\":" + (playing ? "true" : "false") +
               ",\"current\":" + (playing ? std::to_string(row.playingWorth) : "null") +
               ",\"currentTrips\":" + (playing ? std::to_string(*row.playingTrips) : "null") + "}";
    }
    out += "],\"runs\":" + runsJson(boards.best) + ",\"dayRuns\":" + runsJson(boards.day) + "}\n";
    return out;
}

} // namespace sw::http
