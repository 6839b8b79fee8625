#include "test_support.hpp"

namespace sw::game::test {

Fields fields(std::initializer_list<std::pair<std::string, std::string>> pairs) {
    Fields out;
    for (const auto& [k, v] : pairs)
        out[k] = v;
    return out;
}

std::string child(const Answer& answer, std::size_t n) {
    if (n == 1) return answer.status;
    if (n < 2 || n - 2 >= answer.elements.size()) return "<none>";
    return answer.elements[n - 2].text;
}

std::optional<std::string> named(const Answer& answer, std::string_view name) {
    std::optional<std::string> found;
    for (const auto& e : answer.elements)
        if (e.name == name) found = e.text;
    return found;
}

::testing::AssertionResult
namedAre(const Answer& answer, const std::vector<std::pair<std::string, std::string>>& expected) {
    std::string differences;
    for (const auto& [name, value] : expected) {
        const std::optional<std::string> got = named(answer, name);
        // An empty optional differs from every string, so a missing element fails even where "" is
        // expected.
        if (got != value)
            differences += "\n  " + name + ": \"" + got.value_or("<missing>") + "\", expected \"" +
                           value + "\"";
    }
    if (differences.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "answer elements differ:" << differences;
}

std::vector<std::string> drugsList(const Answer& answer, std::size_t list) {
    std::vector<std::string> out;
    for (const auto& e : answer.elements) {
        if (e.name != "drugs" || list >= e.children.size()) continue;
        // A later `drugs` element with this list replaces the earlier result instead of adding to
        // it; one too short to have the list was skipped above and leaves the result alone.
        out.clear();
        for (const auto& entry : e.children[list].children)
            out.push_back(entry.text);
    }
    return out;
}

Session::Session(std::uint64_t seed) : rng(seed) {}
Session::Session(Game start, std::uint64_t seed) : game(std::move(start)), rng(seed) {}

Answer Session::act(std::string_view actie, const Fields& f) {
    return sw::game::act(rules, actie, f, game, rng, nowMs);
}

bool Session::refusedUnchanged(std::string_view actie, const Fields& f, std::string_view status) {
    // Encoded before act() runs. No game gives nullopt, so a game that appears or vanishes also
    // counts as a change.
    const std::optional<std::string> before =
        game ? std::optional{encodeGame(*game)} : std::nullopt;
    const Answer a = act(actie, f);
    const std::optional<std::string> after = game ? std::optional{encodeGame(*game)} : std::nullopt;
    return a.status == status && !a.gameChanged && before == after;
}

Game plainGame() {
    Game g;
    for (std::size_t i = 0; i < g.prices.size(); ++i)
        g.prices[i] = 100 * static_cast<int>(i + 1);
    return g;
}

int placeOf(std::string_view actie) {
    if (actie == "leen" || actie == "betaalterug") return app_numbers::loanSharkDistrict;
    if (actie == "huurhoer") return app_numbers::prostitutesDistrict;
    if (actie == "geldstorten" || actie == "geldopnemen") return app_numbers::bankDistrict;
    if (actie == "opereer") return app_numbers::hospitalDistrict;
    if (actie == "koopwapen") return app_numbers::armsDealerDistrict;
    return 0;
}

Game at(Game g, std::string_view actie) {
    // District 0 tests as false, so an action of no place keeps the game's own district.
    if (const int d = placeOf(actie)) g.district = d;
    return g;
}

} // namespace sw::game::test
