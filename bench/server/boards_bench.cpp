// boards_bench: how long the leaderboards' read takes (Transaction::readBoards, the three
// boards of one day) on a store filled with runs: accounts x days runs, most of them ended.
// The pages read it at most once a second per day asked for; this says what that read costs
// as the runs pile up. Runs against a fresh SQLite file, or the PostgreSQL database of --db.
//
//   boards_bench [--accounts N] [--days N] [--reads N] [--db sqlite:PATH|postgresql://...]

#include "store/store.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

namespace {

// The defaults named here repeat the starting values of accounts, days and reads in main; change
// both together.
const char* usage =
    "Usage: boards_bench [--accounts N] [--days N] [--reads N] [--db STORE]\n"
    "\n"
    "  --accounts N   accounts, each with one run a day (default 2000)\n"
    "  --days N       days of runs (default 30)\n"
    "  --reads N      reads of the boards timed (default 50)\n"
    "  --db STORE     the store (default: a fresh SQLite file in the temporary folder; a\n"
    "                 PostgreSQL database must be empty, such as a fresh test schema)\n"
    "\n"
    "Prints the median and the slowest read of the three boards of the last day.\n";

// strtoll reports bad input only through `end`: "abc" or "" leaves it at the start, "20x" leaves
// it at the x. A number too large for long long comes back clamped to the type's limit, so the
// range check refuses it too. The lower bound of 1 matters later: main needs at least one day to
// read and one timing to take a median of.
long long number(const char* name, const char* text) {
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || v < 1 || v > 10'000'000) {
        std::fprintf(stderr, "boards_bench: %s needs a whole number from 1 to 10000000\n%s", name,
                     usage);
        std::exit(2);
    }
    return v;
}

// Turns the store's callback into a blocking call: the job is handed over and the caller waits on
// the promise until its outcome is reported. That wait is why jobs may capture the caller's locals
// by reference.
bool run(sw::store::Store& store, bool write, std::function<void(sw::store::Transaction&)> job) {
    std::promise<bool> done;
    sw::store::Job j{std::move(job), [&done](bool ok) { done.set_value(ok); }};
    if (write)
        store.write(std::move(j));
    else
        store.read(std::move(j));
    return done.get_future().get();
}

} // namespace

int main(int argc, char** argv) {
    long long accounts = 2000;
    long long days = 30;
    long long reads = 50;
    std::string db;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(usage, stdout);
            return 0;
        }
        // Every option past the help ones takes a value, so this check comes before the name is
        // looked at; an unknown option in last place ends here as well, hence the wording.
        if (i + 1 >= argc) {
            std::fprintf(stderr, "boards_bench: unknown option or missing value: %s\n%s", a.c_str(),
                         usage);
            return 2;
        }
        const char* v = argv[++i];
        if (a == "--accounts")
            accounts = number("--accounts", v);
        else if (a == "--days")
            days = number("--days", v);
        else if (a == "--reads")
            reads = number("--reads", v);
        else if (a == "--db")
            db = v;
        else {
            std::fprintf(stderr, "boards_bench: unknown option: %s\n%s", a.c_str(), usage);
            return 2;
        }
    }
    std::filesystem::path file;
    // An aborted or failed run can leave its file behind, so it is removed before opening.
    // SQLite's -wal and -shm companions go with it, as an old log must not sit beside a new
    // database.
    if (db.empty()) {
        file = std::filesystem::temp_directory_path() / "boards_bench.db";
        for (const char* end : {"", "-wal", "-shm"})
            std::filesystem::remove(file.string() + end);
        db = "sqlite:" + file.string();
    }
    try {
        auto store = sw::store::openStore(db, [](const std::string& m) {
            std::fprintf(stderr, "boards_bench: %s\n", m.c_str());
        });
        const std::int64_t firstDay = 20'820;
        // One transaction per account: its runs of every day, the last one still running.
        for (long long a = 0; a < accounts; ++a) {
            const bool ok = run(*store, true, [&](sw::store::Transaction& tx) {
                const std::string name = "speler" + std::to_string(a);
                const auto id = tx.createAccount(name, name, "h", "", 1);
                if (!id) throw sw::store::StoreError("account exists: use an empty database");
                for (long long d = 0; d < days; ++d) {
                    const bool last = d + 1 == days;
                    // Fixed multipliers spread the worths over 0 to 4999999 and repeat them on
                    // every launch: account 1999 on day 29 gives 15830081 + 3037141 = 18867222, so
                    // 3867222.
                    const std::int64_t worth = (a * 7919 + d * 104729) % 5'000'000;
                    // With 30 days, d = 29 is the running one and 29 are ended; with --days 1 no
                    // run is ended.
                    tx.recordRun(*id, {firstDay + d, worth, last ? 37 : 100, last ? 0 : 1}, d);
                }
            });
            if (!ok) throw sw::store::StoreError("filling the store failed");
        }
        std::vector<double> ms;
        for (long long r = 0; r < reads; ++r) {
            // The time covers the hand-over to the store and the wait for its answer, not only the
            // query.
            const auto start = std::chrono::steady_clock::now();
            std::size_t rows = 0;
            if (!run(*store, false, [&](sw::store::Transaction& tx) {
                    const auto b = tx.readBoards(firstDay + days - 1, 50);
                    rows = b.best.size() + b.accounts.size() + b.day.size();
                }))
                throw sw::store::StoreError("reading the boards failed");
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
            if (rows == 0) throw sw::store::StoreError("the boards came back empty");
        }
        // Sorted, 50 timings give index 25 as the median, the upper of the two middle ones, and
        // the last as the slowest.
        std::sort(ms.begin(), ms.end());
        std::printf("%s: %lld runs (%lld accounts x %lld days): the boards of a day read in "
                    "%.2f ms (median of %lld), %.2f ms at most\n",
                    store->describe().c_str(), accounts * days, accounts, days, ms[ms.size() / 2],
                    reads, ms.back());
        store->stop();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "boards_bench: %s\n", e.what());
        return 1;
    }
    // `file` is empty when --db named a store, which therefore keeps its filled accounts.
    if (!file.empty())
        for (const char* end : {"", "-wal", "-shm"})
            std::filesystem::remove(file.string() + end);
    return 0;
}
