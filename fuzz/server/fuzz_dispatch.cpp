// Fuzzes the whole action dispatcher: envelope, sessions, accounts and every game action,
// on a private in-memory SQLite store. Every request must be answered exactly once with a
// well-formed answer whose first child is the status.
//
// The first byte of an input picks an action name from the table below (or none), its
// second byte whether the envelope of a live session is added; "@N", "@P" and "@S" in the
// rest stand for that session's name, pass and id, so that the fuzzer reaches the rules
// instead of stopping at the session check.

#include "protocol/credentials.hpp"
#include "protocol/dispatcher.hpp"
#include "store/sqlite_store.hpp"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <memory>
#include <sodium.h>
#include <string>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 27> actions{
    "checklogin",   "login",         "maakaccount", "check",         "doorgaanspel", "nieuwspel",
    "status",       "verplaats",     "aangekomen",  "updatedrugs",   "koopdrugs",    "verkoopdrugs",
    "koopvervoer",  "wisselvervoer", "opereer",     "huurhoer",      "leen",         "betaalterug",
    "koopwapen",    "geldstorten",   "geldopnemen", "gevechtstatus", "schiet",       "vlucht",
    "sluitgevecht", "overleden",     "bestaatniet"};

void check(bool condition) {
    if (!condition) std::abort();
}

struct World {
    std::atomic<std::int64_t> now{1'700'000'000'000};
    sw::store::SqliteStore store{":memory:"};
    sw::protocol::HashPool hashes{1, 16};
    std::unique_ptr<sw::protocol::Dispatcher> dispatcher;
    std::string name = "fuzzer";
    std::string pass;
    std::string session;

    World() {
        sw::protocol::DispatcherOptions options;
        options.passwordCost = {1, 8192};
        dispatcher = std::make_unique<sw::protocol::Dispatcher>(
            store, hashes, [this] { return now.load(); }, options);
        const std::string made =
            ask("actie=maakaccount&versie=1.13&name=fuzzer&pass=" + sw::protocol::md5Hex("geheim") +
                "&sessie=");
        const std::string text = between(made, "<tekst>", "</tekst>");
        session = between(made, "<sessie>", "</sessie>");
        check(!text.empty() && !session.empty());
        pass = sw::protocol::md5Hex(text + session);
    }

    static std::string between(const std::string& text, std::string_view open,
                               std::string_view close) {
        const auto start = text.find(open);
        if (start == std::string::npos) return {};
        const auto end = text.find(close, start);
        return end == std::string::npos
                   ? std::string()
                   : text.substr(start + open.size(), end - start - open.size());
    }

    std::string ask(const std::string& body) {
        std::promise<std::string> answer;
        auto result = answer.get_future();
        std::atomic<int> calls{0};
        dispatcher->handle(body, "127.0.0.1", [&](sw::protocol::Reply reply) {
            check(++calls == 1);
            check(!reply.status.empty() && !reply.action.empty());
            answer.set_value(std::move(reply.body));
        });
        std::string text = result.get();
        check(calls == 1);
        constexpr std::string_view head =
            R"(<?xml version="1.0" encoding="UTF-8"?><antwoord><status>)";
        check(text.starts_with(head) && text.ends_with("</antwoord>"));
        return text;
    }
};

std::string replaceAll(std::string text, std::string_view from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (sodium_init() < 0) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world; // one store for the run, so that games build up across inputs
    std::string body;
    std::size_t used = 0;
    if (size >= 1 && data[0] < actions.size())
        body += "actie=" + std::string(actions[data[0]]) + "&";
    if (size >= 2 && (data[1] & 1)) body += "versie=1.13&name=@N&pass=@P&sessie=@S&";
    used = size < 2 ? size : 2;
    body.append(reinterpret_cast<const char*>(data) + used, size - used);
    body = replaceAll(std::move(body), "@N", world.name);
    body = replaceAll(std::move(body), "@P", world.pass);
    body = replaceAll(std::move(body), "@S", world.session);
    world.now += 1000;
    world.ask(body);
    return 0;
}
