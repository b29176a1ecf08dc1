#pragma once
// Fetches one small file over HTTP or HTTPS into memory, so that no network library header is
// needed outside platform/. A download either gives the whole body of a successful answer or
// fails with a reason; it never gives part of a body, the answer's headers or an error page.

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::http {

enum class DownloadStatus : uint8_t {
    Done,           // body holds the whole body of a 2xx answer
    BadUrl,         // not an http:// or https:// address the library accepts
    NotResolved,    // the host name did not resolve
    ConnectFailed,  // nobody answered on the host and port
    TimedOut,       // the transfer did not finish within the time-out
    TooLarge,       // the body is larger than the limit
    HttpError,      // the server answered with a status of 400 or above
    TlsFailed,      // the certificate could not be verified, or the secure channel failed
    Failed,         // any other failure (the connection broke, a malformed answer ...)
};

struct DownloadRequest {
    std::string url;
    // The whole transfer, connection included, must end within this time.
    uint32_t timeoutMs = 10000;
    // A larger body is refused; nothing of it is kept.
    size_t maxBytes = 1u << 20;
};

struct DownloadResult {
    DownloadStatus status = DownloadStatus::Failed;
    long httpStatus = 0;  // the server's status code, 0 when none arrived
    std::string body;     // only with Done
    std::string error;    // a short English description, fit for a status line
    std::string detail;   // the library's own words on the failure, for the log
};

// Downloads through libcurl: only the http and https schemes, no redirects, certificates and
// host names verified for https, the port of the address honoured, no proxy for the loopback
// address. Blocks the calling thread for at most the time-out.
DownloadResult DownloadFile(const DownloadRequest& request);

// A short English text for a status.
const char* DescribeDownloadStatus(DownloadStatus status);

}  // namespace platform::http
