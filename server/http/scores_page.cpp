#include "http/scores_page.hpp"

#include "http/header_values.hpp"

#include <cctype>
#include <cstdlib>

namespace sw::http {

namespace {

// The weight of one Accept-Language entry's "q=…": 1 without one, 0 when unreadable.
double weight(std::string_view parameters) {
    while (!parameters.empty()) {
        const auto semicolon = parameters.find(';');
        const std::string_view p = trimBlanks(parameters.substr(0, semicolon));
        parameters = semicolon == std::string_view::npos ? std::string_view{}
                                                         : parameters.substr(semicolon + 1);
        if (p.size() < 2 || (p[0] != 'q' && p[0] != 'Q') || p[1] != '=') continue;
        const std::string value(trimBlanks(p.substr(2)));
        char* end = nullptr;
        const double q = std::strtod(value.c_str(), &end);
        if (value.empty() || end != value.c_str() + value.size() || !(q >= 0.0 && q <= 1.0))
            return 0.0;
        return q;
    }
    return 1.0;
}

bool isLanguage(std::string_view tag, std::string_view language) {
    if (tag.size() < language.size()) return false;
    for (std::size_t i = 0; i < language.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(tag[i])) != language[i]) return false;
    return tag.size() == language.size() || tag[language.size()] == '-';
}

struct Texts {
    const char* lang;
    const char* title;
    const char* heading;
    const char* rank;
    const char* name;
    const char* best;
    const char* trips;
    const char* now;
    const char* playing;
    const char* empty;
    const char* note;
};

constexpr Texts dutch{"nl",
                      "Straatwaarde · Ranglijst",
                      "Ranglijst",
                      "#",
                      "Naam",
                      "Beste vermogen",
                      "Ritten",
                      "Nu",
                      "speelt",
                      "Nog niemand is ergens aangekomen. Wie wordt de eerste?",
                      "Vermogen: contant + bank − lening + voorraad tegen de prijzen van de wijk, "
                      "gemeten bij elke aankomst. Ritten: de ritten van dat spel tot dan. "
                      "Nu: het lopende spel bij zijn laatste rit."};
constexpr Texts english{"en",
                        "Straatwaarde · Leaderboard",
                        "Leaderboard",
                        "#",
                        "Name",
                        "Best net worth",
                        "Trips",
                        "Now",
                        "playing",
                        "Nobody has arrived anywhere yet. Who will be the first?",
                        "Net worth: cash + bank − loan + stock at the district's prices, taken at "
                        "every arrival. Trips: that game's trips until then. "
                        "Now: the running game at its last trip."};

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
.note{margin:1.4rem auto 0;max-width:46rem;text-align:center;color:#98a2de;font-size:.85rem}
@media (max-width:40rem){body{padding:1.2rem .4rem 2rem;font-size:14px}
td,th{padding-left:.45rem;padding-right:.45rem}.trips{display:none}.rank{width:2.2rem}}
)css";

std::string cell(std::string_view cls, std::string_view content) {
    return "<td class=\"" + std::string(cls) + "\">" + std::string(content) + "</td>";
}

} // namespace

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
        const double q =
            semicolon == std::string_view::npos ? 1.0 : weight(entry.substr(semicolon + 1));
        if (isLanguage(tag, "nl") && q > dutchWeight) {
            dutchWeight = q;
            dutchAt = position;
        } else if (isLanguage(tag, "en") && q > englishWeight) {
            englishWeight = q;
            englishAt = position;
        }
        ++position;
    }
    const bool dutchFirst =
        dutchWeight > englishWeight ||
        (dutchWeight > 0.0 && dutchWeight == englishWeight && dutchAt < englishAt);
    return dutchFirst ? PageLanguage::dutch : PageLanguage::english;
}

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
    std::string digits;
    int inGroup = 0;
    do {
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

std::string scoresHtml(const std::vector<store::ScoreRow>& rows, PageLanguage language) {
    const Texts& t = language == PageLanguage::dutch ? dutch : english;
    std::string page = "<!DOCTYPE html>\n<html lang=\"" + std::string(t.lang) +
                       "\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                       "<meta name=\"color-scheme\" content=\"dark\">\n<title>" +
                       htmlEscape(t.title) + "</title>\n<style>" + std::string(style) +
                       "</style>\n</head>\n<body>\n<header>\n<h1>Straatwaarde</h1>\n"
                       "<p class=\"tagline\">Rotterdam by night</p>\n<h2>" +
                       htmlEscape(t.heading) + "</h2>\n</header>\n<main>\n";
    if (rows.empty()) {
        page += "<p class=\"empty\">" + htmlEscape(t.empty) + "</p>\n";
    } else {
        page += "<table>\n<thead><tr><th class=\"rank\">" + htmlEscape(t.rank) + "</th><th>" +
                htmlEscape(t.name) + "</th><th class=\"num\">" + htmlEscape(t.best) +
                "</th><th class=\"num trips\">" + htmlEscape(t.trips) + "</th><th class=\"num\">" +
                htmlEscape(t.now) + "</th></tr></thead>\n<tbody>\n";
        int rank = 0;
        for (const auto& row : rows) {
            ++rank;
            const bool playing = row.currentWorth.has_value();
            std::string name = htmlEscape(row.name);
            if (playing) name += "<span class=\"live\">" + htmlEscape(t.playing) + "</span>";
            page += std::string("<tr class=\"row") + (playing ? " playing" : "") + "\">";
            page += cell("rank", std::to_string(rank));
            page += cell("name", name);
            page += cell("num best", groupedNumber(row.bestWorth, language));
            page += cell("num trips", std::to_string(row.bestTrips));
            page += playing ? cell("num", groupedNumber(*row.currentWorth, language))
                            : cell("num none", "\xe2\x80\x94"); // an em dash
            page += "</tr>\n";
        }
        page += "</tbody>\n</table>\n";
    }
    page += "<p class=\"note\">" + htmlEscape(t.note) + "</p>\n</main>\n</body>\n</html>\n";
    return page;
}

std::string scoresJson(const std::vector<store::ScoreRow>& rows) {
    std::string out = "{\"scores\":[";
    int rank = 0;
    for (const auto& row : rows) {
        if (rank > 0) out += ',';
        ++rank;
        out +=
            "{\"rank\":" + std::to_string(rank) + ",\"name\":\"" + jsonEscape(row.name) +
            "\",\"best\":" + std::to_string(row.bestWorth) +
            ",\"bestTrips\":" + std::to_string(row.bestTrips) +
            ",\"playing\":" + (row.currentWorth ? "true" : "false") +
            ",\"current\":" + (row.currentWorth ? std::to_string(*row.currentWorth) : "null") +
            ",\"currentTrips\":" + (row.currentWorth ? std::to_string(row.currentTrips) : "null") +
            "}";
    }
    out += "]}\n";
    return out;
}

} // namespace sw::http
