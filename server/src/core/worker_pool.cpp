/*
 * Runs posted jobs on a fixed set of threads that share one queue, a running count and a stop flag
 * under a single mutex, with the jobs themselves run outside it.
 */
#include "core/worker_pool.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

namespace fx {

WorkerPool::WorkerPool(std::size_t threads, std::size_t waiting, int niceness)
    : threads_(std::max<std::size_t>(1, threads)), waiting_(waiting) {
  for (std::size_t i = 0; i < threads_; ++i) pool_.emplace_back([this, niceness] { run(niceness); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lk(mu_);
    stopping_ = true;
  }
  ready_.notify_all();
  for (auto& t : pool_) t.join();
}

bool WorkerPool::tryPost(std::function<void()> job) {
  {
    std::lock_guard lk(mu_);
    // With threads_ 2 and waiting_ 3, a job posted while five are running or queued is refused.
    if (stopping_ || running_ + queue_.size() >= threads_ + waiting_) return false;
    queue_.push_back(std::move(job));
  }
  ready_.notify_one();
  return true;
}

void WorkerPool::run(int niceness) {
  // Linux gives each thread its own nice value, and threads this one starts inherit it.
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), niceness);
  std::unique_lock lk(mu_);
  while (true) {
    ready_.wait(lk, [this] { return stopping_ || !queue_.empty(); });
    // The wait ends with a job present or with stopping_ set, so an empty queue here means
    // stopping with nothing left to drain.
    if (queue_.empty()) return;
    {
      // The inner block destroys the job, with whatever it captured, before the lock is taken
      // again.
      auto job = std::move(queue_.front());
      queue_.pop_front();
      ++running_;
      lk.unlock();
      job();
    }
    lk.lock();
    --running_;
  }
}

}  // namespace fx
