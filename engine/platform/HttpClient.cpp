/*
 * Fetches one web page at a time through libcurl and hands back its body, status or error as a
 * value. The constructor makes one transfer handle, and each get() clears its options, sets them
 * again and blocks until the transfer ends. Body bytes arrive through Append, which writes
 * straight into the response and stops the transfer at the size limit. Because calls share the
 * handle, one client must not run two get() calls at once.
 */
#include "engine/platform/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace engine {

struct HttpClient::Handle {
  CURL* curl = nullptr;
  ~Handle() {
    if (curl) curl_easy_cleanup(curl);
  }
};

namespace {

constexpr long kMaxRedirects = 5;
constexpr const char* kWebSchemes = "http,https";

// The global state is set up once and never torn down: a worker left running at quit may still be
// inside a transfer.
void InitialiseOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Download {
  std::string* body;
  size_t limit;
  bool tooLong = false;
};

size_t Append(char* data, size_t size, size_t count, void* user) {
  auto& download = *static_cast<Download*>(user);
  size_t bytes = size * count;
  // With a limit of 65536 and 65000 bytes held, a piece of 1000 is refused whole; one of 536 still
  // fits.
  if (download.body->size() + bytes > download.limit) {
    download.tooLong = true;
    return 0;  // makes the transfer fail
  }
  download.body->append(data, bytes);
  return bytes;
}

// Only `text` is lowered, so `prefix` must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char p, char t) {
           return std::tolower(static_cast<unsigned char>(t)) == p;
         });
}

}  // namespace

HttpClient::HttpClient(HttpLimits limits) : limits_(limits), handle_(std::make_unique<Handle>()) {
  InitialiseOnce();
  handle_->curl = curl_easy_init();
}

// Defined here because unique_ptr can delete a Handle only where the type is complete.
HttpClient::~HttpClient() = default;

bool HttpClient::isWebAddress(std::string_view url) {
  for (std::string_view scheme : {"http://", "https://"}) {
    if (StartsWithNoCase(url, scheme)) {
      std::string_view rest = url.substr(scheme.size());
      return !rest.empty() && rest.front() != '/';
    }
  }
  return false;
}

HttpResponse HttpClient::get(const std::string& url) {
  HttpResponse response;
  CURL* curl = handle_->curl;
  if (!curl) {
    response.error = "no transfer handle";
    return response;
  }
  if (!isWebAddress(url)) {
    response.error = "not an http or https address";
    return response;
  }
  Download download{&response.body, limits_.maxBodyBytes};
  auto timeoutMs = static_cast<long>(limits_.timeoutSeconds * 1000.0f);
  curl_easy_reset(curl);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, kWebSchemes);
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, kWebSchemes);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  // This stops early only when the server announces a size; Append catches the other bodies.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.maxBodyBytes));
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // signals would reach the whole game, not this thread
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &download);

  CURLcode result = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  response.status = static_cast<int>(status);
  // A 404 page that arrives whole still counts as ok, with status 404.
  response.ok = result == CURLE_OK;
  if (!response.ok) {
    response.error = download.tooLong ? "body longer than the limit" : curl_easy_strerror(result);
    // A failed transfer may have left part of a body, which callers must not see.
    response.body.clear();
  }
  return response;
}

}  // namespace engine
