/*
 * Assembles a complete server inside the test process and gives tests two ways to reach it.
 * Requests travel the real path: Protocol fills in fields, formBody() encodes them, Client sends
 * them over its one socket, and readAnswer() parses the XML that comes back. Setup and checks go
 * straight to the store as jobs, with a promise to wait on, so those helpers behave as plain
 * blocking calls. The parts are built from the store outwards and stopped in the opposite
 * direction; the dispatcher and putGame() both take the time from now_.
 */
#include "server_fixture.hpp"

#include "store/postgres_store.hpp"
#include "store/sqlite_store.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cstdlib>
#include <functional>
#include <future>
#include <libpq-fe.h>
#include <openssl/evp.h>
#include <random>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace sw::test {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
using tcp = net::ip::tcp;

namespace {

// Twelve random hex digits, 48 bits, keep the folders and schemas of test runs going on side by
// side apart.
std::string randomSuffix() {
    std::random_device device;
    std::uniform_int_distribution<unsigned> digit(0, 15);
    std::string out;
    for (int i = 0; i < 12; ++i)
        out += "0123456789abcdef"[digit(device)];
    return out;
}

// Opens a connection for this one statement. Only PGRES_COMMAND_OK counts as success, so a
// statement that returns rows would throw here.
void pgExec(const std::string& url, const std::string& sql) {
    PGconn* conn = PQconnectdb(url.c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        std::string message = PQerrorMessage(conn);
        PQfinish(conn);
        throw std::runtime_error("cannot reach the test database: " + message);
    }
    PGresult* r = PQexec(conn, sql.c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    // The text belongs to the connection, so it is copied before PQfinish() frees it.
    std::string message = PQerrorMessage(conn);
    PQclear(r);
    PQfinish(conn);
    if (!ok) throw std::runtime_error(sql + ": " + message);
}

// A store failure is never expected in a test; say why it happened.
void reportStoreError(const std::string& message) {
    std::fprintf(stderr, "store error: %s\n", message.c_str());
}

} // namespace

TempDir::TempDir()
    : path_(std::filesystem::temp_directory_path() / ("straatwaarde-test-" + randomSuffix())) {
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::filesystem::remove_all(path_, ec);
}

std::optional<std::string> PgSchema::baseUrl() {
    const char* url = std::getenv("STRAATWAARDE_TEST_PG");
    // A variable that is set but empty counts as not set.
    if (!url || !*url) return std::nullopt;
    return std::string(url);
}

// The name starts with a letter and holds only lower-case letters, digits and underscores, so it
// can go into the SQL unquoted.
PgSchema::PgSchema(std::string baseUrl)
    : base_(std::move(baseUrl)), schema_("t_" + std::to_string(getpid()) + "_" + randomSuffix()) {
    pgExec(base_, "CREATE SCHEMA " + schema_);
    // The base must be in URL form. "%3D" is an encoded "=", so libpq reads the option as
    // -csearch_path=t_..., and unqualified table names resolve to this schema on every connection
    // made with url_. A base that already has a query gets "&" in place of "?".
    url_ = base_ + (base_.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" +
           schema_;
}

PgSchema::~PgSchema() {
    try {
        pgExec(base_, "DROP SCHEMA " + schema_ + " CASCADE");
    } catch (...) {
    }
}

bool Backend::available() const {
    return name == "sqlite" || PgSchema::baseUrl().has_value();
}

TestServer::TestServer(const std::string& backend, FixtureOptions options) {
    // Any other name than "postgresql" gets SQLite. Without a base URL, value() throws
    // std::bad_optional_access.
    if (backend == "postgresql") {
        schema_ = std::make_unique<PgSchema>(PgSchema::baseUrl().value());
        dbSpec_ = options.pgAddress ? options.pgAddress(schema_->url()) : schema_->url();
        store_ = std::make_unique<store::PostgresStore>(dbSpec_, 4, reportStoreError,
                                                        options.pgTimeouts);
    } else {
        dir_ = std::make_unique<TempDir>();
        dbSpec_ = "sqlite:" + (dir_->path() / "server.db").string();
        store_ = std::make_unique<store::SqliteStore>((dir_->path() / "server.db").string(), 2, 64,
                                                      reportStoreError);
    }
    // HashPoolHold counts on these two threads: change the number here and its loops must change
    // too.
    hashes_ = std::make_unique<protocol::HashPool>(2, 64);
    // The clock is read through now_ at each call, so advance() takes effect at once; now_ is
    // atomic because server threads read it while the test moves it.
    dispatcher_ = std::make_unique<protocol::Dispatcher>(
        *store_, *hashes_, [this] { return now_.load(); }, options.dispatcher);
    metrics_ = std::make_unique<http::Metrics>();
    logFile_ = std::fopen("/dev/null", "w");
    logger_ = std::make_unique<http::Logger>(http::LogLevel::error, logFile_ ? logFile_ : stderr);
    // These three replace whatever the test put in its options. Port 0 lets the system pick a free
    // port, which port() then tells, so servers can run side by side.
    options.http.host = "127.0.0.1";
    options.http.port = 0;
    options.http.threads = 2;
    server_ = std::make_unique<http::HttpServer>(options.http, *dispatcher_, *metrics_, *logger_);
    server_->start();
}

// The log file closes after stop(), because the logger writes to it. The members then go in
// reverse order of declaration: the store before schema_ and dir_, so it is gone when its schema
// is dropped or its folder removed.
TestServer::~TestServer() {
    stop();
    if (logFile_) std::fclose(logFile_);
}

// Goes from the outside in, so that a part still at work finds the parts it uses running. The
// pointers stay set, so after a test's own call the destructor stops each part a second time.
void TestServer::stop() {
    if (server_) server_->stop();
    if (hashes_) hashes_->stop();
    if (store_) store_->stop();
}

// Blocking in get() keeps the promise, and whatever `run` captured by reference, alive while the
// job needs them. The store may also finish the job on the calling thread before read() returns;
// the promise then already holds the result.
bool runStoreJob(store::Store& store, bool write, std::function<void(store::Transaction&)> run) {
    std::promise<bool> done;
    auto result = done.get_future();
    store::Job job{std::move(run), [&done](bool ok) { done.set_value(ok); }};
    if (write)
        store.write(std::move(job));
    else
        store.read(std::move(job));
    return result.get();
}

namespace {

// As runStoreJob(); throws when the job failed.
void runJob(store::Store& store, bool write, std::function<void(store::Transaction&)> run) {
    if (!runStoreJob(store, write, std::move(run))) throw std::runtime_error("store job failed");
}

} // namespace

void TestServer::maintain() {
    std::promise<bool> done;
    dispatcher_->maintain([&done](bool ok) { done.set_value(ok); });
    if (!done.get_future().get()) throw std::runtime_error("maintenance failed");
}

// Gives 0 when no account has this name; a job that fails throws instead. The name goes through
// accountNameKey() first, as the store looks accounts up by key.
std::int64_t TestServer::accountId(const std::string& name) {
    std::int64_t id = 0;
    runJob(*store_, false, [&](store::Transaction& tx) {
        if (const auto account = tx.findAccount(protocol::accountNameKey(name))) id = account->id;
    });
    return id;
}

std::optional<std::string> TestServer::storedGame(std::int64_t accountId) {
    std::optional<std::string> game;
    runJob(*store_, false, [&](store::Transaction& tx) { game = tx.loadGame(accountId, false); });
    return game;
}

// nullopt stores the absence of a game, after which storedGame() gives nullopt. The write is
// stamped with the test's clock.
void TestServer::putGame(std::int64_t accountId, const std::optional<std::string>& encoded) {
    runJob(*store_, true,
           [&](store::Transaction& tx) { tx.saveGame(accountId, encoded, now_.load()); });
}

// The socket is built on `io`, so `io` must stay declared before it. The buffer lasts as long as
// the connection, because a read may take in bytes beyond the answer it was for.
struct Client::Impl {
    net::io_context io;
    tcp::socket socket{io};
    beast::flat_buffer buffer;
};

Client::Client(std::uint16_t port, const std::string& fromAddress)
    : impl_(std::make_unique<Impl>()) {
    impl_->socket.open(tcp::v4());
    // Binding needs an open socket, hence the separate open() above; port 0 leaves the local port
    // to the system.
    if (!fromAddress.empty())
        impl_->socket.bind(tcp::endpoint(net::ip::make_address(fromAddress), 0));
    impl_->socket.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
}

// Defined here, where Impl is complete, as the unique_ptr needs to delete it.
Client::~Client() = default;

void Client::sendRaw(const std::string& bytes) {
    net::write(impl_->socket, net::buffer(bytes));
}

HttpAnswer Client::request(const std::string& method, const std::string& target,
                           const std::string& body,
                           const std::map<std::string, std::string>& headers) {
    bhttp::request<bhttp::string_body> req{bhttp::string_to_verb(method), target, 11};
    req.set(bhttp::field::host, "127.0.0.1");
    // set() replaces a field of the same name, so a test can send its own Host.
    for (const auto& [name, value] : headers)
        req.set(name, value);
    // prepare_payload() adds the Content-Length. A POST gets one even when its body is empty,
    // while a bodiless GET goes without.
    if (!body.empty() || method == "POST") {
        req.body() = body;
        req.prepare_payload();
    }
    bhttp::write(impl_->socket, req);
    bhttp::response_parser<bhttp::string_body> parser;
    parser.body_limit(16 * 1024 * 1024);
    parser.skip(method == "HEAD"); // its Content-Length is what GET would send
    bhttp::read(impl_->socket, impl_->buffer, parser);
    auto res = parser.release();
    HttpAnswer answer;
    answer.status = static_cast<int>(res.result_int());
    answer.body = res.body();
    // Names keep the server's spelling and the map is case-sensitive; of a repeated field the last
    // value stays.
    for (const auto& f : res)
        answer.headers[std::string(f.name_string())] = std::string(f.value());
    return answer;
}

// Fields come out in the map's order, sorted by name. A space becomes %20, not "+": name "A b"
// gives name=A%20b.
std::string formBody(const std::map<std::string, std::string>& fields) {
    constexpr std::string_view hex = "0123456789ABCDEF";
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out += '&';
        for (const std::string* part : {&name, &value}) {
            // Unsigned, since isalnum() may not be given a negative value and the shift must yield
            // 0 to 15: byte 0xC3 gives 12 and 3, so %C3.
            for (unsigned char c : *part) {
                if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
                    out += static_cast<char>(c);
                } else {
                    out += '%';
                    out += hex[c >> 4];
                    out += hex[c & 15];
                }
            }
            // Comparing addresses tells the name from the value even when their texts are equal.
            if (part == &name) out += '=';
        }
    }
    return out;
}

