/*
 * Runs HttpClient against a scripted local server and checks what reaches the callbacks and what
 * goes over the wire. A test queues replies, posts, and then pumps waitForActivity() and poll()
 * until the requests are done, because results are delivered only from poll(). An HTTP answer of
 * whatever status counts as a response, while a failed transfer is reported as a network error
 * through the same callback. Later tests cover the order of answers, posting from a callback,
 * connection reuse and destruction with a request under way.
 */
#include "net/http_client.hpp"
#include "scripted_http_server.hpp"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using sw::net::HttpClient;
using sw::net::HttpClientOptions;
using sw::net::HttpResult;
using sw::test::RefusingPort;
using sw::test::ScriptedHttpServer;
using sw::test::ScriptedReply;

constexpr const char* okAnswer = "<antwoord><status>ok</status></antwoord>";

class HttpClientTest : public testing::Test {
  protected:
    // Drives the client the way the headless loop does until `done` holds. The cap only keeps
    // a broken build from hanging the suite.
    bool pumpUntil(HttpClient& client, const std::function<bool()>& done) {
        // The condition is tested before each round, so nothing is polled if it already holds.
        // With waits of 10 ms the cap comes to about 20 seconds.
        for (int round = 0; round < 2000 && !done(); ++round) {
            client.waitForActivity(10ms);
            client.poll();
        }
        return done();
    }
    // A request posted from a callback counts too, so this goes on until such follow-ups are
    // finished as well.
    bool pumpUntilIdle(HttpClient& client) {
        return pumpUntil(client, [&] { return client.inFlight() == 0; });
    }

    // The clients are locals of the tests and are given this object, so as a fixture member it
    // exists before the first client and outlives the last.
    sw::net::CurlGlobal curl;
    ScriptedHttpServer server;
};

TEST_F(HttpClientTest, AnswerArrivesThroughPollWithStatusAndBody) {
    server.enqueue(ScriptedReply::answer(200, okAnswer));
    HttpClient client(curl);
    // Optional, so that a callback that never ran can be told from one that delivered an empty
    // result.
    std::optional<HttpResult> result;
    const auto id = client.post(server.url(), "actie=check&versie=1.13",
                                [&](const HttpResult& r) { result = r; });
    EXPECT_NE(id, 0u);
    EXPECT_EQ(client.inFlight(), 1u);
    EXPECT_FALSE(result.has_value()) << "callbacks only run inside poll()";

    ASSERT_TRUE(pumpUntilIdle(client));
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->networkError);
    EXPECT_EQ(result->httpStatus, 200);
    EXPECT_EQ(result->body, okAnswer);
    EXPECT_EQ(result->errorText, "");
}

TEST_F(HttpClientTest, SendsTheBodyAsGivenAsAFormPost) {
    server.enqueue(ScriptedReply::answer(200, okAnswer));
    server.enqueue(ScriptedReply::answer(200, okAnswer));
    HttpClient client(curl);
    // Sent byte for byte: raw spaces, "+", a NUL and a body past libcurl's Expect threshold.
    const std::string small = std::string("name=jan de vries&pass=a+b%20\0x", 32);
    const std::string large = "blob=" + std::string(5000, 'x');
    int answered = 0;
    client.post(server.url(), small, [&](const HttpResult&) { ++answered; });
    client.post(server.url("/other"), large, [&](const HttpResult&) { ++answered; });
    ASSERT_TRUE(pumpUntilIdle(client));
    EXPECT_EQ(answered, 2);

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    // Both requests are under way together and may reach the server in either order; after the
    // swap index 0 is the small one.
    if (requests[0].body != small) std::swap(requests[0], requests[1]);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/api");
    // The explicit length of 32 takes in the NUL before the x and the literal's own terminator, so
    // this comparison fails if the body is cut at a NUL.
    EXPECT_EQ(requests[0].body, small);
    EXPECT_EQ(requests[0].header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[1].target, "/other");
    EXPECT_EQ(requests[1].body, large);
    // libcurl can add an Expect header to a large POST by itself and then hold the body back for
    // an interim reply, so its absence is checked on the 5005-byte body.
    EXPECT_FALSE(requests[1].header("Expect").has_value());
}

