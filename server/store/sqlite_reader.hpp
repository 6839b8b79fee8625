#pragma once
// A reading thread's connection in the SQLite store, with its statements.

#include "store/sqlite_store.hpp"
#include "store/sqlite_transaction.hpp"

#include <memory>

namespace sw::store {

struct SqliteStore::Reader {
    explicit Reader(sqlite3* connection)
        : owned(connection, &sqlite3_close), db(connection), tx(connection),
          begin(connection, "BEGIN"), commit(connection, "COMMIT") {}
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    // Closes the connection after the statements below are finalized (members go in
    // reverse order).
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> owned;
    sqlite3* db;
    sqlite::SqliteTransaction tx;
    // The read transaction's own statements, prepared once.
    sqlite::Statement begin;
    sqlite::Statement commit;
    // Whether the thread calls idle() when it runs out of work: only then is the read
    // transaction kept from one read to the next.
    bool keeps = false;
    // The read transaction is open, begun when commits_ stood at `begunAt`.
    bool open = false;
    std::uint64_t begunAt = 0;
};

} // namespace sw::store
