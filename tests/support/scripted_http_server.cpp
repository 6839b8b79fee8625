/*
 * Runs a small HTTP server on a loopback socket whose answers are queued in advance, and keeps a
 * record of what clients sent. One thread accepts connections and gives each its own thread, which
 * reads a request, records it, takes a reply from the queue, waits out that reply's gate and
 * delay, and then answers, cuts off or closes. The queue, the open gates, the records and the set
 * of open sockets share one mutex, and one condition variable announces new requests, opened gates
 * and shutdown. The destructor relies on this: it sets the stop flag, wakes the sleepers, and only
 * then joins the threads.
 */
#include "scripted_http_server.hpp"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace sw::test {

ScriptedReply ScriptedReply::answer(int status, std::string body) {
    ScriptedReply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

// Differs from a plain 200 answer only in its content type, so a client meets a successful status
// with a body it should not parse as XML.
ScriptedReply ScriptedReply::notXml(std::string text) {
    ScriptedReply reply = answer(200, std::move(text));
    reply.contentType = "text/plain; charset=utf-8";
    return reply;
}

ScriptedReply ScriptedReply::drop() {
    ScriptedReply reply;
    reply.kind = Kind::drop;
    return reply;
}

// Keeps the whole body here; serveConnection() halves it when sending, so that the announced
// length still counts all of it.
ScriptedReply ScriptedReply::dropMidAnswer(std::string body) {
    ScriptedReply reply = answer(200, std::move(body));
    reply.kind = Kind::dropMidAnswer;
    return reply;
}

ScriptedReply ScriptedReply::hang() {
    ScriptedReply reply;
    reply.kind = Kind::hang;
    return reply;
}

// The modifiers work on a temporary and return a reference to that same temporary, so a chain must
// be consumed within one expression, as in enqueue(ScriptedReply::answer(200,
// "x").afterGate("g")). Binding the result to a reference would leave it dangling.
ScriptedReply&& ScriptedReply::afterGate(std::string gateName) && {
    gate = std::move(gateName);
    return std::move(*this);
}

ScriptedReply&& ScriptedReply::after(std::chrono::milliseconds wait) && {
    delay = wait;
    return std::move(*this);
}

ScriptedReply&& ScriptedReply::forBodyContaining(std::string text) && {
    bodyContains = std::move(text);
    return std::move(*this);
}

namespace {

// Plain ASCII arithmetic keeps header matching independent of the process locale.
char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The sizes are compared first because std::equal is given no end for b and would otherwise read
// past it.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lowerAscii(x) == lowerAscii(y);
           });
}

// The result still points into the caller's text, so it must be copied before that text changes.
std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// send() may take only part of the data, so the view shrinks by what was taken until nothing is
// left. MSG_NOSIGNAL turns a write to a closed peer into an error return; without it SIGPIPE could
// end the whole test process.
bool sendAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// Appends what the socket has; false on end of stream or error.
bool receiveMore(int fd, std::string& buffer) {
    char chunk[4096];
    while (true) {
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        buffer.append(chunk, static_cast<std::size_t>(got));
        // One successful read is enough: callers check the buffer after each call and ask again if
        // they need more.
        return true;
    }
}

const char* reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 411:
        return "Length Required";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// Content-Length is taken from the full body even when less will be sent. For dropMidAnswer with a
// body of 10 bytes the head says 10 and 5 follow, which is how the client can tell that the answer
// was cut.
std::string responseHead(const ScriptedReply& reply, bool keepAlive) {
    return "HTTP/1.1 " + std::to_string(reply.status) + " " + reasonPhrase(reply.status) +
           "\r\nContent-Type: " + reply.contentType +
           "\r\nContent-Length: " + std::to_string(reply.body.size()) +
           "\r\nConnection: " + (keepAlive ? "keep-alive" : "close") + "\r\n\r\n";
}

// Tested before each read rather than after it, so the buffer can pass this by up to one chunk of
// 4096 bytes.
constexpr std::size_t maxHeaderBytes = 64 * 1024;
// A declared length of exactly this size is still accepted.
constexpr std::size_t maxBodyBytes = 16 * 1024 * 1024;

sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Binds a TCP socket to 127.0.0.1 on an ephemeral port; returns the fd and sets port.
int bindLoopback(std::uint16_t& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
    sockaddr_in address = loopback(0);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        // close() may overwrite errno, so the cause of the failure is saved first.
        const int error = errno;
        ::close(fd);
        throw std::runtime_error(std::string("bind: ") + std::strerror(error));
    }
    // Binding to port 0 lets the kernel choose, and getsockname() is how the chosen port becomes
    // known.
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

std::string loopbackUrl(std::uint16_t port, std::string_view path) {
    return "http://127.0.0.1:" + std::to_string(port) + std::string(path);
}

} // namespace

// Returns a copy of the value, so the result stays valid after the record is gone.
std::optional<std::string> RecordedRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (equalsIgnoreCase(key, name)) return value;
    }
    return std::nullopt;
}

