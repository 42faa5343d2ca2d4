/*
 * Runs EH_PROBE as a child process and checks, from its exit status and merged output, that a
 * failed helper stopped the test that called it.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

TEST(TestMain, AFatalFailureInAHelperEndsTheTest) {
  FILE* pipe = popen(EH_PROBE " --gtest_brief=1 2>&1", "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buf[512];
  while (fgets(buf, sizeof buf, pipe)) out += buf;
  const int status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status)) << out;
  EXPECT_EQ(WEXITSTATUS(status), 1) << out;
  EXPECT_NE(out.find("the level did not load"), std::string::npos) << out;
  EXPECT_NE(out.find("[  FAILED  ] Probe.HelperFails"), std::string::npos) << out;
  // The probe prints this only if its helper returns.
  EXPECT_EQ(out.find("went on"), std::string::npos) << out;
}

}  // namespace
