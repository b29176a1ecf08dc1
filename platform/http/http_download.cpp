/*
 * Runs one blocking libcurl transfer per call and reports it as a status, a short text and a body
 * held in memory. While the transfer runs, libcurl hands each piece of the body to a callback,
 * which appends it to the result's own string through a small sink. Afterwards libcurl's code and
 * the sink's flag together choose the status, and the HTTP code can still turn a success into a
 * failure. Each call makes and frees its own curl handle, so calls share nothing but the library's
 * one-time set-up.
 */
#include "platform/http/http_download.h"

#include <curl/curl.h>

#include <mutex>

namespace platform::http {
namespace {

struct Sink {
    std::string* body = nullptr;
    size_t maxBytes = 0;
    bool tooLarge = false;
};

// The body never grows past maxBytes, so the subtraction cannot wrap below zero. With a limit of
// 10 and 8 bytes held, a piece of 2 still fits and a piece of 3 is refused whole.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    Sink* sink = static_cast<Sink*>(user);
    const size_t bytes = size * count;
    if (bytes > sink->maxBytes - sink->body->size()) {
        // Returning less than was handed over ends the transfer with a write error.
        sink->tooLarge = true;
        return 0;
    }
    sink->body->append(data, bytes);
    return bytes;
}

// Must run before the first curl_easy_init. With call_once, threads that start their first
// downloads together wait until the set-up has finished.
void InitialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

DownloadStatus StatusOf(CURLcode code, const Sink& sink) {
    switch (code) {
        case CURLE_OK:
            return DownloadStatus::Done;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            return DownloadStatus::BadUrl;
        case CURLE_COULDNT_RESOLVE_HOST:
            return DownloadStatus::NotResolved;
        case CURLE_COULDNT_CONNECT:
            return DownloadStatus::ConnectFailed;
        case CURLE_OPERATION_TIMEDOUT:
            return DownloadStatus::TimedOut;
        case CURLE_HTTP_RETURNED_ERROR:
            return DownloadStatus::HttpError;
        // Reported when libcurl learns from the announced length that the body is over the limit;
        // a body without a usable length is caught by WriteBody instead.
        case CURLE_FILESIZE_EXCEEDED:
            return DownloadStatus::TooLarge;
        // libcurl gives this code whenever the callback accepts too little, so the flag set in
        // WriteBody tells the size limit from other write errors.
        case CURLE_WRITE_ERROR:
            return sink.tooLarge ? DownloadStatus::TooLarge : DownloadStatus::Failed;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CACERT_BADFILE:
            return DownloadStatus::TlsFailed;
        default:
            return DownloadStatus::Failed;
    }
}

}  // namespace

const char* DescribeDownloadStatus(DownloadStatus status) {
    switch (status) {
        case DownloadStatus::Done:
            return "downloaded";
        case DownloadStatus::BadUrl:
            return "not an http or https address";
        case DownloadStatus::NotResolved:
            return "host not found";
        case DownloadStatus::ConnectFailed:
            return "server not reachable";
        case DownloadStatus::TimedOut:
            return "server did not answer in time";
        case DownloadStatus::TooLarge:
            return "file too large";
        case DownloadStatus::HttpError:
            return "server refused the request";
        case DownloadStatus::TlsFailed:
            return "secure connection failed";
        case DownloadStatus::Failed:
            return "transfer failed";
    }
    return "transfer failed";
}

DownloadResult DownloadFile(const DownloadRequest& request) {
    DownloadResult result;
    InitialiseOnce();
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = "the download library could not start";
        return result;
    }
    // libcurl writes its message here during the transfer, so the buffer must outlive
    // curl_easy_perform. It starts zeroed so that an empty string means no message.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Sink sink{&result.body, request.maxBytes};
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for its time-outs, since signal handlers belong to the
    // whole process and would disturb other threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "127.0.0.1,localhost");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutMs));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.timeoutMs));
    // Turns a status of 400 or above into CURLE_HTTP_RETURNED_ERROR. A 302 still ends as CURLE_OK,
    // which is why the range of the status is checked again after the transfer.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Tessarund");
    const CURLcode code = curl_easy_perform(curl);
    // The status code lives in the handle, so it has to be read before the cleanup.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.httpStatus);
    curl_easy_cleanup(curl);

    result.status = StatusOf(code, sink);
    // A redirect is not followed, and its page is not the file.
    if (result.status == DownloadStatus::Done &&
        (result.httpStatus < 200 || result.httpStatus > 299))
        result.status = DownloadStatus::HttpError;
    if (result.status != DownloadStatus::Done) {
        // Pieces that arrived before the failure are already in the body and must not reach the
        // caller.
        result.body.clear();
        result.error = DescribeDownloadStatus(result.status);
        if (result.status == DownloadStatus::HttpError)
            result.error += " (" + std::to_string(result.httpStatus) + ")";
        result.detail = errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(code);
    }
    return result;
}

}  // namespace platform::http
