/*
 * Keeps the last stop signal in a lock-free atomic, which the handler can write and the run loops
 * can poll.
 */
#include "app/stop_signals.h"

#include <atomic>
#include <csignal>
#include <cstdio>

namespace eh::app {
namespace {

std::atomic<int> received{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

extern "C" void OnStopSignal(int signal) { received.store(signal, std::memory_order_relaxed); }

}  // namespace

void InstallStopSignals() {
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESETHAND restores a signal's default action once it is caught; SA_RESTART resumes
  // interrupted system calls.
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int StopSignal() { return received.load(std::memory_order_relaxed); }

const char* StopSignalName(int signal) {
  if (signal == SIGINT) return "SIGINT";
  if (signal == SIGTERM) return "SIGTERM";
  // Shared by calls: the text holds until the next unnamed signal overwrites it.
  static char other[24];
  std::snprintf(other, sizeof other, "signal %d", signal);
  return other;
}

}  // namespace eh::app
