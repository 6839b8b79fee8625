/*
 * Turns one request into a finished answer without sending anything: WebFiles::answer maps the
 * target to a relative path, opens it through openInside, prefers a compressed sibling when the
 * request allows one, and builds the headers from the file it then holds open. The free functions
 * do the parsing and formatting and keep no state. The root path is the one member: the
 * constructor fixes it through resolveWebDir, and openInside depends on it being a real path
 * because it compares other real paths with it. A refused path and a missing file both end as
 * nullopt and so as the same 404.
 */
#include "http/web_files.hpp"

#include "http/header_values.hpp"
#include "protocol/form.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace sw::http {

namespace {

// Folds ASCII letters alone and ignores the locale, unlike std::tolower, so matching does not
// depend on the machine's settings.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only `text` is folded: `lowerCase` must already be in lower case, since a capital in it could
// never match.
bool equalsLower(std::string_view text, std::string_view lowerCase) {
    if (text.size() != lowerCase.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (lower(text[i]) != lowerCase[i]) return false;
    return true;
}

// A weight ("q=" value) as thousandths, 0 to 1000; nullopt when it is not one
// (RFC 9110: "0" or "1", then at most three decimals, and never above 1).
std::optional<int> weight(std::string_view text) {
    if (text.empty() || (text[0] != '0' && text[0] != '1')) return std::nullopt;
    int value = text[0] == '1' ? 1000 : 0;
    if (text.size() == 1) return value;
    if (text[1] != '.' || text.size() > 5) return std::nullopt;
    // The first decimal counts for 100 thousandths, the second for 10, the third for 1: "0.25"
    // gives 200 + 50 = 250. The length limit of 5 above leaves at most three digits, so the scale
    // does not reach 0 while a digit is still to come.
    int scale = 100;
    for (const char c : text.substr(2)) {
        if (c < '0' || c > '9') return std::nullopt;
        value += (c - '0') * scale;
        scale /= 10;
    }
    // "1.000" stays at 1000 and passes; "1.001" adds up to 1001 and is refused.
    if (value > 1000) return std::nullopt;
    return value;
}

struct Extension {
    std::string_view name;
    std::string_view type;
};
// Names must be in lower case, as equalsLower folds only the requested extension. The array size
// must equal the number of rows: a larger one would add entries with an empty name, and a file
// called "name." would match one and get an empty type.
constexpr std::array<Extension, 15> contentTypes{{
    {"html", "text/html; charset=utf-8"},
    {"js", "text/javascript; charset=utf-8"},
    {"mjs", "text/javascript; charset=utf-8"},
    {"wasm", "application/wasm"},
    {"data", "application/octet-stream"},
    {"css", "text/css; charset=utf-8"},
    {"png", "image/png"},
    {"svg", "image/svg+xml"},
    {"ico", "image/x-icon"},
    {"json", "application/json"},
    {"webmanifest", "application/manifest+json"},
    {"txt", "text/plain; charset=utf-8"},
    {"mp3", "audio/mpeg"},
    {"ogg", "audio/ogg"},
    {"ttf", "font/ttf"},
}};

constexpr std::string_view octetStream = "application/octet-stream";

// Header names are stored as views, so they must outlive the answer; string literals do. The
// values are copied into strings.
void addSecurityHeaders(WebAnswer& answer) {
    answer.headers.emplace_back("Content-Security-Policy", std::string(webContentSecurityPolicy));
    answer.headers.emplace_back("X-Content-Type-Options", "nosniff");
    answer.headers.emplace_back("Referrer-Policy", "no-referrer");
    answer.headers.emplace_back("Cross-Origin-Opener-Policy", "same-origin");
}

// Appends its headers without looking for existing ones, so it must run at most once per answer
// and not after a Content-Type has been set.
void makePlain(WebAnswer& answer, unsigned status, std::string_view text) {
    answer.status = status;
    answer.headers.emplace_back("Content-Type", "text/plain; charset=utf-8");
    // A file missing now may be there after the next deployment.
    answer.headers.emplace_back("Cache-Control", "no-cache");
    answer.body = text;
}

} // namespace

std::optional<std::string> webFilePath(std::string_view target) {
    // The query is cut off before decoding, so an escaped "%3F" stays part of the file name while
    // a plain '?' ends it.
    target = target.substr(0, target.find('?'));
    if (target.empty() || target[0] != '/') return std::nullopt;
    if (target == "/") return "index.html";
    const std::optional<std::string> decoded =
        protocol::percentDecode(target.substr(1), /*plusIsSpace=*/false);
    // The view is given its length of 2 because a plain literal would end at its leading NUL and
    // the search would then look for nothing.
    if (!decoded || decoded->find_first_of(std::string_view("\0\\", 2)) != std::string::npos)
        return std::nullopt;
    const std::string& path = *decoded;
    // Every segment (an escaped '/' splits like a plain one) must be a name of its own.
    std::size_t start = 0;
    for (;;) {
        // For "sub/app.js" the segments are "sub" and "app.js". For "sub/" the last segment starts
        // at the very end of the text, comes out empty and is refused.
        const std::size_t end = path.find('/', start);
        const std::string_view segment =
            std::string_view(path).substr(start, end == std::string::npos ? end : end - start);
        if (segment.empty() || segment[0] == '.') return std::nullopt;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return path;
}

std::string_view webContentType(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    // The folder part is dropped first, so that a dot in a folder's name ("v1.2/readme") is not
    // taken for the start of an extension.
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return octetStream;
    const std::string_view extension = name.substr(dot + 1);
    for (const auto& known : contentTypes)
        if (equalsLower(extension, known.name)) return known.type;
    return octetStream;
}

AcceptedEncodings acceptedEncodings(std::string_view acceptEncoding) {
    // Each coding's weight: -1 not named, else the thousandths of its "q".
    int br = -1;
    int gzip = -1;
    int any = -1;
    while (!acceptEncoding.empty()) {
        const std::size_t comma = acceptEncoding.find(',');
        std::string_view item = acceptEncoding.substr(0, comma);
        acceptEncoding =
            comma == std::string_view::npos ? std::string_view{} : acceptEncoding.substr(comma + 1);
        const std::size_t semicolon = item.find(';');
        const std::string_view coding = trimBlanks(item.substr(0, semicolon));
        // A coding without a q parameter has full weight.
        int q = 1000;
        if (semicolon != std::string_view::npos) {
            std::string_view parameters = item.substr(semicolon + 1);
            while (!parameters.empty()) {
                const std::size_t next = parameters.find(';');
                const std::string_view parameter = trimBlanks(parameters.substr(0, next));
                parameters = next == std::string_view::npos ? std::string_view{}
                                                            : parameters.substr(next + 1);
                if (parameter.size() >= 2 && lower(parameter[0]) == 'q' && parameter[1] == '=')
                    q = weight(trimBlanks(parameter.substr(2))).value_or(0);
            }
        }
        // "gzip" and "x-gzip" are one coding, so the higher of their weights counts: "gzip;q=0,
        // x-gzip" allows gzip. A repeated "br" or "*" replaces the earlier value instead.
        if (equalsLower(coding, "br"))
            br = q;
        else if (equalsLower(coding, "gzip") || equalsLower(coding, "x-gzip"))
            gzip = std::max(gzip, q);
        else if (coding == "*")
            any = q;
    }
    // -1 is what separates "not named" from "refused": for "gzip;q=0, *" gzip is 0 and stays
    // refused, while br is -1 and takes the 1000 of "*". With an empty header all three are -1, so
    // neither form is allowed.
    const auto allowed = [any](int named) { return named >= 0 ? named > 0 : any > 0; };
    return {allowed(br), allowed(gzip)};
}

bool hasVersionQuery(std::string_view target) {
    const std::size_t question = target.find('?');
    if (question == std::string_view::npos) return false;
    std::string_view query = target.substr(question + 1);
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        // Longer than 2 means something follows "v=". The test is on the start of a pair, so
        // "a=1&v=3f" counts at its second pair, but "rev=1" and a bare "v=" do not.
        if (pair.size() > 2 && pair.starts_with("v=")) return true;
    }
    return false;
}

std::string webETag(std::uint64_t size, std::int64_t mtimeNs, std::string_view coding) {
    char text[64] = {};
    // Both numbers are written in hexadecimal: size 4096 and time 255 with coding "br" give
    // "1000-ff-br" inside the quotes. Two 64-bit values take at most 32 digits, so the text fits
    // the buffer and n is its true length.
    const int n =
        std::snprintf(text, sizeof text, "\"%llx-%llx", static_cast<unsigned long long>(size),
                      static_cast<unsigned long long>(mtimeNs));
    std::string tag(text, static_cast<std::size_t>(n));
    if (!coding.empty()) tag.append("-").append(coding);
    return tag + "\"";
}

bool etagMatches(std::string_view ifNoneMatch, std::string_view etag) {
    if (trimBlanks(ifNoneMatch) == "*") return true;
    // The prefix is taken off both sides, here and in the loop, so that what is compared is the
    // quoted text alone.
    if (etag.starts_with("W/")) etag.remove_prefix(2);
    std::string_view rest = ifNoneMatch;
    for (;;) {
        while (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t' || rest[0] == ','))
            rest.remove_prefix(1);
        if (rest.empty()) return false;
        if (rest.starts_with("W/")) rest.remove_prefix(2);
        if (rest.empty() || rest[0] != '"') return false; // not a list of tags
        // Looking for the closing quote, instead of splitting at commas, keeps a comma inside a
        // tag from breaking it in two. Each round removes at least the two quotes, so the loop
        // ends.
        const std::size_t close = rest.find('"', 1);
        if (close == std::string_view::npos) return false;
        if (rest.substr(0, close + 1) == etag) return true;
        rest.remove_prefix(close + 1);
    }
}

std::chrono::milliseconds webWriteTimeout(std::chrono::milliseconds writeTimeout,
                                          std::uint64_t bytes) {
    constexpr std::uint64_t step = 256 * 1024;
    // Rounds up: 0 bytes give 0 steps and one timeout in all, 1 byte to 256 KiB give two, and one
    // byte more gives three.
    const std::uint64_t steps = (bytes + step - 1) / step;
    return writeTimeout * static_cast<std::int64_t>(1 + steps);
}

WebDir resolveWebDir(const std::string& dir) {
    struct stat info {};
    if (dir.empty()) return {{}, "no folder named"};
    if (stat(dir.c_str(), &info) != 0) return {{}, std::strerror(errno)};
    if (!S_ISDIR(info.st_mode)) return {{}, "not a directory"};
    // Reading a folder is not enough: opening a file inside it needs the search (X) permission
    // too.
    if (access(dir.c_str(), R_OK | X_OK) != 0) return {{}, std::strerror(errno)};
    // Called with nullptr, realpath allocates the result with malloc, so it has to go back through
    // free; the returned WebDir holds its own copy.
    const std::unique_ptr<char, decltype(&std::free)> real(realpath(dir.c_str(), nullptr),
                                                           &std::free);
    if (!real) return {{}, std::strerror(errno)};
    return {real.get(), {}};
}

WebFiles::WebFiles(const std::string& dir) {
    WebDir resolved = resolveWebDir(dir);
    if (!resolved.error.empty())
        throw std::invalid_argument("web folder " + dir + ": " + resolved.error);
    root_ = std::move(resolved.realPath);
}

std::optional<WebFiles::Opened> WebFiles::openInside(const std::string& relative) const {
    // A root of "/" already ends in a slash; any other root gets one here.
    const std::string path = (root_ == "/" ? root_ : root_ + "/") + relative;
    // O_NONBLOCK: a FIFO put in the folder cannot hang the thread in open(); it is no
    // regular file, so it is refused below. (It changes nothing for a regular file.)
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    Opened opened;
    // From this point each early return closes the descriptor, as `opened` is destroyed with it.
    opened.file.native_handle(fd); // owns it from here
    struct stat info {};
    // Asks the open descriptor and not the path, so size, time and type belong to the file that
    // will be sent, even if the name is pointed elsewhere meanwhile.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    // open() followed any links; where does the name lead now, and is that the file we
    // hold? A link pointing out of the folder fails the first test; one swapped after the
    // open fails the second.
    const std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr),
                                                           &std::free);
    if (!real) return std::nullopt;
    const std::string_view where(real.get());
    // The slash after the root is checked as well: with root "/srv/web", the path "/srv/web2/x"
    // starts with the same text but lies outside.
    const bool inside = root_ == "/" || (where.size() > root_.size() && where.starts_with(root_) &&
                                         where[root_.size()] == '/');
    struct stat named {};
    // Device and inode together identify a file, so both must equal those of the descriptor.
    if (!inside || stat(real.get(), &named) != 0 || named.st_dev != info.st_dev ||
        named.st_ino != info.st_ino)
        return std::nullopt;
    opened.size = static_cast<std::uint64_t>(info.st_size);
    opened.mtimeNs =
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    return opened;
}

