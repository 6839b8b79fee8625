// The request channel against a scripted HTTP server on loopback: outcomes, retries, the
// envelope, the wait-clock rule and requests under way at the same time.

#include "net.hpp"
#include "scripted_http_server.hpp"
#include "support/form_velden.hpp"
#include "support/test_spel.hpp"
#include "widgets/wachtklok.hpp"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace sw::client {
namespace {

using sw::test::ScriptedHttpServer;
using sw::test::ScriptedReply;
using testing::leesFormulier;
using testing::SpelOpties;
using testing::TestSpel;

// What the handlers of one request saw.
struct Uitkomst {
    // Counters and not flags, so that a handler called twice shows as 2.
    int succes = 0;
    int fout = 0;
    // Tells whether the failure handler received a parsed root. It is null when the answer was not
    // XML; a refusal in good XML does bring its root along.
    bool foutMetBoom = false;
    std::string foutTekst;
    // The text of the success answer's 2nd child element.
    std::string tweede;
};

// Sends a request and returns before its outcome is known; the caller must run frames for that.
// Both handlers share ownership of the result, so they can still write to it when the test has
// dropped its own pointer.
std::shared_ptr<Uitkomst> vraag(Verzoek verzoek) {
    auto uitkomst = std::make_shared<Uitkomst>();
    askServer(
        std::move(verzoek),
        [uitkomst](const net::XmlElement& root) {
            // The index counts from 1, so 2 is the element after the status. For okAntwoord that
            // gives "1".
            ++uitkomst->succes;
            uitkomst->tweede = std::string(root.childText(2));
        },
        [uitkomst](const net::XmlElement* root, const std::string& tekst) {
            ++uitkomst->fout;
            uitkomst->foutMetBoom = root != nullptr;
            uitkomst->foutTekst = tekst;
        });
    return uitkomst;
}

// Counts the places where the text occurs. Each search resumes one character further on, so
// overlapping matches would count separately, but the network error line can't overlap itself.
std::size_t telRegels(const std::string& tekst, const std::string& regel) {
    std::size_t aantal = 0;
    for (std::size_t i = tekst.find(regel); i != std::string::npos; i = tekst.find(regel, i + 1))
        ++aantal;
    return aantal;
}

class KanaalTest : public ::testing::Test {
  protected:
    // The answer is the index for the native alert: 0 presses Ok and 1 dismisses it. A new game is
    // built before the assignment destroys an old one, so the loops call spel.reset() first to
    // keep two games from living side by side.
    void start(int alertAntwoord = 0) {
        SpelOpties opties;
        opties.callAdres = server->url();
        opties.alertAntwoord = alertAntwoord;
        spel = std::make_unique<TestSpel>(opties);
    }

