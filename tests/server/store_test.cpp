// The stores below the protocol: a failing job is rolled back alone, game versions count
// writes, and an old schema is brought up to date without losing accounts or games.

#include "server_fixture.hpp"
#include "store/migrations.hpp"
#include "store/postgres_store.hpp"
#include "store/sqlite_store.hpp"

#include <cctype>
#include <future>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace sw::test {
namespace {

class StoreTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        if (GetParam() == "postgresql") {
            const auto base = PgSchema::baseUrl();
            if (!base) GTEST_SKIP() << "STRAATWAARDE_TEST_PG is not set; PostgreSQL tests skipped";
            schema_ = std::make_unique<PgSchema>(*base);
            store_ = std::make_unique<store::PostgresStore>(schema_->url(), 2);
        } else {
            dir_ = std::make_unique<TempDir>();
            store_ = std::make_unique<store::SqliteStore>((dir_->path() / "s.db").string(), 1);
        }
    }
    // Submits the jobs at once (the SQLite writer may take them as one batch) and returns
    // what each was told.
    std::vector<bool> write(std::vector<std::function<void(store::Transaction&)>> runs) {
        std::vector<std::promise<bool>> done(runs.size());
        for (std::size_t i = 0; i < runs.size(); ++i)
            store_->write({runs[i], [&done, i](bool ok) { done[i].set_value(ok); }});
        std::vector<bool> results;
        for (auto& d : done)
            results.push_back(d.get_future().get());
        return results;
    }
    // Accounts of these names (each logs in as its name in lower case), made in one write;
    // their ids in the same order.
    std::vector<std::int64_t> createAccounts(const std::vector<std::string>& names) {
        std::vector<std::int64_t> ids;
        write({[&](store::Transaction& tx) {
            for (const auto& name : names) {
                std::string login = name;
                for (char& ch : login)
                    ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                ids.push_back(*tx.createAccount(name, login, "h", "", 1));
            }
        }});
        return ids;
    }
    // A statement on a connection of its own, beside the store's.
    void rawExec(const std::string& sql) {
        if (schema_) {
            PGconn* conn = PQconnectdb(schema_->url().c_str());
            PGresult* r = PQexec(conn, sql.c_str());
            const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
            PQclear(r);
            PQfinish(conn);
            ASSERT_TRUE(ok) << sql;
            return;
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir_->path() / "s.db").string().c_str(), &db), SQLITE_OK);
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << sql;
    }
    // Queues the plans while every store thread is held, so that they may share a
    // transaction; what each was told, and how often it was worked out again.
    std::pair<std::vector<bool>, std::vector<int>>
    writePlansTogether(const std::vector<store::GameWrite>& plans) {
        std::promise<void> go;
        const std::shared_future<void> held = go.get_future().share();
        std::vector<std::promise<bool>> holders(2);
        for (auto& h : holders)
            store_->write(
                {[held](store::Transaction&) { held.wait(); }, [&h](bool ok) { h.set_value(ok); }});
        std::vector<std::promise<bool>> done(plans.size());
        std::vector<int> again(plans.size(), 0);
        for (std::size_t i = 0; i < plans.size(); ++i)
            store_->writePlan(
                plans[i], [&again, i](store::Transaction&) { ++again[i]; },
                [&done, i](bool ok) { done[i].set_value(ok); });
        go.set_value();
        for (auto& h : holders)
            EXPECT_TRUE(h.get_future().get());
        std::vector<bool> told;
        for (auto& d : done)
            told.push_back(d.get_future().get());
        return {told, again};
    }
    template <class Run> void read(Run run) {
        std::promise<bool> done;
        store_->read(
            {[&](store::Transaction& tx) { run(tx); }, [&](bool ok) { done.set_value(ok); }});
        ASSERT_TRUE(done.get_future().get());
    }

    std::unique_ptr<TempDir> dir_;
    std::unique_ptr<PgSchema> schema_;
    std::unique_ptr<store::Store> store_;
};

TEST_P(StoreTest, AFailingJobIsRolledBackAlone) {
    std::int64_t id = 0;
    ASSERT_EQ(
        write({[&](store::Transaction& tx) { id = *tx.createAccount("a", "a", "h", "", 1); }}),
        std::vector<bool>{true});
    const auto results = write({
        [&](store::Transaction& tx) { tx.saveGame(id, "first", 2); },
        [&](store::Transaction& tx) {
            tx.addLoginFailure(id, "x", 3);
            throw store::StoreError("this job fails");
        },
        [&](store::Transaction& tx) { tx.addLoginFailure(id, "y", 4); },
    });
    EXPECT_EQ(results, (std::vector<bool>{true, false, true}));
    read([&](store::Transaction& tx) {
        EXPECT_EQ(tx.loadGame(id, false), "first");
        EXPECT_EQ(tx.countLoginFailures(id, "x", 0), 0);
        EXPECT_EQ(tx.countLoginFailures(id, "y", 0), 1);
        EXPECT_EQ(tx.countAccountLoginFailures(id, 0), 1);
    });
}

