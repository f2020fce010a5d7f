#pragma once
// A small HTTP client for web services the game asks once in a while. Its calls block, so it is
// used from a ThreadPool task, never on the main thread.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

struct HttpLimits {
  float timeoutSeconds = 10.0f;     // for the connection, and again for the whole request
  size_t maxBodyBytes = 64 * 1024;  // a longer answer is a failure
};

struct HttpResponse {
  bool ok = false;  // the whole body arrived; the status code is not judged
  int status = 0;
  std::string body;
  std::string error;  // why it failed, for logs and tests
};

class HttpClient {
 public:
  explicit HttpClient(HttpLimits limits = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  /// GETs `url` and reads the whole body as text. Only http and https addresses are fetched, and
  /// redirects are followed only to http and https.
  HttpResponse get(const std::string& url);

  /// True for an http:// or https:// address with a host.
  static bool isWebAddress(std::string_view url);

  struct Handle;  // the transfer handle, private to the client's source

 private:
  HttpLimits limits_;
  std::unique_ptr<Handle> handle_;
};

}  // namespace engine
