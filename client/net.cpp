#include "net.hpp"

#include "app.hpp"
#include "net/form_body.hpp"
#include "net/random_token.hpp"
#include "widgets/wachtklok.hpp"

#include <array>
#include <chrono>
#include <ostream>

namespace sw::client {

namespace {

constexpr std::array<std::string_view, 6> actiesZonderKlok{
    "status", "updatedrugs", "gevechtstatus", "verplaats", "aangekomen", "schiet"};

// A request id: letters and digits, as the server accepts them; 24 of them make a repeat by
// chance impossible in practice.
constexpr std::size_t verzoekIdLengte = 24;

// Shows a native alert with one "Ok" button; pressing it leaves the app. Closing the alert in
// any other way only closes it.
void toonStopAlert(const std::string& titel, const std::string& bericht) {
    const int knop = engine().platform().showAlert(titel, bericht, {"Ok"});
    if (knop == 0) alertOk();
}

} // namespace

NetStaat& netStaat() {
    return app().state<NetStaat>();
}

void openVerbinding(Engine& engine, const net::HttpClientOptions& opties) {
    NetStaat& n = netStaat();
    n.curl = std::make_unique<net::CurlGlobal>();
    n.http = std::make_unique<net::HttpClient>(*n.curl, opties);
    net::HttpClient* http = n.http.get();
    n.poller = engine.addPoller([http] { http->poll(); });
    engine.setBusyProbe([http] { return http->inFlight() > 0; });
    engine.setBusyWait([http](Ms ms) { http->waitForActivity(std::chrono::milliseconds(ms)); });
}

void sluitVerbinding(Engine& engine) {
    engine.removePoller(netStaat().poller);
    engine.setBusyProbe({});
    engine.setBusyWait({});
}

Verzoek::Verzoek(std::initializer_list<std::pair<std::string, Waarde>> velden) {
    for (const auto& [naam, waarde] : velden)
        zet(naam, waarde);
}

void Verzoek::zet(std::string naam, const Waarde& waarde) {
    velden_.insert_or_assign(std::move(naam), waarde.tekst());
}

bool Verzoek::heeft(std::string_view naam) const {
    return velden_.find(naam) != velden_.end();
}

std::string Verzoek::waarde(std::string_view naam) const {
    const auto it = velden_.find(naam);
    return it == velden_.end() ? std::string() : it->second;
}

void Verzoek::wis(std::string_view naam) {
    const auto it = velden_.find(naam);
    if (it != velden_.end()) velden_.erase(it);
}

bool zonderWachtklok(std::string_view actie) {
    for (const auto naam : actiesZonderKlok)
        if (naam == actie) return true;
    return false;
}

Verzoek metEnvelop(Verzoek verzoek, const std::string& verzoekId) {
    App& a = app();
    // Login and registration set name and pass themselves; nobody sets the others.
    if (!verzoek.heeft("versie")) verzoek.zet("versie", a.constanten.versie);
    if (!verzoek.heeft("name")) verzoek.zet("name", a.settings.value("username"));
    if (!verzoek.heeft("pass")) verzoek.zet("pass", a.settings.value("password"));
    if (!verzoek.heeft("sessie")) verzoek.zet("sessie", a.settings.value("id"));
    if (netStaat().currentScreen)
        verzoek.zet("currentscreen", *netStaat().currentScreen);
    else
        verzoek.wis("currentscreen");
    // The same id goes with every attempt of this request, so the server can answer a retry
    // of a request it has already acted on without acting again.
    verzoek.zet("verzoekid", verzoekId);
    return verzoek;
}

void askServer(Verzoek verzoek, SuccesHandler succes, FoutHandler fout) {
    auto lopend = std::make_shared<LopendVerzoek>();
    lopend->actie = verzoek.waarde("actie");
    if (!zonderWachtklok(lopend->actie)) showWachtklok();

    const Verzoek velden = metEnvelop(std::move(verzoek), net::randomToken(verzoekIdLengte));
    // Values are percent-encoded, so a "&" or "=" in a typed name cannot change the request.
    lopend->body = net::formBody(velden.velden());
    lopend->pogingen = 0;
    lopend->succes = std::move(succes);
    lopend->fout = std::move(fout);
    makeContact(lopend);
}

void makeContact(const std::shared_ptr<LopendVerzoek>& verzoek) {
    App& a = app();
    ++verzoek->pogingen;
    netStaat().http->post(
        a.constanten.callAdres, verzoek->body,
        [verzoek](const net::HttpResult& result) { contactListener(verzoek, result); });
}

void retryContact(const std::shared_ptr<LopendVerzoek>& verzoek) {
    engine().after(retryPauzeMs, [verzoek] { makeContact(verzoek); });
}

void contactListener(const std::shared_ptr<LopendVerzoek>& verzoek, const net::HttpResult& result) {
    App& a = app();
    if (result.networkError) {
        a.debug << "Network error!\n";
        if (verzoek->pogingen < maxPogingen) {
            retryContact(verzoek);
        } else {
            // Neither handler is called, and the wait clock keeps turning.
            toonStopAlert("Error", "You seem to have an internet problem. Please fix this.");
        }
        return;
    }

    // A response has arrived, whatever its HTTP status.
    const std::optional<net::XmlElement> root = net::parseXml(result.body);
    if (!root || root->children.empty()) {
        if (verzoek->fout) verzoek->fout(root ? &*root : nullptr, result.body);
        return;
    }
    const std::string_view status = root->childText(1);
    if (status == "update") {
        closeWachtklok();
        toonStopAlert("Please update",
                      "There is an update available. Please install this before playing again.");
        return;
    }
    if (status == "ok") {
        if (verzoek->succes) verzoek->succes(*root);
        return;
    }
    if (verzoek->fout) verzoek->fout(&*root, result.body);
}

void alertOk() {
    verlaatApp(0);
}

void doNothing(const net::XmlElement* /*root*/, const std::string& /*tekst*/) {
    // A refused action leaves the screen usable: the clock it turned stops.
    closeWachtklok();
    app().debug << "Something went wrong\n";
}

} // namespace sw::client
