// Redirected standard input held in memory: the bytes a test's script or a page's link
// gives, read once, in order. Until it is given any, DOS reads the console.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

namespace pc {

class HeldStdin {
 public:
  void Set(std::string bytes) {
    bytes_ = std::move(bytes);
    at_ = 0;
    console_ = false;
  }
  bool IsConsole() const { return console_; }
  bool Ready() const { return at_ < bytes_.size(); }
  // The next byte, or -1 at the end.
  int Read() { return Ready() ? static_cast<unsigned char>(bytes_[at_++]) : -1; }

 private:
  std::string bytes_;
  size_t at_ = 0;
  bool console_ = true;
};

}  // namespace pc
