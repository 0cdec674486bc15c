#pragma once
// A few threads for slow work, kept apart from the request threads. At most `threads` jobs run at once
// and `waiting` more wait their turn; a job beyond that is refused at once, so a burst of slow work
// holds at most threads + waiting callers. The threads run at a lower scheduling priority than the
// rest of the process: short requests keep their speed while the jobs take what CPU is left.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace fx {

class WorkerPool {
 public:
  WorkerPool(std::size_t threads, std::size_t waiting, int niceness = 10);
  // Runs the jobs already accepted, then stops the threads.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Hands a job to the pool; false, and the job is dropped, when every thread is busy and the wait
  // list is full. A job must not throw.
  bool tryPost(std::function<void()> job);

 private:
  void run(int niceness);

  const std::size_t threads_, waiting_;
  std::mutex mu_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> queue_;
  std::size_t running_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> pool_;
};

}  // namespace fx
