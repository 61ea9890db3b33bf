// The worker processes behind the rater: results come back by index
// whichever worker ran them, each worker keeps its own state, and a worker
// that dies costs only its own task.

#include "app/WorkerPool.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>

namespace {

TEST(WorkerPoolTest, ResultsComeBackByIndexFromSeparateProcesses) {
  for (int workers : {1, 4}) {
    SCOPED_TRACE(workers);
    std::vector<size_t> order;
    const auto results = WorkerPool::Run(
        40, workers,
        [](size_t i) { return std::to_string(i * i) + " " + std::to_string(::getpid()); },
        [&](size_t index, size_t done) {
          order.push_back(index);
          EXPECT_EQ(done, order.size());
        });
    ASSERT_EQ(results.size(), 40u);
    std::set<std::string> pids;
    for (size_t i = 0; i < results.size(); ++i) {
      ASSERT_TRUE(results[i].has_value()) << i;
      EXPECT_EQ(results[i]->substr(0, results[i]->find(' ')), std::to_string(i * i));
      pids.insert(results[i]->substr(results[i]->find(' ') + 1));
    }
    EXPECT_EQ(std::set<size_t>(order.begin(), order.end()).size(), 40u);
    if (workers == 1)
      EXPECT_EQ(pids, std::set<std::string>{std::to_string(::getpid())});
    else
      EXPECT_EQ(pids.count(std::to_string(::getpid())), 0u);
  }
}

TEST(WorkerPoolTest, AWorkerThatDiesLosesOnlyItsTask) {
  testing::internal::CaptureStderr();
  const auto results = WorkerPool::Run(12, 3, [](size_t i) {
    if (i == 5) _exit(3);
    return std::to_string(i);
  });
  const std::string err = testing::internal::GetCapturedStderr();
  for (size_t i = 0; i < results.size(); ++i) {
    if (i == 5)
      EXPECT_FALSE(results[i].has_value());
    else
      EXPECT_EQ(results[i], std::to_string(i)) << i;
  }
  EXPECT_NE(err.find("task 5"), std::string::npos) << err;
}

// A worker holds only its own pipes: one that held another's would keep
// that worker alive after the caller died, waiting for work for ever.
TEST(WorkerPoolTest, EachWorkerHoldsOnlyItsOwnPipes) {
  namespace fs = std::filesystem;
  const auto results = WorkerPool::Run(32, 6, [](size_t) {
    int open = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
      (void)entry;
      ++open;
    }
    return std::to_string(open);
  });
  std::set<std::string> counts;
  for (const auto& r : results) {
    ASSERT_TRUE(r.has_value());
    counts.insert(*r);
  }
  EXPECT_EQ(counts.size(), 1u) << "open descriptors differ between workers";
}

}  // namespace
