#pragma once

#include <string>

#include "base/result.h"

namespace corpgather {

// The claim of one run on its task, exclusive across the processes and threads that use the
// same database: the desktop program and corpgather-cli, or two of either, never collect one
// task at the same time. The claim is a lock on the task's byte range of the file
// "SearchCom.mdb-runs" beside the database, on an open file description of its own: the kernel
// drops it when the claim is released or its process dies, however it dies, so a claim is never
// left behind. The range also holds the claiming process's id, for the refusal's message.
class TaskClaim final {
public:
    // Claims the task, or says why not: "task N is being collected by process P", or why the
    // claim file cannot be used.
    static Result<TaskClaim> Take(int searchId);

    TaskClaim(TaskClaim&& other) noexcept;
    TaskClaim& operator=(TaskClaim&& other) noexcept;
    TaskClaim(const TaskClaim&) = delete;
    TaskClaim& operator=(const TaskClaim&) = delete;
    ~TaskClaim();

    // Gives the task up now rather than at destruction.
    void release();

private:
    explicit TaskClaim(int fd) : fd_(fd) {}

    int fd_ = -1;
};

// The file that holds the claims, beside the database.
std::string TaskClaimFile();

}  // namespace corpgather