TEST_F(HttpClientTest, AnyHttpStatusIsAResponseNotANetworkError) {
    // Replies are tied to the body text because three requests under way at once may arrive in any
    // order.
    server.enqueue(ScriptedReply::answer(500, "Internal Server Error").forBodyContaining("a=1"));
    server.enqueue(ScriptedReply::notXml("Service down").forBodyContaining("a=2"));
    server.enqueue(ScriptedReply::answer(404, "").forBodyContaining("a=3"));
    HttpClient client(curl);
    // Sized before the first post, so that the callbacks write to existing elements. They take i
    // by value because the loop variable is gone by the time they run.
    std::vector<std::optional<HttpResult>> results(3);
    for (int i = 0; i < 3; ++i) {
        client.post(server.url(), "a=" + std::to_string(i + 1),
                    [&results, i](const HttpResult& r) { results[i] = r; });
    }
    ASSERT_TRUE(pumpUntilIdle(client));
    for (const auto& r : results) {
        ASSERT_TRUE(r.has_value());
        EXPECT_FALSE(r->networkError) << r->errorText;
        EXPECT_EQ(r->errorText, "");
    }
    EXPECT_EQ(results[0]->httpStatus, 500);
    EXPECT_EQ(results[0]->body, "Internal Server Error");
    EXPECT_EQ(results[1]->httpStatus, 200);
    EXPECT_EQ(results[1]->body, "Service down");
    EXPECT_EQ(results[2]->httpStatus, 404);
    EXPECT_EQ(results[2]->body, "");
}

struct FailureCase {
    const char* name;
    std::function<ScriptedReply()> reply; // unset: the port refuses connections
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

// HttpClientTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class HttpClientFailureTest : public HttpClientTest,
                              public testing::WithParamInterface<FailureCase> {};

TEST_P(HttpClientFailureTest, IsANetworkError) {
    RefusingPort refusing;
    std::string url = refusing.url();
    if (GetParam().reply) {
        server.enqueue(GetParam().reply());
        url = server.url();
    }
    HttpClientOptions options;
    // These limits make two of the cases fail: the hanging reply runs into 300 ms and the
    // 5000-byte answer exceeds 1000. The 400 bytes of the mid-answer drop stay below the size
    // limit, so that case fails through the drop alone.
    options.totalTimeout = 300ms;
    options.maxResponseBytes = 1000;
    HttpClient client(curl, options);
    std::optional<HttpResult> result;
    client.post(url, "actie=status", [&](const HttpResult& r) { result = r; });
    ASSERT_TRUE(pumpUntilIdle(client));
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->networkError);
    // Status and body are blank even when part of an answer came in before the failure, so a
    // caller cannot mistake a partial answer for a whole one.
    EXPECT_EQ(result->httpStatus, 0);
    EXPECT_EQ(result->body, "");
    EXPECT_NE(result->errorText, "");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, HttpClientFailureTest,
    testing::Values(FailureCase{"Refused", {}},
                    FailureCase{"DroppedBeforeAnswer", [] { return ScriptedReply::drop(); }},
                    FailureCase{"DroppedMidAnswer",
                                [] { return ScriptedReply::dropMidAnswer(std::string(400, 'x')); }},
                    FailureCase{"TimedOut", [] { return ScriptedReply::hang(); }},
                    FailureCase{"AnswerTooLarge",
                                [] { return ScriptedReply::answer(200, std::string(5000, 'x')); }}),
    [](const testing::TestParamInfo<FailureCase>& param) { return std::string(param.param.name); });

TEST_F(HttpClientTest, TwoRequestsAtOnceEachReachTheirOwnCallback) {
    // The first request's answer is held back until the second has been delivered.
    server.enqueue(ScriptedReply::answer(200, "<a><status>ok</status><wie>eerste</wie></a>")
                       .forBodyContaining("id=1")
                       .afterGate("first"));
    server.enqueue(ScriptedReply::answer(200, "<a><status>ok</status><wie>tweede</wie></a>")
                       .forBodyContaining("id=2"));
    HttpClient client(curl);
    std::vector<std::string> order;
    std::string firstBody;
    std::string secondBody;
    client.post(server.url(), "id=1", [&](const HttpResult& r) {
        order.push_back("first");
        firstBody = r.body;
    });
    client.post(server.url(), "id=2", [&](const HttpResult& r) {
        order.push_back("second");
        secondBody = r.body;
    });
    // Stops at the first callback. The gate is still closed, so that must be the second request,
    // and one stays in flight until the release.
    ASSERT_TRUE(pumpUntil(client, [&] { return !order.empty(); }));
    EXPECT_EQ(client.inFlight(), 1u);
    server.release("first");
    ASSERT_TRUE(pumpUntilIdle(client));

    EXPECT_EQ(order, (std::vector<std::string>{"second", "first"}));
    EXPECT_EQ(firstBody, "<a><status>ok</status><wie>eerste</wie></a>");
    EXPECT_EQ(secondBody, "<a><status>ok</status><wie>tweede</wie></a>");
}

