// Fuzzes the form parser, the XML text escaping and the load balancer's PROXY line (and
// the --trusted-proxy ranges) with arbitrary bytes.
// A parsed form must survive a round trip through percent-encoding; an escaped text must
// be valid UTF-8 without markup or characters XML 1.0 cannot carry. A PROXY line read is
// within its bound and ends in CRLF, and the client it names reads back the same; a range
// that is taken holds its own address.

#include "http/proxy_header.hpp"
#include "protocol/form.hpp"
#include "protocol/xml_answer.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::string encode(std::string_view text) {
    constexpr std::string_view hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

void check(bool condition) {
    if (!condition) std::abort();
}

// The escaped text: no raw markup, no control characters but tab and line ends, and
// every multi-byte sequence well formed.
void checkEscaped(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        check(c != '<' && c != '>' && c != '"' && c != '\'');
        check(c >= 0x20 || c == '\t' || c == '\n' || c == '\r');
        if (c == '&') {
            const auto end = text.find(';', i);
            check(end != std::string_view::npos);
            const auto entity = text.substr(i, end - i + 1);
            check(entity == "&amp;" || entity == "&lt;" || entity == "&gt;" || entity == "&quot;" ||
                  entity == "&apos;");
            i = end + 1;
            continue;
        }
        std::size_t length = 1;
        if (c >= 0xF0)
            length = 4;
        else if (c >= 0xE0)
            length = 3;
        else if (c >= 0xC0)
            length = 2;
        else
            check(c < 0x80);
        check(i + length <= text.size());
        for (std::size_t k = 1; k < length; ++k)
            check((static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80);
        i += length;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    if (const auto fields = sw::protocol::parseForm(input)) {
        std::string body;
        for (const auto& [name, value] : *fields) {
            if (name.empty()) continue; // "=x" has no name to write back
            if (!body.empty()) body += '&';
            body += encode(name) + "=" + encode(value);
        }
        const auto again = sw::protocol::parseForm(body);
        check(again.has_value());
        auto expected = *fields;
        expected.erase("");
        check(*again == expected);
    }
    checkEscaped(sw::protocol::escapeXml(input));

    const auto line = sw::http::readProxyLine(input);
    if (line.kind == sw::http::ProxyLine::Kind::read) {
        check(line.length >= 8 && line.length <= sw::http::proxyLineMax);
        check(input.substr(line.length - 2, 2) == "\r\n");
        if (!line.client.empty()) {
            const bool v6 = line.client.find(':') != std::string::npos;
            const auto again =
                sw::http::readProxyLine(std::string(v6 ? "PROXY TCP6 " : "PROXY TCP4 ") +
                                        line.client + (v6 ? " ::1 1 2\r\n" : " 127.0.0.1 1 2\r\n"));
            check(again.client == line.client);
        }
    }
    sw::http::TrustedProxies proxies;
    if (proxies.add(input)) check(proxies.trusts(input.substr(0, input.find('/'))));
    return 0;
}
