#pragma once
// The client's address behind a load balancer. A balancer in front of several servers
// makes every player's connection come from its own address, so the limits kept per client
// address (connections, registrations, login budgets) would be shared by everyone. The
// balancer says who the client is in a PROXY protocol line (version 1, the text form) at the
// start of the connection; only a peer named by `--trusted-proxy` is believed, and a line
// that does not parse leaves the peer's own address. The PROXY line (rather than an
// X-Forwarded-For header) comes once per connection, before any request, so a connection
// belongs to one client and the per-address connection cap holds for proxied clients too.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sw::http {

// Address ranges ("127.0.0.0/8", "::1/128", or one address alone) whose peers may name the
// client. An IPv4 address mapped into IPv6 (::ffff:192.0.2.7) is matched as the IPv4 one.
class TrustedProxies {
  public:
    // False (and nothing added) when `cidr` is no address range.
    bool add(std::string_view cidr);
    bool trusts(std::string_view address) const;
    bool empty() const { return ranges_.empty(); }

  private:
    struct Range {
        std::array<unsigned char, 16> bytes{}; // IPv4 in the first four
        int bits = 0;
        bool v4 = false;
    };
    std::vector<Range> ranges_;
};

struct ProxyLine {
    enum class Kind {
        incomplete, // the bytes so far may still become a PROXY line: read more
        absent,     // the connection does not begin with one
        read,       // a line of `length` bytes, to be dropped before the request
    };
    Kind kind = Kind::absent;
    std::size_t length = 0;
    // The client's address, in the server's usual text form; empty when the line names
    // none (UNKNOWN, a health check) or is malformed: the peer's address stands.
    std::string client;
};

// The longest PROXY line version 1 allows, its CRLF included.
inline constexpr std::size_t proxyLineMax = 107;

// Reads a PROXY line ("PROXY TCP4 SRC DST SPORT DPORT\r\n", TCP6, or UNKNOWN) at the start
// of `bytes`. A line that starts "PROXY " but has no CRLF within proxyLineMax bytes is
// `absent`: the bytes go to the HTTP parser, which refuses them.
ProxyLine readProxyLine(std::string_view bytes);

} // namespace sw::http
