// straatwaarde-server: the game server. See --help.

#include "game/rules_file.hpp"
#include "http/command_line.hpp"
#include "http/http_server.hpp"
#include "http/web_files.hpp"
#include "protocol/dispatcher.hpp"
#include "protocol/hash_pool.hpp"
#include "store/store.hpp"

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <sodium.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr auto maintenanceInterval = std::chrono::minutes(10);

// What the bus-error handler writes, made before any signal can come: a handler may only
// call what is safe in one, so it cannot format a line itself.
char busErrorLine[1024] = "error fatal bus error (SIGBUS) on a memory-mapped file; exiting\n";

// A bus error comes from a mapped file that lost its pages under us: SQLite's -shm file
// truncated, or a disk that could not give it room. No error code can be made of it, and
// carrying on would act on memory that is not there, so say so and exit.
extern "C" void onBusError(int) {
    const ssize_t ignored = write(STDERR_FILENO, busErrorLine, std::strlen(busErrorLine));
    (void)ignored;
    _exit(1);
}

void installFaultHandlers(const std::string& db) {
    // Past a file-size limit a write then fails with EFBIG, which the store reports as a
    // failed transaction ("storing"), instead of the signal ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    std::string line = "error fatal bus error (SIGBUS) on a memory-mapped file";
    if (db.starts_with("sqlite:"))
        line += ", most likely the store's " + db.substr(7) +
                "-shm, which was truncated or could not be given room";
    line += "; exiting\n";
    if (line.size() < sizeof busErrorLine) std::memcpy(busErrorLine, line.c_str(), line.size() + 1);
    struct sigaction action {};
    action.sa_handler = onBusError;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, nullptr);
}

// Raises the soft limit on open files to the hard one: every connection takes one, and
// the usual default of 1024 would refuse connections long before the cap is reached.
// Returns the limit now in force.
rlim_t raiseFileLimit() {
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0) return 1024;
    if (files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
        getrlimit(RLIMIT_NOFILE, &files);
    }
    return files.rlim_cur;
}

// The rules table of --rules, or the built-in one; nullopt (after logging why) when the
// file cannot be read or is refused.
std::optional<sw::game::RulesTable> loadRules(const std::string& path, sw::http::Logger& logger) {
    if (path.empty()) return sw::game::builtInRules();
    auto parsed = sw::game::readRulesFile(path);
    if (!parsed.rules) {
        logger.log(sw::http::LogLevel::error, "rules file " + path + ": " + parsed.error);
        return std::nullopt;
    }
    logger.log(sw::http::LogLevel::info, "rules from " + path);
    return parsed.rules;
}

int serve(sw::http::CommandLine options) {
    sw::http::Logger logger(options.logLevel);
    auto rules = loadRules(options.rulesFile, logger);
    if (!rules) return 1;
    if (!options.http.webDir.empty()) {
        const auto web = sw::http::resolveWebDir(options.http.webDir);
        if (!web.error.empty()) {
            logger.log(sw::http::LogLevel::error, "cannot serve the web client from " +
                                                      options.http.webDir + ": " + web.error);
            return 1;
        }
        options.http.webDir = web.realPath;
        logger.log(sw::http::LogLevel::info, "web client served from " + web.realPath);
    }
    // Room for the store's files, the log and the listening socket.
    const rlim_t files = raiseFileLimit();
    const std::size_t spare = 64;
    if (files != RLIM_INFINITY && files > spare &&
        options.http.maxConnections > static_cast<std::size_t>(files) - spare) {
        options.http.maxConnections = static_cast<std::size_t>(files) - spare;
        logger.log(sw::http::LogLevel::warn,
                   "open-file limit " + std::to_string(files) + ": at most " +
                       std::to_string(options.http.maxConnections) + " connections");
    }
    if (sodium_init() < 0) {
        logger.log(sw::http::LogLevel::error, "libsodium cannot start");
        return 1;
    }
    std::unique_ptr<sw::store::Store> store;
    try {
        const std::string db = options.db.empty() ? sw::store::defaultDatabaseSpec() : options.db;
        installFaultHandlers(db);
        sw::store::StoreSettings settings;
        settings.readers = options.http.threads;
        settings.sqliteCacheMiB = options.sqliteCacheMiB;
        store = sw::store::openStore(
            db,
            [&logger](const std::string& message) {
                logger.log(sw::http::LogLevel::error, "store: " + message);
            },
            settings);
    } catch (const std::exception& e) {
        logger.log(sw::http::LogLevel::error, std::string("cannot open the store: ") + e.what());
        return 1;
    }

    // Each hash takes 9 MiB; a few at a time keep memory bounded under a login flood.
    const int hashThreads =
        std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 4, 1, 4);
    sw::protocol::HashPool hashes(hashThreads, 256);
    sw::protocol::DispatcherOptions dispatcherOptions;
    dispatcherOptions.rules = std::move(*rules);
    if (options.registrationsPerAddress == 0) {
        dispatcherOptions.registrationsPerAddress = std::numeric_limits<int>::max();
        dispatcherOptions.registrationsPerPrefix = std::numeric_limits<int>::max();
    } else {
        dispatcherOptions.registrationsPerAddress = options.registrationsPerAddress;
        dispatcherOptions.registrationsPerPrefix = 4 * options.registrationsPerAddress;
    }
    sw::protocol::Dispatcher dispatcher(*store, hashes, sw::protocol::systemClockMs,
                                        std::move(dispatcherOptions));
    sw::http::Metrics metrics;

    std::unique_ptr<sw::http::HttpServer> server;
    try {
        server = std::make_unique<sw::http::HttpServer>(options.http, dispatcher, metrics, logger);
    } catch (const std::exception& e) {
        logger.log(sw::http::LogLevel::error, "cannot listen on " + options.http.host + ":" +
                                                  std::to_string(options.http.port) + ": " +
                                                  e.what());
        store->stop();
        return 1;
    }
    // The stop signals are caught before anyone is told the server listens, so a SIGTERM
    // sent at once stops it cleanly instead of killing it.
    boost::asio::io_context control;
    boost::asio::signal_set signals(control, SIGINT, SIGTERM);
    server->start();
    logger.always("listening on " + server->endpoint() + ", db " + store->describe() + ", " +
                  std::to_string(options.http.threads) + " threads");
    boost::asio::steady_timer maintenance(control);
    std::function<void()> scheduleMaintenance = [&] {
        maintenance.expires_after(maintenanceInterval);
        maintenance.async_wait([&](boost::system::error_code ec) {
            if (ec) return;
            dispatcher.maintain();
            scheduleMaintenance();
        });
    };
    dispatcher.maintain();
    scheduleMaintenance();
    signals.async_wait([&](boost::system::error_code ec, int signal) {
        if (ec) return;
        logger.always(std::string("stopping on ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));
        maintenance.cancel();
    });
    control.run();

    server->stop();
    hashes.stop();
    store->stop();
    logger.always("stopped");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto parsed = sw::http::parseCommandLine(args);
    if (!parsed.options) {
        std::cerr << "straatwaarde-server: " << parsed.error << "\n\n" << sw::http::usage();
        return 2;
    }
    if (parsed.options->help) {
        std::cout << sw::http::usage();
        return 0;
    }
    return serve(*parsed.options);
}
