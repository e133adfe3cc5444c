// Owns one file descriptor (a file, an eventfd; on Linux also a socket) and closes it when it
// goes. Sockets that Windows builds use too are held by the link's UniqueSocket.
#pragma once

#include <utility>

namespace tunewise {

class UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other)
            Reset(std::exchange(other.fd_, -1));
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    explicit operator bool() const { return Valid(); }
    // Closes the descriptor held (if any) and takes `fd` instead.
    void Reset(int fd = -1);
    // Closes now and tells whether the close itself succeeded (the last word on whether
    // written bytes reached the file); the reason in errno when not.
    bool Close();

  private:
    int fd_ = -1;
};

}  // namespace tunewise
