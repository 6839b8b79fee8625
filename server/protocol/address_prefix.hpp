#pragma once
// The network a client address belongs to, for limits that one household or one attacker
// cannot dodge by taking the next address: the /24 of an IPv4 address, the /64 of an IPv6
// one (one customer's share of a provider's block).

#include <string>
#include <string_view>

namespace sw::protocol {

// "192.0.2.0/24" for 192.0.2.77, "2001:db8:1:2::/64" for 2001:db8:1:2::5; an IPv4 address
// mapped into IPv6 (::ffff:192.0.2.77) as the IPv4 one. Text that is no address is its own
// prefix.
std::string addressPrefix(std::string_view address);

} // namespace sw::protocol