// The socket is listening before the constructor returns, so a client may connect at once: the
// kernel queues the connection even if the accept thread has not run yet. When listen() fails the
// socket is closed here, because the destructor does not run for an object whose constructor
// throws.
ScriptedHttpServer::ScriptedHttpServer()
    : defaultReply_(ScriptedReply::answer(500, "no scripted reply")) {
    listenFd_ = bindLoopback(port_);
    if (::listen(listenFd_, 64) != 0) {
        const int error = errno;
        ::close(listenFd_);
        throw std::runtime_error(std::string("listen: ") + std::strerror(error));
    }
    // Started last, since the loop uses the listening socket and the members guarded by the mutex
    // from its first pass.
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

// Shutting the open sockets down ends blocked reads and writes, and the notification ends waits
// for gates, delays and hangs. The lock is released before joining because the connection threads
// need it in closeConnection(); holding it would deadlock.
ScriptedHttpServer::~ScriptedHttpServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (const int fd : openFds_)
            ::shutdown(fd, SHUT_RDWR);
    }
    changed_.notify_all();
    // On Linux this wakes a blocked accept() with EINVAL.
    ::shutdown(listenFd_, SHUT_RDWR);
    acceptThread_.join();
    // The accept thread has ended, so the list of connection threads no longer grows.
    for (std::thread& thread : connectionThreads_)
        thread.join();
    ::close(listenFd_);
}

std::string ScriptedHttpServer::url(std::string_view path) const {
    return loopbackUrl(port_, path);
}

// Order matters: among the replies that match a request, the one queued earliest is taken.
void ScriptedHttpServer::enqueue(ScriptedReply reply) {
    std::lock_guard lock(mutex_);
    script_.push_back(std::move(reply));
}

void ScriptedHttpServer::setDefaultReply(ScriptedReply reply) {
    std::lock_guard lock(mutex_);
    defaultReply_ = std::move(reply);
}

// A gate stays open once released, since its name is never removed from the set. Releasing before
// the request arrives therefore works, and one call frees all replies that name the gate.
void ScriptedHttpServer::release(const std::string& gate) {
    {
        std::lock_guard lock(mutex_);
        openGates_.insert(gate);
    }
    changed_.notify_all();
}

// Hands out a copy, because connection threads may append to the list at any moment.
std::vector<RecordedRequest> ScriptedHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

// The count covers all requests since the server started, not since the last call, so a second
// wait needs a higher number. Returns false if the limit passes first.
bool ScriptedHttpServer::waitForRequests(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return requests_.size() >= count; });
}

void ScriptedHttpServer::acceptLoop() {
    std::size_t connection = 0;
    while (true) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        // Taken only after accept4() returns, so a thread waiting for a client does not block the
        // others.
        std::lock_guard lock(mutex_);
        if (fd < 0) {
            if (stopping_) return;
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        // The destructor has already gone through openFds_ by now. A connection added after that
        // would never be shut down, and joining its thread could block forever.
        if (stopping_) {
            ::close(fd);
            return;
        }
        // The socket is registered and its thread stored under one lock, so the destructor finds
        // both or neither.
        openFds_.insert(fd);
        connectionThreads_.emplace_back(
            [this, fd, connection] { serveConnection(fd, connection); });
        ++connection;
    }
}

// A reply without a filter matches any body. With a reply for "x" queued before an unfiltered one,
// a body "y" takes the second and leaves the first for a later request. The default reply is
// copied, so it never runs out.
ScriptedReply ScriptedHttpServer::takeReply(const std::string& body) {
    std::lock_guard lock(mutex_);
    const auto match = std::find_if(script_.begin(), script_.end(), [&](const ScriptedReply& r) {
        return r.bodyContains.empty() || body.find(r.bodyContains) != std::string::npos;
    });
    if (match == script_.end()) return defaultReply_;
    ScriptedReply reply = std::move(*match);
    script_.erase(match);
    return reply;
}

// The steps run in order: the delay starts counting only once the gate is open. Waiting releases
// the mutex, so other connections carry on meanwhile. The condition variable is also notified for
// unrelated events, which is why each wait has a predicate.
bool ScriptedHttpServer::waitBeforeReply(const ScriptedReply& reply) {
    std::unique_lock lock(mutex_);
    if (!reply.gate.empty()) {
        changed_.wait(lock, [&] { return stopping_ || openGates_.count(reply.gate) > 0; });
    }
    if (reply.delay.count() > 0) {
        changed_.wait_for(lock, reply.delay, [&] { return stopping_; });
    }
    if (reply.kind == ScriptedReply::Kind::hang) {
        changed_.wait(lock, [&] { return stopping_; });
    }
    return !stopping_;
}

// Erasing and closing under one lock keeps the destructor from shutting down a descriptor number
// that was closed and has since been reused.
void ScriptedHttpServer::closeConnection(int fd) {
    std::lock_guard lock(mutex_);
    openFds_.erase(fd);
    ::close(fd);
}

