#pragma once
// Runs many independent tasks on every core. The game keeps one scene and
// its single-instance classes per process, so each worker is a process of
// its own: forked from the caller, it inherits everything the caller set up,
// runs the tasks it is handed one at a time and sends each result back
// through a pipe. Tasks are handed out as workers come free, so long and
// short tasks mix well. With one worker (or where processes cannot be
// forked) the tasks run in the calling process, one after the other.
//
// A task must give the same result wherever it runs: it resets what it uses
// (a game run calls ResetGame and seeds the random numbers itself).

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class WorkerPool {
 public:
  /// A task: its index in, its result out (a short text).
  using Task = std::function<std::string(size_t index)>;
  /// Told after each finished task: its index and the tasks finished so far.
  using Progress = std::function<void(size_t index, size_t done)>;

  /// Workers to use for `workers` (0 or less: one per core).
  static int Workers(int workers);

  /// Runs task(0) .. task(count - 1) on `workers` processes and returns the
  /// results by index. A task whose worker died gives no result (and the
  /// remaining tasks go to the other workers).
  static std::vector<std::optional<std::string>> Run(size_t count, int workers, const Task& task,
                                                     const Progress& progress = {});
};
