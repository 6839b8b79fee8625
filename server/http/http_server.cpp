#include "http/http_server.hpp"

#include "http/readiness.hpp"
#include "http/scores_cache.hpp"
#include "http/scores_page.hpp"
#include "http/web_files.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <charconv>
#include <cstdio>
#include <list>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <thread>
#include <unordered_set>
#include <vector>

namespace sw::http {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

class Connection;

// One I/O thread's context and the connections it serves, so that stop() can reach them.
// The connections waiting for a request are also queued, oldest first, in one of two
// lines, from which the acceptor sheds near the cap: `idle`, kept alive after an answer
// with nothing of the next request yet; `unfinished`, waiting for a first request or the
// rest of one (silent or trickling).
struct Context {
    net::io_context io{1};
    std::optional<net::executor_work_guard<net::io_context::executor_type>> work;
    std::mutex mutex;
    std::unordered_set<Connection*> connections;
    std::list<Connection*> idle;
    std::list<Connection*> unfinished;
};

// What every connection shares.
struct Shared {
    HttpOptions options;
    protocol::Dispatcher& dispatcher;
    Metrics& metrics;
    Logger& logger;
    std::atomic<std::size_t> open{0};
    std::atomic<bool> stopping{false};
    // Open connections per client address.
    std::mutex addressMutex;
    std::unordered_map<std::string, std::size_t> perAddress;
    Readiness readiness;
    std::optional<WebFiles> web; // --web
    ScoresCache scores;

    // Takes a place for a connection from `address`; false when that address has all its
    // places taken.
    bool takePlace(const std::string& address) {
        std::lock_guard lock(addressMutex);
        auto& count = perAddress[address];
        if (options.maxConnectionsPerAddress > 0 && count >= options.maxConnectionsPerAddress)
            return false;
        ++count;
        return true;
    }
    void givePlace(const std::string& address) {
        std::lock_guard lock(addressMutex);
        const auto it = perAddress.find(address);
        if (it != perAddress.end() && --it->second == 0) perAddress.erase(it);
    }
};

// A request may only be sent in chunks, and only once: any other transfer coding (or
// "chunked" not last) leaves the body's end unknown, and the rest of its bytes would be
// read as the next request.
bool acceptableTransferEncoding(const bhttp::fields& header) {
    int codings = 0;
    bool chunked = false;
    for (auto [it, end] = header.equal_range(bhttp::field::transfer_encoding); it != end; ++it) {
        int inField = 0;
        for (const auto coding : bhttp::token_list(it->value())) {
            ++inField;
            chunked = beast::iequals(coding, "chunked");
        }
        if (inField == 0) return false; // an empty value
        codings += inField;
    }
    return codings == 0 || (codings == 1 && chunked);
}

// Whether a header, once it is all in `bytes`, continues a field on a line of its own
// (obsolete line folding): the standard lets a server refuse that, and a proxy in front
// might read the fields otherwise than this server does.
bool foldedHeader(std::string_view bytes) {
    const auto end = bytes.find("\r\n\r\n");
    if (end == std::string_view::npos) return false;
    const auto header = bytes.substr(0, end + 2);
    return header.find("\r\n ") != std::string_view::npos ||
           header.find("\r\n\t") != std::string_view::npos;
}

// What a request that cannot be read is refused with.
bhttp::status refusalFor(beast::error_code ec) {
    if (ec == bhttp::error::body_limit) return bhttp::status::payload_too_large;
    if (ec == bhttp::error::header_limit) return bhttp::status::request_header_fields_too_large;
    return bhttp::status::bad_request;
}

// A read that ended because the peer went, was too slow, or the server is closing: there
// is nobody to answer.
bool readEnded(beast::error_code ec) {
    return ec == beast::error::timeout || ec == net::error::eof ||
           ec == net::error::operation_aborted || ec == net::error::connection_reset;
}

// Each line ends with the client's address (behind a trusted proxy the one it named).
std::string requestLogLine(const protocol::Reply& reply, double ms, std::string_view client) {
    char number[32];
    std::string line;
    line.reserve(96);
    line.append("request action=").append(reply.action).append(" account=");
    line.append(number, std::to_chars(number, number + sizeof number, reply.accountId).ptr);
    line.append(" status=").append(reply.status).append(" ms=");
    line.append(number,
                std::to_chars(number, number + sizeof number, ms, std::chars_format::fixed, 3).ptr);
    line.append(" client=").append(client);
    return line;
}

std::string webLogLine(unsigned status, Clock::duration took, std::string_view client) {
    char line[64];
    const double ms = std::chrono::duration<double, std::milli>(took).count();
    const int n =
        std::snprintf(line, sizeof line, "request action=web status=%u ms=%.3f", status, ms);
    return std::string(line, static_cast<std::size_t>(std::max(n, 0))) +
           " client=" + std::string(client);
}

class Connection : public std::enable_shared_from_this<Connection> {
  public:
    // `address` has its place taken already (Shared::takePlace); the connection gives it back.
    // From a trusted proxy (`viaProxy`) the place is taken once its PROXY line has named the
    // client, or has not come.
    Connection(tcp::socket socket, std::string address, bool viaProxy, Shared& shared,
               Context& context)
        : stream_(std::move(socket)), shared_(shared), context_(context),
          address_(std::move(address)), awaitingProxy_(viaProxy), placeTaken_(!viaProxy) {
        beast::error_code ec;
        stream_.socket().set_option(tcp::no_delay(true), ec);
        std::lock_guard lock(context_.mutex);
        context_.connections.insert(this);
    }