void ScriptedHttpServer::serveConnection(int fd, std::size_t connection) {
    // Lives across requests on the connection: bytes read beyond one request are the start of the
    // next and must not be lost.
    std::string buffer;
    while (true) {
        // Headers.
        std::size_t headEnd = std::string::npos;
        while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
            if (buffer.size() > maxHeaderBytes || !receiveMore(fd, buffer)) {
                closeConnection(fd);
                return;
            }
        }
        RecordedRequest request;
        request.connection = connection;
        // A view into buffer, so whatever is needed from it is copied into request before the
        // buffer is erased below.
        const std::string_view head(buffer.data(), headEnd);
        std::size_t lineEnd = head.find("\r\n");
        const std::string_view requestLine = head.substr(0, lineEnd);
        const std::size_t firstSpace = requestLine.find(' ');
        // With no first space, npos + 1 wraps to 0 and this search fails as well, so the check
        // below covers both cases. For "GET /api HTTP/1.1" the spaces are at 3 and 8, and the
        // target is the 4 characters from position 4.
        const std::size_t secondSpace = requestLine.find(' ', firstSpace + 1);
        if (firstSpace == std::string_view::npos || secondSpace == std::string_view::npos) {
            closeConnection(fd);
            return;
        }
        request.method = std::string(requestLine.substr(0, firstSpace));
        request.target =
            std::string(requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1));
        // The last header line has no line break inside head, so lineEnd becomes npos there and
        // ends the loop after that line. A request without headers skips the loop.
        while (lineEnd != std::string_view::npos) {
            const std::size_t start = lineEnd + 2;
            lineEnd = head.find("\r\n", start);
            const std::string_view line =
                head.substr(start, lineEnd == std::string_view::npos ? std::string_view::npos
                                                                     : lineEnd - start);
            const std::size_t colon = line.find(':');
            if (colon == std::string_view::npos) continue;
            request.headers.emplace_back(std::string(trim(line.substr(0, colon))),
                                         std::string(trim(line.substr(colon + 1))));
        }
        buffer.erase(0, headEnd + 4);

        // Body.
        if (const auto encoding = request.header("Transfer-Encoding");
            encoding && !equalsIgnoreCase(*encoding, "identity")) {
            // Without a length the end of the body is unknown, and so is the start of the next
            // request, which is why the connection cannot go on. This happens before recording, so
            // the request uses up no scripted reply and does not appear in requests().
            ScriptedReply refusal = ScriptedReply::answer(411, "");
            sendAll(fd, responseHead(refusal, false));
            closeConnection(fd);
            return;
        }
        std::size_t contentLength = 0;
        if (const auto length = request.header("Content-Length")) {
            try {
                // stoul() throws when the text does not begin with a number or the number is too
                // large.
                contentLength = std::stoul(*length);
            } catch (const std::exception&) {
                closeConnection(fd);
                return;
            }
        }
        if (contentLength > maxBodyBytes) {
            closeConnection(fd);
            return;
        }
        // Part or all of the body may have arrived along with the headers, so reading continues
        // only for what is missing.
        while (buffer.size() < contentLength) {
            if (!receiveMore(fd, buffer)) {
                closeConnection(fd);
                return;
            }
        }
        request.body = buffer.substr(0, contentLength);
        buffer.erase(0, contentLength);

        const auto connectionHeader = request.header("Connection");
        const bool keepAlive = !(connectionHeader && equalsIgnoreCase(*connectionHeader, "close"));
        const std::string body = request.body;
        {
            // Recorded before the reply is chosen or waited for, so a test can use
            // waitForRequests() to learn that a request has arrived while its reply is still held
            // at a gate.
            std::lock_guard lock(mutex_);
            requests_.push_back(std::move(request));
        }
        changed_.notify_all();

        // Reply.
        const ScriptedReply reply = takeReply(body);
        if (!waitBeforeReply(reply)) {
            closeConnection(fd);
            return;
        }
        switch (reply.kind) {
        case ScriptedReply::Kind::answer:
            if (!sendAll(fd, responseHead(reply, keepAlive) + reply.body) || !keepAlive) {
                closeConnection(fd);
                return;
            }
            break;
        case ScriptedReply::Kind::dropMidAnswer:
            // The half is rounded down: of 5 bytes, 2 are sent. The send result does not matter,
            // as the connection is closed either way.
            sendAll(fd, responseHead(reply, true) + reply.body.substr(0, reply.body.size() / 2));
            closeConnection(fd);
            return;
        case ScriptedReply::Kind::drop:
        case ScriptedReply::Kind::hang:
            closeConnection(fd);
            return;
        }
    }
}

RefusingPort::RefusingPort() {
    fd_ = bindLoopback(port_);
}

RefusingPort::~RefusingPort() {
    ::close(fd_);
}

std::string RefusingPort::url(std::string_view path) const {
    return loopbackUrl(port_, path);
}

} // namespace sw::test
