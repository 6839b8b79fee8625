#pragma once

namespace sw::net {

// libcurl's process-wide set-up (curl_global_init / curl_global_cleanup).
// The application owns exactly one of these for as long as any HttpClient lives;
// HttpClient takes it by reference so the order of construction is visible in code.
// libcurl counts nested init/cleanup pairs, so a second instance (say, in a test) is harmless.
class CurlGlobal {
  public:
    // Throws std::runtime_error when libcurl cannot be initialised.
    CurlGlobal();
    ~CurlGlobal();

    CurlGlobal(const CurlGlobal&) = delete;
    CurlGlobal& operator=(const CurlGlobal&) = delete;
};

} // namespace sw::net
