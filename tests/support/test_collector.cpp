/*
 * Runs a loopback HTTP server on one background thread, which polls the listening socket and
 * finishes each connection before accepting the next. A request is read whole, split into its
 * parts, recorded together with its scripted answer, and then answered. The script and the records
 * are shared with the test's thread under a mutex, and a condition variable wakes the waiting
 * calls after each request. Stopping writes a byte to a pipe that the polls also watch, then joins
 * the thread before closing the descriptors.
 */
#include "support/test_collector.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace eh::test {
namespace {

[[noreturn]] void Die(const char* what) {
  std::perror(what);
  std::abort();
}

int Listen(int port, int& bound) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) Die("test collector: socket");
  const int yes = 1;
  // Lets a later collector bind the same port while connections closed by an earlier one still
  // linger in TIME_WAIT.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) Die("test collector: bind");
  if (listen(fd, 16) != 0) Die("test collector: listen");
  socklen_t size = sizeof address;
  // With port 0 the system chooses the port at bind, so the real number has to be read back from
  // the socket.
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  bound = ntohs(address.sin_port);
  return fd;
}

std::string Lower(std::string text) {
  // Taking unsigned char matters: tolower is undefined for negative values other than EOF, which a
  // plain char may hold.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

const char* Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 307:
      return "Temporary Redirect";
    case 400:
      return "Bad Request";
    case 429:
      return "Too Many Requests";
    case 500:
      return "Internal Server Error";
    case 503:
      return "Service Unavailable";
    default:
      return "Status";
  }
}

}  // namespace

TestCollector::TestCollector(int port) {
  listener_ = Listen(port, port_);
  if (pipe2(wake_, O_CLOEXEC) != 0) Die("test collector: pipe");
  // Started last, because Serve uses the listener and the pipe at once.
  thread_ = std::thread([this] { Serve(); });
}

TestCollector::~TestCollector() { Stop(); }

void TestCollector::Stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
  }
  const char byte = 0;
  // The byte is never read, so the pipe stays readable and ends both a wait inside Handle and the
  // next poll in Serve.
  [[maybe_unused]] const ssize_t written = write(wake_[1], &byte, 1);
  // The thread polls these descriptors, so it must have ended before they are closed.
  thread_.join();
  close(listener_);
  close(wake_[0]);
  close(wake_[1]);
}

void TestCollector::Script(std::vector<Answer> answers) {
  std::lock_guard lock(mutex_);
  script_.insert(script_.end(), answers.begin(), answers.end());
}

std::vector<TestCollector::Request> TestCollector::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<nlohmann::json> TestCollector::accepted() const {
  std::lock_guard lock(mutex_);
  return accepted_;
}

bool TestCollector::WaitForAccepted(size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The condition is checked under the lock before sleeping, so a count already reached returns at
  // once.
  return changed_.wait_for(lock, timeout, [&] { return accepted_.size() >= count; });
}

bool TestCollector::WaitForRequests(size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

void TestCollector::Serve() {
  for (;;) {
    pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    // Checked before the listener, so stopping wins over a connection that is waiting.
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) continue;
    const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    Handle(client);
    close(client);
  }
}

void TestCollector::Handle(int client) {
  // Reads until the whole request is in, the peer goes away or the collector stops.
  std::string data;
  size_t headerEnd = std::string::npos;
  size_t length = 0;
  const auto stopped = [&] {
    pollfd fds[2] = {{client, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    poll(fds, 2, -1);
    return fds[1].revents != 0;
  };
  for (;;) {
    // The 4 is the blank line's "\r\n\r\n": with headerEnd 60 and a length of 5, the request is
    // whole at 69 bytes. Without a Content-Length the body counts as empty.
    if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + length) break;
    if (stopped()) return;
    char buffer[8192];
    const ssize_t got = read(client, buffer, sizeof buffer);
    if (got <= 0) return;
    data.append(buffer, static_cast<size_t>(got));
    if (headerEnd == std::string::npos && (headerEnd = data.find("\r\n\r\n")) != std::string::npos) {
      const std::string head = Lower(data.substr(0, headerEnd));
      if (const size_t at = head.find("\r\ncontent-length:"); at != std::string::npos) {
        // 17 is the length of "\r\ncontent-length:"; strtoul skips the spaces after it.
        length = std::strtoul(head.c_str() + at + 17, nullptr, 10);
      }
    }
  }

  Request request;
  request.at = std::chrono::steady_clock::now();
  const std::string head = data.substr(0, headerEnd);
  const size_t firstLineEnd = head.find("\r\n");
  const std::string firstLine = head.substr(0, firstLineEnd);
  const size_t space1 = firstLine.find(' ');
  const size_t space2 = firstLine.find(' ', space1 + 1);
  request.method = firstLine.substr(0, space1);
  // For "POST /x HTTP/1.1" the spaces are at 4 and 7, so this takes 2 characters from 5: "/x".
  request.path = firstLine.substr(space1 + 1, space2 - space1 - 1);
  // `at` stands on the "\r\n" before each header line, hence the + 2; the last line has none after
  // it and runs to the end of the head.
  for (size_t at = firstLineEnd; at != std::string::npos && at < head.size();) {
    const size_t next = head.find("\r\n", at + 2);
    const std::string line = head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
    if (const size_t colon = line.find(':'); colon != std::string::npos) {
      const size_t value = line.find_first_not_of(' ', colon + 1);
      request.headers[Lower(line.substr(0, colon))] = value == std::string::npos ? "" : line.substr(value);
    }
    at = next;
  }
  request.body = data.substr(headerEnd + 4, length);

  Answer answer;
  {
    std::lock_guard lock(mutex_);
    if (!script_.empty()) {
      answer = script_.front();
      script_.erase(script_.begin());
    }
    request.status = answer.hang ? 0 : answer.status;
    // Recorded before the reply is sent, so a waiting test can wake before the client has its
    // answer.
    requests_.push_back(request);
    if (!answer.hang && answer.status >= 200 && answer.status < 300) {
      // With exceptions off, a malformed body gives a discarded value, which is not an object:
      // nothing is accepted, but the scripted answer still goes out.
      const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
      if (body.is_object() && body.contains("batch") && body["batch"].is_array()) {
        for (const nlohmann::json& entry : body["batch"]) accepted_.push_back(entry);
      }
    }
  }
  changed_.notify_all();
  if (answer.hang) {
    // Reading on is how a client that closes its end is noticed; otherwise only Stop ends this.
    while (!stopped()) {
      char buffer[256];
      if (read(client, buffer, sizeof buffer) <= 0) return;  // the client gave up
    }
    return;
  }
  const std::string body = answer.status >= 200 && answer.status < 300 ? "{\"status\":1}" : "{}";
  const std::string reply = "HTTP/1.1 " + std::to_string(answer.status) + " " + Reason(answer.status) +
                            "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                            "\r\nConnection: close\r\n" + answer.headers + "\r\n" + body;
  size_t sent = 0;
  while (sent < reply.size()) {
    // send may take only part of the reply, hence the loop. MSG_NOSIGNAL turns a closed peer into
    // an error instead of a SIGPIPE that would kill the test program.
    const ssize_t n = send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

int ClosedPort() {
  int port = 0;
  const int fd = Listen(0, port);
  close(fd);
  return port;
}

}  // namespace eh::test