TEST_P(StoreTest, GameVersionsCountWrites) {
    std::int64_t id = 0;
    write({[&](store::Transaction& tx) { id = *tx.createAccount("b", "b", "h", "", 1); }});
    read([&](store::Transaction& tx) {
        EXPECT_EQ(tx.gameVersion(id, false), 0);
        EXPECT_EQ(tx.gameVersion(id + 100, false), -1);
        EXPECT_FALSE(tx.loadGame(id, false));
    });
    // One after the other: PostgreSQL runs jobs given together side by side.
    write({[&](store::Transaction& tx) { tx.saveGame(id, "g1", 2); }});
    write({[&](store::Transaction& tx) { tx.saveGame(id, std::nullopt, 3); }});
    read([&](store::Transaction& tx) {
        EXPECT_EQ(tx.gameVersion(id, false), 2);
        EXPECT_FALSE(tx.loadGame(id, false));
    });
    // A second account of the same name (in any case) is refused.
    std::optional<std::int64_t> again = 1;
    write({[&](store::Transaction& tx) { again = tx.createAccount("B", "b", "h", "", 1); }});
    EXPECT_FALSE(again);
}

// A write whose answer is not read may go out only with the commit: one that fails there
// still fails its job whole, a job that throws after such writes leaves them unwritten, and
// every connection goes on with the next jobs. The session, its account and the game row
// come in one read, also for an account whose game row is missing.
TEST_P(StoreTest, AWriteThatFailsLateRollsItsJobBack) {
    std::int64_t id = 0;
    write({[&](store::Transaction& tx) {
        id = *tx.createAccount("Cas", "cas", "h", "", 1);
        tx.createSession(store::SessionRow{"s1", id, "p", 1, 1}, 5);
        tx.saveGame(id, "g0", 1);
    }});
    const auto results = write({
        [&](store::Transaction& tx) {
            tx.touchSession("s1", 50);
            tx.saveGameRow(id, "g1", "a1", 50);
            tx.recordScore(id + 1000, store::ScoreUpdate{1, 0, true}, 50); // no such account
        },
        [&](store::Transaction& tx) {
            tx.touchSession("s1", 60);
            tx.saveGameRow(id, "g2", "a2", 60);
            throw store::StoreError("this job fails");
        },
    });
    EXPECT_EQ(results, (std::vector<bool>{false, false}));
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(write({[&](store::Transaction& tx) {
                      ASSERT_TRUE(tx.loadSessionGame("s1", true));
                      tx.recordScore(id, store::ScoreUpdate{100 + i, i, true}, 70 + i);
                  }}),
                  std::vector<bool>{true});
    read([&](store::Transaction& tx) {
        const auto found = tx.loadSessionGame("s1", false);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->session.accountId, id);
        EXPECT_EQ(found->session.lastUsedMs, 1);
        EXPECT_EQ(found->accountName, "Cas");
        ASSERT_TRUE(found->game);
        EXPECT_EQ(found->game->game, "g0");
        EXPECT_EQ(found->game->answers, "");
        EXPECT_EQ(found->game->version, 1);
        EXPECT_EQ(tx.topScores(5).at(0).bestWorth, 103);
        EXPECT_FALSE(tx.loadSessionGame("s2", false));
    });

    rawExec("DELETE FROM games WHERE account_id = " + std::to_string(id));
    for (const bool locked : {false, true})
        ASSERT_EQ(write({[&](store::Transaction& tx) {
                      const auto found = tx.loadSessionGame("s1", locked);
                      ASSERT_TRUE(found);
                      EXPECT_EQ(found->accountName, "Cas");
                      EXPECT_FALSE(found->game);
                  }}),
                  std::vector<bool>{true});
}

