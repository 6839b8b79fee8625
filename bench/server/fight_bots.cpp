// fight_bots: how far a client that lies about its dice gets against the server's record
// of claimed hits and flights. Honest players and cheaters (claiming every flight or every
// hit, in one game or from a fresh game for every fight) play careers of the same seeded
// fights; the table sets the cheaters' health lost per fight and fights survived beside the
// honest players', per career length. A second table sets what a fight costs an honest
// player who fights it out or runs beside one who leaves it alone. See --help.

#include "fight_bots.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace sw::game;

struct Options {
    int players = 1000;
    std::vector<int> careers{10, 40, 100, 1000};
    std::uint64_t seed = 1;
    int threads = 0;
};

const char* usage =
    "Usage: fight_bots [--players N] [--careers F,F,...] [--seed S] [--threads N]\n"
    "\n"
    "  --players N    careers of each kind, per length and plan (default 1000)\n"
    "  --careers F,.. fights in a career (default 10,40,100,1000)\n"
    "  --seed S       the first fight's seed (default 1)\n"
    "  --threads N    worker threads (default: the machine's cores)\n"
    "\n"
    "Health lost per fight is over fights begun at full health; fights survived counts\n"
    "the fights before their losses add up to a whole life. An honest player's claim that\n"
    "is refused (or booked otherwise than claimed) is counted in the last column.\n"
    "\n"
    "The second table plays careers of the longest length: per fight, the health lost,\n"
    "the deaths, and the share of the cash and the drugs carried that the fight took (a\n"
    "death takes all of it), for honest players who run, shoot or leave the fight alone.\n";

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help") {
            std::fputs(usage, stdout);
            std::exit(0);
        }
        if (i + 1 >= argc) return false;
        const std::string value = argv[++i];
        if (a == "--careers") {
            o.careers.clear();
            std::istringstream in(value);
            for (std::string f; std::getline(in, f, ',');)
                if (std::atoi(f.c_str()) > 0) o.careers.push_back(std::atoi(f.c_str()));
            if (o.careers.empty()) return false;
            continue;
        }
        const long long v = std::atoll(value.c_str());
        if (v < 1) return false;
        if (a == "--players")
            o.players = static_cast<int>(v);
        else if (a == "--seed")
            o.seed = static_cast<std::uint64_t>(v);
        else if (a == "--threads")
            o.threads = static_cast<int>(v);
        else
            return false;
    }
    return true;
}

double lossPerFight(const bots::Outcome& o) {
    return static_cast<double>(o.lost) / static_cast<double>(o.fights);
}

// Careers of one kind, spread over threads; player p rolls with its own dice and meets its
// own server dice.
std::vector<bots::Outcome> careers(const Options& o, int fights, bots::Plan plan, bool cheat,
                                   bool fresh) {
    std::vector<bots::Outcome> out(static_cast<std::size_t>(o.players));
    const int threads = o.threads > 0
                            ? o.threads
                            : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            for (int p = t; p < o.players; p += threads)
                out[static_cast<std::size_t>(p)] =
                    bots::career(builtInRules(), fights, o.seed, plan, cheat,
                                 1'000'003ULL * static_cast<std::uint64_t>(p + 1), fresh);
        });
    for (auto& t : pool)
        t.join();
    return out;
}

struct Summary {
    double meanLoss = 0;
    double meanSurvived = 0;
    double medianLoss = 0;
    int medianSurvived = 0;
    double bestLoss = 0;
    int bestSurvived = 0;
    long refused = 0;
};

Summary summarise(const std::vector<bots::Outcome>& all) {
    Summary s;
    std::vector<double> loss;
    std::vector<int> survived;
    for (const auto& o : all) {
        loss.push_back(lossPerFight(o));
        survived.push_back(o.survived);
        s.meanLoss += lossPerFight(o) / static_cast<double>(all.size());
        s.meanSurvived += o.survived / static_cast<double>(all.size());
        s.refused += o.refused;
    }
    std::sort(loss.begin(), loss.end());
    std::sort(survived.begin(), survived.end());
    s.medianLoss = loss[loss.size() / 2];
    s.medianSurvived = survived[survived.size() / 2];
    s.bestLoss = loss.front();
    s.bestSurvived = survived.back();
    return s;
}

// A cheater's median and luckiest; marked when his median beats the luckiest honest player
// on either count.
std::string cheatCell(const Summary& c, const Summary& honest) {
    char cell[96];
    const bool beats = c.medianLoss < honest.bestLoss || c.medianSurvived > honest.bestSurvived;
    std::snprintf(cell, sizeof cell, "%.2f / %d (%.2f / %d)%s", c.medianLoss, c.medianSurvived,
                  c.bestLoss, c.bestSurvived, beats ? " **beats**" : "");
    return cell;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fputs(usage, stderr);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    std::printf("%d careers of each kind, fights from seed %llu; health lost per fight / fights "
                "survived; cheaters: median (luckiest)\n\n",
                o.players, static_cast<unsigned long long>(o.seed));
    std::printf("| fights | plan | honest, mean | luckiest honest | cheater, one game | "
                "cheater, fresh games | honest claims refused |\n|---|---|---|---|---|---|---|\n");
    for (const int fights : o.careers)
        for (const auto plan : {bots::Plan::flee, bots::Plan::shoot}) {
            const Summary honest = summarise(careers(o, fights, plan, false, false));
            const Summary cheat = summarise(careers(o, fights, plan, true, false));
            const Summary fresh = summarise(careers(o, fights, plan, true, true));
            std::printf("| %d | %s | %.2f / %.1f | %.2f / %d | %s | %s | %ld |\n", fights,
                        plan == bots::Plan::shoot ? "shoot" : "flee", honest.meanLoss,
                        honest.meanSurvived, honest.bestLoss, honest.bestSurvived,
                        cheatCell(cheat, honest).c_str(), cheatCell(fresh, honest).c_str(),
                        honest.refused);
        }

    // Attended against away, over the longest careers: what one fight costs.
    const int fights = *std::max_element(o.careers.begin(), o.careers.end());
    std::printf("\n%d careers of %d fights each, met with $ %lld and %d units; per fight\n\n",
                o.players, fights, static_cast<long long>(bots::loadCash), bots::loadUnits);
    std::printf("| plan | health lost | deaths | cash lost | drugs lost | ended away |\n"
                "|---|---|---|---|---|---|\n");
    for (const auto plan : {bots::Plan::flee, bots::Plan::shoot, bots::Plan::away}) {
        double lost = 0, died = 0, cash = 0, units = 0, away = 0, all = 0;
        for (const auto& c : careers(o, fights, plan, false, false)) {
            lost += c.lost;
            died += c.died;
            cash += static_cast<double>(c.cashLost);
            units += static_cast<double>(c.unitsLost);
            away += c.away;
            all += c.fights;
        }
        const char* name = plan == bots::Plan::flee    ? "run"
                           : plan == bots::Plan::shoot ? "shoot"
                                                       : "away";
        std::printf("| %s | %.2f | %.2f %% | %.2f %% | %.2f %% | %.2f %% |\n", name, lost / all,
                    100 * died / all, 100 * cash / (all * static_cast<double>(bots::loadCash)),
                    100 * units / (all * bots::loadUnits), 100 * away / all);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("\n%.2f s\n", seconds);
    return 0;
}
