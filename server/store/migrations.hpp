#pragma once
// The numbered schema migrations: step i (from 0) brings the schema from version i to i+1.
// A store runs the steps its schema_version table has not seen, in one transaction.
// Never edit a released step; add a new one.

#include <string>
#include <vector>

namespace sw::store {

inline std::vector<std::string> sqliteMigrations() {
    return {
        R"sql(
CREATE TABLE accounts (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    name_key TEXT NOT NULL UNIQUE,
    password_hash TEXT NOT NULL,
    created_request TEXT NOT NULL DEFAULT '',
    created_ms INTEGER NOT NULL);
CREATE TABLE sessions (
    id TEXT PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
    pass_hash TEXT NOT NULL,
    created_ms INTEGER NOT NULL,
    last_used_ms INTEGER NOT NULL);
CREATE INDEX sessions_last_used ON sessions (last_used_ms);
CREATE TABLE games (
    account_id INTEGER PRIMARY KEY REFERENCES accounts (id) ON DELETE CASCADE,
    game TEXT,
    updated_ms INTEGER NOT NULL);
CREATE TABLE replies (
    seq INTEGER PRIMARY KEY,
    session_id TEXT NOT NULL,
    request_id TEXT NOT NULL,
    answer TEXT NOT NULL,
    created_ms INTEGER NOT NULL,
    UNIQUE (session_id, request_id));
CREATE INDEX replies_session_seq ON replies (session_id, seq);
CREATE INDEX replies_created ON replies (created_ms);
CREATE TABLE login_failures (
    account_id INTEGER NOT NULL,
    address TEXT NOT NULL,
    at_ms INTEGER NOT NULL);
CREATE INDEX login_failures_key ON login_failures (account_id, address, at_ms);
CREATE INDEX login_failures_at ON login_failures (at_ms);
)sql",
        // Logins trim an account's sessions to the most recently used ones.
        "CREATE INDEX sessions_account ON sessions (account_id, last_used_ms);",
        // Counts the writes of a game, so that a planned change can be checked cheaply.
        "ALTER TABLE games ADD COLUMN version INTEGER NOT NULL DEFAULT 0;",
        // Answers keyed by what finds them, one b-tree, trimmed by maintenance: a write
        // adds one entry and touches no old ones. Stored answers are only kept for retries,
        // so the old ones are not carried over.
        R"sql(
DROP TABLE replies;
CREATE TABLE replies (
    session_id TEXT NOT NULL,
    request_id TEXT NOT NULL,
    answer TEXT NOT NULL,
    created_ms INTEGER NOT NULL,
    PRIMARY KEY (session_id, request_id)) WITHOUT ROWID;
)sql",
        // Maintenance removes old answers a few at a time, oldest first.
        "CREATE INDEX replies_created ON replies (created_ms);",
        // Where each account logged in from: those addresses keep their own login budget
        // while others guess.
        "CREATE TABLE login_addresses (account_id INTEGER NOT NULL, address TEXT NOT NULL, "
        "last_ms INTEGER NOT NULL, PRIMARY KEY (account_id, address));",
        // The leaderboard: each account's best net worth at an arrival (NULL before its
        // first), the trips and the moment it took, and its running game's worth (NULL
        // while it has none).
        R"sql(
CREATE TABLE scores (
    account_id INTEGER PRIMARY KEY REFERENCES accounts (id) ON DELETE CASCADE,
    best_worth INTEGER,
    best_trips INTEGER,
    best_ms INTEGER,
    current_worth INTEGER,
    current_trips INTEGER,
    updated_ms INTEGER NOT NULL);
CREATE INDEX scores_best ON scores (best_worth DESC, best_ms);
)sql",
        // The answers kept for retries move into the game row, which every action that
        // changes the game writes anyway (store/stored_answers.hpp); the old ones go.
        R"sql(
ALTER TABLE games ADD COLUMN replies TEXT NOT NULL DEFAULT '';
DROP TABLE replies;
)sql",
        // Each account made, by client address and network, for the registration budget.
        R"sql(
CREATE TABLE registrations (address TEXT NOT NULL, prefix TEXT NOT NULL, at_ms INTEGER NOT NULL);
CREATE INDEX registrations_address ON registrations (address, at_ms);
CREATE INDEX registrations_prefix ON registrations (prefix, at_ms);
CREATE INDEX registrations_at ON registrations (at_ms);
)sql",
        // Scored runs: each account's run of a day (one a day), its score so far or, once
        // it ended (1 complete, 2 died, 3 given up), as fixed.
        R"sql(
