// The bots' games: one trip after another through act(), each fight played out by the
// fight bots as the app plays it, the results counted per game.

#include "play.hpp"

#include "fight_bots.hpp"
#include "game/actions.hpp"
#include "game/rules.hpp"

#include <algorithm>
#include <optional>

namespace sw::balance {

namespace {

using namespace sw::game;

using Means = std::array<std::array<double, drugCount>, districtCount>;

// Here d counts from 0, and bit i of a district's mask stands for drug i. A mask of 5 marks drugs
// 0 and 2.
bool hasBit(const std::array<std::uint16_t, districtCount>& masks, int d, std::size_t i) {
    return (masks[static_cast<std::size_t>(d)] >> i & 1U) != 0;
}

// The mean price of every drug in every district (by index), as the rules roll it; 0 where
// the district never sells it. Events and absences are left out: a player learns the
// districts' characters, not their dice.
Means meanPrices(const RulesTable& R) {
    Means m{};
    for (int d = 0; d < districtCount; ++d) {
        for (std::size_t i = 0; i < drugCount; ++i) {
            if (hasBit(R.neverSold, d, i)) continue;
            const auto& r = R.drugs[i];
            double lo = static_cast<double>(r.lo);
            double hi = static_cast<double>(r.hi);
            // A cheap district keeps only the lower part of the range and a dear one the upper
            // part. For 100 to 200, a cheapTopPercent of 40 gives 100 to 140 and a mean of 120,
            // and a dearBottomPercent of 60 gives 160 to 200 and a mean of 180.
            if (hasBit(R.cheap, d, i))
                hi = static_cast<double>(r.lo + (r.hi - r.lo) * R.cheapTopPercent / 100);
            if (hasBit(R.dear, d, i))
                lo = static_cast<double>(r.lo + (r.hi - r.lo) * R.dearBottomPercent / 100);
            m[static_cast<std::size_t>(d)][i] = (lo + hi) / 2;
        }
    }
    return m;
}

// One purchase that fill() proposes. The drug counts from 0, while the actions number drugs from
// 1.
struct Buy {
    std::size_t drug = 0;
    int units = 0;
};

// Plays one game from start to end. Each turn has a stop, where the player uses the district's
// places, trades and sets nextDistrict, and then a trip there with its possible fight. The game is
// emptied when the player is lost, and that ends the run.
class Sim {
  public:
    // The rules and the strategy are kept as references and must outlive this object. Each of the
    // three random sources gets its own seed derived from the game's, so drawing from one does not
    // shift the others.
    Sim(const RulesTable& rules, const Strategy& strategy, std::uint64_t seed, std::int64_t day)
        : R(rules), S(strategy), server(seed * 2654435761ULL + 1), dice(seed * 40503ULL + 7),
          choice(seed * 97ULL + 3), means(meanPrices(rules)),
          nowMs(day * 24 * 3600 * 1000 + 1'000'000) {
        result.day = day;
        // The game is empty until this action has run, and nearly all that follows reads it.
        act("nieuwspel");
    }

    GameResult run(int trips) {
        for (int t = 1; t <= trips && game; ++t) {
            if (S.random)
                randomStop();
            else
                tradeStop();
            if (!game) break;
            trip(t);
            if (!game) break;
            // The worth is noted after the trip and its fight. Someone who dies on trip 100 has
            // left the loop by then and gets no worth for that horizon.
            for (std::size_t h = 0; h < horizons.size(); ++h)
                if (horizons[h] == t) result.worth[h] = worth();
        }
        return result;
    }

  private:
    const RulesTable& R;
    const Strategy& S;
    std::optional<Game> game;
    // Rolls for the rules, through act() and the fights, while dice serves the fight bots and
    // choice the random player's decisions.
    Random server;
    Random dice;
    Random choice;
    Means means;
    // The game's own clock in milliseconds since 1970. It starts 1,000 seconds into the day and
    // moves only by the steps added in trip(), so the real time has no influence.
    std::int64_t nowMs;
    bool borrowed = false;
    GameResult result;
    std::array<int, drugCount> boughtIn{}; // district (1..8) the units came from
    // What the last stop with purchases cost. It is the basis of reserve().
    std::int64_t lastFillCost = 0;

    Game& g() { return *game; }