// Text and comments between the elements do not count. An n below 1 matches nothing and gives ""
// as well.
std::string Answer::child(int n) const {
    int i = 0;
    for (auto c = doc.document_element().first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (++i == n) return c.text().get();
    }
    return {};
}

std::optional<std::string> Answer::named(const std::string& name) const {
    const auto c = doc.document_element().child(name.c_str());
    if (!c) return std::nullopt;
    return std::string(c.text().get());
}

// The status is included, so the last element is child(count()).
int Answer::count() const {
    int i = 0;
    for (auto c = doc.document_element().first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) ++i;
    return i;
}

std::unique_ptr<Answer> readAnswer(const std::string& xml) {
    auto answer = std::make_unique<Answer>();
    answer->raw = xml;
    if (!answer->doc.load_string(xml.c_str())) throw std::runtime_error("not XML: " + xml);
    return answer;
}

std::string md5(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE] = {};
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr);
    std::string out;
    for (unsigned i = 0; i < size; ++i) {
        out += "0123456789abcdef"[digest[i] >> 4];
        out += "0123456789abcdef"[digest[i] & 15];
    }
    return out;
}

// try_emplace() leaves a version given by the caller alone. Only an HTTP status other than 200
// throws; a refusal in the XML comes back as an Answer for the test to inspect.
std::unique_ptr<Answer> Protocol::send(std::map<std::string, std::string> fields) {
    fields.try_emplace("versie", "1.13");
    const auto http = client_.post(formBody(fields));
    if (http.status != 200) throw std::runtime_error("HTTP " + std::to_string(http.status));
    return readAnswer(http.body);
}

