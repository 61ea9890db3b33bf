#include "app/WorkerPool.h"

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <thread>

#if (defined(__unix__) || defined(__APPLE__)) && !defined(__EMSCRIPTEN__)
#define TINTWAR_FORK 1
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace {

std::vector<std::optional<std::string>> RunHere(size_t count, const WorkerPool::Task& task,
                                                const WorkerPool::Progress& progress) {
  std::vector<std::optional<std::string>> results(count);
  for (size_t i = 0; i < count; ++i) {
    results[i] = task(i);
    if (progress) progress(i, i + 1);
  }
  return results;
}

#ifdef TINTWAR_FORK

bool WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool ReadAll(int fd, void* data, size_t size) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// A task index travels to the worker as 8 bytes; a result comes back as the
// index, the length and the text.
constexpr uint64_t kStop = ~uint64_t(0);

[[noreturn]] void WorkerLoop(int in, int out, const WorkerPool::Task& task) {
  for (;;) {
    uint64_t index = 0;
    if (!ReadAll(in, &index, sizeof index) || index == kStop) break;
    const std::string result = task(static_cast<size_t>(index));
    const uint64_t header[2] = {index, result.size()};
    if (!WriteAll(out, header, sizeof header) || !WriteAll(out, result.data(), result.size())) break;
  }
  // No exit handlers: they belong to the process this one was forked from.
  _exit(0);
}

struct Worker {
  pid_t pid = -1;
  int toWorker = -1;
  int fromWorker = -1;
  std::optional<size_t> task;  // the task it is running
  bool alive = false;
};

// `others`: the pipe ends the caller holds for the workers already running,
// which the new worker must not keep open (a worker sees that the caller
// has gone when its own pipe closes, so no other process may hold it).
bool Spawn(Worker& w, const WorkerPool::Task& task, const std::vector<Worker>& others) {
  int down[2], up[2];
  if (pipe(down) != 0) return false;
  if (pipe(up) != 0) {
    close(down[0]);
    close(down[1]);
    return false;
  }
  std::fflush(nullptr);
  std::cout.flush();
  std::cerr.flush();
  const pid_t pid = fork();
  if (pid < 0) {
    for (int fd : {down[0], down[1], up[0], up[1]}) close(fd);
    return false;
  }
  if (pid == 0) {
    close(down[1]);
    close(up[0]);
    for (const Worker& o : others) {
      if (o.toWorker >= 0) close(o.toWorker);
      if (o.fromWorker >= 0) close(o.fromWorker);
    }
    WorkerLoop(down[0], up[1], task);
  }
  close(down[0]);
  close(up[1]);
  w.pid = pid;
  w.toWorker = down[1];
  w.fromWorker = up[0];
  w.alive = true;
  return true;
}

void Retire(Worker& w) {
  if (w.toWorker >= 0) close(w.toWorker);
  if (w.fromWorker >= 0) close(w.fromWorker);
  w.toWorker = w.fromWorker = -1;
  if (w.pid > 0) {
    int status = 0;
    while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  w.pid = -1;
  w.alive = false;
}

#endif

}  // namespace

int WorkerPool::Workers(int workers) {
  if (workers > 0) return workers;
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? static_cast<int>(cores) : 1;
}

std::vector<std::optional<std::string>> WorkerPool::Run(size_t count, int workers,
                                                        const Task& task,
                                                        const Progress& progress) {
  workers = Workers(workers);
  if (static_cast<size_t>(workers) > count) workers = static_cast<int>(count);
#ifndef TINTWAR_FORK
  (void)workers;
  return RunHere(count, task, progress);
#else
  if (workers <= 1) return RunHere(count, task, progress);

  // A worker that dies must not end the caller with it on the next write.
  struct sigaction ignore {}, before {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &before);

  std::vector<Worker> pool(static_cast<size_t>(workers));
  size_t spawned = 0;
  for (Worker& w : pool)
    if (Spawn(w, task, pool)) ++spawned;
  if (spawned == 0) {
    sigaction(SIGPIPE, &before, nullptr);
    return RunHere(count, task, progress);
  }

  std::vector<std::optional<std::string>> results(count);
  size_t next = 0, done = 0;
  auto handOut = [&](Worker& w) {
    if (next >= count) {
      const uint64_t stop = kStop;
      WriteAll(w.toWorker, &stop, sizeof stop);
      w.task.reset();
      return;
    }
    const uint64_t index = next;
    if (!WriteAll(w.toWorker, &index, sizeof index)) {
      Retire(w);
      return;
    }
    w.task = next++;
  };
  for (Worker& w : pool)
    if (w.alive) handOut(w);

  for (;;) {
    std::vector<pollfd> fds;
    std::vector<Worker*> owners;
    for (Worker& w : pool) {
      if (!w.alive || !w.task) continue;
      fds.push_back(pollfd{w.fromWorker, POLLIN, 0});
      owners.push_back(&w);
    }
    if (fds.empty()) break;
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (size_t k = 0; k < fds.size(); ++k) {
      if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      Worker& w = *owners[k];
      uint64_t header[2] = {0, 0};
      std::string text;
      bool ok = ReadAll(w.fromWorker, header, sizeof header) && header[0] == *w.task &&
                header[1] < (uint64_t(1) << 24);
      if (ok) {
        text.resize(header[1]);
        ok = ReadAll(w.fromWorker, text.data(), text.size());
      }
      if (!ok) {
        // The worker died with its task: that task has no result.
        const size_t lost = *w.task;
        std::cerr << "tintwar: a worker process ended during task " << lost << "\n";
        ++done;
        Retire(w);
        if (progress) progress(lost, done);
        continue;
      }
      const size_t finished = *w.task;
      results[finished] = std::move(text);
      ++done;
      if (progress) progress(finished, done);
      handOut(w);
    }
  }
  // Tasks never handed out because every worker died stay without a result:
  // running them here could only end this process the same way.
  if (next < count) {
    std::cerr << "tintwar: every worker process ended; " << count - next << " tasks not run\n";
    for (; next < count; ++next)
      if (progress) progress(next, ++done);
  }
  for (Worker& w : pool)
    if (w.pid > 0) Retire(w);
  sigaction(SIGPIPE, &before, nullptr);
  return results;
#endif
}
