/*
 * Keeps the list of milestones reached and prints each with game and wall time; without an output
 * stream the list still grows but nothing is printed.
 */
#include "app/autoplay/milestones.h"

namespace eh::app::autoplay {

double Milestones::wallSeconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void Milestones::Note(double gameTime, const std::string& what) {
  reached_.push_back(what);
  if (out_) {
    std::fprintf(out_, "autoplay: %7.1f s game, %6.2f s wall: %s\n", gameTime, wallSeconds(), what.c_str());
    std::fflush(out_);
  }
}

void Milestones::Summary(double gameTime, const std::string& outcome) {
  if (!out_) return;
  const double wall = wallSeconds();
  // 600 s of game time in 20 s of wall time prints as 30x.
  std::fprintf(out_, "autoplay: %zu milestones in %.1f s of game time, %.2f s wall (%.0fx real time): %s\n",
               reached_.size(), gameTime, wall, wall > 0 ? gameTime / wall : 0.0, outcome.c_str());
  std::fflush(out_);
}

}  // namespace eh::app::autoplay
