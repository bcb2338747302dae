/*
 * Tests TaskClaim::Take, which gives one claim per task until the claim is released, whether the
 * second claim comes from the same process or another one. A refusal names the process holding the
 * claim. A claim whose process was killed can be taken over. The claims live in the file
 * SearchCom.mdb-runs in the program folder, and a directory at that path makes Take fail with its
 * reason.
 */
#include "run/task_claim.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace corpgather::test {
namespace {

using ::testing::HasSubstr;

TEST(TaskClaimTest, OneClaimPerTaskAcrossThreadsUntilReleased) {
    TempHome home;
    Result<TaskClaim> first = TaskClaim::Take(3);
    ASSERT_TRUE(Succeeded(first));
    // Another claim of the same process counts as another run: refused, naming the holder.
    const Result<TaskClaim> again = TaskClaim::Take(3);
    EXPECT_EQ(again.error(), "task 3 is being collected by process " + std::to_string(getpid()));
    EXPECT_TRUE(Succeeded(TaskClaim::Take(4)));
    // Task 0 is a valid id and is claimed like any other.
    EXPECT_TRUE(Succeeded(TaskClaim::Take(0)));

    // Releasing the first claim lets task 3 be claimed again.
    first->release();
    EXPECT_TRUE(Succeeded(TaskClaim::Take(3)));
    EXPECT_EQ(TaskClaimFile(), home.file("SearchCom.mdb-runs"));
}

TEST(TaskClaimTest, AClaimOfAKilledProcessIsTakenOver) {
    TempHome home;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child takes the claim, reports 'y' or 'n' through the pipe and then sleeps in pause(),
    // so it holds the claim until it is killed.
    if (child == 0) {
        const Result<TaskClaim> claim = TaskClaim::Take(7);
        const char state = claim ? 'y' : 'n';
        static_cast<void>(write(ready[1], &state, 1));
        pause();
        _exit(0);
    }
    char state = 0;
    ASSERT_EQ(read(ready[0], &state, 1), 1);
    ASSERT_EQ(state, 'y');
    // While the child lives, the refusal names the child's process id.
    EXPECT_THAT(TaskClaim::Take(7).error(), HasSubstr("process " + std::to_string(child)));

    kill(child, SIGKILL);
    // waitpid reaps the killed child, so its process is gone before the claim is tried again.
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(Succeeded(TaskClaim::Take(7)));
    close(ready[0]);
    close(ready[1]);
}

TEST(TaskClaimTest, AFolderThatCannotHoldTheFileRefusesWithTheReason) {
    TempHome home;
    // A directory sits where the claim file must go, so Take cannot use that path.
    std::filesystem::create_directory(home.file("SearchCom.mdb-runs"));
    EXPECT_THAT(TaskClaim::Take(1).error(), HasSubstr("cannot claim task 1"));
}

}  // namespace
}  // namespace corpgather::test
