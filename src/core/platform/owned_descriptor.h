// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file descriptor owned by one object at a time and closed when it goes.

#include <unistd.h>

#include <utility>

namespace vask::files {

class OwnedDescriptor {
 public:
  OwnedDescriptor() = default;
  // Takes `fd` over; -1 owns nothing.
  explicit OwnedDescriptor(int fd) : fd_(fd) {}
  OwnedDescriptor(OwnedDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  OwnedDescriptor& operator=(OwnedDescriptor&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.fd_, -1));
    return *this;
  }
  OwnedDescriptor(const OwnedDescriptor&) = delete;
  OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
  ~OwnedDescriptor() { Reset(-1); }

  // The descriptor, -1 when none is owned.
  int Get() const { return fd_; }

 private:
  // Closes what is owned (nobody is left to hear a failed close) and takes `fd`.
  void Reset(int fd) {
    if (fd_ >= 0) (void)::close(fd_);
    fd_ = fd;
  }

  int fd_ = -1;
};

}  // namespace vask::files
