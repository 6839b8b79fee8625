#pragma once
// The browser build of the game (--web DIR), served as files beside the server's own paths.
// What a request is answered with follows from its method, target and two headers alone:
// a path names a regular file inside DIR or nothing (404, never a listing); a file goes out
// precompressed (NAME.br, NAME.gz) when the browser takes that, with an ETag made of the
// sent file's size and modification time, and the same security headers on every answer.
// The pure parts are free functions, so that each rule can be tested by itself.

#include <boost/beast/core/file.hpp>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sw::http {

// The page's scripts, module, styles, images and sounds are its own; WebAssembly may be
// compiled; nothing is framed, posted or loaded from elsewhere. The game's page is written
// to meet it (no inline script or style).
inline constexpr std::string_view webContentSecurityPolicy =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; "
    "img-src 'self' data: blob:; media-src 'self' blob:; connect-src 'self'; font-src 'self'; "
    "object-src 'none'; base-uri 'none'; frame-ancestors 'none'; form-action 'none'";

// A target's path as a relative file path under DIR ("sub/app.js"; "/" is "index.html"),
// percent-decoded, the query ignored. nullopt for a target that must not name a file: one
// not starting with '/', a bad escape, a NUL or backslash (raw or escaped), an empty
// segment ("//x", "/sub/"), and any segment starting with '.' (".", "..", hidden files),
// all checked after decoding, so "%2e%2e" and ".%2E" are ".." too.
std::optional<std::string> webFilePath(std::string_view target);

// The Content-Type for a file's name, by its extension (any case); application/octet-stream
// for any other, also for NAME.gz and NAME.br asked for by name.
std::string_view webContentType(std::string_view path);

// Which precompressed forms an Accept-Encoding header lets us send: a coding counts when
// named (or matched by "*") with a weight above 0; "q=0" (or an unreadable weight) refuses
// it, and a named coding's own weight wins over "*". "x-gzip" is gzip.
struct AcceptedEncodings {
    bool br = false;
    bool gzip = false;
};
AcceptedEncodings acceptedEncodings(std::string_view acceptEncoding);

// True when the target's query has a non-empty "v" (the page names its files "?v=HASH").
bool hasVersionQuery(std::string_view target);

// A strong ETag for the file sent: its size and modification time (nanoseconds), with the
// coding for a compressed form, so each form has its own. Cheap (one fstat, no reading),
// and it changes whenever a deployment rewrites the file.
std::string webETag(std::uint64_t size, std::int64_t mtimeNs, std::string_view coding);

// Whether If-None-Match (a list of entity tags, or "*") matches `etag`, by the weak
// comparison RFC 9110 asks of If-None-Match (a W/ prefix is ignored on either side).
bool etagMatches(std::string_view ifNoneMatch, std::string_view etag);

// How long writing a web answer of `bytes` may take: the write timeout, and one more for
// every started 256 KiB, so that a reader must take 256 KiB per write timeout (some 25 KiB/s
// at the default 10 s): a slow phone still gets the 3 MB data file, a reader that stalls is
// dropped, and one that reads at a trickle is bounded too.
std::chrono::milliseconds webWriteTimeout(std::chrono::milliseconds writeTimeout,
                                          std::uint64_t bytes);

// The real path of a folder to serve, or why it cannot be served (it does not exist, is
// not a folder, cannot be read).
struct WebDir {
    std::string realPath;
    std::string error; // empty when realPath is set
};
WebDir resolveWebDir(const std::string& dir);

enum class WebMethod { get, head, other };

struct WebRequest {
    WebMethod method = WebMethod::get;
    std::string_view target;
    std::string_view acceptEncoding;
    std::string_view ifNoneMatch;
};

struct WebAnswer {
    unsigned status = 404; // 200, 304, 404 or 405
    // Every header but Server, Connection and Content-Length.
    std::vector<std::pair<std::string_view, std::string>> headers;
    std::string body;           // the text of a 404 or 405
    boost::beast::file file;    // a 200's file, open at its start
    std::uint64_t fileSize = 0; // its size: the Content-Length of a 200
    bool headOnly = false;      // HEAD: the headers GET would have, no body
};

class WebFiles {
  public:
    // `dir` must be a folder (see resolveWebDir); throws std::invalid_argument when not.
    explicit WebFiles(const std::string& dir);

    const std::string& root() const { return root_; }

    // GET and HEAD; any other method is 405. Safe from any thread (it keeps no state).
    WebAnswer answer(const WebRequest& request) const;

  private:
    struct Opened {
        boost::beast::file file;
        std::uint64_t size = 0;
        std::int64_t mtimeNs = 0;
    };
    // The regular file at `relative` under the root, opened, when the file opened is one
    // whose real path lies inside the root's (checked on the open file itself, so a link
    // changed between the check and the open cannot slip through).
    std::optional<Opened> openInside(const std::string& relative) const;

    std::string root_; // a real path, without a trailing '/' (but "/" itself)
};

} // namespace sw::http