// A game row read without its kept answers has the same session, account, game and
// version, and no answers; read with them, the answers too; both in and out of a write.
TEST_P(StoreTest, AGameRowReadsWithOrWithoutItsAnswers) {
    std::int64_t id = 0;
    write({[&](store::Transaction& tx) {
        id = *tx.createAccount("Dirk", "dirk", "h", "", 1);
        tx.createSession(store::SessionRow{"d1", id, "p", 1, 1}, 5);
        tx.saveGameRow(id, "game text", std::string(5000, 'a'), 2);
    }});
    struct Case {
        bool writing;
        bool withAnswers;
    };
    for (const Case c :
         {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
        const auto check = [&](store::Transaction& tx) {
            const auto found = tx.loadSessionGame("d1", c.writing, c.withAnswers);
            ASSERT_TRUE(found);
            EXPECT_EQ(found->session.accountId, id);
            EXPECT_EQ(found->accountName, "Dirk");
            ASSERT_TRUE(found->game);
            EXPECT_EQ(found->game->game, "game text");
            EXPECT_EQ(found->game->version, 1);
            EXPECT_EQ(found->game->answers, c.withAnswers ? std::string(5000, 'a') : "");
            EXPECT_FALSE(tx.loadSessionGame("d2", c.writing, c.withAnswers));
        };
        SCOPED_TRACE(std::string(c.writing ? "writing" : "reading") +
                     (c.withAnswers ? " with answers" : " without answers"));
        if (c.writing)
            write({check});
        else
            read(check);
    }

    // Written back after a locking read, and for an account without a row in the same
    // transaction: both rows hold what was written, the first one a version further.
    std::int64_t other = 0;
    write({[&](store::Transaction& tx) {
        other = *tx.createAccount("Els", "els", "h", "", 1);
        tx.createSession(store::SessionRow{"e1", other, "p", 1, 1}, 5);
    }});
    rawExec("DELETE FROM games WHERE account_id = " + std::to_string(other));
    ASSERT_EQ(write({[&](store::Transaction& tx) {
                  ASSERT_TRUE(tx.loadSessionGame("d1", true, true));
                  tx.saveGameRow(id, "game two", "answers two", 3);
                  ASSERT_TRUE(tx.loadSessionGame("e1", true, false));
                  tx.saveGameRow(other, "game of Els", "", 3);
              }}),
              std::vector<bool>{true});
    read([&](store::Transaction& tx) {
        const auto first = tx.loadSessionGame("d1", false);
        ASSERT_TRUE(first && first->game);
        EXPECT_EQ(first->game->game, "game two");
        EXPECT_EQ(first->game->answers, "answers two");
        EXPECT_EQ(first->game->version, 2);
        const auto second = tx.loadSessionGame("e1", false);
        ASSERT_TRUE(second && second->game);
        EXPECT_EQ(second->game->game, "game of Els");
    });
}

// The leaderboard keeps the best arrival (the first to reach a figure keeps it), the
// running game's figures, and lists only accounts that have arrived somewhere.
TEST_P(StoreTest, ScoresKeepTheBestArrival) {
    const auto ids = createAccounts({"Anna", "Bram", "Cor", "Dirk"});
    const std::int64_t a = ids[0], b = ids[1], c = ids[2], d = ids[3];
    using Update = store::ScoreUpdate;
    // One after the other: each may change what the next one compares with.
    const std::vector<std::function<void(store::Transaction&)>> steps = {
        [&](store::Transaction& tx) {
            tx.recordScore(a, Update{5000, 0, false}, 10);
        },
        [&](store::Transaction& tx) {
            tx.recordScore(a, Update{7000, 3, true}, 11);
        },
        [&](store::Transaction& tx) {
            tx.recordScore(a, Update{6000, 4, true}, 12);
        },
        [&](store::Transaction& tx) {
            tx.recordScore(a, Update{9000, 5, false}, 13);
        },
        [&](store::Transaction& tx) {
            tx.recordScore(b, Update{7000, 9, true}, 14);
        },
        [&](store::Transaction& tx) {
            tx.recordScore(b, Update{std::nullopt, 0, false}, 15);
        },
        [&](store::Transaction& tx) {
            tx.recordScore(c, Update{-200, 2, true}, 16);
        },
        [&](store::Transaction& tx) {
            tx.recordScore(d, Update{8000, 0, false}, 17);
        },
    };
    for (const auto& step : steps)
        ASSERT_EQ(write({step}), std::vector<bool>{true});
    read([&](store::Transaction& tx) {
        const auto rows = tx.topScores(50);
        ASSERT_EQ(rows.size(), 3u); // Dirk never arrived
        EXPECT_EQ(rows[0].name, "Anna");
        EXPECT_EQ(rows[0].bestWorth, 7000);
        EXPECT_EQ(rows[0].bestTrips, 3);
        EXPECT_EQ(rows[0].bestMs, 11);
        EXPECT_EQ(rows[0].currentWorth, 9000);
        EXPECT_EQ(rows[0].currentTrips, 5);
        EXPECT_EQ(rows[1].name, "Bram"); // the same best, reached later
        EXPECT_EQ(rows[1].bestTrips, 9);
        EXPECT_FALSE(rows[1].currentWorth);
        EXPECT_EQ(rows[2].name, "Cor");
        EXPECT_EQ(rows[2].bestWorth, -200);
        EXPECT_EQ(tx.topScores(2).size(), 2u);
    });
}

// The runs' boards: each account's best ended run (the earlier of two equal scores), beside
// the run it plays; the best ended runs of all days; every run of the day, running ones too;
// an ended run keeps its score whatever is written after; each board at most its limit.
TEST_P(StoreTest, TheBoardsOfRuns) {
    const auto ids = createAccounts({"Anna", "Bram", "Cor", "Dirk"});
    const std::int64_t a = ids[0], b = ids[1], c = ids[2], d = ids[3];
    struct Step {
        std::int64_t account;
        store::RunUpdate run;
        std::int64_t ms;
    };
    const std::int64_t today = 20'822;
    const std::vector<Step> steps{
        {a, {today - 2, 7000, 100, 1}, 10}, // Anna's best, reached first
        {a, {today - 1, 7000, 100, 1}, 20}, //   the same score later
        {a, {today - 1, 9999, 100, 1}, 21}, //   ended already: kept as it was
        {a, {today, 3000, 37, 0}, 30},      //   the run she plays
        {b, {today - 2, 8000, 100, 1}, 11}, {b, {today - 1, 0, 12, 2}, 12}, // died
        {b, {today, 0, 4, 3}, 31},                                          // given up today
        {c, {today, 5000, 0, 0}, 32},                                       // only a running run
        {c, {today, 6000, 12, 0}, 33},                                      //   moved on
        {d, {today - 1, 9000, 100, 1}, 13}, {d, {today, 100, 100, 1}, 40},
        {d, {today, 50'000, 100, 1}, 41}, // ended already: kept as it was
    };
    for (const Step& step : steps)
        ASSERT_EQ(
            write({[&](store::Transaction& tx) { tx.recordRun(step.account, step.run, step.ms); }}),
            std::vector<bool>{true});
    const auto text = [](const std::vector<store::RunRow>& rows) {
        std::vector<std::string> out;
        for (const auto& r : rows)
            out.push_back(r.name + " " + std::to_string(r.day) + " " + std::to_string(r.worth) +
                          " " + std::to_string(r.trips) + " " + std::to_string(r.ended) +
                          (r.playingTrips ? " playing " + std::to_string(*r.playingTrips) + " " +
                                                std::to_string(r.playingWorth)
                                          : ""));
        return out;
    };
    const auto t = [&](std::int64_t day) { return std::to_string(day); };
    read([&](store::Transaction& tx) {
        const auto boards = tx.readBoards(today, 50);
        EXPECT_EQ(
            text(boards.accounts),
            (std::vector<std::string>{"Dirk " + t(today - 1) + " 9000 100 1",
                                      "Bram " + t(today - 2) + " 8000 100 1",
                                      "Anna " + t(today - 2) + " 7000 100 1 playing 37 3000"}));
        EXPECT_EQ(text(boards.best), (std::vector<std::string>{
                                         "Dirk " + t(today - 1) + " 9000 100 1",
                                         "Bram " + t(today - 2) + " 8000 100 1",
                                         "Anna " + t(today - 2) + " 7000 100 1",
                                         "Anna " + t(today - 1) + " 7000 100 1",
                                         "Dirk " + t(today) + " 100 100 1",
                                         "Bram " + t(today - 1) + " 0 12 2",
                                         "Bram " + t(today) + " 0 4 3",
                                     }));
        EXPECT_EQ(text(boards.day), (std::vector<std::string>{"Cor " + t(today) + " 6000 12 0",
                                                              "Anna " + t(today) + " 3000 37 0",
                                                              "Dirk " + t(today) + " 100 100 1",
                                                              "Bram " + t(today) + " 0 4 3"}));
        EXPECT_EQ(text(tx.readBoards(today - 1, 50).day),
                  (std::vector<std::string>{"Dirk " + t(today - 1) + " 9000 100 1",
                                            "Anna " + t(today - 1) + " 7000 100 1",
                                            "Bram " + t(today - 1) + " 0 12 2"}));
        EXPECT_TRUE(tx.readBoards(today + 1, 50).day.empty());
        const auto two = tx.readBoards(today, 2);
        EXPECT_EQ(two.accounts.size(), 2u);
        EXPECT_EQ(two.best.size(), 2u);
        EXPECT_EQ(two.day.size(), 2u);
        EXPECT_TRUE(tx.hasRun(c, today));
        EXPECT_FALSE(tx.hasRun(c, today - 1));
        EXPECT_TRUE(tx.hasRun(b, today - 1));
    });
}

// A plan's write lands only on the row it was worked out on: the game, its answers, the
// leaderboard, the run and the session's use together, or none of them, and the action is
// worked out again. Plans queued together (they may share a transaction) are judged each
// alone. Of two plans made on one row exactly one is written; which one depends on which
// store thread takes it first.
TEST_P(StoreTest, APlanIsWrittenOnlyOnTheRowItWasMadeOn) {
    const auto ids = createAccounts({"Anna", "Bram", "Cor"});
    const std::int64_t a = ids[0], b = ids[1], c = ids[2];
    write({[&](store::Transaction& tx) {
        for (const auto& [id, session] : {std::pair{a, "sa"}, {b, "sb"}, {c, "sc"}}) {
            tx.createSession(store::SessionRow{session, id, "p", 1, 1}, 5);
            tx.saveGameRow(id, std::string(session) + " game", "", 2); // version 1
        }
    }});
    write({[&](store::Transaction& tx) { tx.saveGameRow(b, "sb moved on", "", 3); }});
    rawExec("DELETE FROM sessions WHERE id = 'sc'");

    const auto plan = [](std::int64_t id, const char* session, const char* game) {
        store::GameWrite w;
        w.accountId = id;
        w.sessionId = session;
        w.version = 1;
        w.game = game;
        // Long enough to be packed where the store packs them.
        w.answers = std::string(game) + " answers" + std::string(600, '.');
        w.score = store::ScoreUpdate{500, 3, true};
        w.runs = {store::RunUpdate{7, 500, 3, 0}};
        w.touch = true;
        w.nowMs = 50;
        return w;
    };
    struct Case {
        const char* name;
        store::GameWrite plan;
        bool mayBeWritten;
    };
    const std::vector<Case> cases{
        {"the row moved on", plan(b, "sb", "Bram's stale game"), false},
        {"the session went", plan(c, "sc", "Cor's game"), false},
        {"first on one row", plan(a, "sa", "Anna's new game"), true},
        {"second on one row", plan(a, "sa", "Anna's second"), true},
    };

    std::vector<store::GameWrite> plans;
    for (const Case& k : cases)
        plans.push_back(k.plan);
    const auto [done, again] = writePlansTogether(plans);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_TRUE(done[i]);
        if (!cases[i].mayBeWritten) {
            EXPECT_EQ(again[i], 1);
        }
    }
    ASSERT_EQ(again[2] + again[3], 1) << "exactly one of Anna's two plans is written";
    const std::string annas = again[2] == 0 ? "Anna's new game" : "Anna's second";

    read([&](store::Transaction& tx) {
        const auto anna = tx.loadSessionGame("sa", false);
        ASSERT_TRUE(anna && anna->game);
        EXPECT_EQ(anna->game->game, annas);
        EXPECT_EQ(anna->game->answers, annas + " answers" + std::string(600, '.'));
        EXPECT_EQ(anna->game->version, 2);
        EXPECT_EQ(anna->session.lastUsedMs, 50);
        EXPECT_TRUE(tx.hasRun(a, 7));
        const auto scores = tx.topScores(10);
        ASSERT_EQ(scores.size(), 1u);
        EXPECT_EQ(scores[0].name, "Anna");
        EXPECT_EQ(scores[0].bestWorth, 500);

        const auto bram = tx.loadSessionGame("sb", false);
        ASSERT_TRUE(bram && bram->game);
        EXPECT_EQ(bram->game->game, "sb moved on");
        EXPECT_EQ(bram->game->version, 2);
        EXPECT_EQ(bram->session.lastUsedMs, 1);
        EXPECT_FALSE(tx.hasRun(b, 7));
        EXPECT_FALSE(tx.hasRun(c, 7));
        EXPECT_EQ(tx.loadGame(c, false), "sc game");
    });
}

// A plan whose write fails fails alone: the plans queued with it are written.
TEST_P(StoreTest, APlanThatFailsFailsAlone) {
    std::vector<std::int64_t> ids;
    write({[&](store::Transaction& tx) {
        for (const char* name : {"anna", "bram", "cor"}) {
            ids.push_back(*tx.createAccount(name, name, "h", "", 1));
            tx.createSession(store::SessionRow{name, ids.back(), "p", 1, 1}, 5);
        }
    }});
    // The database itself refuses one game text.
    if (schema_) {
        rawExec("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS "
                "$$BEGIN RAISE EXCEPTION 'refused'; END$$");
        rawExec("CREATE TRIGGER refuse BEFORE UPDATE ON games FOR EACH ROW WHEN "
                "(NEW.game = 'refused') EXECUTE FUNCTION refuse()");
    } else {
        rawExec("CREATE TRIGGER refuse BEFORE UPDATE ON games WHEN NEW.game = 'refused' "
                "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    std::vector<store::GameWrite> plans;
    for (const auto& [i, game] : {std::pair{0, "kept"}, {1, "refused"}, {2, "kept"}}) {
        store::GameWrite w;
        w.accountId = ids[i];
        w.sessionId = std::vector<std::string>{"anna", "bram", "cor"}[i];
        w.version = 0;
        w.game = game;
        w.nowMs = 9;
        plans.push_back(w);
    }
    const auto [done, again] = writePlansTogether(plans);
    EXPECT_EQ(done, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(again, (std::vector<int>{0, 0, 0}));
    read([&](store::Transaction& tx) {
        EXPECT_EQ(tx.loadGame(ids[0], false), "kept");
        EXPECT_EQ(tx.loadGame(ids[1], false), std::nullopt);
        EXPECT_EQ(tx.loadGame(ids[2], false), "kept");
    });
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, ::testing::Values("sqlite", "postgresql"),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

// A clean stop leaves the database whole in its file: the log is copied back and removed,
// however busy the readers were.
TEST(SqliteStoreTest, ACleanStopLeavesNoLog) {
    TempDir dir;
    const auto path = dir.path() / "s.db";
    {
        store::SqliteStore store(path.string(), 3);
        std::int64_t id = 0;
        std::promise<bool> made;
        store.write({[&](store::Transaction& tx) { id = *tx.createAccount("a", "a", "h", "", 1); },
                     [&](bool ok) { made.set_value(ok); }});
        ASSERT_TRUE(made.get_future().get());
        std::vector<std::promise<bool>> done(600);
        for (std::size_t i = 0; i < done.size(); ++i) {
            auto job = store::Job{[&, i](store::Transaction& tx) {
                                      if (i % 2 == 0)
                                          tx.saveGame(id, std::string(2000, 'g'), 2);
                                      else
                                          tx.loadGame(id, false);
                                  },
                                  [&done, i](bool ok) { done[i].set_value(ok); }};
            if (i % 2 == 0)
                store.write(std::move(job));
            else
                store.read(std::move(job));
        }
        for (auto& d : done)
            ASSERT_TRUE(d.get_future().get());
        ASSERT_TRUE(std::filesystem::exists(path.string() + "-wal"));
        store.stop();
        EXPECT_FALSE(std::filesystem::exists(path.string() + "-wal"));
        EXPECT_FALSE(std::filesystem::exists(path.string() + "-shm"));
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* count = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM accounts", -1, &count, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(count, 0), 1);
    sqlite3_finalize(count);
    sqlite3_close(db);
}

// The kept answers are stored packed, so that a playing account's row fits one page; a row
// written before that holds them as plain text and reads as it is, and a packed value that
// no longer decodes reads as no kept answers, never as a failed read. Either row takes
// new answers, packed again.
TEST(SqliteStoreTest, KeptAnswersReadBackInEveryStoredForm) {
    TempDir dir;
    const auto path = dir.path() / "s.db";
    store::SqliteStore store(path.string(), 1);
    const auto write = [&](std::function<void(store::Transaction&)> run) {
        return runStoreJob(store, true, std::move(run));
    };
    const auto read = [&](std::function<void(store::Transaction&)> run) {
        return runStoreJob(store, false, std::move(run));
    };
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // The row's stored form: its type and size, or with `blob`/`text` set, written anew.
    const auto stored = [&](const std::string* blob = nullptr, const std::string* text = nullptr) {
        sqlite3_stmt* s = nullptr;
        if (blob || text) {
            EXPECT_EQ(sqlite3_prepare_v2(raw, "UPDATE games SET replies = ?", -1, &s, nullptr),
                      SQLITE_OK);
            if (blob)
                sqlite3_bind_blob(s, 1, blob->data(), static_cast<int>(blob->size()),
                                  SQLITE_TRANSIENT);
            else
                sqlite3_bind_text(s, 1, text->data(), static_cast<int>(text->size()),
                                  SQLITE_TRANSIENT);
            EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
            sqlite3_finalize(s);
        }
        EXPECT_EQ(
            sqlite3_prepare_v2(raw, "SELECT typeof(replies), replies FROM games", -1, &s, nullptr),
            SQLITE_OK);
        EXPECT_EQ(sqlite3_step(s), SQLITE_ROW);
        const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(s, 1));
        std::string value(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 1)));
        sqlite3_finalize(s);
        return std::pair{type, value};
    };

    ASSERT_TRUE(write([&](store::Transaction& tx) {
        const auto id = *tx.createAccount("Dirk", "dirk", "h", "", 1);
        tx.createSession(store::SessionRow{"d1", id, "p", 1, 1}, 5);
    }));
    // An answer as the server writes them: XML, much of it alike.
    std::string answer = "<?xml version=\"1.0\"?><antwoord><status>ok</status><prijzen>";
    for (int i = 0; i < 60; ++i)
        answer += "<drug>" + std::to_string(i * 37 % 1000) + "</drug>";
    answer += "</prijzen></antwoord>";
    const auto keep = [&](const std::string& id) {
        return write([&](store::Transaction& tx) { tx.saveReply("d1", id, answer, 10, 4); });
    };
    const auto found = [&](const std::string& id) {
        std::optional<std::string> reply;
        EXPECT_TRUE(read([&](store::Transaction& tx) { reply = tx.findReply("d1", id); }));
        return reply;
    };
    ASSERT_TRUE(keep("r1"));
    const auto [packedType, packed] = stored();
    EXPECT_EQ(packedType, "blob");
    EXPECT_LT(packed.size(), answer.size() / 2);
    EXPECT_EQ(found("r1"), answer);
    std::string plain;
    ASSERT_TRUE(read([&](store::Transaction& tx) {
        plain = tx.loadSessionGame("d1", false, true)->game->answers;
    }));
    ASSERT_NE(plain.find(answer), std::string::npos);

    struct Case {
        const char* what;
        std::optional<std::string> blob;
        std::optional<std::string> text;
        bool keepsR1;
    };
    const Case cases[] = {
        {"plain text, as rows were written before", std::nullopt, plain, true},
        {"a packed value cut short", packed.substr(0, packed.size() / 2), std::nullopt, false},
        {"a BLOB that is no packed value", std::string("\x28\xb5\x2f\xfd garbage", 12),
         std::nullopt, false},
        {"an empty BLOB", std::string(), std::nullopt, false},
    };
    int next = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stored(c.blob ? &*c.blob : nullptr, c.text ? &*c.text : nullptr);
        EXPECT_EQ(found("r1"), c.keepsR1 ? std::optional(answer) : std::nullopt);
        ASSERT_TRUE(read([&](store::Transaction& tx) {
            const auto row = tx.loadSessionGame("d1", false, true);
            ASSERT_TRUE(row && row->game);
            EXPECT_EQ(row->game->answers.empty(), !c.keepsR1);
        }));
        const std::string id = "r" + std::to_string(next++);
        ASSERT_TRUE(keep(id));
        EXPECT_EQ(found(id), answer);
        EXPECT_EQ(found("r1"), c.keepsR1 ? std::optional(answer) : std::nullopt);
        EXPECT_EQ(stored().first, "blob");
    }
    sqlite3_close(raw);
}

// A thread that says when it runs out of work keeps its read transaction between reads,
// yet a read after an answered write sees that write, and the thread's idle() lets the log
// be checkpointed away. A thread that never idles holds nothing between its reads.
TEST(SqliteStoreTest, AKeptReadSeesEveryAnsweredWriteAndEndsAtIdle) {
    TempDir dir;
    const auto path = dir.path() / "s.db";
    store::SqliteStore store(path.string(), 3);
    const auto write = [&](std::function<void(store::Transaction&)> run) {
        return runStoreJob(store, true, std::move(run));
    };
    // Reads on the calling thread, which is where done() is called as well.
    const auto readGame = [&](std::int64_t id) {
        std::optional<std::string> game;
        store.read({[&](store::Transaction& tx) { game = tx.loadGame(id, false); }, [](bool) {}});
        return game.value_or("");
    };
    // What a checkpoint that may not wait for readers says: whether a reader kept it from
    // copying and truncating the whole log.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // A connection learns that the database is in WAL mode at its first read.
    ASSERT_EQ(sqlite3_exec(other, "SELECT count(*) FROM accounts", nullptr, nullptr, nullptr),
              SQLITE_OK);
    const auto logHeldUp = [&] {
        int logged = -1;
        int copied = -1;
        const int rc =
            sqlite3_wal_checkpoint_v2(other, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logged, &copied);
        EXPECT_TRUE(rc == SQLITE_OK || rc == SQLITE_BUSY) << sqlite3_errmsg(other);
        EXPECT_GE(logged, 0);
        return rc == SQLITE_BUSY;
    };

    std::int64_t id = 0;
    ASSERT_TRUE(
        write([&](store::Transaction& tx) { id = *tx.createAccount("a", "a", "h", "", 1); }));
    ASSERT_TRUE(write([&](store::Transaction& tx) { tx.saveGame(id, "one", 0); }));
    EXPECT_EQ(readGame(id), "one");
    EXPECT_FALSE(logHeldUp());

    store.idle(); // from now on this thread keeps its reads open until it idles
    ASSERT_TRUE(write([&](store::Transaction& tx) { tx.saveGame(id, "two", 1); }));
    EXPECT_EQ(readGame(id), "two");
    EXPECT_EQ(readGame(id), "two");
    ASSERT_TRUE(write([&](store::Transaction& tx) { tx.saveGame(id, "three", 2); }));
    EXPECT_TRUE(logHeldUp());
    EXPECT_EQ(readGame(id), "three");
    store.idle();
    EXPECT_FALSE(logHeldUp());
    EXPECT_EQ(std::filesystem::file_size(path.string() + "-wal"), 0u);
    EXPECT_EQ(readGame(id), "three");
    store.stop();
    sqlite3_close(other);
}

// Under steady writes, with readers in the log all the while, the log is started again
// from its beginning: its file stays within its bound, however much is written.
TEST(SqliteStoreTest, TheLogStaysWithinItsBoundUnderWritesAndReads) {
    TempDir dir;
    const auto path = dir.path() / "s.db";
    const std::string wal = path.string() + "-wal";
    store::SqliteStore store(path.string(), 3);
    constexpr int accounts = 2000;
    std::vector<std::int64_t> ids;
    {
        std::promise<bool> made;
        store.write({[&](store::Transaction& tx) {
                         for (int i = 0; i < accounts; ++i)
                             ids.push_back(*tx.createAccount("a" + std::to_string(i),
                                                             "a" + std::to_string(i), "h", "", 1));
                     },
                     [&](bool ok) { made.set_value(ok); }});
        ASSERT_TRUE(made.get_future().get());
    }
    std::atomic<bool> writing{true};
    std::atomic<std::uintmax_t> largest{0};
    std::atomic<int> reads{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r)
        readers.emplace_back([&, r] {
            for (int i = r; writing; ++i) {
                std::promise<bool> done;
                // Each read stays a while, so that one reader or another is always in
                // the log: a log never left alone is never started again by itself.
                store.read({[&](store::Transaction& tx) {
                                tx.loadGame(ids[i % accounts], false);
                                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                            },
                            [&](bool ok) { done.set_value(ok); }});
                if (done.get_future().get()) ++reads;
                // One reader closes each read, the others keep theirs over two reads, as
                // the I/O threads do over what is ready at once.
                if (r > 0 && i % 2 == 0) store.idle();
                std::error_code ec;
                const auto size = std::filesystem::file_size(wal, ec);
                if (!ec && size > largest) largest = size;
            }
        });
    // About 250 MiB of log: each game is three pages and more, and a batch writes each
    // account once.
    constexpr int writes = 16000;
    std::vector<std::promise<bool>> done(writes);
    for (int i = 0; i < writes; ++i)
        store.write({[&, i](store::Transaction& tx) {
                         tx.saveGame(ids[i % accounts], std::string(12000, char('a' + i % 26)), i);
                     },
                     [&done, i](bool ok) { done[i].set_value(ok); }});
    int written = 0;
    for (auto& d : done)
        written += d.get_future().get() ? 1 : 0;
    writing = false;
    for (auto& t : readers)
        t.join();
    EXPECT_EQ(written, writes);
    EXPECT_GT(reads, 0);
    // A batch may add its pages to a log that is due to start again: 512 games of four pages.
    EXPECT_LE(largest, store::SqliteStore::logBoundBytes + 512 * 4 * 4096);
    EXPECT_GT(largest, 0u);
}

// A database made by the first schema, with an account, a session and a game in it.
TEST(MigrationTest, AnOldSqliteSchemaIsBroughtUpToDate) {
    TempDir dir;
    const std::string path = (dir.path() / "old.db").string();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        const std::string setup =
            "CREATE TABLE schema_version (version INTEGER NOT NULL);" +
            store::sqliteMigrations().at(0) +
            "INSERT INTO schema_version VALUES (1);"
            "INSERT INTO accounts (id, name, name_key, password_hash, created_ms) "
            "VALUES (7, 'Oud', 'oud', 'hash', 1);"
            "INSERT INTO sessions VALUES ('s1', 7, 'p', 1, 1);"
            "INSERT INTO games VALUES (7, 'the game', 1);"
            "INSERT INTO replies (session_id, request_id, answer, created_ms) "
            "VALUES ('s1', 'r1', 'old answer', 1);";
        ASSERT_EQ(sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    for (int open = 0; open < 2; ++open) { // the second opening finds nothing to do
        store::SqliteStore store(path, 1);
        std::promise<bool> done;
        store.write({[&](store::Transaction& tx) {
                         EXPECT_EQ(tx.findAccount("oud")->id, 7);
                         EXPECT_EQ(tx.findSession("s1")->accountId, 7);
                         EXPECT_EQ(tx.loadGame(7, false), "the game");
                         EXPECT_GE(tx.gameVersion(7, false), 0);
                         tx.saveReply("s1", "r2", "new answer", 2, 50);
                         EXPECT_EQ(tx.findReply("s1", "r2"), "new answer");
                     },
                     [&](bool ok) { done.set_value(ok); }});
        EXPECT_TRUE(done.get_future().get());
    }
}

} // namespace
} // namespace sw::test