    // Runs until the request has an outcome or a native alert showed, then another 2 s so a
    // handler called twice or a retry too many would show.
    void draaiUit(const Uitkomst& uitkomst) {
        // An update or a fifth network error calls neither handler, so the alert has to end the
        // wait too. Five attempts with 500 ms between them take about 2 s of app time, well inside
        // the limit of 20 s.
        spel->draaiTotDat(
            [&] { return uitkomst.succes + uitkomst.fout > 0 || !spel->platform().alerts.empty(); },
            20'000);
        spel->draaiVoor(2000);
    }

    // Held by pointer so that a test can put a fresh server in its place. The game is declared
    // after it and is therefore destroyed before it.
    std::unique_ptr<ScriptedHttpServer> server = std::make_unique<ScriptedHttpServer>();
    std::unique_ptr<TestSpel> spel;
};

// One row of the outcome test. The defaults describe a single request with no handler called, no
// alert, no quit and a clock that stays, so a row names only what differs. Designated initializers
// must follow the order of the fields.
struct Geval {
    const char* naam;
    std::vector<ScriptedReply> antwoorden;
    int alertAntwoord = 0;
    int succes = 0;
    int fout = 0;
    bool foutMetBoom = false;
    // Attempts that reached the server, retries included.
    std::size_t verzoeken = 1;
    std::size_t netwerkFouten = 0;
    // The title of the native alert shown, "" for none.
    std::string alert;
    bool stopt = false;
    // The channel leaves the wait clock on after an answer, even a successful one, as stopping it
    // is left to the handlers, and the ones in these tests don't. Only an update answer closes it
    // here.
    bool klokBlijft = true;
};

// The status comes first and decides success; the second child holds the 1 that the tests look for
// in tweede.
constexpr const char* okAntwoord = "<antwoord><status>ok</status><spel>1</spel></antwoord>";

std::vector<Geval> gevallen() {
    using R = ScriptedReply;
    const std::string update = "<antwoord><status>update</status></antwoord>";
    // The status in the XML decides and not the HTTP code: a 500 with ok succeeds. A connection
    // that breaks halfway through the answer counts as a network error like any other. Four errors
    // still leave a fifth attempt; a fifth error ends in the alert, without the failure handler.
    return {
        {.naam = "ok", .antwoorden = {R::answer(200, okAntwoord)}, .succes = 1},
        {.naam = "ok with an HTTP error status",
         .antwoorden = {R::answer(500, okAntwoord)},
         .succes = 1},
        {.naam = "refused",
         .antwoorden = {R::answer(200, "<antwoord><status>nee</status></antwoord>")},
         .fout = 1,
         .foutMetBoom = true},
        {.naam = "not XML",
         .antwoorden = {R::notXml("502 Bad Gateway")},
         .fout = 1,
         .foutMetBoom = false},
        {.naam = "a root without children",
         .antwoorden = {R::answer(200, "<antwoord/>")},
         .fout = 1,
         .foutMetBoom = true},
        {.naam = "update, Ok pressed",
         .antwoorden = {R::answer(200, update)},
         .alert = "Please update",
         .stopt = true,
         .klokBlijft = false},
        {.naam = "update, alert dismissed",
         .antwoorden = {R::answer(200, update)},
         .alertAntwoord = 1,
         .alert = "Please update",
         .stopt = false,
         .klokBlijft = false},
        {.naam = "four network errors, then ok",
         .antwoorden = {R::drop(), R::drop(), R::dropMidAnswer(okAntwoord), R::drop(),
                        R::answer(200, okAntwoord)},
         .succes = 1,
         .verzoeken = 5,
         .netwerkFouten = 4},
        {.naam = "five network errors",
         .antwoorden = {R::drop(), R::drop(), R::drop(), R::drop(), R::drop()},
         .verzoeken = 5,
         .netwerkFouten = 5,
         .alert = "Error",
         .stopt = true},
        {.naam = "five network errors, alert dismissed",
         .antwoorden = {R::drop(), R::drop(), R::drop(), R::drop(), R::drop()},
         .alertAntwoord = 1,
         .verzoeken = 5,
         .netwerkFouten = 5,
         .alert = "Error",
         .stopt = false},
    };
}

TEST_F(KanaalTest, EachOutcomeReachesTheRightHandlerOnce) {
    // Not const, because the replies are moved out of each row.
    for (Geval& geval : gevallen()) {
        SCOPED_TRACE(geval.naam);
        // A fresh server and game per case, so no connection or reply carries over.
        server = std::make_unique<ScriptedHttpServer>();
        // The replies are used in the order in which they are queued, one for each attempt.
        for (auto& antwoord : geval.antwoorden)
            server->enqueue(std::move(antwoord));
        // Answers any request beyond the queue. After five drops a sixth attempt would get ok, and
        // would show both as a success and as a request too many.
        server->setDefaultReply(ScriptedReply::answer(200, okAntwoord));
        start(geval.alertAntwoord);

        const auto uitkomst = vraag({{"actie", "check"}});
        EXPECT_TRUE(spel->spel().hoofd.wachtKlokAan) << "check shows the wait clock";
        draaiUit(*uitkomst);

        EXPECT_EQ(uitkomst->succes, geval.succes);
        EXPECT_EQ(uitkomst->fout, geval.fout);
        // The field means something only when the failure handler ran.
        if (geval.fout > 0) {
            EXPECT_EQ(uitkomst->foutMetBoom, geval.foutMetBoom);
        }
        if (geval.succes > 0) {
            EXPECT_EQ(uitkomst->tweede, "1");
        }
        EXPECT_EQ(server->requests().size(), geval.verzoeken);
        EXPECT_EQ(telRegels(spel->debug(), "Network error!\n"), geval.netwerkFouten);

        const auto& alerts = spel->platform().alerts;
        if (geval.alert.empty()) {
            EXPECT_TRUE(alerts.empty());
        } else {
            // Exactly one alert: an outcome must not be reported twice, also not during the 2 s
            // that draaiUit runs on.
            ASSERT_EQ(alerts.size(), 1u);
            EXPECT_EQ(alerts[0].title, geval.alert);
            EXPECT_EQ(alerts[0].buttons, std::vector<std::string>{"Ok"});
            EXPECT_EQ(alerts[0].message,
                      geval.alert == "Error"
                          ? "You seem to have an internet problem. Please fix this."
                          : "There is an update available. Please install this before playing "
                            "again.");
        }
        EXPECT_EQ(spel->engine().quitRequested(), geval.stopt);
        EXPECT_EQ(spel->spel().hoofd.wachtKlokAan, geval.klokBlijft);
        // The game goes before the next round replaces the server it talks to.
        spel.reset();
    }
}

TEST_F(KanaalTest, AFailureHandlerGetsTheRawText) {
    // One answer that is not XML and one that is, the latter with status 403. In both cases the
    // handler must get the body unchanged.
    const std::vector<std::pair<ScriptedReply, std::string>> antwoorden{
        {ScriptedReply::notXml("<html><body>Bad Gateway"), "<html><body>Bad Gateway"},
        {ScriptedReply::answer(403, "<a><status>sessie</status><x>y</x></a>"),
         "<a><status>sessie</status><x>y</x></a>"},
    };
    for (const auto& [antwoord, tekst] : antwoorden) {
        SCOPED_TRACE(tekst);
        // The server stays for both rounds. Each queues one reply and sends one request, so
        // nothing is left over for the next.
        server->enqueue(antwoord);
        start();
        const auto uitkomst = vraag({{"actie", "nieuwspel"}});
        draaiUit(*uitkomst);
        EXPECT_EQ(uitkomst->fout, 1);
        EXPECT_EQ(uitkomst->foutTekst, tekst);
        spel.reset();
    }
}

TEST_F(KanaalTest, RetriesFollow500MsAfterEachFailureOnTheAppClock) {
    server->enqueue(ScriptedReply::drop());
    server->enqueue(ScriptedReply::drop());
    server->enqueue(ScriptedReply::answer(200, okAntwoord));
    start();
    const auto uitkomst = vraag({{"actie", "status"}});

    // The app time at which each attempt reached the server; the clock stands still while a
    // request is in flight, so it is the time the attempt was made.
    std::vector<Ms> aankomst;
    // The app time at which each network error line was written, which is the moment the 500 ms
    // start to run.
    std::vector<Ms> fout;
    std::size_t fouten = 0;
    // Steps frame by frame, so that every arrival and every error gets the time of its own frame.
    // The limit of 10 s ends the loop when no success comes.
    while (uitkomst->succes == 0 && spel->nu() < 10'000) {
        spel->frame();
        while (aankomst.size() < server->requests().size())
            aankomst.push_back(spel->nu());
        const std::size_t nu = telRegels(spel->debug(), "Network error!\n");
        while (fouten < nu) {
            fout.push_back(spel->nu());
            ++fouten;
        }
    }
    ASSERT_EQ(uitkomst->succes, 1);
    // Three arrivals and two errors, so error i belongs with arrival i + 1. The sizes are asserted
    // because the loop indexes both lists.
    ASSERT_EQ(aankomst.size(), 3u);
    ASSERT_EQ(fout.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        // The retry timer fires in the first frame at or after failure + 500 ms.
        EXPECT_GE(aankomst[i + 1] - fout[i], 500);
        // One frame of 33 ms may pass before the timer is noticed. With an error at 100 the retry
        // is due at 600 and goes out between 600 and 633.
        EXPECT_LT(aankomst[i + 1] - fout[i], 500 + 34);
    }
}

TEST_F(KanaalTest, TheSixFrequentActionsRunWithoutTheWaitClock) {
    // No answer is needed: the clock is read right after the call, before a frame has run.
    server->setDefaultReply(ScriptedReply::hang());
    // The flag says whether the clock must show. The last row has a capital letter and must show
    // it, so the names are compared with regard to case.
    const std::vector<std::pair<std::string, bool>> acties{
        {"status", false},    {"updatedrugs", false}, {"gevechtstatus", false},
        {"verplaats", false}, {"aangekomen", false},  {"schiet", false},
        {"check", true},      {"koopvervoer", true},  {"login", true},
        {"checklogin", true}, {"vlucht", true},       {"Status", true},
    };
    for (const auto& [actie, klok] : acties) {
        SCOPED_TRACE(actie);
        start();
        // The result is dropped at once; the handlers keep it alive for as long as they exist.
        vraag({{"actie", actie}});
        EXPECT_EQ(spel->spel().hoofd.wachtKlokAan, klok);
        // The rule is also asked directly, so that the function and what the channel does with it
        // can't drift apart.
        EXPECT_EQ(zonderWachtklok(actie), !klok);
        spel.reset();
    }
}

TEST_F(KanaalTest, TheEnvelopeAndTheCurrentScreenRule) {
    struct EnvelopGeval {
        const char* naam;
        Verzoek verzoek;
        // Whether a username, password and id are in the settings before the request goes out.
        bool opgeslagenLogin;
        bool gameScreenGeladen;
        // The complete set of fields expected, apart from verzoekid, which differs for each
        // request.
        std::map<std::string, std::string> verwacht;
    };
    // The channel adds versie and the login fields, but a name or pass given by the caller wins
    // over the stored one. The session always comes from the settings and is sent empty when there
    // is none. Numbers go as decimal text, and a currentscreen from the caller is dropped.
    const std::vector<EnvelopGeval> gevallen{
        {"check before the game screen",
         {{"actie", "check"}},
         true,
         false,
         {{"actie", "check"},
          {"versie", "1.13"},
          {"name", "jan de vries"},
          {"pass", "0123456789abcdef0123456789abcdef"},
          {"sessie", "S3ss10n"}}},
        {"check after the game screen",
         {{"actie", "check"}},
         true,
         true,
         {{"actie", "check"},
          {"versie", "1.13"},
          {"name", "jan de vries"},
          {"pass", "0123456789abcdef0123456789abcdef"},
          {"sessie", "S3ss10n"},
          {"currentscreen", ""}}},
        {"login keeps its own name and digest",
         {{"actie", "login"}, {"name", "piet"}, {"pass", "ffffffffffffffffffffffffffffffff"}},
         true,
         false,
         {{"actie", "login"},
          {"versie", "1.13"},
          {"name", "piet"},
          {"pass", "ffffffffffffffffffffffffffffffff"},
          {"sessie", "S3ss10n"}}},
        {"no stored login",
         {{"actie", "login"}, {"name", "piet"}, {"pass", "aa"}},
         false,
         false,
         {{"actie", "login"},
          {"versie", "1.13"},
          {"name", "piet"},
          {"pass", "aa"},
          {"sessie", ""}}},
        {"numbers and a caller's currentscreen",
         {{"actie", "verplaats"}, {"naarwijk", 3}, {"bedrag", -1500}, {"currentscreen", "x"}},
         false,
         false,
         {{"actie", "verplaats"},
          {"versie", "1.13"},
          {"naarwijk", "3"},
          {"bedrag", "-1500"},
          {"name", ""},
          {"pass", ""},
          {"sessie", ""}}},
        {"values that would break a raw body",
         {{"actie", "login"}, {"name", "a&b=c d+%"}},
         false,
         false,
         {{"actie", "login"},
          {"versie", "1.13"},
          {"name", "a&b=c d+%"},
          {"pass", ""},
          {"sessie", ""}}},
    };
    server->setDefaultReply(ScriptedReply::answer(200, okAntwoord));
    for (const auto& geval : gevallen) {
        SCOPED_TRACE(geval.naam);
        start();
        if (geval.opgeslagenLogin) {
            // Written into the running game's settings. The request sends them under other names:
            // username as name, password as pass and id as sessie.
            Settings& settings = spel->spel().settings;
            settings.writeOptions("username", "jan de vries");
            settings.writeOptions("password", "0123456789abcdef0123456789abcdef");
            settings.writeOptions("id", "S3ss10n");
        }
        // An empty string counts as set, so the field is sent with an empty value. When nothing
        // was ever assigned, the field is left out altogether.
        if (geval.gameScreenGeladen) netStaat().currentScreen = "";
        // All rows share one server, so the request is counted from here and not from zero.
        const std::size_t voor = server->requests().size();
        const auto uitkomst = vraag(geval.verzoek);
        draaiUit(*uitkomst);
        ASSERT_EQ(server->requests().size(), voor + 1);
        const auto verzoek = server->requests().back();
        EXPECT_EQ(verzoek.method, "POST");
        EXPECT_EQ(verzoek.target, "/api");
        // Only letters, digits and "-._~" go raw, so no value can add or split a field.
        for (const char c : verzoek.body) {
            // The cast is needed because isalnum is undefined for a negative char. Besides the raw
            // characters only %, & and = may occur, as escape and separators. A bare + is not
            // among them, so a space has to come as %20 and a plus as %2B.
            const bool toegestaan = std::isalnum(static_cast<unsigned char>(c)) ||
                                    std::string_view("-._~%&=").find(c) != std::string_view::npos;
            EXPECT_TRUE(toegestaan) << "raw '" << c << "' in " << verzoek.body;
        }
        auto velden = leesFormulier(verzoek.body);
        // The id can't be predicted, so only its form is checked, 24 letters or digits. It is then
        // removed, which lets the comparison of the whole map catch a field too many as well as
        // one missing.
        ASSERT_TRUE(velden.count("verzoekid"));
        const std::string id = velden["verzoekid"];
        EXPECT_EQ(id.size(), 24u);
        EXPECT_TRUE(std::all_of(id.begin(), id.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c));
        }));
        velden.erase("verzoekid");
        EXPECT_EQ(velden, geval.verwacht);
        spel.reset();
    }
}

