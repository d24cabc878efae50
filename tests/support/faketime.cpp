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

// The semaphore and the segment go by one name (the semaphore's file is "sem." and it).
struct SharedPair {
  std::string name;
  pid_t owner = 0;

  SharedPair() {
    std::random_device device;
    // A test process killed before its exit leaves its pair: a fresh name is taken rather
    // than that one removed, which a program it started may still be using.
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string tried = "/orx_faketime_" + std::to_string(getpid()) + "_" +
                                std::to_string(device() % 1'000'000'000u);
      sem_t* const sem = sem_open(tried.c_str(), O_CREAT | O_EXCL, 0600, 1);
      if (sem == SEM_FAILED) continue;
      sem_close(sem);
      const int fd = shm_open(tried.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
      if (fd < 0) {
        sem_unlink(tried.c_str());
        continue;
      }
      const bool sized = ftruncate(fd, kSegmentBytes) == 0;
      close(fd);
      if (!sized) {
        shm_unlink(tried.c_str());
        sem_unlink(tried.c_str());
        break;
      }
      name = tried;
      owner = getpid();
      return;
    }
    throw std::runtime_error("no semaphore and shared memory for libfaketime");
  }
  ~SharedPair() {
    // A child forked from the test process that exits normally must leave the pair to it.
    if (owner != getpid()) return;
    sem_unlink(name.c_str());
    shm_unlink(name.c_str());
  }
  SharedPair(const SharedPair&) = delete;
  SharedPair& operator=(const SharedPair&) = delete;
};

}  // namespace

const std::string& FaketimeSharedNames() {
  static const SharedPair pair;
  static const std::string names = pair.name + " " + pair.name;
  return names;
}
