// A test whose helper fails an ASSERT: the test must end there (see main/test_main.cpp).
#include <gtest/gtest.h>

#include <cstdio>

namespace {

void LoadsTheLevel() { ASSERT_TRUE(false) << "the level did not load"; }

TEST(Probe, HelperFails) {
  LoadsTheLevel();
  std::puts("the test went on after its helper failed");
}

}  // namespace