    ~Connection() {
        {
            std::lock_guard lock(context_.mutex);
            context_.connections.erase(this);
            unqueue();
        }
        if (placeTaken_) shared_.givePlace(address_);
        --shared_.open;
        shared_.metrics.connectionClosed();
    }

    void start() {
        net::dispatch(stream_.get_executor(),
                      beast::bind_front_handler(&Connection::waitForRequest, shared_from_this()));
    }

    // On the connection's own thread: a connection between requests closes now, one with
    // a request under way closes after its answer.
    void stopSoon() {
        stopping_ = true;
        if (!busy_) {
            beast::error_code ec;
            stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
            stream_.socket().close(ec);
        }
    }

    // Under the context's mutex: when the connection began to wait in its line.
    Clock::time_point waitingSince() const { return waitingSince_; }
    // Under the context's mutex: takes the connection out of its line for good; the caller
    // then has it closed through shed().
    void claimForShedding() {
        unqueue();
        shedding_ = true;
    }

    // On the connection's own thread: near the cap, a connection still waiting for its
    // request gives its place to a new one. One whose request came whole meanwhile is
    // answered first.
    void shed() {
        stopping_ = true;
        if (routed_) return;
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
        stream_.socket().close(ec);
    }

  private:
    // Under the context's mutex.
    void unqueue() {
        if (!line_) return;
        line_->erase(place_);
        line_ = nullptr;
    }
    // Puts the connection at the end of a line (or takes it out, with nullptr).
    void queue(std::list<Connection*>* line) {
        std::lock_guard lock(context_.mutex);
        if (line_ == line || shedding_) return;
        unqueue();
        if (!line) return;
        line->push_back(this);
        place_ = std::prev(line->end());
        line_ = line;
        waitingSince_ = Clock::now();
    }

    void waitForRequest() {
        if (stopping_ || shared_.stopping) return close();
        routed_ = false;
        queue(answered_ && buffer_.size() == 0 ? &context_.idle : &context_.unfinished);
        if (buffer_.size() > 0) return readHeader(); // a pipelined request is waiting
        stream_.expires_after(shared_.options.idleTimeout);
        stream_.async_read_some(
            buffer_.prepare(4096),
            beast::bind_front_handler(&Connection::onFirstBytes, shared_from_this()));
    }

    void onFirstBytes(beast::error_code ec, std::size_t bytes) {
        if (ec) return close(); // idle timeout, the peer closed, stop() or shed()
        buffer_.commit(bytes);
        if (awaitingProxy_) return readProxy();
        if (answered_) queue(&context_.unfinished);
        readHeader();
    }

