/*
 * Turns a database address into a store: the scheme picks SQLite or PostgreSQL, and an unknown one
 * throws StoreError. defaultDatabaseSpec() builds a "sqlite:" address that openStore() accepts,
 * creating its directory first.
 */
#include "store/postgres_store.hpp"
#include "store/sqlite_store.hpp"

#include <cstdlib>
#include <filesystem>

namespace sw::store {

std::unique_ptr<Store> openStore(std::string_view address, ErrorLog errorLog,
                                 StoreSettings settings) {
    if (address.starts_with("sqlite:")) {
        // Drops the seven characters of the scheme: "sqlite:/tmp/a.db" gives "/tmp/a.db".
        const std::string path(address.substr(7));
        if (path.empty()) throw StoreError("--db sqlite: needs a path");
        return std::make_unique<SqliteStore>(path, settings.readers < 1 ? 1 : settings.readers, 512,
                                             std::move(errorLog), settings.sqliteCacheMiB);
    }
    // The URL is handed on whole, scheme included, because libpq parses it itself.
    if (address.starts_with("postgresql://") || address.starts_with("postgres://"))
        return std::make_unique<PostgresStore>(
            std::string(address), PostgresStore::defaultConnections, std::move(errorLog));
    throw StoreError("--db must be sqlite:PATH or postgresql://…");
}

std::string defaultDatabaseSpec() {
    namespace fs = std::filesystem;
    fs::path base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // An empty or relative XDG_DATA_HOME is passed over for HOME, then the working directory.
    if (xdg && *xdg && fs::path(xdg).is_absolute())
        base = xdg;
    else if (home && *home)
        base = fs::path(home) / ".local" / "share";
    else
        base = fs::current_path();
    const fs::path dir = base / "straatwaarde";
    std::error_code ec;
    // A directory that already exists leaves ec clear.
    fs::create_directories(dir, ec);
    if (ec) throw StoreError("cannot create " + dir.string() + ": " + ec.message());
    return "sqlite:" + (dir / "server.db").string();
}

} // namespace sw::store
