#pragma once
// A real HTTP server on 127.0.0.1 for the tests of the game's web requests.
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace test {

class LocalHttpServer {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  /// Answers every GET with `handler`, on a free port, from threads of its own.
  explicit LocalHttpServer(Handler handler);
  /// Lets held answers go, then stops.
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  /// "http://127.0.0.1:<port>"
  std::string url() const;
  int requests() const { return requests_.load(); }
  /// The path of the last request.
  std::string lastPath() const;
  /// From now on answers wait until release().
  void hold();
  void release();
  /// Waits until `count` requests have arrived; false if they did not within a generous while.
  bool waitForRequests(int count) const;

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<int> requests_{0};
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool held_ = false;
  std::string lastPath_;
};

/// An address on 127.0.0.1 where nothing listens, so a connection is refused.
std::string RefusedUrl();

}  // namespace test