    // The first bytes from a trusted proxy: its PROXY line names the client, whose address
    // then takes a place under the per-address cap. No line, or one that names nobody or
    // does not parse, leaves the peer's address.
    void readProxy() {
        const ProxyLine line = readProxyLine(buffered());
        if (line.kind == ProxyLine::Kind::incomplete) {
            stream_.expires_after(shared_.options.headerTimeout);
            stream_.async_read_some(
                buffer_.prepare(proxyLineMax),
                beast::bind_front_handler(&Connection::onProxyBytes, shared_from_this()));
            return;
        }
        awaitingProxy_ = false;
        buffer_.consume(line.length);
        if (!line.client.empty()) address_ = line.client;
        if (!shared_.takePlace(address_)) {
            shared_.metrics.connectionRefused();
            return close();
        }
        placeTaken_ = true;
        if (buffer_.size() == 0) return waitForRequest();
        readHeader();
    }

    void onProxyBytes(beast::error_code ec, std::size_t bytes) {
        if (ec) return close();
        buffer_.commit(bytes);
        readProxy();
    }

    void readHeader() {
        busy_ = true;
        const auto& opts = shared_.options;
        const auto now = Clock::now();
        deadline_ = now + opts.requestTimeout;
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(opts.headerLimit));
        parser_->body_limit(opts.bodyLimit);
        parser_->eager(true);
        if (parseBuffered()) return;
        if (parser_->is_header_done()) return readBody();
        stream_.expires_at(std::min(now + opts.headerTimeout, deadline_));
        readMoreHeader();
    }

    // The rest of the body is still on its way.
    void readBody() {
        stream_.expires_at(deadline_);
        bhttp::async_read(stream_, buffer_, *parser_,
                          beast::bind_front_handler(&Connection::onRequest, shared_from_this()));
    }

    // A header still on its way is read into the buffer and parsed from there, as one that
    // came whole, so that its raw lines are checked the same way (foldedHeader).
    void readMoreHeader() {
        const std::size_t room = std::min<std::size_t>(4096, buffer_.max_size() - buffer_.size());
        if (room == 0) return refuse(bhttp::status::request_header_fields_too_large);
        stream_.async_read_some(
            buffer_.prepare(room),
            beast::bind_front_handler(&Connection::onMoreHeader, shared_from_this()));
    }

    void onMoreHeader(beast::error_code ec, std::size_t bytes) {
        if (readEnded(ec)) return close();
        if (ec) return refuse(bhttp::status::bad_request);
        buffer_.commit(bytes);
        if (parseBuffered()) return;
        if (parser_->is_header_done()) return readBody();
        readMoreHeader();
    }

    // Most requests arrive whole in their first bytes: they are parsed from the buffer and
    // answered at once, without reading again. True when the request was routed or refused;
    // false when more of it must be read.
    bool parseBuffered() {
        while (!parser_->is_done() && buffer_.size() > 0) {
            const bool headerBefore = parser_->is_header_done();
            if (!headerBefore && foldedHeader(buffered())) {
                refuse(bhttp::status::bad_request);
                return true;
            }
            beast::error_code ec;
            const std::size_t used = parser_->put(buffer_.data(), ec);
            buffer_.consume(used);
            if (!headerBefore && parser_->is_header_done() &&
                !acceptableTransferEncoding(parser_->get())) {
                refuse(bhttp::status::bad_request);
                return true;
            }
            if (ec == bhttp::error::need_more) return false;
            if (ec) {
                refuse(refusalFor(ec));
                return true;
            }
            if (used == 0) break;
        }
        if (!parser_->is_done()) return false;
        stream_.expires_never();
        route(parser_->release());
        return true;
    }

    std::string_view buffered() const {
        const auto data = buffer_.data();
        return {static_cast<const char*>(data.data()), data.size()};
    }

    void onRequest(beast::error_code ec, std::size_t) {
        if (readEnded(ec)) return close();
        if (ec) return refuse(refusalFor(ec));
        stream_.expires_never();
        route(parser_->release());
    }