    // The bots' moves on the map go through here, under the same rules as any other caller of
    // act(). A move the rules refuse comes back with a status other than "ok".
    Answer act(std::string_view actie, const Fields& f = {}) {
        return sw::game::act(R, actie, f, game, server, nowMs);
    }
    Answer act(std::string_view actie, std::string_view field, std::int64_t value) {
        return act(actie, Fields{{std::string{field}, std::to_string(value)}});
    }

    std::int64_t worth() { return netWorth(g()); }

    // Takes the district as 1 to 8, as the game counts it, and turns it into the row of the table.
    double mean(int district, std::size_t drug) const {
        return means[static_cast<std::size_t>(district - 1)][drug];
    }

    std::int64_t hospitalPrice() const {
        return (app_numbers::maxHealth - game->health) * app_numbers::hospitalPerPoint +
               app_numbers::hospitalBase;
    }

    // --- trading

    void sell(std::size_t i, int units) {
        const Game& x = g();
        // Worked out before the sale, while the price and the amount paid are still those of the
        // units being sold.
        const std::int64_t profit = (x.prices[i] - x.paid[i]) * units;
        // Stock of unknown origin counts as bought here, which keeps it out of the route profits.
        const int from = boughtIn[i] > 0 ? boughtIn[i] : x.district;
        if (act("verkoopdrugs",
                {{"drugsnummer", std::to_string(i + 1)}, {"aantal", std::to_string(units)}})
                .status == "ok") {
            // The lower district comes first, so both directions of a route share one cell: bought
            // in 6 and sold in 3 gives a = 2, b = 5 and cell 21.
            const int a = std::min(from, game->district) - 1;
            const int b = std::max(from, game->district) - 1;
            // A sale in the district of purchase belongs to no route, but still counts for its
            // drug.
            if (a != b) result.routeProfit[static_cast<std::size_t>(a * 8 + b)] += profit;
            result.drugProfit[i] += profit;
        }
    }

    void buy(std::size_t i, int units) {
        if (units <= 0) return;
        if (act("koopdrugs",
                {{"drugsnummer", std::to_string(i + 1)}, {"aantal", std::to_string(units)}})
                .status == "ok")
            boughtIn[i] = game->district;
    }

    // Sells even at a loss, to free the room and the money for the next fill. A price of 0 means
    // the drug is not traded here today, so those units stay in the pocket.
    void sellAll() {
        for (std::size_t i = 0; i < drugCount; ++i)
            if (g().units[i] > 0 && g().prices[i] > 0) sell(i, g().units[i]);
    }

    // The best pocket to fill here for `to`, with `cash` to spend: the drugs by margin per
    // unit or by margin per money unit, whichever order makes more.
    std::pair<double, std::vector<Buy>> fill(int to, std::int64_t cash) const {
        const Game& x = *game;
        std::vector<std::size_t> drugs;
        // Only drugs on sale here that should fetch more at the destination than they cost now.
        // The test for a price above 0 also keeps the divisions below from dividing by zero.
        for (std::size_t i = 0; i < drugCount; ++i)
            if (x.prices[i] > 0 && mean(to, i) > static_cast<double>(x.prices[i]))
                drugs.push_back(i);
        double best = 0;
        std::vector<Buy> bestBuys;
        // Margin per unit wins when room is short, margin per money when cash is. Take A at 100
        // with a mean of 150, B at 10 with a mean of 30, and room for 100. With 1,000 in cash, ten
        // A make 500 but a hundred B make 2,000. With 10,000, a hundred A make 5,000.
        for (int order = 0; order < 2; ++order) {
            auto key = [&](std::size_t i) {
                const double margin = mean(to, i) - static_cast<double>(x.prices[i]);
                return order == 0 ? margin : margin / static_cast<double>(x.prices[i]);
            };
            std::sort(drugs.begin(), drugs.end(),
                      [&](std::size_t a, std::size_t b) { return key(a) > key(b); });
            std::int64_t money = cash;
            int room = pocketRoom(R, x);
            double value = 0;
            std::vector<Buy> buys;
            for (const std::size_t i : drugs) {
                const auto n = static_cast<int>(std::min<std::int64_t>(room, money / x.prices[i]));
                // Goes on instead of stopping, because a cheaper drug further down the list may
                // still be affordable.
                if (n <= 0) continue;
                buys.push_back({i, n});
                value += n * (mean(to, i) - static_cast<double>(x.prices[i]));
                money -= n * x.prices[i];
                room -= n;
            }
            if (value > best) {
                best = value;
                bestBuys = buys;
            }
        }
        // What is carried and not sold here goes along.
        for (std::size_t i = 0; i < drugCount; ++i)
            if (x.units[i] > 0) best += x.units[i] * mean(to, i) * 0.5;
        // The first value only ranks destinations. Stock carried along adds half its mean price
        // there, so 20 units at 100 add 1,000; this is added after the purchases are chosen and
        // does not change them.
        return {best, bestBuys};
    }