CREATE TABLE runs (
    account_id INTEGER NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
    day INTEGER NOT NULL,
    worth INTEGER NOT NULL,
    trips INTEGER NOT NULL,
    ended INTEGER NOT NULL,
    updated_ms INTEGER NOT NULL,
    PRIMARY KEY (account_id, day));
CREATE INDEX runs_day ON runs (day, worth DESC);
CREATE INDEX runs_best ON runs (worth DESC) WHERE ended > 0;
)sql",
    };
}

inline std::vector<std::string> postgresMigrations() {
    return {
        R"sql(
CREATE TABLE accounts (
    id BIGSERIAL PRIMARY KEY,
    name TEXT NOT NULL,
    name_key TEXT NOT NULL UNIQUE,
    password_hash TEXT NOT NULL,
    created_request TEXT NOT NULL DEFAULT '',
    created_ms BIGINT NOT NULL);
CREATE TABLE sessions (
    id TEXT PRIMARY KEY,
    account_id BIGINT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
    pass_hash TEXT NOT NULL,
    created_ms BIGINT NOT NULL,
    last_used_ms BIGINT NOT NULL);
CREATE INDEX sessions_last_used ON sessions (last_used_ms);
CREATE TABLE games (
    account_id BIGINT PRIMARY KEY REFERENCES accounts (id) ON DELETE CASCADE,
    game TEXT,
    updated_ms BIGINT NOT NULL);
CREATE TABLE replies (
    seq BIGSERIAL PRIMARY KEY,
    session_id TEXT NOT NULL,
    request_id TEXT NOT NULL,
    answer TEXT NOT NULL,
    created_ms BIGINT NOT NULL,
    UNIQUE (session_id, request_id));
CREATE INDEX replies_session_seq ON replies (session_id, seq);
CREATE INDEX replies_created ON replies (created_ms);
CREATE TABLE login_failures (
    account_id BIGINT NOT NULL,
    address TEXT NOT NULL,
    at_ms BIGINT NOT NULL);
CREATE INDEX login_failures_key ON login_failures (account_id, address, at_ms);
CREATE INDEX login_failures_at ON login_failures (at_ms);
)sql",
        "CREATE INDEX sessions_account ON sessions (account_id, last_used_ms);",
        "ALTER TABLE games ADD COLUMN version BIGINT NOT NULL DEFAULT 0;",
        R"sql(
DROP TABLE replies;
CREATE TABLE replies (
    session_id TEXT NOT NULL,
    request_id TEXT NOT NULL,
    answer TEXT NOT NULL,
    created_ms BIGINT NOT NULL,
    PRIMARY KEY (session_id, request_id));
)sql",
        "CREATE INDEX replies_created ON replies (created_ms);",
        "CREATE TABLE login_addresses (account_id BIGINT NOT NULL, address TEXT NOT NULL, "
        "last_ms BIGINT NOT NULL, PRIMARY KEY (account_id, address));",
        R"sql(
CREATE TABLE scores (
    account_id BIGINT PRIMARY KEY REFERENCES accounts (id) ON DELETE CASCADE,
    best_worth BIGINT,
    best_trips BIGINT,
    best_ms BIGINT,
    current_worth BIGINT,
    current_trips BIGINT,
    updated_ms BIGINT NOT NULL);
CREATE INDEX scores_best ON scores (best_worth DESC, best_ms);
)sql",
        R"sql(
ALTER TABLE games ADD COLUMN replies TEXT NOT NULL DEFAULT '';
DROP TABLE replies;
)sql",
        R"sql(
CREATE TABLE registrations (address TEXT NOT NULL, prefix TEXT NOT NULL, at_ms BIGINT NOT NULL);
CREATE INDEX registrations_address ON registrations (address, at_ms);
CREATE INDEX registrations_prefix ON registrations (prefix, at_ms);
CREATE INDEX registrations_at ON registrations (at_ms);
)sql",
        R"sql(
CREATE TABLE runs (
    account_id BIGINT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
    day BIGINT NOT NULL,
    worth BIGINT NOT NULL,
    trips BIGINT NOT NULL,
    ended INTEGER NOT NULL,
    updated_ms BIGINT NOT NULL,
    PRIMARY KEY (account_id, day));
CREATE INDEX runs_day ON runs (day, worth DESC);
CREATE INDEX runs_best ON runs (worth DESC) WHERE ended > 0;
)sql",
    };
}

} // namespace sw::store
