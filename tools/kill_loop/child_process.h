#pragma once
// A program run as a child process with its standard output on a pipe, read
// a whole line at a time, and killed with SIGKILL at a moment of our
// choosing: the kill loop's game and the kill tests' writer. A child still
// running when the object goes is killed and reaped with it.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace clutch {

class ChildProcess {
public:
    // `args[0]` is the program's path.
    explicit ChildProcess(const std::vector<std::string>& args) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            error_ = std::string("pipe: ") + std::strerror(errno);
            return;
        }
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        const int rc = posix_spawn(&pid_, args.at(0).c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (rc != 0) {
            close(fds[0]);
            pid_ = -1;
            error_ = "spawning " + args.at(0) + ": " + std::strerror(rc);
            return;
        }
        fd_ = fds[0];
    }
    ~ChildProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (fd_ >= 0) close(fd_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return fd_ >= 0; }
    // Why it did not start; empty once it has.
    const std::string& error() const { return error_; }

    // The next whole line, without its end; nothing once the pipe is closed
    // (a cut last line was never finished, so it is not one).
    std::optional<std::string> readLine() {
        for (;;) {
            const std::size_t end = buffer_.find('\n');
            if (end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            if (fd_ < 0) return std::nullopt;
            char chunk[65536];
            const ssize_t n = read(fd_, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }

    // Lines already in the pipe (or its end), without waiting for more.
    bool ready() {
        if (buffer_.find('\n') != std::string::npos) return true;
        if (fd_ < 0) return false;
        fd_set set;
        FD_ZERO(&set);
        FD_SET(fd_, &set);
        timeval zero{0, 0};
        return select(fd_ + 1, &set, nullptr, nullptr, &zero) > 0;
    }

    // SIGKILL, then the exit status.
    int killNow() {
        int status = 0;
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string buffer_;
    std::string error_;
};

}  // namespace clutch