    void route(bhttp::request<bhttp::string_body> request) {
        routed_ = true;
        queue(nullptr);
        keepAlive_ = request.keep_alive();
        version_ = request.version();
        std::string_view target(request.target().data(), request.target().size());
        const auto mark = target.find('?');
        const std::string_view query =
            mark == std::string_view::npos ? std::string_view{} : target.substr(mark + 1);
        target = target.substr(0, mark);
        const auto method = request.method();

        if (target == "/api") {
            if (method != bhttp::verb::post)
                return answerError(bhttp::status::method_not_allowed, "POST");
            return dispatch(std::move(request.body()));
        }
        if (target == "/scores" || target == "/scores.json") {
            if (method != bhttp::verb::get)
                return answerError(bhttp::status::method_not_allowed, "GET");
            const auto language = request[bhttp::field::accept_language];
            const auto day = boardDay(query, shared_.scores.today());
            if (!day) {
                shared_.metrics.recordHttpError(400);
                return answer(bhttp::status::bad_request, "text/plain; charset=utf-8",
                              "dag must be a date YYYY-MM-DD from 1970-01-01 to today\n");
            }
            return serveScores(*day, target == "/scores.json",
                               pageLanguage(std::string_view(language.data(), language.size())));
        }
        if (target == "/healthz" || target == "/readyz" || target == "/metrics") {
            if (method != bhttp::verb::get)
                return answerError(bhttp::status::method_not_allowed, "GET");
            if (target == "/healthz")
                return answer(bhttp::status::ok, "text/plain; charset=utf-8", "ok\n");
            if (target == "/readyz") return checkReady();
            return answer(bhttp::status::ok, "text/plain; version=0.0.4; charset=utf-8",
                          shared_.metrics.render());
        }
        if (shared_.web) return serveWeb(request);
        answerError(bhttp::status::not_found, {});
    }

    // A file of the web client (--web), chosen by web_files.* from the request alone. A
    // file streams from its descriptor through Beast's file_body, 4 KiB read and written at
    // a time, so a large one holds no more memory than a small one and other connections
    // of this thread go on between its writes.
    void serveWeb(const bhttp::request<bhttp::string_body>& request) {
        const auto started = Clock::now();
        const auto header = [&request](bhttp::field name) {
            const auto value = request[name];
            return std::string_view(value.data(), value.size());
        };
        const auto method = request.method();
        WebAnswer web = shared_.web->answer(
            {method == bhttp::verb::get    ? WebMethod::get
             : method == bhttp::verb::head ? WebMethod::head
                                           : WebMethod::other,
             std::string_view(request.target().data(), request.target().size()),
             header(bhttp::field::accept_encoding), header(bhttp::field::if_none_match)});
        shared_.metrics.recordWebAnswer(web.status);
        if (shared_.logger.enabled(LogLevel::info))
            shared_.logger.log(LogLevel::info,
                               webLogLine(web.status, Clock::now() - started, address_));
        keepAliveAfter_ = keepAlive_ && !stopping_ && !shared_.stopping;
        // HEAD: the length GET would send.
        const std::uint64_t length = web.status == 200 ? web.fileSize : web.body.size();
        if (web.file.is_open() && !web.headOnly) {
            bhttp::response<bhttp::file_body> response{bhttp::status::ok, version_};
            beast::error_code ec;
            response.body().reset(std::move(web.file), ec);
            if (ec) return close();
            return sendWeb(std::move(response), web, length);
        }
        bhttp::response<bhttp::string_body> response{static_cast<bhttp::status>(web.status),
                                                     version_};
        if (!web.headOnly) response.body() = std::move(web.body);
        sendWeb(std::move(response), web, length);
    }

    template <class Body>
    void sendWeb(bhttp::response<Body>&& message, const WebAnswer& web, std::uint64_t length) {
        message.set(bhttp::field::server, "straatwaarde");
        for (const auto& [name, value] : web.headers)
            message.set(beast::string_view(name.data(), name.size()), value);
        if (web.status != 304) message.content_length(length);
        message.keep_alive(keepAliveAfter_);
        auto owned = std::make_shared<bhttp::response<Body>>(std::move(message));
        stream_.expires_after(
            webWriteTimeout(shared_.options.writeTimeout, web.headOnly ? 0 : length));
        bhttp::async_write(stream_, *owned,
                           [self = shared_from_this(), owned](beast::error_code ec, std::size_t n) {
                               self->onWrite(ec, n);
                           });
    }

