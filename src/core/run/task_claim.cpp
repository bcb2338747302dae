#include "run/task_claim.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "store/database.h"

namespace corpgather {
namespace {

// Each task owns this many bytes at SearchID × kSlotBytes: the holder's pid as decimal text.
constexpr off_t kSlotBytes = 8;

// SearchIDs are never negative in practice; any int still gets a slot of its own.
off_t slotOf(int searchId) {
    return static_cast<off_t>(static_cast<unsigned int>(searchId)) * kSlotBytes;
}

struct flock slotLock(int searchId, short type) {
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = slotOf(searchId);
    lock.l_len = kSlotBytes;
    return lock;
}

std::string holderOf(int fd, int searchId) {
    char text[kSlotBytes + 1] = {};
    const ssize_t read = pread(fd, text, kSlotBytes, slotOf(searchId));
    const long pid = read > 0 ? std::strtol(text, nullptr, 10) : 0;
    return pid > 0 ? "process " + std::to_string(pid) : "another process";
}

Failure cannotClaim(int searchId, const char* what) {
    return Failure{"cannot claim task " + std::to_string(searchId) + " (" + what + " " +
                   TaskClaimFile() + "): " + std::strerror(errno)};
}

}  // namespace

std::string TaskClaimFile() {
    return DatabasePath() + "-runs";
}

Result<TaskClaim> TaskClaim::Take(int searchId) {
    const std::string path = TaskClaimFile();
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return cannotClaim(searchId, "opening");
    struct flock lock = slotLock(searchId, F_WRLCK);
    if (fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        if (errno != EAGAIN && errno != EACCES) {
            Failure failure = cannotClaim(searchId, "locking");
            close(fd);
            return failure;
        }
        std::string holder = holderOf(fd, searchId);
        close(fd);
        return Failure{"task " + std::to_string(searchId) + " is being collected by " + holder};
    }
    // Linux pids have at most seven digits (pid_max is at most 2^22).
    char text[24];
    std::snprintf(text, sizeof text, "%7ld\n", static_cast<long>(getpid()));
    // The pid only words the refusal: the lock is the claim, so a failed write is no failure.
    static_cast<void>(pwrite(fd, text, kSlotBytes, slotOf(searchId)));
    return TaskClaim(fd);
}

TaskClaim::TaskClaim(TaskClaim&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

TaskClaim& TaskClaim::operator=(TaskClaim&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

TaskClaim::~TaskClaim() {
    release();
}

void TaskClaim::release() {
    // Closing the last descriptor of the open file description drops its locks.
    if (fd_ >= 0)
        close(std::exchange(fd_, -1));
}

}  // namespace corpgather
