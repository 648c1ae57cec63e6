#pragma once
// The writer the kill tests start as a child process (tests/helpers/
// pref_crash_writer.cpp): it writes k0, k1... and prints each index once the
// store has returned; the test reads the lines and SIGKILLs it.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace clutch::store_test {

// Must match tests/helpers/pref_crash_writer.cpp.
inline std::string crashKey(long index) { return "k" + std::to_string(index); }
inline std::int32_t crashValue(long index) { return static_cast<std::int32_t>(index * 7919 + 13); }

// Runs the writer with its stdout on a pipe and reads whole lines from it.
class CrashWriter {
public:
    CrashWriter(const std::filesystem::path& save, long first_index, long batch = 0) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            error_ = std::string("pipe: ") + std::strerror(errno);
            return;
        }
        const std::string program = std::string(CLUTCH_HELPERS_DIR) + "/pref_crash_writer";
        const std::string save_arg = save.string();
        const std::string first_arg = std::to_string(first_index);
        const std::string count_arg = "1000000";
        const std::string batch_arg = std::to_string(batch);
        std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(save_arg.c_str()),
                                   const_cast<char*>(first_arg.c_str()), const_cast<char*>(count_arg.c_str()),
                                   const_cast<char*>(batch_arg.c_str()), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        const int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (rc != 0) {
            close(fds[0]);
            pid_ = -1;
            error_ = "spawning " + program + ": " + std::strerror(rc);
            return;
        }
        fd_ = fds[0];
    }
    ~CrashWriter() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (fd_ >= 0) close(fd_);
    }
    CrashWriter(const CrashWriter&) = delete;
    CrashWriter& operator=(const CrashWriter&) = delete;

    const std::string& error() const { return error_; }

    // The next whole line, without its end; nothing at the end of the output.
    std::optional<std::string> readLine() {
        for (;;) {
            const std::size_t end = buffer_.find('\n');
            if (end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            char chunk[4096];
            const ssize_t n = read(fd_, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return std::nullopt;  // a cut last line was never acknowledged
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }

    // SIGKILL, then the exit status.
    int killNow() {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string buffer_;
    std::string error_;
};

}  // namespace clutch::store_test