    // Answers when the store does or the readiness deadline passes, whichever comes first;
    // both run on this connection's thread, so `settled` needs no lock.
    void checkReady() {
        auto self = shared_from_this();
        auto settled = std::make_shared<bool>(false);
        const auto deadline = shared_.readiness.check([self, settled](bool ready) {
            auto executor = self->stream_.get_executor();
            net::post(executor, [self = std::move(self), settled, ready] {
                if (*settled) return;
                *settled = true;
                self->readyTimer_.cancel();
                self->answerReady(ready);
            });
        });
        readyTimer_.expires_at(deadline);
        readyTimer_.async_wait([self = std::move(self), settled](beast::error_code ec) {
            if (ec || *settled) return;
            *settled = true;
            self->answerReady(false);
        });
    }

    void answerReady(bool ready) {
        if (ready) return answer(bhttp::status::ok, "text/plain; charset=utf-8", "ok\n");
        shared_.metrics.recordHttpError(503);
        answer(bhttp::status::service_unavailable, "text/plain; charset=utf-8",
               "the store does not answer\n");
    }

    // The leaderboard, from the pages made within the last second or read from the store off
    // this thread. Names are the players' own, so the page runs no script and loads nothing
    // from elsewhere, whatever it holds.
    void serveScores(std::int64_t day, bool json, PageLanguage language) {
        if (!shared_.scores.admit(address_)) {
            response_ = {};
            response_.set(bhttp::field::retry_after, "1");
            shared_.metrics.recordHttpError(429);
            return answer(bhttp::status::too_many_requests, "text/plain; charset=utf-8",
                          "too many requests\n", false);
        }
        auto work = net::make_work_guard(stream_.get_executor());
        auto self = shared_from_this();
        shared_.scores.page(
            day, json, language,
            [self = std::move(self), work = std::move(work), json,
             language](std::optional<std::string> body) mutable {
                auto executor = self->stream_.get_executor();
                net::post(executor, [self = std::move(self), work = std::move(work), json, language,
                                     body = std::move(body)]() mutable {
                    const bool ok = body.has_value();
                    self->answerScores(ok, json, language, std::move(body).value_or(""));
                });
            });
    }

    void answerScores(bool ok, bool json, PageLanguage language, std::string body) {
        if (!ok) {
            shared_.metrics.recordHttpError(503);
            return answer(bhttp::status::service_unavailable, "text/plain; charset=utf-8",
                          "the store does not answer\n");
        }
        response_ = {};
        response_.set(bhttp::field::cache_control, "no-cache");
        response_.set("X-Content-Type-Options", "nosniff");
        if (json)
            return answer(bhttp::status::ok, "application/json; charset=utf-8", std::move(body),
                          false);
        response_.set(bhttp::field::vary, "Accept-Language");
        response_.set(bhttp::field::content_language,
                      language == PageLanguage::dutch ? "nl" : "en");
        response_.set("Content-Security-Policy",
                      "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'");
        answer(bhttp::status::ok, "text/html; charset=utf-8", std::move(body), false);
    }

    void dispatch(std::string body) {
        const auto started = Clock::now();
        // The work guard keeps this thread's context running until the answer is back.
        auto work = net::make_work_guard(stream_.get_executor());
        auto self = shared_from_this();
        // A reply made on this thread (a read) is written at once; one from a store thread
        // comes back to this one.
        shared_.dispatcher.handle(body, address_,
                                  [self = std::move(self), work = std::move(work),
                                   started](protocol::Reply reply) mutable {
                                      auto executor = self->stream_.get_executor();
                                      net::dispatch(executor,
                                                    [self = std::move(self), work = std::move(work),
                                                     started, reply = std::move(reply)]() mutable {
                                                        self->onReply(std::move(reply), started);
                                                    });
                                  });
    }

    void onReply(protocol::Reply reply, Clock::time_point started) {
        const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        shared_.metrics.recordRequest(reply.action, reply.status, seconds);
        if (shared_.logger.enabled(LogLevel::info))
            shared_.logger.log(LogLevel::info, requestLogLine(reply, seconds * 1000.0, address_));
        answerApi(reply.body);
    }