WebAnswer WebFiles::answer(const WebRequest& request) const {
    WebAnswer answer;
    // Comes before the first return, so that the 405, 404 and 304 answers carry these headers too.
    addSecurityHeaders(answer);
    if (request.method == WebMethod::other) {
        answer.headers.emplace_back("Allow", "GET, HEAD");
        makePlain(answer, 405, "Method Not Allowed\n");
        return answer;
    }
    answer.headOnly = request.method == WebMethod::head;
    const auto path = webFilePath(request.target);
    std::optional<Opened> original;
    // The plain file must exist even when a compressed form will be sent: a lone "app.js.br" does
    // not make "app.js" available.
    if (path) original = openInside(*path);
    if (!original) {
        makePlain(answer, 404, "Not Found\n");
        return answer;
    }

    // The precompressed forms are files of their own beside it, checked the same way.
    std::optional<Opened> sent;
    std::string_view coding;
    const AcceptedEncodings accepted = acceptedEncodings(request.acceptEncoding);
    // The weights only allow or refuse; they do not rank, so "br;q=0.1, gzip" still gets br. If
    // the .br file is missing, `sent` stays empty and gzip is tried, then the plain file.
    if (accepted.br && (sent = openInside(*path + ".br"))) coding = "br";
    if (!sent && accepted.gzip && (sent = openInside(*path + ".gz"))) coding = "gzip";
    if (!sent) sent = std::move(original);

    // The type comes from the requested name, not from the sibling's, which would give
    // application/octet-stream for "app.js.br".
    const std::string_view type = webContentType(*path);
    const bool html = type.starts_with("text/html");
    const std::string etag = webETag(sent->size, sent->mtimeNs, coding);
    answer.headers.emplace_back("Content-Type", std::string(type));
    if (!coding.empty()) answer.headers.emplace_back("Content-Encoding", std::string(coding));
    // Sent with the plain form too, because a cache must keep the forms of one address apart
    // whichever it stores first.
    answer.headers.emplace_back("Vary", "Accept-Encoding");
    answer.headers.emplace_back("ETag", etag);
    // The page is checked on every load; a file it names with its version never changes.
    answer.headers.emplace_back("Cache-Control", !html && hasVersionQuery(request.target)
                                                     ? "public, max-age=31536000, immutable"
                                                     : "no-cache");
    // Tested after the headers are in place, so a 304 carries the same ETag, Vary and
    // Cache-Control as the 200 would. The file opened for it is closed on return.
    if (etagMatches(request.ifNoneMatch, etag)) {
        answer.status = 304;
        return answer;
    }
    answer.status = 200;
    answer.fileSize = sent->size;
    // Ownership of the open file passes to the answer. A HEAD request gets the file and its size
    // as well, with headOnly telling the sender to leave out the body.
    answer.file = std::move(sent->file);
    return answer;
}

} // namespace sw::http
