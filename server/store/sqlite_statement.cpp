/*
 * Turns SQLite's failures into StoreError, with the connection's message as the reason.
 */
#include "store/sqlite_statement.hpp"

namespace sw::store::sqlite {

[[noreturn]] void fail(sqlite3* db, std::string_view what) {
    throw StoreError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

void exec(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : sqlite3_errmsg(db);
        // Freed only after text has copied it; sqlite3_free does nothing on null.
        sqlite3_free(message);
        throw StoreError("sql: " + text);
    }
}

} // namespace sw::store::sqlite