    // The game's answers, nearly every response this server sends: the same few headers
    // each time, written with the body into one buffer and sent in one write, without
    // building a header map and serializing it.
    void answerApi(std::string_view body) {
        keepAliveAfter_ = keepAlive_ && !stopping_ && !shared_.stopping;
        out_.clear();
        out_.append(version_ == 10 ? "HTTP/1.0" : "HTTP/1.1");
        out_.append(" 200 OK\r\nServer: straatwaarde\r\n"
                    "Content-Type: text/xml; charset=utf-8\r\nContent-Length: ");
        char length[24];
        out_.append(length, std::to_chars(length, length + sizeof length, body.size()).ptr);
        if (version_ == 10 && keepAliveAfter_)
            out_.append("\r\nConnection: keep-alive");
        else if (version_ != 10 && !keepAliveAfter_)
            out_.append("\r\nConnection: close");
        out_.append("\r\n\r\n").append(body);
        stream_.expires_after(shared_.options.writeTimeout);
        net::async_write(stream_, net::buffer(out_),
                         beast::bind_front_handler(&Connection::onWrite, shared_from_this()));
    }

    void answerError(bhttp::status code, std::string_view allow) {
        shared_.metrics.recordHttpError(static_cast<int>(code));
        auto text = std::string(bhttp::obsolete_reason(code)) + "\n";
        response_ = {};
        if (!allow.empty()) response_.set(bhttp::field::allow, std::string(allow));
        answer(code, "text/plain; charset=utf-8", std::move(text), false);
    }

    // A request that cannot be read to its end: answer and close, since the rest of its
    // bytes would be taken for the next request.
    void refuse(bhttp::status code) {
        routed_ = true;
        queue(nullptr);
        keepAlive_ = false;
        lingering_ = true;
        version_ = 11;
        shared_.metrics.recordHttpError(static_cast<int>(code));
        response_ = {};
        answer(code, "text/plain; charset=utf-8", std::string(bhttp::obsolete_reason(code)) + "\n",
               false);
    }

    void answer(bhttp::status code, std::string_view type, std::string body, bool fresh = true) {
        if (fresh) response_ = {};
        response_.result(code);
        response_.version(version_);
        response_.set(bhttp::field::server, "straatwaarde");
        response_.set(bhttp::field::content_type, std::string(type));
        response_.body() = std::move(body);
        keepAliveAfter_ = keepAlive_ && !stopping_ && !shared_.stopping;
        response_.keep_alive(keepAliveAfter_);
        response_.prepare_payload();
        stream_.expires_after(shared_.options.writeTimeout);
        bhttp::async_write(stream_, response_,
                           beast::bind_front_handler(&Connection::onWrite, shared_from_this()));
    }

    void onWrite(beast::error_code ec, std::size_t) {
        busy_ = false;
        answered_ = true;
        if (!ec && lingering_) return drain();
        if (ec || !keepAliveAfter_) return close();
        waitForRequest();
    }

    // After a refusal the peer may still be sending; closing with unread bytes would reset
    // the connection before it has read the answer. So stop sending, read and drop what
    // comes for a moment, then close.
    void drain() {
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
        stream_.expires_after(std::chrono::seconds(2));
        stream_.async_read_some(net::buffer(drainBuffer_),
                                [self = shared_from_this()](beast::error_code error, std::size_t) {
                                    if (error) return self->close();
                                    self->drain();
                                });
    }

    void close() {
        busy_ = false;
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
        stream_.socket().close(ec);
    }

    beast::tcp_stream stream_;
    net::steady_timer readyTimer_{stream_.get_executor()};
    Shared& shared_;
    Context& context_;
    std::string address_;
    bool awaitingProxy_ = false; // from a trusted proxy, before its PROXY line
    bool placeTaken_ = true;     // address_ holds a place under the per-address cap
    beast::flat_buffer buffer_{64 * 1024};
    std::optional<bhttp::request_parser<bhttp::string_body>> parser_;
    bhttp::response<bhttp::string_body> response_;
    std::string out_; // answerApi's response, kept for its capacity
    Clock::time_point deadline_{};
    bool keepAlive_ = true;      // as the request asks
    bool keepAliveAfter_ = true; // as the answer under way says
    unsigned version_ = 11;
    bool busy_ = false;
    bool stopping_ = false;
    bool lingering_ = false;
    bool answered_ = false;
    bool routed_ = false; // a whole request is being answered
    // Guarded by the context's mutex: the line the connection waits in (nullptr: none),
    // its place there and since when, and whether the acceptor has claimed it.
    std::list<Connection*>* line_ = nullptr;
    std::list<Connection*>::iterator place_{};
    Clock::time_point waitingSince_{};
    bool shedding_ = false;
    std::array<char, 4096> drainBuffer_{};
};

} // namespace

