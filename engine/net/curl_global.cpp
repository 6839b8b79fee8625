/*
 * Ties libcurl's global state to an object's lifetime; when init fails the constructor throws, so
 * the destructor never runs an unmatched cleanup.
 */
#include "net/curl_global.hpp"

#include <curl/curl.h>
#include <stdexcept>
#include <string>

namespace sw::net {

CurlGlobal::CurlGlobal() {
    const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (code != CURLE_OK) {
        throw std::runtime_error(std::string("curl_global_init failed: ") +
                                 curl_easy_strerror(code));
    }
}

CurlGlobal::~CurlGlobal() {
    curl_global_cleanup();
}

} // namespace sw::net