TEST_F(KanaalTest, ARequestKeepsItsIdOnEveryRetryAndEachRequestHasItsOwn) {
    // Two drops make the first request take three attempts. With the second request that gives the
    // four bodies below: 0 to 2 are the first and 3 is the second.
    server->enqueue(ScriptedReply::drop());
    server->enqueue(ScriptedReply::drop());
    server->setDefaultReply(ScriptedReply::answer(200, okAntwoord));
    start();
    const auto eerste = vraag({{"actie", "stort"}, {"bedrag", 500}});
    draaiUit(*eerste);
    // The same action and amount again, so that only the id can tell a new deposit from a retry of
    // the old one.
    const auto tweede = vraag({{"actie", "stort"}, {"bedrag", 500}});
    draaiUit(*tweede);
    ASSERT_EQ(eerste->succes, 1);
    ASSERT_EQ(tweede->succes, 1);

    const auto verzoeken = server->requests();
    ASSERT_EQ(verzoeken.size(), 4u);
    // A retry repeats the whole body, id included; the next request has an id of its own.
    EXPECT_EQ(verzoeken[1].body, verzoeken[0].body);
    EXPECT_EQ(verzoeken[2].body, verzoeken[0].body);
    const std::string id = leesFormulier(verzoeken[0].body)["verzoekid"];
    EXPECT_FALSE(id.empty());
    // Equal ids would make two separate requests look like one that was repeated.
    EXPECT_NE(leesFormulier(verzoeken[3].body)["verzoekid"], id);
}