class HttpServer::Impl {
  public:
    Impl(HttpOptions options, protocol::Dispatcher& dispatcher, Metrics& metrics, Logger& logger)
        : shared_{options,
                  dispatcher,
                  metrics,
                  logger,
                  {0},
                  {false},
                  {},
                  {},
                  Readiness([&dispatcher](auto done) { dispatcher.probeStore(std::move(done)); },
                            options.readyTimeout),
                  options.webDir.empty() ? std::nullopt
                                         : std::make_optional<WebFiles>(options.webDir),
                  ScoresCache(
                      [&dispatcher](std::int64_t day, auto done) {
                          dispatcher.readBoards(day, scoresShown, std::move(done));
                      },
                      [&dispatcher] { return dispatcher.today(); }, dispatcher.scoreTrips(),
                      options.scoresMaxAge, options.scoresPerSecond, options.scoresBurst)},
          contexts_(makeContexts(shared_.options.threads)), acceptor_(contexts_.front()->io) {
        const tcp::endpoint where(net::ip::make_address(shared_.options.host),
                                  shared_.options.port);
        acceptor_.open(where.protocol());
        acceptor_.set_option(net::socket_base::reuse_address(true));
        acceptor_.bind(where);
        acceptor_.listen(net::socket_base::max_listen_connections);
        boundPort_ = acceptor_.local_endpoint().port();
    }

    static std::vector<std::unique_ptr<Context>> makeContexts(int threads) {
        std::vector<std::unique_ptr<Context>> contexts;
        for (int i = 0; i < std::max(1, threads); ++i)
            contexts.push_back(std::make_unique<Context>());
        return contexts;
    }

    ~Impl() { stop(); }

    std::uint16_t port() const { return boundPort_; }

    std::string endpoint() const { return shared_.options.host + ":" + std::to_string(boundPort_); }

    void start() {
        if (started_) return;
        started_ = true;
        for (auto& context : contexts_)
            context->work.emplace(context->io.get_executor());
        accept();
        for (auto& context : contexts_)
            threads_.emplace_back([this, c = context.get()] {
                pthread_setname_np(pthread_self(), "sw-io");
                // Everything that is ready is run before the store hears that the thread
                // waits, so that the reads of one wake can share what the store keeps.
                while (c->io.run_one() > 0) {
                    while (c->io.poll_one() > 0) {
                    }
                    shared_.dispatcher.idle();
                }
            });
    }

    void stop() {
        if (!started_ || stopped_) return;
        stopped_ = true;
        shared_.stopping = true;
        net::post(contexts_.front()->io, [this] {
            beast::error_code ec;
            acceptor_.close(ec);
        });
        for (auto& owned : contexts_) {
            Context& context = *owned;
            net::post(context.io, [&context] {
                std::vector<std::shared_ptr<Connection>> live;
                {
                    std::lock_guard lock(context.mutex);
                    for (Connection* c : context.connections) {
                        // A connection being destroyed on another path is skipped.
                        auto shared = c->weak_from_this().lock();
                        if (shared) live.push_back(std::move(shared));
                    }
                }
                for (auto& c : live)
                    c->stopSoon();
            });
            context.work.reset();
        }
        for (auto& t : threads_)
            t.join();
        threads_.clear();
    }

