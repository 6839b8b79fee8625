#pragma once
// Opening an SQLite connection with the store's settings, and the migrations.

#include <cstdint>
#include <sqlite3.h>
#include <string>

namespace sw::store::sqlite {

// The writer's connection (read-write, created if missing, WAL) or a reader's (read-only),
// with a page cache of `cacheKiB` (0: SQLite's own default). Throws StoreError.
sqlite3* openConnection(const std::string& path, bool writer, std::int64_t cacheKiB = 0);

// Runs the numbered migrations the database has not had yet, in one transaction.
void migrate(sqlite3* db);

} // namespace sw::store::sqlite
