#include "faketime.h"

#include <fcntl.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <unistd.h>

#include <random>
#include <stdexcept>

namespace {

// Room for libfaketime's shared record (a few counters and a time), which it maps at its
// own size and never grows.
constexpr off_t kSegmentBytes = 4096;

struct SharedPair {
  std::string sem, shm;
  pid_t owner = 0;

  SharedPair() {
    std::random_device random;
    // A test process killed before its exit leaves its pair: a fresh name is taken rather
    // than that one removed, which a program it started may still be using.
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string name = "orx_faketime_" + std::to_string(getpid()) + "_" +
                               std::to_string(random() % 1'000'000'000u);
      sem_t* s = sem_open(("/" + name).c_str(), O_CREAT | O_EXCL, 0600, 1);
      if (s == SEM_FAILED) continue;
      sem_close(s);
      const int fd = shm_open(("/" + name).c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
      if (fd < 0) {
        sem_unlink(("/" + name).c_str());
        continue;
      }
      const bool sized = ftruncate(fd, kSegmentBytes) == 0;
      close(fd);
      if (!sized) {
        shm_unlink(("/" + name).c_str());
        sem_unlink(("/" + name).c_str());
        break;
      }
      sem = "/" + name;
      shm = "/" + name;
      owner = getpid();
      return;
    }
    throw std::runtime_error("no semaphore and shared memory for libfaketime");
  }
  ~SharedPair() {
    // A child forked from the test process that exits normally must leave the pair to it.
    if (owner != getpid()) return;
    sem_unlink(sem.c_str());
    shm_unlink(shm.c_str());
  }
  SharedPair(const SharedPair&) = delete;
  SharedPair& operator=(const SharedPair&) = delete;
};

}  // namespace

const std::string& FaketimeSharedNames() {
  static const SharedPair pair;
  static const std::string names = pair.sem + " " + pair.shm;
  return names;
}