    bool allowed(int to) const { return to != game->district; }

    // The cycle's next district: the one after this one, or its first from elsewhere.
    int nextOnCycle() const {
        // The cycle must not be empty. On 6-3-7 the player goes from 3 to 7, from 7 back to 6, and
        // from any other district to 6.
        const auto& c = S.cycle;
        for (std::size_t i = 0; i < c.size(); ++i)
            if (c[i] == game->district) return c[(i + 1) % c.size()];
        return c.front();
    }

    int bestDestination(std::int64_t cash) const {
        if (!S.cycle.empty()) return nextOnCycle();
        int best = 0;
        // fill() never values a destination below 0, so the first allowed district always beats -1
        // and the result is a real district. Of equal ones the lowest number stays.
        double bestValue = -1;
        for (int d = 1; d <= districtCount; ++d) {
            if (!allowed(d)) continue;
            const double v = fill(d, cash).first;
            if (v > bestValue) {
                bestValue = v;
                best = d;
            }
        }
        return best;
    }

    bool groupFull() const { return game->prostitutes >= app_numbers::maxProstitutes; }
    // A person pays the debt off once it leaves him money to trade with.
    bool canRepay() const {
        // With a loan of 10,000 and a reserve of 20,000, he needs 30,000 in cash before he repays.
        return S.repays && game->loan > 0 && game->cash >= game->loan + reserve();
    }
    // The strategy's wish, cut to what the rules let him carry with his present group. The limit
    // is worked out anew at each call, so it follows a growing group.
    int gunsWanted() const { return std::min(S.guns, weaponLimit(R, *game)); }

    // Money to keep in the pocket for trading: enough for the last good fill, at least
    // enough for a full pocket of a middling drug.
    std::int64_t reserve() const { return std::max<std::int64_t>(20000, lastFillCost * 3 / 2); }

    // Runs before the stock is sold, so it can spend only the cash the player arrived with. That
    // is why tradeStop() holds back money for the place it is heading to.
    void places() {
        Game& x = g();
        const int here = x.district;
        if (here == app_numbers::loanSharkDistrict) {
            if (S.borrowsOnce && !borrowed) {
                // Set before the first request, so the player borrows during a single visit,
                // whatever the answer is.
                borrowed = true;
                const std::int64_t before = x.loan;
                // Asks for the large amount until it is refused, then for the small one, which
                // takes the debt as close to the cap as these steps allow.
                while (act("leen", "bedrag", app_numbers::loanLarge).status == "ok") {
                }
                while (act("leen", "bedrag", app_numbers::loanSmall).status == "ok") {
                }
                result.borrowed += g().loan - before;
            } else if (canRepay()) {
                act("betaalterug", "bedrag", 0);
            }
        }
        // A person who repays pays his debt before he spends on a group.
        const bool mayHire = !S.repays || x.loan == 0;
        if (here == app_numbers::prostitutesDistrict && S.prostitutes && !groupFull() && mayHire) {
            // Keeps 10,000 for trading. With less than that in cash, n comes out at 0 or below and
            // nobody is hired.
            const std::int64_t spare = g().cash - 10000;
            const std::int64_t n =
                std::min<std::int64_t>(app_numbers::maxProstitutes - g().prostitutes,
                                       spare / app_numbers::prostitutePrice);
            if (n > 0) act("huurhoer", "aantal", n);
        }
        // Buys one weapon at a time and leaves 5,000 in the pocket. A refusal ends the loop, which
        // would otherwise repeat the same request for ever.
        if (here == app_numbers::armsDealerDistrict)
            while (g().weapons < gunsWanted() && g().cash >= app_numbers::weaponPrice + 5000 &&
                   act("koopwapen", "id", app_numbers::weaponId).status == "ok") {
            }
        // Here healBelow only tells whether the strategy heals at all. Once at the hospital, any
        // lost health is treated; the threshold itself decides in tradeStop() whether to travel
        // for it.
        if (here == app_numbers::hospitalDistrict && S.healBelow > 0 &&
            g().health < app_numbers::maxHealth && g().cash >= hospitalPrice())
            act("opereer");
        if (here == app_numbers::bankDistrict && S.banks) {
            // A debt to repay keeps its money in the pocket, from the bank if need be.
            const std::int64_t keep =
                reserve() + (S.repays && g().loan > 0 ? g().loan + g().loan / 5 : 0);
            if (g().cash > keep)
                act("geldstorten", "bedrag", g().cash - keep);
            else if (g().bank > 0)
                act("geldopnemen", "bedrag", std::min(g().bank, keep - g().cash));
        }
        if (S.vehicles) {
            for (int v = g().transport + 1; v <= transportCount; ++v) {
                const std::int64_t price =
                    app_numbers::transportPrice[static_cast<std::size_t>(v - 1)];
                // A vehicle may cost at most a quarter of the cash. The cash is read again for
                // each one, so a purchase counts against the next.
                if (!g().owned[static_cast<std::size_t>(v - 1)] && g().cash >= 4 * price)
                    act("koopvervoer", "vervoer", v);
            }
        }
    }

