#pragma once
// A small HTTP/1.1 server on 127.0.0.1 that plays the analytics collector in tests: it records
// every request and answers each with the next scripted answer (200 once the script has run
// out), one connection at a time, closing it after the answer.
//
//   test::TestCollector collector;              // a free port
//   collector.Script({{.status = 500}, {.status = 200}});
//   ... settings.endpoint = collector.url(); ...
//   ASSERT_TRUE(collector.WaitForAccepted(3));
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace eh::test {

class TestCollector {
 public:
  struct Answer {
    int status = 200;
    std::string headers{};  // extra header lines, each ending in "\r\n"
    bool hang = false;      // read the request and never answer (until Stop)
  };
  struct Request {
    std::string method;
    std::string path;
    std::map<std::string, std::string> headers;  // names in lowercase
    std::string body;
    int status = 0;                            // what it was answered (0: left hanging)
    std::chrono::steady_clock::time_point at;  // when it had come in whole
  };

  // Listens on 127.0.0.1:`port`; 0 picks a free port. Aborts the test program when it cannot.
  explicit TestCollector(int port = 0);
  ~TestCollector();
  TestCollector(const TestCollector&) = delete;
  TestCollector& operator=(const TestCollector&) = delete;

  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // The answers to the next requests, in order, after those still scripted.
  void Script(std::vector<Answer> answers);
  std::vector<Request> requests() const;
  // The entries of every batch answered 2xx, in arrival order.
  std::vector<nlohmann::json> accepted() const;
  // Waits until that many entries have been accepted / requests have come; false on timeout.
  bool WaitForAccepted(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  bool WaitForRequests(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Closes the port; also at destruction.
  void Stop();

 private:
  void Serve();
  void Handle(int client);

  int listener_ = -1;
  int wake_[2] = {-1, -1};
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Answer> script_;
  std::vector<Request> requests_;
  std::vector<nlohmann::json> accepted_;
  bool stopping_ = false;
  std::thread thread_;
};

// A free port on 127.0.0.1 at the moment of the call, nothing listening on it (a collector that
// is down).
int ClosedPort();

}  // namespace eh::test
