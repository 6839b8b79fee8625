/*
 * Turns the argument list of straatwaarde-server into a CommandLine, or into one message about the
 * first thing that is wrong. parseCommandLine starts from the defaults, walks the arguments once
 * from left to right and hands numbers to wholeNumber and the listen address to parseListen. The
 * first error ends the walk, and the options gathered so far are dropped with it. The usage text
 * and the parser share defaultThreads, so the number shown is the one used. No state outlives a
 * call, and no file is opened here: paths are only stored.
 */
#include "http/command_line.hpp"

#include "store/sqlite_store.hpp"

#include <charconv>
#include <thread>

namespace sw::http {

namespace {

// The whole text must be the number: from_chars stops at the first character that does not fit, so
// "80x" fails the test on `end`, while an empty text, a leading blank or a "+" fails with an error
// code. A number too large for int is an error too, not a wrapped value. Both `lo` and `hi` are
// allowed values.
std::optional<int> wholeNumber(std::string_view text, int lo, int hi) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < lo || value > hi)
        return std::nullopt;
    return value;
}

// "HOST:PORT" or "[V6]:PORT".
bool parseListen(std::string_view text, HttpOptions& http) {
    std::string_view host;
    std::string_view port;
    // Brackets keep the colons of an IPv6 address apart from the one before the port: in
    // "[::1]:8080" the "]:" is at 4, so the host is the 3 characters from 1, "::1", and the port
    // starts at 6.
    if (text.starts_with("[")) {
        const auto close = text.find("]:");
        if (close == std::string_view::npos) return false;
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else {
        // The last colon splits, so an unbracketed "::1:8080" also gives host "::1" and port
        // "8080".
        const auto colon = text.rfind(':');
        if (colon == std::string_view::npos) return false;
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    // Port 0 is allowed: the system then picks a free port, which HttpServer reads back after
    // binding. The upper bound makes the cast to 16 bits below lossless.
    const auto number = wholeNumber(port, 0, 65535);
    // `http` is written only after both parts pass, so a refused text leaves it as it was. The
    // host is merely checked for being non-empty; HttpServer later gives it to make_address, which
    // takes numeric addresses and resolves no names.
    if (host.empty() || !number) return false;
    http.host = std::string(host);
    http.port = static_cast<std::uint16_t>(*number);
    return true;
}

} // namespace

int defaultThreads() {
    // hardware_concurrency may return 0 when the count is unknown, which becomes 1 thread; 6 cores
    // give 6, and 32 give 8.
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(std::min(cores, 8u));
}

std::string usage() {
    return "Usage: straatwaarde-server [options]\n"
           "\n"
           "  --listen HOST:PORT   address to serve on (default 127.0.0.1:8080)\n"
           "  --db STORE           sqlite:PATH or postgresql://... (default\n"
           "                       sqlite:$XDG_DATA_HOME/straatwaarde/server.db, or under\n"
           "                       ~/.local/share when XDG_DATA_HOME is unset)\n"
           "  --threads N          I/O threads, 1 to 256 (default the cores, at most 8; here " +
           std::to_string(defaultThreads()) +
           ")\n"
           "  --max-conns-per-ip N connections one client address may hold at once,\n"
           "                       0 for no limit (default 256)\n"
           "  --registrations-per-ip N\n"
           "                       accounts one client address may make an hour, its /24\n"
           "                       or /64 four times as many; 0 for no limit (default 50)\n"
           "  --trusted-proxy CIDR a load balancer's address or range (repeatable; default\n"
           "                       none): a connection from it may begin with a PROXY\n"
           "                       protocol line (version 1) naming the client, whose\n"
           "                       address then counts for every per-address limit\n"
           "  --sqlite-cache MIB   the SQLite writer's page cache; it should hold the rows of\n"
           "                       the accounts that play, some 4 to 8 KiB each (default\n"
           "                       an eighth of the memory, 128 to 16384; here " +
           std::to_string(sw::store::SqliteStore::defaultCacheMiB()) +
           ")\n"
           "  --log-level LEVEL    error, warn, info or debug (default info)\n"
           "  --rules FILE         the game's rules from a TOML file: any keys of the rules\n"
           "                       table (server/rules/default.toml has them all), the\n"
           "                       others keep their built-in values; a file that does not\n"
           "                       parse, names an unknown key or holds an impossible value\n"
           "                       stops the start (default the built-in rules)\n"
           "  --web DIR            serve the browser build of the game from the folder DIR\n"
           "                       at / (DIR/index.html) beside the paths above; a DIR that\n"
           "                       is not a folder stops the start (default none)\n"
           "  --help               show this text and exit\n";
}

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine options;
    options.http.threads = defaultThreads();
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        // Only the first "=" splits, so "--db=sqlite:/a=b" keeps "sqlite:/a=b" as its value. The
        // value is copied before resize cuts it off the name. "--rules=" yields an empty value
        // that is present, so the next argument is not taken in its place.
        if (const auto eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        if (name == "--help") {
            if (value) return {std::nullopt, "--help takes no value"};
            // Parsing goes on after --help, so a wrong option later in the list still gives an
            // error.
            options.help = true;
            continue;
        }
        // Names are checked before a value is fetched, so an unknown last option is reported as
        // unknown, not as lacking a value. Keep this list in step with the chain below: a name
        // added only here would fall through to the last branch and be read as a log level.
        if (name != "--listen" && name != "--db" && name != "--threads" && name != "--log-level" &&
            name != "--rules" && name != "--max-conns-per-ip" && name != "--web" &&
            name != "--registrations-per-ip" && name != "--trusted-proxy" &&
            name != "--sqlite-cache")
            return {std::nullopt, "unknown option " + name};
        if (!value) {
            if (i + 1 >= args.size()) return {std::nullopt, name + " needs a value"};
            // The next argument is taken whatever it looks like, even if it starts with "--", and
            // the increment keeps the loop from reading it again as an option.
            value = args[++i];
        }
        if (name == "--listen") {
            if (!parseListen(*value, options.http))
                return {std::nullopt, "--listen wants HOST:PORT, not " + *value};
        } else if (name == "--db") {
            if (!value->starts_with("sqlite:") && !value->starts_with("postgresql://") &&
                !value->starts_with("postgres://"))
                return {std::nullopt, "--db wants sqlite:PATH or postgresql://..."};
            // A bare "sqlite:" passes the prefix test above, so the missing path needs its own
            // check.
            if (*value == "sqlite:") return {std::nullopt, "--db sqlite: needs a path"};
            options.db = *value;
        } else if (name == "--rules") {
            if (value->empty()) return {std::nullopt, "--rules needs a file"};
            options.rulesFile = *value;
        } else if (name == "--web") {
            if (value->empty()) return {std::nullopt, "--web needs a folder"};
            options.http.webDir = *value;
        } else if (name == "--trusted-proxy") {
            // Each use adds to the set; the other options that take a value overwrite it, so their
            // last use wins.
            if (!options.http.trustedProxies.add(*value))
                return {std::nullopt,
                        "--trusted-proxy wants an address or ADDRESS/BITS, not " + *value};
        } else if (name == "--threads") {
            const auto threads = wholeNumber(*value, 1, 256);
            if (!threads) return {std::nullopt, "--threads wants a number from 1 to 256"};
            options.http.threads = *threads;
        } else if (name == "--max-conns-per-ip") {
            const auto limit = wholeNumber(*value, 0, 1'000'000);
            if (!limit)
                return {std::nullopt, "--max-conns-per-ip wants a number from 0 to 1000000"};
            // Zero is stored as it is: Shared::takePlace applies the cap only when it is above 0.
            options.http.maxConnectionsPerAddress = static_cast<std::size_t>(*limit);
        } else if (name == "--registrations-per-ip") {
            const auto limit = wholeNumber(*value, 0, 1'000'000);
            if (!limit)
                return {std::nullopt, "--registrations-per-ip wants a number from 0 to 1000000"};
            options.registrationsPerAddress = *limit;
        } else if (name == "--sqlite-cache") {
            const auto mib =
                wholeNumber(*value, static_cast<int>(sw::store::SqliteStore::minCacheMiB),
                            static_cast<int>(sw::store::SqliteStore::maxCacheMiB));
            if (!mib)
                return {std::nullopt, "--sqlite-cache wants MiB from " +
                                          std::to_string(sw::store::SqliteStore::minCacheMiB) +
                                          " to " +
                                          std::to_string(sw::store::SqliteStore::maxCacheMiB)};
            options.sqliteCacheMiB = *mib;
        } else {
            const auto level = parseLogLevel(*value);
            if (!level) return {std::nullopt, "--log-level wants error, warn, info or debug"};
            options.logLevel = *level;
        }
    }
    return {options, {}};
}

} // namespace sw::http