    // Sells first, then picks an errand or the best market, and last fills the pocket for that
    // district. Each step needs the one before: the errands look at the cash after the sales, and
    // the fill depends on the destination.
    void tradeStop() {
        places();
        sellAll();
        Game& x = g();
        // 0 means no errand. The branches below are in order of urgency and the first that fits
        // wins: health, the debt, the group, weapons, and then the bank.
        int to = 0;
        std::int64_t keep = 0;
        const bool hurt = S.healBelow > 0 && x.health < S.healBelow;
        if (hurt && x.district != app_numbers::hospitalDistrict && x.cash >= hospitalPrice()) {
            to = app_numbers::hospitalDistrict;
            keep = hospitalPrice();
        } else if (hurt && S.banks && x.cash + x.bank >= hospitalPrice() && x.bank > 0 &&
                   x.district != app_numbers::bankDistrict) {
            to = app_numbers::bankDistrict;
        } else if (canRepay() && x.cash >= x.loan + x.loan / 5 + reserve() &&
                   x.district != app_numbers::loanSharkDistrict) {
            to = app_numbers::loanSharkDistrict;
            // A fifth more than the debt is held back, since the debt can grow on the way: for
            // 10,000 he keeps 12,000.
            keep = x.loan + x.loan / 5;
        } else if (S.prostitutes && !groupFull() && (!S.repays || x.loan == 0) &&
                   x.district != app_numbers::prostitutesDistrict &&
                   x.cash >= app_numbers::prostitutePrice + 10000) {
            to = app_numbers::prostitutesDistrict;
            keep = app_numbers::prostitutePrice;
        } else if (x.weapons < gunsWanted() && x.district != app_numbers::armsDealerDistrict &&
                   x.cash >= app_numbers::weaponPrice + 20000) {
            to = app_numbers::armsDealerDistrict;
            keep = app_numbers::weaponPrice;
        } else if (S.banks && x.cash > 3 * reserve() && x.district != app_numbers::bankDistrict) {
            // Nothing is held back here, as what the fill leaves over is what will be deposited.
            // With a reserve of 20,000 this starts above 60,000 in cash.
            to = app_numbers::bankDistrict;
        } else if (S.banks && x.cash < 5000 && x.bank > 0 &&
                   x.district != app_numbers::bankDistrict) {
            to = app_numbers::bankDistrict;
        }
        const std::int64_t spend = std::max<std::int64_t>(0, x.cash - keep);
        if (to == 0) to = bestDestination(spend);
        // The pocket is filled on an errand too, so that the detour can still earn something.
        const auto buys = fill(to, spend).second;
        std::int64_t cost = 0;
        for (const Buy& b : buys) {
            cost += b.units * g().prices[b.drug];
            buy(b.drug, b.units);
        }
        // A stop without purchases keeps the earlier figure, so one bad market does not lower the
        // reserve.
        if (cost > 0) lastFillCost = cost;
        nextDistrict = to;
    }

