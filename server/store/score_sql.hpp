#pragma once
// The leaderboard's two statements, the same on SQLite and PostgreSQL but for how their
// parameters are written ("?1" or "$1").

#include <string>
#include <string_view>

namespace sw::store {

// An INSERT's rows: the values, or the values selected from `from` when it is given.
inline std::string rowsOf(std::string_view values, std::string_view from) {
    if (from.empty()) return "VALUES (" + std::string(values) + ")";
    return "SELECT " + std::string(values) + " FROM " + std::string(from);
}

// Parameters: account, best worth, best trips, best moment (all three NULL unless the
// write is an arrival), current worth, current trips (NULL when the game ended), now.
// A best is taken only when it beats the one kept, so that the first to reach a figure
// keeps it. With `from` the row is selected from it (one row or none) instead.
inline std::string scoreUpsert(std::string_view values, std::string_view from = {}) {
    const std::string better = "excluded.best_worth IS NOT NULL AND (scores.best_worth IS NULL "
                               "OR excluded.best_worth > scores.best_worth)";
    std::string sql = "INSERT INTO scores (account_id, best_worth, best_trips, best_ms, "
                      "current_worth, current_trips, updated_ms) ";
    sql += rowsOf(values, from);
    sql += " ON CONFLICT (account_id) DO UPDATE SET ";
    for (const char* column : {"best_worth", "best_trips", "best_ms"}) {
        sql += column;
        sql += " = CASE WHEN " + better + " THEN excluded." + column + " ELSE scores." + column +
               " END, ";
    }
    sql += "current_worth = excluded.current_worth, current_trips = excluded.current_trips, "
           "updated_ms = excluded.updated_ms";
    return sql;
}

// Parameter: the number of rows.
inline std::string topScoresQuery(std::string_view limit) {
    return "SELECT a.name, s.best_worth, s.best_trips, s.best_ms, s.current_worth, "
           "s.current_trips FROM scores s JOIN accounts a ON a.id = s.account_id "
           "WHERE s.best_worth IS NOT NULL "
           "ORDER BY s.best_worth DESC, s.best_ms, s.account_id LIMIT " +
           std::string(limit);
}

// The runs' statements. Parameters: account, day, worth, trips, ended, now. A run that has
// ended is never written again, so its score stays as it was fixed. `from` as with
// scoreUpsert().
inline std::string runUpsert(std::string_view values, std::string_view from = {}) {
    return "INSERT INTO runs (account_id, day, worth, trips, ended, updated_ms) " +
           rowsOf(values, from) +
           " ON CONFLICT (account_id, day) DO UPDATE SET worth = excluded.worth, "
           "trips = excluded.trips, ended = excluded.ended, updated_ms = excluded.updated_ms "
           "WHERE runs.ended = 0";
}

// Parameters: account, day.
inline std::string runExists(std::string_view account, std::string_view day) {
    return "SELECT 1 FROM runs WHERE account_id = " + std::string(account) +
           " AND day = " + std::string(day);
}

// Each query's columns: name, day, worth, trips, ended (and, for the accounts' board, the
// running run's trips and worth, NULL without one). Parameter: the number of rows (and the
// day first, for the day's board). The first to reach a score keeps the higher place.
inline std::string bestRunsQuery(std::string_view limit) {
    return "SELECT a.name, r.day, r.worth, r.trips, r.ended FROM runs r JOIN accounts a ON "
           "a.id = r.account_id WHERE r.ended > 0 ORDER BY r.worth DESC, r.updated_ms, "
           "r.account_id LIMIT " +
           std::string(limit);
}
// Each account's best: a run no other ended run of its account beats (by score, then the
// earlier, then the earlier day), found walking the ended runs from the best down, so that
// the read stops after `limit` accounts however many runs there are.
inline std::string accountRunsQuery(std::string_view limit) {
    return "SELECT a.name, r.day, r.worth, r.trips, r.ended, p.trips, p.worth FROM runs r "
           "JOIN accounts a ON a.id = r.account_id LEFT JOIN runs p ON p.account_id = "
           "r.account_id AND p.ended = 0 WHERE r.ended > 0 AND NOT EXISTS (SELECT 1 FROM runs "
           "o WHERE o.account_id = r.account_id AND o.ended > 0 AND (o.worth > r.worth OR "
           "(o.worth = r.worth AND (o.updated_ms < r.updated_ms OR (o.updated_ms = "
           "r.updated_ms AND o.day < r.day))))) ORDER BY r.worth DESC, r.updated_ms, "
           "r.account_id LIMIT " +
           std::string(limit);
}
inline std::string dayRunsQuery(std::string_view day, std::string_view limit) {
    return "SELECT a.name, r.day, r.worth, r.trips, r.ended FROM runs r JOIN accounts a ON "
           "a.id = r.account_id WHERE r.day = " +
           std::string(day) + " ORDER BY r.worth DESC, r.updated_ms, r.account_id LIMIT " +
           std::string(limit);
}

} // namespace sw::store