TEST_F(HttpClientTest, ACallbackMayPostAndTheConnectionIsReused) {
    server.setDefaultReply(ScriptedReply::answer(200, okAnswer));
    HttpClient client(curl);
    std::vector<std::size_t> inFlightSeen;
    int done = 0;
    client.post(server.url(), "stap=1", [&](const HttpResult& first) {
        EXPECT_FALSE(first.networkError);
        // The finished request is no longer counted when its callback runs, hence 0 here and 1
        // after the nested post. That post happens within poll(), so the pump loop does not see an
        // idle client in between.
        inFlightSeen.push_back(client.inFlight());
        client.post(server.url(), "stap=2", [&](const HttpResult& second) {
            EXPECT_FALSE(second.networkError);
            ++done;
        });
        inFlightSeen.push_back(client.inFlight());
    });
    ASSERT_TRUE(pumpUntilIdle(client));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(inFlightSeen, (std::vector<std::size_t>{0, 1}));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].body, "stap=2");
    EXPECT_EQ(requests[0].connection, requests[1].connection) << "keep-alive connection not reused";
}

// Pinned because the server must be ready for it: a stale keep-alive connection makes libcurl
// send the same body again, once, on a new connection.
TEST_F(HttpClientTest, ADropOnAReusedConnectionIsResentOnceOnANewOne) {
    // Replies are used in order: "een" for x=1, the drop for the first sending of x=2, and the
    // default "twee" once the queue is empty.
    server.enqueue(ScriptedReply::answer(200, "een"));
    server.enqueue(ScriptedReply::drop());
    server.setDefaultReply(ScriptedReply::answer(200, "twee"));
    HttpClient client(curl);
    std::optional<HttpResult> second;
    // Posted from the callback, so that the first connection is free for reuse. Side by side, the
    // two requests could each open their own and the resend would not occur.
    client.post(server.url(), "x=1", [&](const HttpResult&) {
        client.post(server.url(), "x=2", [&](const HttpResult& r) { second = r; });
    });
    ASSERT_TRUE(pumpUntilIdle(client));
    ASSERT_TRUE(second.has_value());
    EXPECT_FALSE(second->networkError);
    EXPECT_EQ(second->body, "twee");

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].body, "x=2");
    EXPECT_EQ(requests[2].body, "x=2");
    EXPECT_EQ(requests[0].connection, requests[1].connection);
    EXPECT_NE(requests[1].connection, requests[2].connection);
}

TEST_F(HttpClientTest, DestroyingTheClientAbandonsRequestsWithoutCallbacks) {
    server.enqueue(ScriptedReply::hang());
    int called = 0;
    {
        HttpClient client(curl);
        client.post(server.url(), "a=1", [&](const HttpResult&) { ++called; });
        // Waits until the server has the request, so the client is destroyed with a transfer
        // really under way. The counter lives outside the block and can still be read afterwards.
        ASSERT_TRUE(pumpUntil(client, [&] { return server.requests().size() == 1; }));
    }
    EXPECT_EQ(called, 0);
}

TEST_F(HttpClientTest, AnUnsupportedAddressFailsThroughPoll) {
    HttpClient client(curl);
    std::optional<HttpResult> result;
    // libcurl commonly supports file addresses too, so the test checks that this client reports an
    // error and hands over no content. The failure also waits for poll() instead of calling back
    // from within post().
    client.post("file:///etc/passwd", "", [&](const HttpResult& r) { result = r; });
    EXPECT_FALSE(result.has_value());
    ASSERT_TRUE(pumpUntilIdle(client));
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->networkError);
    EXPECT_EQ(result->body, "");
}

} // namespace
