#pragma once

#include <unistd.h>

#include <utility>

namespace ostrel::plateforme_linux {

// A file descriptor closed when released; -1 holds nothing.
class Descripteur {
 public:
  explicit Descripteur(int fd) : fd_(fd) {}
  Descripteur(Descripteur&& autre) noexcept : fd_(std::exchange(autre.fd_, -1)) {}
  Descripteur& operator=(Descripteur&&) = delete;
  ~Descripteur() {
    if (fd_ >= 0) ::close(fd_);
  }
  int fd() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_;
};

}  // namespace ostrel::plateforme_linux
