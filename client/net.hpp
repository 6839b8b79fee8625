#pragma once

// The one request channel to the game server.
//
//     askServer({{"actie", "koopvervoer"}, {"vervoer", 3}}, koopVervoerListener, doNothing);
//
// askServer returns at once. It shows the wait clock (except for the six frequent actions),
// adds the envelope (versie, name, pass, sessie, currentscreen) and a request id, posts the
// fields as a percent-encoded form body to callAdres, retries network errors up to five
// attempts in all, 500 ms apart, and hands the answer's root element to the success handler
// when its status (the text of the root's first child) is "ok". Everything else reaches the
// failure handler, except a version refusal ("update") and a network that stays down, which
// end the app through a native alert. Handlers run on the main thread, inside the frame step.

#include "app/engine.hpp"
#include "net/curl_global.hpp"
#include "net/http_client.hpp"
#include "net/xml_tree.hpp"
#include "translations.hpp"

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace sw::client {

// The fields of one request: field name to value. Numbers are written in their plain decimal
// form (Waarde); an empty text stands for an unset (false) value.
class Verzoek {
  public:
    Verzoek() = default;
    Verzoek(std::initializer_list<std::pair<std::string, Waarde>> velden);

    void zet(std::string naam, const Waarde& waarde);
    bool heeft(std::string_view naam) const;
    // The value of a field; "" when it is not set.
    std::string waarde(std::string_view naam) const;
    void wis(std::string_view naam);
    const std::map<std::string, std::string, std::less<>>& velden() const { return velden_; }

  private:
    std::map<std::string, std::string, std::less<>> velden_;
};

// The request channel, opened at start-up.
struct NetStaat {
    // Sent as `currentscreen` with every request; unset (and left out) until the game screen
    // module has been loaded, which sets it to "".
    std::optional<std::string> currentScreen;
    std::unique_ptr<net::CurlGlobal> curl;
    std::unique_ptr<net::HttpClient> http;
    PollerId poller;
};

NetStaat& netStaat();
// Opens the channel: answers are handed out in the engine's frame step, on the main thread,
// and the headless clock stands still while a request is in flight.
void openVerbinding(Engine& engine, const net::HttpClientOptions& opties);
// Detaches the channel from the engine (a start that failed half-way).
void sluitVerbinding(Engine& engine);

// Receives the root element of an answer whose status is "ok".
using SuccesHandler = std::function<void(const net::XmlElement& root)>;
// Receives the root element (nullptr when the answer is not XML) and the raw answer text.
using FoutHandler = std::function<void(const net::XmlElement* root, const std::string& tekst)>;

// One request while it is under way: its own body, count of attempts and handlers.
struct LopendVerzoek {
    std::string actie;
    std::string body;
    int pogingen = 0;
    SuccesHandler succes;
    FoutHandler fout;
};

// The most attempts a request gets, and the pause before each retry.
inline constexpr int maxPogingen = 5;
inline constexpr long long retryPauzeMs = 500;

// Whether an action runs without the wait clock ("status", "updatedrugs", "gevechtstatus",
// "verplaats", "aangekomen", "schiet").
bool zonderWachtklok(std::string_view actie);

// The fields that are posted for `verzoek`: the caller's fields, the envelope and the request
// id `verzoekid`.
Verzoek metEnvelop(Verzoek verzoek, const std::string& verzoekId);

void askServer(Verzoek verzoek, SuccesHandler succes, FoutHandler fout);
// One attempt: counts it and posts the body to callAdres.
void makeContact(const std::shared_ptr<LopendVerzoek>& verzoek);
// The end of one attempt.
void contactListener(const std::shared_ptr<LopendVerzoek>& verzoek, const net::HttpResult& result);
// The next attempt of a request whose attempt met a network error (500 ms later).
void retryContact(const std::shared_ptr<LopendVerzoek>& verzoek);
// The "Ok" of the native alerts "Error" and "Please update": leaves the app.
void alertOk();
// The common failure handler: closes the wait clock and writes "Something went wrong" to the
// debug console.
void doNothing(const net::XmlElement* root, const std::string& tekst);

} // namespace sw::client