    // --- random legal moves

    int randomBetween(int lo, int hi) { return choice.between(lo, hi); }

    void randomStop() {
        Game& x = g();
        for (std::size_t i = 0; i < drugCount; ++i)
            if (x.units[i] > 0 && x.prices[i] > 0 && choice.percent(50))
                sell(i, randomBetween(1, g().units[i]));
        if (choice.percent(60)) {
            std::vector<std::size_t> onSale;
            // Only drugs of which he can pay for at least one unit.
            for (std::size_t i = 0; i < drugCount; ++i)
                if (g().prices[i] > 0 && g().prices[i] <= g().cash) onSale.push_back(i);
            if (!onSale.empty()) {
                const std::size_t i =
                    onSale[static_cast<std::size_t>(randomBetween(0, int(onSale.size()) - 1))];
                const auto most = static_cast<int>(
                    std::min<std::int64_t>(pocketRoom(R, g()), g().cash / g().prices[i]));
                // The money is enough for one unit, but the pocket may be full, which makes most
                // 0.
                if (most > 0) buy(i, randomBetween(1, most));
            }
        }
        if (choice.percent(25)) {
            const int here = g().district;
            if (here == app_numbers::loanSharkDistrict)
                act(choice.percent(50) ? "leen" : "betaalterug", "bedrag",
                    choice.percent(50) ? app_numbers::loanSmall : app_numbers::loanLarge);
            if (here == app_numbers::prostitutesDistrict) act("huurhoer", "aantal", 1);
            if (here == app_numbers::armsDealerDistrict)
                act("koopwapen", "id", app_numbers::weaponId);
            if (here == app_numbers::hospitalDistrict) act("opereer");
            if (here == app_numbers::bankDistrict)
                act(choice.percent(50) ? "geldstorten" : "geldopnemen", "bedrag",
                    randomBetween(0, static_cast<int>(std::min<std::int64_t>(
                                         1'000'000, std::max(g().cash, g().bank)))));
        }
        if (choice.percent(5)) act("koopvervoer", "vervoer", randomBetween(2, transportCount));
        // Draws from one district fewer and shifts past the present one, so the other seven are
        // equally likely. In district 3, draws 1 and 2 stay and 3 to 7 become 4 to 8.
        int to = randomBetween(1, districtCount - 1);
        if (to >= g().district) ++to;
        nextDistrict = to;
    }

    // --- the trip and its fight

    int nextDistrict = 0;