  private:
    void accept() {
        Context& next = *contexts_[nextContext_++ % contexts_.size()];
        acceptor_.async_accept(next.io, [this, &next](beast::error_code ec, tcp::socket socket) {
            if (ec == net::error::operation_aborted || !acceptor_.is_open()) return;
            if (ec) {
                // Out of descriptors or the like: wait a moment rather than spin.
                shared_.logger.log(LogLevel::warn, "accept failed: " + ec.message());
                retry_.expires_after(std::chrono::milliseconds(100));
                retry_.async_wait([this](beast::error_code wait) {
                    if (!wait) accept();
                });
                return;
            }
            beast::error_code ec2;
            const auto remote = socket.remote_endpoint(ec2);
            std::string address = ec2 ? std::string("unknown") : remote.address().to_string();
            // Near the cap, connections waiting for a request make room, one for each new
            // connection, so that silent or trickling ones cannot keep newcomers out.
            const std::size_t cap = shared_.options.maxConnections;
            const std::size_t open = shared_.open.load();
            // A trusted proxy's connections count under the client's address once its PROXY
            // line has named it (Connection::readProxy).
            const bool viaProxy = shared_.options.trustedProxies.trusts(address);
            bool admitted = viaProxy || shared_.takePlace(address);
            if (admitted && open + std::max<std::size_t>(cap / 16, 1) >= cap) {
                const bool freed = shedOne(open >= cap);
                if (open >= cap && !freed) {
                    if (!viaProxy) shared_.givePlace(address);
                    admitted = false;
                }
            }
            if (!admitted) {
                shared_.metrics.connectionRefused();
                beast::error_code ignored;
                socket.close(ignored);
            } else {
                ++shared_.open;
                shared_.metrics.connectionOpened();
                std::make_shared<Connection>(std::move(socket), std::move(address), viaProxy,
                                             shared_, next)
                    ->start();
            }
            accept();
        });
    }

    // Asks the connection that has waited longest for a request (silent, trickling or kept
    // alive between requests) to close. Near the cap only once it has waited longer than
    // `shedAfter`, so that a request on its way at an ordinary pace, or a client between two
    // requests, is not cut off; at the cap whatever its age: to outlast an honest request
    // that takes a millisecond, a flood would have to open the whole table's worth of
    // connections within that millisecond. False when none was asked.
    bool shedOne(bool atCap) {
        Context* oldestContext = nullptr;
        bool oldestIdle = false;
        Clock::time_point oldest = Clock::time_point::max();
        for (auto& owned : contexts_) {
            std::lock_guard lock(owned->mutex);
            for (const bool idleLine : {true, false}) {
                const auto& line = idleLine ? owned->idle : owned->unfinished;
                if (line.empty() || line.front()->waitingSince() >= oldest) continue;
                oldest = line.front()->waitingSince();
                oldestContext = owned.get();
                oldestIdle = idleLine;
            }
        }
        if (!oldestContext) return false;
        if (!atCap && Clock::now() - oldest < shared_.options.shedAfter) return false;
        std::shared_ptr<Connection> chosen;
        {
            std::lock_guard lock(oldestContext->mutex);
            auto& line = oldestIdle ? oldestContext->idle : oldestContext->unfinished;
            while (!line.empty() && !chosen) {
                Connection* c = line.front();
                c->claimForShedding();
                // A connection being destroyed on another path is skipped.
                chosen = c->weak_from_this().lock();
            }
        }
        if (!chosen) return false;
        net::post(oldestContext->io, [chosen] { chosen->shed(); });
        return true;
    }

    Shared shared_;
    std::vector<std::unique_ptr<Context>> contexts_;
    tcp::acceptor acceptor_;
    net::steady_timer retry_{contexts_.front()->io};
    std::vector<std::thread> threads_;
    std::size_t nextContext_ = 0;
    std::uint16_t boundPort_ = 0;
    bool started_ = false;
    bool stopped_ = false;
};

HttpServer::HttpServer(HttpOptions options, protocol::Dispatcher& dispatcher, Metrics& metrics,
                       Logger& logger)
    : impl_(std::make_unique<Impl>(std::move(options), dispatcher, metrics, logger)) {}

HttpServer::~HttpServer() = default;
std::uint16_t HttpServer::port() const {
    return impl_->port();
}
std::string HttpServer::endpoint() const {
    return impl_->endpoint();
}
void HttpServer::start() {
    impl_->start();
}
void HttpServer::stop() {
    impl_->stop();
}

} // namespace sw::http
