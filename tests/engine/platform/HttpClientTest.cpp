/*
 * Runs HttpClient against a small server inside the test, whose handler shapes the answer each
 * case needs. The tests separate two results: ok says that a whole answer arrived within the
 * limits, while status is whatever the server said. When the transfer fails, the body must come
 * back empty, so no caller can take part of an answer for all of it.
 */
#include <gtest/gtest.h>

#include "engine/platform/HttpClient.h"
#include "tests/support/LocalHttpServer.h"

using engine::HttpClient;
using engine::HttpLimits;
using test::LocalHttpServer;

namespace {

void Answer(const std::string& body, httplib::Response& response) { response.set_content(body, "text/plain"); }

TEST(HttpClient, ReadsTheWholeBodyAsTextWhateverTheStatus) {
  LocalHttpServer server([](const httplib::Request& request, httplib::Response& response) {
    response.status = request.path == "/missing" ? 404 : 200;
    Answer("path " + request.path, response);
  });
  HttpClient client;
  auto ok = client.get(server.url() + "/json/");
  EXPECT_TRUE(ok.ok) << ok.error;
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(ok.body, "path /json/");
  auto missing = client.get(server.url() + "/missing");
  // A 404 is still a complete answer: ok stays true, and the caller has to look at status itself.
  EXPECT_TRUE(missing.ok) << missing.error;
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.body, "path /missing");
}

TEST(HttpClient, AnswersLongerThanTheLimitFail) {
  for (bool chunked : {false, true}) {
    LocalHttpServer server([chunked](const httplib::Request& request, httplib::Response& response) {
      // The path carries the body's length: /65536 asks for exactly the longest body accepted,
      // /65537 for one byte more.
      std::string body(static_cast<size_t>(std::stoi(request.path.substr(1))), 'x');
      if (!chunked) return Answer(body, response);
      // Without a length up front the client only learns the size while reading.
      response.set_chunked_content_provider("text/plain", [body](size_t offset, httplib::DataSink& sink) {
        // Sends pieces of up to 1000 bytes. For 65536 bytes the last piece starts at offset 65000
        // and holds 536. The check on offset keeps the unsigned subtraction from wrapping.
        if (offset < body.size()) sink.write(body.data() + offset, std::min<size_t>(1000, body.size() - offset));
        if (offset + 1000 >= body.size()) sink.done();
        return true;
      });
    });
    HttpClient client;
    auto exact = client.get(server.url() + "/65536");
    EXPECT_TRUE(exact.ok) << exact.error << " chunked " << chunked;
    EXPECT_EQ(exact.body.size(), 65536u);
    auto over = client.get(server.url() + "/65537");
    EXPECT_FALSE(over.ok) << "chunked " << chunked;
    EXPECT_TRUE(over.body.empty());
  }
}

TEST(HttpClient, ABrokenOrRefusedConnectionFails) {
  LocalHttpServer server([](const httplib::Request&, httplib::Response& response) {
    // Promises 100 bytes, sends a complete-looking JSON object, then hangs up.
    response.set_content_provider(100, "application/json", [](size_t, size_t, httplib::DataSink& sink) {
      // These 20 bytes parse as JSON by themselves, so only the promised length shows that the
      // answer was cut. Returning false then ends the transfer.
      sink.write("{\"countryCode\":\"BR\"}", 20);
      return false;
    });
  });
  HttpClient client;
  auto cut = client.get(server.url() + "/json/");
  EXPECT_FALSE(cut.ok);
  EXPECT_TRUE(cut.body.empty());
  EXPECT_FALSE(client.get(test::RefusedUrl() + "/json/").ok);
}

TEST(HttpClient, AServerThatNeverAnswersTimesOut) {
  LocalHttpServer server([](const httplib::Request&, httplib::Response& response) { Answer("late", response); });
  server.hold();
  HttpClient client(HttpLimits{.timeoutSeconds = 0.3f});
  auto response = client.get(server.url() + "/json/");
  EXPECT_FALSE(response.ok);
  EXPECT_NE(response.error, "");
}

TEST(HttpClient, OnlyWebAddressesAreFetchedOrFollowed) {
  for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/", "gopher://127.0.0.1/", "127.0.0.1/json/",
                          "http://", "http:///json/", "", "javascript:alert(1)"}) {
    EXPECT_FALSE(HttpClient::isWebAddress(url)) << url;
    // get must refuse these too, so a caller that skips isWebAddress is still covered.
    EXPECT_FALSE(HttpClient().get(url).ok) << url;
  }
  // The scheme is matched without regard to case, and the path may be absent. These hosts are only
  // checked, not fetched.
  for (const char* url : {"http://ip.example/", "https://ip.example", "HTTPS://ip.example/json/"}) {
    EXPECT_TRUE(HttpClient::isWebAddress(url)) << url;
  }

  // The first address is a web address in both cases, so checking only what the caller passed in
  // would miss the redirect to file:. The relative redirect must still work.
  LocalHttpServer server([](const httplib::Request& request, httplib::Response& response) {
    if (request.path == "/to-file") return response.set_redirect("file:///etc/hostname");
    if (request.path == "/to-web") return response.set_redirect("/json/");
    Answer("followed", response);
  });
  HttpClient client;
  auto toFile = client.get(server.url() + "/to-file");
  EXPECT_FALSE(toFile.ok);
  EXPECT_TRUE(toFile.body.empty());
  auto toWeb = client.get(server.url() + "/to-web");
  EXPECT_TRUE(toWeb.ok) << toWeb.error;
  EXPECT_EQ(toWeb.body, "followed");
}

}  // namespace
