/*
 * Accepts TCP connections on loopback and copies bytes between each one and its own connection to
 * a unix socket, on a single background thread that polls. The constructor opens the listener and
 * starts run(); the destructor stops and joins that thread before it closes any descriptor. Other
 * threads steer the loop through atomic flags, so the list of pairs needs no lock. Two free
 * functions work on libpq URLs: one finds the socket to relay to, the other sends a client to the
 * relay's port.
 */
#include "freezable_relay.hpp"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace sw::test {

namespace {

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that
        // would end the test process. send may take part of the data, hence the loop.
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

int connectUnix(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copying one byte less than the zeroed array holds keeps the path NUL-terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

FreezableRelay::FreezableRelay(std::string target) : target_(std::move(target)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) throw std::runtime_error("relay: no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The port was left 0, so the kernel picks a free one at bind; getsockname then reads it back
    // for port().
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 64) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        ::close(listener_);
        throw std::runtime_error("relay: cannot listen");
    }
    port_ = ntohs(address.sin_port);
    // Started last, so run() finds a listening socket and a throw above leaves no thread behind.
    thread_ = std::thread([this] { run(); });
}

FreezableRelay::~FreezableRelay() {
    stopping_ = true;
    // Joined before the closes below, since run() uses these descriptors until it returns.
    thread_.join();
    for (const Pair& p : pairs_) {
        ::close(p.client);
        ::close(p.server);
    }
    ::close(listener_);
}

void FreezableRelay::dropAll() {
    dropping_ = true;
    // The relay thread clears the flag after closing the pairs, so this call needs that thread
    // running.
    while (dropping_)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void FreezableRelay::run() {
    std::vector<char> buffer(64 * 1024);
    while (!stopping_) {
        if (dropping_) {
            for (const Pair& p : pairs_) {
                ::close(p.client);
                ::close(p.server);
            }
            pairs_.clear();
            dropping_ = false;
        }
        std::vector<pollfd> fds{{listener_, POLLIN, 0}};
        // Read once a round, so that a thaw halfway cannot make the polled set and the skip below
        // disagree.
        const bool frozen = frozen_;
        if (!frozen)
            for (const Pair& p : pairs_) {
                fds.push_back({p.client, POLLIN, 0});
                fds.push_back({p.server, POLLIN, 0});
            }
        // A short wait, so that freezing, thawing and stopping take effect soon.
        if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
        if (fds[0].revents & POLLIN) {
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                const int server = connectUnix(target_);
                if (server < 0)
                    ::close(client);
                else
                    pairs_.push_back({client, server});
            }
        }
        if (frozen) continue;
        std::vector<Pair> kept;
        for (std::size_t i = 0; i < pairs_.size(); ++i) {
            bool open = true;
            for (int side = 0; side < 2 && open; ++side) {
                const pollfd& f = fds[1 + 2 * i + static_cast<std::size_t>(side)];
                if (!(f.revents & (POLLIN | POLLHUP | POLLERR))) continue;
                const int to = side == 0 ? pairs_[i].server : pairs_[i].client;
                const ssize_t n = ::recv(f.fd, buffer.data(), buffer.size(), 0);
                if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
                // recv gives 0 when the peer has closed; that, an error or a failed write ends the
                // pair on both sides.
                open = n > 0 && writeAll(to, buffer.data(), static_cast<std::size_t>(n));
            }
            if (open) {
                kept.push_back(pairs_[i]);
            } else {
                ::close(pairs_[i].client);
                ::close(pairs_[i].server);
            }
        }
        pairs_.swap(kept);
    }
}

namespace {

// The URL's value of `keyword`, "" when it has none.
std::string pgParameter(const std::string& url, const char* keyword) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(url.c_str(), &error);
    PQfreemem(error);
    std::string value;
    // A URL that does not parse gives null options, so the loop is skipped and the value stays
    // empty.
    for (PQconninfoOption* o = options; o && o->keyword; ++o)
        if (std::strcmp(o->keyword, keyword) == 0 && o->val) value = o->val;
    PQconninfoFree(options);
    return value;
}

} // namespace

std::string pgSocketPath(const std::string& url) {
    const std::string host = pgParameter(url, "host");
    // libpq takes a host that starts with a slash as a socket folder.
    if (host.empty() || host.front() != '/') return {};
    const std::string port = pgParameter(url, "port");
    return host + "/.s.PGSQL." + (port.empty() ? "5432" : port);
}

std::string pgUrlThrough(const std::string& url, std::uint16_t port) {
    return url + (url.find('?') == std::string::npos ? "?" : "&") +
           "host=127.0.0.1&port=" + std::to_string(port);
}

} // namespace sw::test
