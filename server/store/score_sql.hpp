#pragma once
// The leaderboard's two statements, the same on SQLite and PostgreSQL but for how their
// parameters are written ("?1" or "$1").

#include <string>
#include <string_view>

namespace sw::store {

// Parameters: account, best worth, best trips, best moment (all three NULL unless the
// write is an arrival), current worth, current trips (NULL when the game ended), now.
// A best is taken only when it beats the one kept, so that the first to reach a figure
// keeps it.
inline std::string scoreUpsert(std::string_view values) {
    const std::string better = "excluded.best_worth IS NOT NULL AND (scores.best_worth IS NULL "
                               "OR excluded.best_worth > scores.best_worth)";
    std::string sql = "INSERT INTO scores (account_id, best_worth, best_trips, best_ms, "
                      "current_worth, current_trips, updated_ms) VALUES (";
    sql += values;
    sql += ") ON CONFLICT (account_id) DO UPDATE SET ";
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

} // namespace sw::store
