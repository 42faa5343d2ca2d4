#pragma once
// The bot's log: one line per milestone on stdout, with the game time and the wall time it took
// to get there, and a summary at the end.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace eh::app::autoplay {

class Milestones {
 public:
  explicit Milestones(std::FILE* out) : out_(out), start_(std::chrono::steady_clock::now()) {}

  void Note(double gameTime, const std::string& what);
  void Summary(double gameTime, const std::string& outcome);
  const std::vector<std::string>& reached() const { return reached_; }
  double wallSeconds() const;

 private:
  std::FILE* out_;
  std::chrono::steady_clock::time_point start_;
  std::vector<std::string> reached_;
};

}  // namespace eh::app::autoplay
