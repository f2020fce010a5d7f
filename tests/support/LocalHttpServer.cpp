/*
 * Runs an httplib server on its own thread, with one GET route that records a request under the
 * mutex, waits there while answers are held, and then calls the handler.
 */
#include "tests/support/LocalHttpServer.h"

#include <chrono>

namespace test {

namespace {
constexpr auto kGenerousWait = std::chrono::seconds(20);
}

LocalHttpServer::LocalHttpServer(Handler handler) {
  server_.Get(".*", [this, handler = std::move(handler)](const httplib::Request& request, httplib::Response& response) {
    {
      std::unique_lock lock(mutex_);
      lastPath_ = request.path;
      ++requests_;
      changed_.notify_all();
      changed_.wait(lock, [this] { return !held_; });
    }
    // The lock is gone by now, so a handler may call lastPath() or hold() without deadlock.
    handler(request, response);
  });
  port_ = server_.bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  // A stop before the loop runs would be missed, and the destructor would wait for ever.
  while (!server_.is_running()) std::this_thread::yield();
}

LocalHttpServer::~LocalHttpServer() {
  // A request still held would keep the server's thread from ending, and join() would wait for
  // ever.
  release();
  server_.stop();
  thread_.join();
}

std::string LocalHttpServer::url() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::string LocalHttpServer::lastPath() const {
  std::lock_guard lock(mutex_);
  return lastPath_;
}

void LocalHttpServer::hold() {
  std::lock_guard lock(mutex_);
  held_ = true;
}

void LocalHttpServer::release() {
  {
    std::lock_guard lock(mutex_);
    held_ = false;
  }
  changed_.notify_all();
}

bool LocalHttpServer::waitForRequests(int count) const {
  std::unique_lock lock(mutex_);
  // Requests count on arrival, so held ones are included.
  return changed_.wait_for(lock, kGenerousWait, [&] { return requests_.load() >= count; });
}

std::string RefusedUrl() {
  LocalHttpServer closed([](const httplib::Request&, httplib::Response&) {});
  // The address is copied out before the server's destructor frees the port.
  return closed.url();
}

}  // namespace test
