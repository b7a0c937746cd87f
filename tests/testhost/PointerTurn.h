#pragma once
// One pointer per display: window tests that move it, in test processes
// ctest runs in parallel, take turns through a lock file for as long as a
// PointerTurn lives.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

namespace testhost {

class PointerTurn {
public:
    explicit PointerTurn(const std::string& lockPath) : lock(::open(lockPath.c_str(), O_CREAT | O_RDWR, 0644)) {
        if (lock >= 0) {
            flock(lock, LOCK_EX);
        }
    }
    ~PointerTurn() {
        if (lock >= 0) {
            ::close(lock);  // also releases the lock
        }
    }
    PointerTurn(const PointerTurn&) = delete;
    PointerTurn& operator=(const PointerTurn&) = delete;

private:
    int lock;
};

}  // namespace testhost
