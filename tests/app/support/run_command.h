#pragma once
// Runs a command line through the shell, as the tests of the executable do, and returns what it
// printed on its standard output with its exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace eh::test {

struct CommandRun {
  std::string out;
  int status = -1;  // the exit status; -1 when the command could not be run
};

inline CommandRun RunCommand(const std::string& command) {
  CommandRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buf[512];
  while (fgets(buf, sizeof buf, pipe)) run.out += buf;
  const int wait = pclose(pipe);
  run.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
  return run;
}

// The game's executable with `args`, its error output joined to the rest; `prefix` goes before
// it on the command line ("NAME=value", "env -u NAME", a wrapper).
inline CommandRun RunEmberhold(const std::string& args, const std::string& prefix = "") {
  return RunCommand(prefix + " " + std::string(EH_EXECUTABLE) + " " + args + " 2>&1");
}

// The game's executable with `args`, which must exit with 0: what it printed on its standard
// output (milestones, summaries); the log's lines on standard error are dropped.
inline std::string PlayEmberhold(const std::string& args) {
  const CommandRun run = RunCommand(std::string(EH_EXECUTABLE) + " " + args + " 2>/dev/null");
  EXPECT_EQ(run.status, 0) << run.out;
  return run.out;
}

}  // namespace eh::test
