// The game actions: one handler per action over a copy of the game, and act(), which keeps
// the copy only when the handler answers "ok" and says it changed something.

#include "game/actions.hpp"

#include "game/rules.hpp"
#include "game/turn.hpp"

#include <algorithm>
#include <array>
#include <limits>

namespace sw::game {

namespace {

bool within(std::int64_t value, std::int64_t lo, std::int64_t hi) {
    return value >= lo && value <= hi;
}

std::size_t at(std::int64_t number) {
    return static_cast<std::size_t>(number - 1);
}

Answer continueGame(Turn& t) {
    if (t.game.health <= 0) return refuse(status::noGame);
    return done({}, false);
}

// The status elements that tell whether transport 2..6 is owned.
constexpr std::array<const char*, transportCount - 1> ownedNames{
    "vervoerfiets", "vervoerbrommer", "vervoerauto", "vervoermotor", "vervoersportauto"};

Answer gameStatus(Turn& t) {
    const Game& g = t.game;
    std::vector<Element> out{numberElement("plaats", g.district),
                             numberElement("typevervoer", g.transport),
                             numberElement("geldcontant", g.cash),
                             numberElement("geldbank", g.bank), numberElement("lening", g.loan)};
    for (std::size_t i = 0; i < ownedNames.size(); ++i)
        out.push_back(textElement(ownedNames[i], g.owned[i + 1] ? "ja" : "nee"));
    out.push_back(numberElement("gezondheid", g.health));
    out.push_back(numberElement("aantalhoeren", g.prostitutes));
    out.push_back(numberElement("aantalwapens", g.weapons));
    for (auto& e : fightElements(g))
        out.push_back(std::move(e));
    out.push_back(drugsElement(g));
    return done(std::move(out), false);
}

// The move takes effect at once (district, prices, interest on the loan and the bank). Whoever the
// player meets on the way is rolled now, so leaving out the arrival report skips no fight; the
// client learns of the fight from the arrival's answer. The tour's trips meet nobody, and the
// tour's mark counts only on the first trips of a game, where the tour makes them.
Answer move(Turn& t) {
    const RulesTable& R = t.rules;
    Game& g = t.game;
    const auto to = t.number("naarwijk");
    if (!to || !within(*to, 1, districtCount) || *to == g.district) return refuse(status::invalid);
    const bool sheltered = t.isJa("intro") && g.trips < R.tourTrips;
    g.district = static_cast<int>(*to);
    g.trips = std::min(R.maxTrips, g.trips + 1);
    g.loan = loanAfterTrip(R, g.loan);
    g.bank = bankAfterTrip(R, g.bank);
    const EventMessage message = rollArrivalPrices(R, g, t.rng, true);
    g.arrivalPending = true;
    g.letters.clear(); // the last fight's screen is gone
    if (g.tutorial.stap == 1) g.tutorial.travelled = true;
    const std::int64_t cashBefore = g.cash;
    const int healthBefore = g.health;
    bool enforcers = false;
    if (!sheltered) {
        enforcers = maybeSendEnforcers(R, g, t.rng, t.nowMs);
        if (!enforcers) maybeStartFight(R, g, t.rng, t.nowMs);
    }
    // Only the men or a rival take cash on the way; the player is told what went where.
    const std::int64_t taken = cashBefore - g.cash;
    // The first seven children are what every app reads by position; what came later
    // follows them: the event's Dutch line, the rival's take, and the men's visit with
    // what they took (the debt that is left is `lening`) and the health their beating cost.
    return done({numberElement("plaats", g.district), textElement("bericht", message.en),
                 numberElement("geldcontant", g.cash), numberElement("geldbank", g.bank),
                 numberElement("lening", g.loan), numberElement("gezondheid", g.health),
                 drugsElement(g), textElement("berichtnl", message.nl),
                 numberElement("beroofd", enforcers ? 0 : taken),
                 textElement("woekeraarmannen", enforcers ? "ja" : "nee"),
                 numberElement("woekeraargenomen", enforcers ? taken : 0),
                 numberElement("woekeraarklappen", enforcers ? healthBefore - g.health : 0)},
                true);
}

// The first report of a trip's arrival starts the opponent's clock, so he does not get
// the travel time as rounds; later reports only repeat the answer.
Answer arrive(Turn& t) {
    Game& g = t.game;
    const bool first = g.arrivalPending;
    if (first) {
        g.arrivalPending = false;
        if (g.fight.running()) g.fight.lastRoundMs = g.fight.openMs = t.nowMs;
    }
    std::vector<Element> out{numberElement("gezondheid", g.health),
                             numberElement("aantalhoeren", g.prostitutes),
                             numberElement("aantalwapens", g.weapons)};
    for (auto& e : fightElements(g))
        out.push_back(std::move(e));
    return done(std::move(out), first);
}

struct Trade {
    std::size_t drug;
    int amount;
};

std::optional<Trade> tradeFields(const Turn& t) {
    const auto drug = t.number("drugsnummer");
    const auto amount = t.number("aantal");
    if (!drug || !within(*drug, 1, drugCount) || !amount || *amount < 1) return std::nullopt;
    // More than any pocket holds is refused below; cap it so no product can overflow.
    const auto capped = std::min<std::int64_t>(*amount, std::numeric_limits<int>::max() / 2);
    return Trade{at(*drug), static_cast<int>(capped)};
}

Answer buyDrugs(Turn& t) {
    const RulesTable& R = t.rules;
    Game& g = t.game;
    const auto trade = tradeFields(t);
    if (!trade) return refuse(status::invalid);
    const std::int64_t price = g.prices[trade->drug];
    if (price <= 0) return refuse(status::notOnSale);
    if (trade->amount > pocketRoom(R, g)) return refuse(status::noRoom);
    const std::int64_t cost = price * trade->amount;
    if (cost > g.cash) return refuse(status::noMoney);
    g.cash -= cost;
    auto& units = g.units[trade->drug];
    g.paid[trade->drug] = averagePaid(units, g.paid[trade->drug], trade->amount, price);
    units += trade->amount;
    return done({numberElement("geldcontant", g.cash), drugsElement(g)}, true);
}

// Selling where the drug is not on sale fetches 0: the client offers it to dump stock.
Answer sellDrugs(Turn& t) {
    const RulesTable& R = t.rules;
    Game& g = t.game;
    const auto trade = tradeFields(t);
    if (!trade) return refuse(status::invalid);
    auto& units = g.units[trade->drug];
    if (trade->amount > units) return refuse(status::noStock);
    const std::int64_t revenue = g.prices[trade->drug] * trade->amount;
    if (revenue > R.maxMoney - g.cash) return refuse(status::tooMuch);
    g.cash += revenue;
    units -= trade->amount;
    if (units == 0) g.paid[trade->drug] = 0;
    return done({numberElement("geldcontant", g.cash), drugsElement(g)}, true);
}

// The guided tour's prices. Each stap works once per game; a repeat answers the market as
// it is, so a resent request does no harm.
Answer tutorialPrices(Turn& t) {
    const RulesTable& R = t.rules;
    Game& g = t.game;
    const auto stap = t.text("stap");
    const std::size_t drug = at(app_numbers::tutorialDrug);
    if (stap == "1") {
        if (g.tutorial.stap >= 1) return done({drugsElement(g)}, false);
        const std::int64_t rolled =
            t.rng.between(static_cast<int>(R.tutorialPriceLo), static_cast<int>(R.tutorialPriceHi));
        // Three units must fit into the cash in hand, but a pocket emptied on purpose must
        // not buy the drug below the tour's lowest price, which no market undercuts.
        const std::int64_t price =
            std::max(R.tutorialPriceLo, std::min(rolled, g.cash / R.tutorialUnits));
        g.prices[drug] = price;
        g.tutorial = Tutorial{1, price, false};
        return done({drugsElement(g)}, true);
    }
    if (stap == "2") {
        if (g.tutorial.stap >= 2) return done({drugsElement(g)}, false);
        if (g.tutorial.stap < 1 || !g.tutorial.travelled) return refuse(status::invalid);
        // Only stap 1's own price counts: what else the player paid for the drug must not
        // be doubled by the tour.
        const int percent = t.rng.between(R.tutorialProfitPercentLo, R.tutorialProfitPercentHi);
        g.prices[drug] = std::min(R.maxPrice, percentOf(g.tutorial.price, percent));
        g.tutorial.stap = 2;
        return done({drugsElement(g)}, true);
    }
    return refuse(status::invalid);
}

Answer buyTransport(Turn& t) {
    Game& g = t.game;
    const auto v = t.number("vervoer");
    if (!v || !within(*v, 2, transportCount)) return refuse(status::invalid);
    if (g.owned[at(*v)]) return refuse(status::owned);
    const std::int64_t price = app_numbers::transportPrice[at(*v)];
    if (price > g.cash) return refuse(status::noMoney);
    g.cash -= price;
    g.owned[at(*v)] = true;
    g.transport = static_cast<int>(*v);
    return done({numberElement("vervoer", g.transport), numberElement("geldcontant", g.cash)},
                true);
}

Answer switchTransport(Turn& t) {
    Game& g = t.game;
    const auto v = t.number("vervoer");
    if (!v || !within(*v, 1, transportCount)) return refuse(status::invalid);
    if (!g.owned[at(*v)]) return refuse(status::notOwned);
    const bool changed = g.transport != *v;
    g.transport = static_cast<int>(*v);
    return done({numberElement("typevervoer", g.transport)}, changed);
}

Answer operate(Turn& t) {
    Game& g = t.game;
    if (g.health >= app_numbers::maxHealth) return refuse(status::healthy);
    const std::int64_t price = app_numbers::hospitalPrice(g.health);
    if (price > g.cash) return refuse(status::noMoney);
    g.cash -= price;
    g.health = app_numbers::maxHealth;
    return done({numberElement("geldcontant", g.cash), numberElement("gezondheid", g.health)},
                true);
}

Answer hireProstitutes(Turn& t) {
    Game& g = t.game;
    const auto n = t.number("aantal");
    if (!n || *n < 1) return refuse(status::invalid);
    if (*n > app_numbers::maxProstitutes - g.prostitutes) return refuse(status::tooMuch);
    const std::int64_t cost = app_numbers::prostitutePrice * *n;
    if (cost > g.cash) return refuse(status::noMoney);
    g.cash -= cost;
    g.prostitutes += static_cast<int>(*n);
    return done(
        {numberElement("geldcontant", g.cash), numberElement("aantalhoeren", g.prostitutes)}, true);
}

Answer borrow(Turn& t) {
    const RulesTable& R = t.rules;
    Game& g = t.game;
    const auto amount = t.number("bedrag");
    if (!amount || (*amount != app_numbers::loanSmall && *amount != app_numbers::loanLarge))
        return refuse(status::invalid);
    if (g.loan > app_numbers::loanRefusedAbove) return refuse(status::loanRefused);
    if (*amount == app_numbers::loanLarge && g.loan > app_numbers::loanLargeAllowedUpTo)
        return refuse(status::loanRefused);
    if (*amount > R.maxMoney - g.cash || *amount > R.maxMoney - g.loan)
        return refuse(status::tooMuch);
    if (g.loan == 0) g.loanSince = g.trips; // a new debt: his clock starts now
    g.cash += *amount;
    g.loan += *amount;
    return done({numberElement("geldcontant", g.cash), numberElement("lening", g.loan)}, true);
}

// 0 repays as much as the cash allows; any other amount is cut to the cash and the debt.
Answer repay(Turn& t) {
    Game& g = t.game;
    const auto amount = t.number("bedrag");
    if (!amount) return refuse(status::invalid);
    if (g.loan <= 0) return refuse(status::noLoan);
    std::int64_t pay = std::min(g.cash, g.loan);
    if (*amount > 0) pay = std::min(pay, *amount);
    g.cash -= pay;
    g.loan -= pay;
    return done({numberElement("geldcontant", g.cash), numberElement("lening", g.loan)}, pay > 0);
}

Answer buyWeapon(Turn& t) {
    const RulesTable& R = t.rules;
    Game& g = t.game;
    const auto id = t.number("id");
    if (!id || !within(*id, 1, app_numbers::weaponIds)) return refuse(status::invalid);
    if (*id != app_numbers::weaponId) return refuse(status::soldOut);
    if (g.weapons >= weaponLimit(R, g)) return refuse(status::tooMuch);
    if (app_numbers::weaponPrice > g.cash) return refuse(status::noMoney);
    g.cash -= app_numbers::weaponPrice;
    ++g.weapons;
    return done({numberElement("geldcontant", g.cash), numberElement("aantalwapens", g.weapons)},
                true);
}

// The bank takes the digits as typed; 0 is accepted and moves nothing.
Answer deposit(Turn& t) {
    const RulesTable& R = t.rules;
    Game& g = t.game;
    const auto amount = t.number("bedrag");
    if (!amount) return refuse(status::invalid);
    if (*amount > g.cash) return refuse(status::noMoney);
    if (*amount > R.maxMoney - g.bank) return refuse(status::tooMuch);
    g.cash -= *amount;
    g.bank += *amount;
    return done({numberElement("geldcontant", g.cash), numberElement("geldbank", g.bank)},
                *amount > 0);
}

Answer withdraw(Turn& t) {
    const RulesTable& R = t.rules;
    Game& g = t.game;
    const auto amount = t.number("bedrag");
    if (!amount) return refuse(status::invalid);
    if (*amount > g.bank) return refuse(status::noMoney);
    if (*amount > R.maxMoney - g.cash) return refuse(status::tooMuch);
    g.bank -= *amount;
    g.cash += *amount;
    return done({numberElement("geldcontant", g.cash), numberElement("geldbank", g.bank)},
                *amount > 0);
}

using Handler = Answer (*)(Turn&);

struct Action {
    std::string_view name;
    Handler handler;
    bool refusedInFight;        // trips and trades wait until the fight is over
    int place = 0;              // the district of the place whose action this is; 0 for none
    bool opponentFirst = false; // the opponent's rounds due are played first
};

constexpr std::array<Action, 20> actions{{
    {"doorgaanspel", continueGame, false},
    {"status", gameStatus, false},
    {"verplaats", move, true},
    {"aangekomen", arrive, false},
    {"updatedrugs", tutorialPrices, true},
    {"koopdrugs", buyDrugs, true},
    {"verkoopdrugs", sellDrugs, true},
    {"koopvervoer", buyTransport, true},
    {"wisselvervoer", switchTransport, true},
    {"opereer", operate, true, app_numbers::hospitalDistrict},
    {"huurhoer", hireProstitutes, true, app_numbers::prostitutesDistrict},
    {"leen", borrow, true, app_numbers::loanSharkDistrict},
    {"betaalterug", repay, true, app_numbers::loanSharkDistrict},
    {"koopwapen", buyWeapon, true, app_numbers::armsDealerDistrict},
    {"geldstorten", deposit, true, app_numbers::bankDistrict},
    {"geldopnemen", withdraw, true, app_numbers::bankDistrict},
    {"gevechtstatus", fightStatus, false, 0, true},
    {"schiet", shoot, false, 0, true},
    {"vlucht", flee, false, 0, true},
    {"sluitgevecht", closeFight, false},
}};

const Action* findAction(std::string_view name) {
    const auto it = std::find_if(actions.begin(), actions.end(),
                                 [name](const Action& a) { return a.name == name; });
    return it == actions.end() ? nullptr : &*it;
}

// Runs one action on the stored game; `stored` changes only when the answer says so.
Answer perform(const RulesTable& rules, const Action& action, const Fields& fields, Game& stored,
               Random& rng, std::int64_t nowMs) {
    if (action.refusedInFight && stored.fight.running()) return refuse(status::inFight);
    if (action.place != 0 && stored.district != action.place) return refuse(status::elsewhere);

    // The opponent does not wait for the app: what he has done by now stands, whatever
    // the action itself comes to.
    Game work = stored;
    const bool caughtUp = action.opponentFirst && catchUp(rules, work, rng, nowMs);
    const Game afterRounds = caughtUp ? work : Game{};
    Turn turn{rules, work, fields, rng, nowMs};
    Answer answer = action.handler(turn);
    keepWithinBounds(rules, work);
    // A refusal changes nothing unless it says so (a doubted flight books its claim).
    if (answer.gameChanged) {
        stored = std::move(work);
    } else if (caughtUp) {
        stored = afterRounds;
        answer.gameChanged = true;
    }
    return answer;
}

// "check" also ends a game whose player died without reporting it (the app was left at
// the death alert), so the menu offers a new game instead of a fight that cannot go on.
Answer check(std::optional<Game>& game) {
    if (game && game->health <= 0) {
        game.reset();
        return done({textElement("spel", "0")}, true);
    }
    return done({textElement("spel", game ? "1" : "0")}, false);
}

// Only a dead player's game ends this way; with no game left there is nothing to end.
Answer died(std::optional<Game>& game) {
    if (!game) return done({}, false);
    if (game->health > 0) return refuse(status::notDead);
    game.reset();
    return done({}, true);
}

} // namespace

bool isGameAction(std::string_view actie) {
    return actie == "check" || actie == "nieuwspel" || actie == "overleden" ||
           findAction(actie) != nullptr;
}

Answer act(const RulesTable& rules, std::string_view actie, const Fields& fields,
           std::optional<Game>& game, Random& rng, std::int64_t nowMs, const NewGameTerms& terms) {
    if (actie == "check") return check(game);
    if (actie == "nieuwspel") {
        // The record of claimed dice belongs to the player, not to one game: a new game
        // must not wipe a run of luck that honest dice do not give.
        const std::optional<Game> old = game;
        const std::int64_t today = dayOf(rules, nowMs);
        game = newGame(rules, rng, today);
        // A clock before 1970 has no day, and a game without a day is not scored.
        game->scored =
            game->day >= 0 && !terms.runTaken && !(old && old->scored && old->day == today);
        if (old) {
            game->shots = old->shots;
            game->directHits = old->directHits;
            game->flights = old->flights;
        }
        keepWithinBounds(rules, *game);
        return done({textElement("telt", game->scored ? "ja" : "nee")}, true);
    }
    if (actie == "overleden") return died(game);
    const Action* action = findAction(actie);
    if (action == nullptr) return refuse(status::unknown);
    if (!game) return refuse(status::noGame);
    if (!isValid(rules, *game)) return refuse(status::invalid);

    // A fight the player left alone is over before the action, whatever the action comes to;
    // "status" only reads, so the next action that may write takes it.
    Game stored = *game;
    std::optional<Element> away;
    if (actie != "status") away = endFightLeftAlone(rules, stored, rng, nowMs);
    if (away) keepWithinBounds(rules, stored);
    Answer answer = perform(rules, *action, fields, stored, rng, nowMs);
    if (away) {
        // At the end, where an app that does not know it reads nothing.
        answer.elements.push_back(std::move(*away));
        answer.gameChanged = true;
    }
    if (answer.gameChanged) {
        *game = std::move(stored);
        settleRun(rules, *game);
    }
    return answer;
}

} // namespace sw::game