// Two oks are needed, the status and the second child. The player's pass is the MD5 of the fourth
// and fifth children joined, and the fifth is also the session.
std::optional<Player> Protocol::registerAccount(const std::string& name,
                                                const std::string& password,
                                                const std::string& requestId) {
    std::map<std::string, std::string> fields{{"actie", "maakaccount"},
                                              {"name", name},
                                              {"pass", md5(password)},
                                              {"gratis", "1"},
                                              {"sessie", ""}};
    if (!requestId.empty()) fields["verzoekid"] = requestId;
    const auto a = send(fields);
    if (a->status() != "ok" || a->child(2) != "ok") return std::nullopt;
    return Player{a->child(3), md5(a->child(4) + a->child(5)), a->child(5)};
}

// This answer has no second ok, so name, T and session sit one place earlier than in
// registerAccount().
std::optional<Player> Protocol::login(const std::string& name, const std::string& password) {
    const auto a =
        send({{"actie", "login"}, {"name", name}, {"pass", md5(password)}, {"gratis", "1"}});
    if (a->status() != "ok") return std::nullopt;
    return Player{a->child(2), md5(a->child(3) + a->child(4)), a->child(4)};
}

// `actie` is always set from the argument, but the envelope only fills gaps: a test can pass its
// own "sessie" or "pass" to send a wrong one.
std::unique_ptr<Answer> Protocol::act(const Player& player, const std::string& actie,
                                      std::map<std::string, std::string> fields) {
    fields["actie"] = actie;
    fields.try_emplace("name", player.name);
    fields.try_emplace("pass", player.pass);
    fields.try_emplace("sessie", player.session);
    fields.try_emplace("currentscreen", "");
    return send(std::move(fields));
}

HashPoolHold::HashPoolHold(protocol::HashPool& pool) {
    std::shared_future<void> released = release_.get_future().share();
    // Shared with the jobs, which may outlive this constructor.
    auto running = std::make_shared<std::atomic<int>>(0);
    // A job blocks its thread, so the second must land on the other one. If submit() refuses, the
    // throw destroys release_, and its broken promise wakes a job already waiting.
    for (int i = 0; i < 2; ++i) // the fixture's pool has two threads
        if (!pool.submit([released, running] {
                ++*running;
                released.wait();
            }))
            throw std::runtime_error("the hashing pool took no job to hold it");
    // Until both jobs run, a thread could still be free to take what the test submits next.
    while (*running < 2)
        std::this_thread::yield();
}

// The destructor calls this again after a test has, and a second set_value() would throw.
void HashPoolHold::release() {
    if (released_) return;
    released_ = true;
    release_.set_value();
}

} // namespace sw::test
