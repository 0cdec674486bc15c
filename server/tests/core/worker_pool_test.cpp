// The bounded pool slow work runs on: what it accepts while full, and that it runs what it accepted.
#include "core/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace fx::test {
namespace {

TEST(WorkerPool, RefusesWorkBeyondItsThreadsAndWaitList) {
  std::promise<void> release;
  const auto released = release.get_future().share();
  std::atomic<int> started{0}, done{0};
  const auto blocking = [&] {
    ++started;
    released.wait();
    ++done;
  };
  {
    WorkerPool pool(2, 1);
    EXPECT_TRUE(pool.tryPost(blocking));
    EXPECT_TRUE(pool.tryPost(blocking));
    while (started < 2) std::this_thread::yield();
    EXPECT_TRUE(pool.tryPost(blocking));    // waits its turn
    EXPECT_FALSE(pool.tryPost(blocking));   // both threads busy, the wait list full
    release.set_value();
    while (done < 3) std::this_thread::yield();
    EXPECT_TRUE(pool.tryPost([&] { ++done; }));  // room again once the work is done
  }  // the pool runs what it accepted before it stops
  EXPECT_EQ(done, 4);
}

}  // namespace
}  // namespace fx::test