TEST_F(KanaalTest, TwoRequestsUnderWayEachReachTheirOwnHandlers) {
    // "status" fails once and is retried while "check" is answered; the answers come back in
    // the other order than the requests went out.
    server->enqueue(ScriptedReply::drop().forBodyContaining("actie=status"));
    // Replies are matched on the action, so the order of arrival does not matter. For status the
    // drop was queued first and is used first, and this answer is left for the retry.
    server->enqueue(ScriptedReply::answer(200, "<a><status>ok</status><w>status</w></a>")
                        .forBodyContaining("actie=status"));
    server->enqueue(ScriptedReply::answer(200, "<a><status>nee</status><w>check</w></a>")
                        .forBodyContaining("actie=check"));
    start();
    const auto status = vraag({{"actie", "status"}});
    const auto check = vraag({{"actie", "check"}});
    // Both must have an outcome before the checks. The 2 s after it leave room for a stray retry
    // or a second handler call to show.
    spel->draaiTotDat([&] { return status->succes + status->fout > 0 && check->fout > 0; }, 10'000);
    spel->draaiVoor(2000);

    EXPECT_EQ(status->succes, 1);
    EXPECT_EQ(status->fout, 0);
    EXPECT_EQ(status->tweede, "status");
    EXPECT_EQ(check->succes, 0);
    EXPECT_EQ(check->fout, 1);
    // The text in each answer names its own action, so handlers that were swapped would show here
    // and in tweede.
    EXPECT_NE(check->foutTekst.find("<w>check</w>"), std::string::npos);
    // Two attempts for status and one for check.
    EXPECT_EQ(server->requests().size(), 3u);
}

TEST_F(KanaalTest, DoNothingWritesItsLineAndStopsTheClock) {
    start();
    showWachtklok();
    // Called directly with a null root, as happens after an answer that is not XML, so it must not
    // depend on the tree.
    doNothing(nullptr, "whatever");
    // Compares the whole debug text, so the line must be written once and nothing else with it.
    EXPECT_EQ(spel->debug(), "Something went wrong\n");
    EXPECT_FALSE(spel->spel().hoofd.wachtKlokAan) << "a refused action leaves the screen usable";
}

} // namespace
} // namespace sw::client
