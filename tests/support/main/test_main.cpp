// GoogleTest's main, with one change: a fatal failure (ASSERT_*, FAIL) ends the whole test, not
// only the function it is written in. A fixture's helper that asserts the level loaded would
// otherwise return to the test, which goes on with a level that is not there and crashes.
#include <gtest/gtest.h>

#include <exception>
#include <thread>

namespace {

class FatalFailureEndsTheTest : public testing::EmptyTestEventListener {
 public:
  void OnTestPartResult(const testing::TestPartResult& result) override {
    // GoogleTest catches this exception at the test's edge without reporting it again. Other
    // threads and unwinding destructors cannot carry it there; they keep the plain behaviour.
    if (result.type() == testing::TestPartResult::kFatalFailure && std::this_thread::get_id() == main_ &&
        std::uncaught_exceptions() == 0) {
      throw testing::AssertionException(result);
    }
  }

 private:
  std::thread::id main_ = std::this_thread::get_id();
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new FatalFailureEndsTheTest);
  return RUN_ALL_TESTS();
}
