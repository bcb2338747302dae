/*
 * Starts a program with posix_spawn, with standard input read from /dev/null and standard output
 * and error sent to two fresh temporary files. It then polls for the program's end and reads those
 * files back. wait reaps the child and records that it did. The destructor kills and reaps any
 * child not yet reaped, then deletes both files, so output and errors must be read before the
 * object goes.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "support/test_support.h"

extern char** environ;

namespace corpgather::test {
namespace {

// Makes an empty unique file from the stem and a random suffix: mkstemp fills the six X's in
// place, and only the resulting path is kept.
std::string tempFile(const char* stem) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        throw std::runtime_error("mkstemp failed");
    close(fd);
    return pattern;
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments)
    : outPath_(tempFile("corpgather-out")), errPath_(tempFile("corpgather-err")) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These opens happen in the child only. The files already exist from tempFile, so no create
    // flag is needed, and O_TRUNC empties them.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath_.c_str(), O_WRONLY | O_TRUNC, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errPath_.c_str(), O_WRONLY | O_TRUNC, 0);
    const int failed = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        throw std::runtime_error("cannot start " + program);
}

ChildProcess::~ChildProcess() {
    // reaped_ is set only when wait saw the child end in time; otherwise the child is killed here
    // and waited for before its files are removed.
    if (!reaped_) {
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    unlink(outPath_.c_str());
    unlink(errPath_.c_str());
}

void ChildProcess::signal(int number) const {
    ::kill(pid_, number);
}

int ChildProcess::wait(std::chrono::milliseconds timeout, rusage* usage) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (true) {
        // With WNOHANG, wait4 returns 0 while the child still runs, so the loop polls every 5 ms
        // until the deadline.
        const pid_t done = wait4(pid_, &status, WNOHANG, usage);
        if (done == pid_)
            break;
        if (std::chrono::steady_clock::now() >= deadline)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    reaped_ = true;
    // A child ended by SIGKILL (9) gives 128 + 9 = 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string ChildProcess::output() const {
    std::ifstream in(outPath_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string ChildProcess::errors() const {
    std::ifstream in(errPath_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

CommandResult RunCli(const std::vector<std::string>& arguments) {
    // Uses wait's default time-out; on a time-out the status stays -1 and the destructor kills the
    // child.
    ChildProcess cli((binDir() / "corpgather-cli").string(), arguments);
    CommandResult result;
    result.status = cli.wait();
    result.out = cli.output();
    result.err = cli.errors();
    return result;
}

}  // namespace corpgather::test
