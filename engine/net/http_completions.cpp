#include "net/http_client.hpp"

#include <utility>

namespace sw::net {

// What both sides share: the finished requests wait in completions_ until poll() calls them.

void HttpClient::failBeforeStart(HttpCallback callback, std::string errorText) {
    HttpResult result;
    result.networkError = true;
    result.errorText = std::move(errorText);
    completions_.push_back({std::move(callback), std::move(result)});
}

void HttpClient::poll() {
    collectFinished();
    // Callbacks may post new requests; those are not finished yet, so this loop ends.
    while (!completions_.empty()) {
        Completion completion = std::move(completions_.front());
        completions_.pop_front();
        if (completion.callback) completion.callback(completion.result);
    }
}

} // namespace sw::net