    void trip(int t) {
        nowMs += 20'000;
        // A copy, to compare the money and the debt with those after the trip.
        const Game before = g();
        const Answer moved = act("verplaats", "naarwijk", nextDistrict);
        // A refused trip still uses up its turn and its time, but adds nothing to the counts.
        if (moved.status != "ok") return;
        // What the trip itself moved: the bank's interest, and the cash a rival or the loan
        // shark's men took (his men also add to the debt beyond its interest).
        result.interest += g().bank - before.bank;
        // Cash that grew counts as nothing taken.
        const std::int64_t taken = std::max<std::int64_t>(0, before.cash - g().cash);
        // loanAfterTrip() gives the debt that interest alone would leave. Any other debt means the
        // loan shark's men were there, so the loss counts as theirs and not as a robbery.
        if (g().loan != loanAfterTrip(R, before.loan))
            result.collected += taken;
        else
            result.robbed += taken;
        result.trips = t;
        for (const auto& e : moved.elements)
            if (e.name == "bericht" && !e.text.empty()) ++result.arrivalsWithEvent;
        nowMs += 8'000;
        act("aangekomen");
        // The fight is looked at only after the arrival was reported. Without one the trip ends
        // here.
        if (!g().fight.running()) return;
        ++result.fights;
        if (g().fight.name == R.enforcerName) ++result.enforcerFights;
        const bool police = g().fight.opponent == Opponent::police;
        // Whoever is not police falls under shootsRivals. The random player drops both settings
        // and tosses a coin for each fight.
        bool shoot = police ? S.shootsPolice : S.shootsRivals;
        if (S.random) shoot = choice.percent(50);
        const int healthBefore = g().health;
        bots::Outcome out;
        std::int64_t end = nowMs;
        bots::playRunning(R, game, server, nowMs, shoot ? bots::Plan::shoot : bots::Plan::flee,
                          false, dice, out, end);
        nowMs = end + 3'000;
        // Health below 0 counts as 0, so a player who falls from 30 to -15 has lost 30.
        result.healthLost += healthBefore - std::max(0, game->health);
        if (game->health <= 0) {
            // The death is noted and reported while the game still exists. Emptying it then stops
            // run() before it can note a worth.
            result.diedAtTrip = t;
            act("overleden");
            game.reset();
            return;
        }
        if (g().fight.running()) {
            // Half an hour of fighting: the app would still be there; count it as lost.
            result.diedAtTrip = t;
            game.reset();
            return;
        }
        // Only a survivor of a finished fight gets here, and closes it before the next stop.
        act("sluitgevecht");
    }
};

} // namespace

// The name carries the districts, as in "cycle 6-3-7", since the reports show the chosen route by
// this name alone.
Strategy cycle(const std::vector<int>& districts) {
    Strategy s;
    s.name = "cycle";
    for (std::size_t i = 0; i < districts.size(); ++i)
        s.name += (i == 0 ? " " : "-") + std::to_string(districts[i]);
    s.cycle = districts;
    return s;
}

std::vector<std::vector<int>> allCycles() {
    std::vector<std::vector<int>> out;
    for (int a = 1; a <= districtCount; ++a)
        for (int b = a + 1; b <= districtCount; ++b) {
            // A pair is the same round trip either way, so it is listed once. Three districts can
            // be toured in two directions, hence the two entries below. That makes 28 pairs and 2
            // times 56 triples, 140 in all.
            out.push_back({a, b});
            for (int c = b + 1; c <= districtCount; ++c) {
                out.push_back({a, b, c});
                out.push_back({a, c, b});
            }
        }
    return out;
}

// The order and the names are relied on by the report: careful must stay at index 2, the fixed
// cycle last, and the others are found by name.
std::vector<Strategy> strategies(const std::vector<int>& fixedCycle) {
    std::vector<Strategy> out;
    Strategy random;
    random.name = "random";
    random.random = true;
    out.push_back(random);

    // Sets nothing but a name: it goes where fill() promises most and is the measure for the other
    // strategies.
    Strategy greedy;
    greedy.name = "greedy";
    out.push_back(greedy);

    Strategy careful;
    careful.name = "careful";
    careful.vehicles = true;
    // Below 65 he travels to the hospital, or first to the bank if only his savings can pay for
    // it.
    careful.healBelow = 65;
    careful.banks = true;
    careful.guns = 1;
    careful.shootsRivals = true;
    out.push_back(careful);

    Strategy tycoon;
    tycoon.name = "tycoon";
    tycoon.borrowsOnce = true;
    tycoon.prostitutes = true;
    tycoon.guns = 12; // as many as the group lets him carry
    tycoon.shootsPolice = true;
    tycoon.shootsRivals = true;
    tycoon.healBelow = 50;
    out.push_back(tycoon);

    Strategy leech;
    leech.name = "leech";
    leech.borrowsOnce = true;
    // The only difference from the borrower below, so comparing the two shows what repaying is
    // worth.
    leech.repays = false;
    out.push_back(leech);

    Strategy borrower;
    borrower.name = "borrower";
    borrower.borrowsOnce = true;
    out.push_back(borrower);

    // The careful trader who runs from rivals too.
    Strategy runner = careful;
    // A copy of careful with one setting changed, so a difference in score comes from shooting at
    // rivals. Changes to careful carry over by themselves.
    runner.name = "runner";
    runner.shootsRivals = false;
    out.push_back(runner);

    out.push_back(cycle(fixedCycle));
    return out;
}

GameResult playGame(const RulesTable& rules, const Strategy& s, std::uint64_t seed, int trips,
                    std::int64_t day) {
    // Each call builds its own simulation and shares only the constant rules and strategy, which
    // lets many games run on different threads at once.
    Sim sim{rules, s, seed, day};
    return sim.run(trips);
}

} // namespace sw::balance
