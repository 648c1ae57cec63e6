// Strategies played side by side: each game is its own process (the game
// keeps its debug log for the whole process), which hands its result back
// through a pipe as bytes.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <type_traits>

#include <fmt/format.h>

#include "balance/balance.h"

namespace clutch::balance {

namespace {

// Plays several games at once by forking a child for each and gathering their results in the
// parent. A child plays, serializes its Result through Writer and sends it down a pipe behind a
// one-byte tag; the parent polls the pipes, appends what arrives to each Child's answer, and at
// end of file reaps the process and decodes the answer through Reader. Values travel as raw
// memory, which works because both ends are the same program on the same machine. Nothing in the
// bytes names a field, so writing and reading must keep the same order and types.
class Writer {
public:
    template <class T>
    void put(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        bytes_.append(reinterpret_cast<const char*>(&value), sizeof(T));
    }
    // The length goes first, so text may hold any byte: "abc" takes 8 + 3 bytes. The template's
    // static_assert would refuse a std::string.
    void put(const std::string& text) {
        put(static_cast<std::uint64_t>(text.size()));
        bytes_ += text;
    }
    std::string take() { return std::move(bytes_); }

private:
    std::string bytes_;
};

class Reader {
public:
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}
    template <class T>
    T get() {
        static_assert(std::is_trivially_copyable_v<T>);
        need(sizeof(T));
        T value;
        // Copied rather than cast, since after a text of odd length the offset need not suit T's
        // alignment.
        std::memcpy(&value, bytes_.data() + at_, sizeof(T));
        at_ += sizeof(T);
        return value;
    }
    std::string text() {
        const auto size = get<std::uint64_t>();
        need(size);
        std::string out = bytes_.substr(at_, size);
        at_ += size;
        return out;
    }
    // Bytes left over mean that serialize and deserialize disagree about the fields.
    void end() const {
        if (at_ != bytes_.size()) throw std::runtime_error("a strategy's result has bytes left over");
    }

private:
    // at_ never passes the size, so the subtraction can't wrap, whereas at_ + n could for a huge
    // length. With 20 bytes and at_ at 12, asking for 9 throws.
    void need(std::size_t n) const {
        if (bytes_.size() - at_ < n) throw std::runtime_error("a strategy's result is cut short");
    }
    const std::string& bytes_;
    std::size_t at_ = 0;
};

// A pipe may take part of the bytes at a time, so this goes on from where the last write stopped.
// Any error but an interruption ends it quietly; the parent then finds the result cut short.
void writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// The struct frees nothing itself: finishChild must close fd and reap pid. index is the game's
// place in the order asked.
struct Child {
    pid_t pid = -1;
    int fd = -1;
    std::size_t index = 0;
    std::string answer;
};

// The child's answer: a first byte saying whether it played, then the
// result or the reason it could not.
Child startChild(const Options& options, std::size_t index) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error(fmt::format("no pipe for a strategy: {}", std::strerror(errno)));
    const pid_t pid = ::fork();
    if (pid < 0) {
        // Kept before the closes, which may change errno.
        const int error = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        throw std::runtime_error(fmt::format("no process for a strategy: {}", std::strerror(error)));
    }
    // The child must not return into playAll's loop. It leaves by _exit, which skips exit handlers
    // and doesn't flush output buffers copied from the parent.
    if (pid == 0) {
        ::close(fds[0]);
        std::string answer;
        try {
            answer = "R" + serialize(play(options));
        } catch (const std::exception& e) {
            answer = std::string("E") + e.what();
        }
        writeAll(fds[1], answer);
        ::close(fds[1]);
        ::_exit(0);
    }
    ::close(fds[1]);
    // The parent's write end is closed by now. End of file comes only when no process holds one,
    // and a child forked later would otherwise inherit it.
    return {pid, fds[0], index, {}};
}

// Reads what the child has written so far; false once it has closed.
bool readSome(Child& child) {
    char buffer[65536];
    const ssize_t n = ::read(child.fd, buffer, sizeof buffer);
    // An interrupted read says nothing about the pipe, so the child counts as still open and is
    // polled again.
    if (n < 0 && errno == EINTR) return true;
    if (n <= 0) return false;
    child.answer.append(buffer, static_cast<std::size_t>(n));
    return true;
}

// Call once readSome has returned false. The exit status is not consulted: a child that died
// before writing is known by its empty answer, and an "E" answer becomes an exception here in the
// parent.
Result finishChild(Child& child, Strategy strategy) {
    ::close(child.fd);
    int status = 0;
    while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    const std::string& answer = child.answer;
    if (answer.empty() || (answer[0] != 'R' && answer[0] != 'E'))
        throw std::runtime_error(fmt::format("the {} game ended without a result", strategyName(strategy)));
    if (answer[0] == 'E') throw std::runtime_error(answer.substr(1));
    return deserialize(answer.substr(1));
}

}  // namespace

namespace {

// The options field by field: a struct's padding is not part of its value.
constexpr double Options::*kOptionNumbers[] = {
    &Options::hours,          &Options::first_session_minutes, &Options::casual_gap_hours,
    &Options::casual_session_minutes, &Options::visit_min_minutes, &Options::visit_max_minutes,
    &Options::daily_minutes,  &Options::visit_jitter_minutes,  &Options::taps_per_second,
    &Options::human_taps_per_second, &Options::arena_minutes, &Options::skill_share,
};

void putOptions(Writer& w, const Options& o) {
    w.put(o.strategy);
    w.put(o.seed);
    for (double Options::*field : kOptionNumbers) w.put(o.*field);
    w.put(o.trace);
}

Options getOptions(Reader& in) {
    Options o;
    o.strategy = in.get<Strategy>();
    o.seed = in.get<std::uint64_t>();
    for (double Options::*field : kOptionNumbers) o.*field = in.get<double>();
    o.trace = in.get<bool>();
    return o;
}

}  // namespace

// deserialize must mirror this order exactly. Each list is preceded by its count, which is how the
// reader knows where it ends.
std::string serialize(const Result& r) {
    Writer w;
    putOptions(w, r.options);
    w.put(static_cast<std::uint64_t>(r.milestones.size()));
    for (const Milestone& m : r.milestones) {
        w.put(m.kind);
        w.put(m.number);
        w.put(m.name);
        w.put(m.at_s);
        w.put(m.goals_reached);
    }
    w.put(static_cast<std::uint64_t>(r.curve.size()));
    // A Sample is two doubles and can go whole; a Milestone holds a string, so its fields go one
    // by one.
    for (const Sample& s : r.curve) w.put(s);
    for (double d : {r.longest_wait_s, r.longest_wait_from_s, r.first_session_s, r.played_s, r.final_money}) w.put(d);
    for (std::int64_t n : {r.purchases, r.gems_earned, r.gems_spent}) w.put(n);
    w.put(r.goals_shown);
    w.put(static_cast<std::uint64_t>(r.tally.size()));
    for (const auto& [what, n] : r.tally) {
        w.put(what);
        w.put(n);
    }
    return w.take();
}

Result deserialize(const std::string& bytes) {
    Reader in(bytes);
    Result r;
    r.options = getOptions(in);
    r.milestones.resize(in.get<std::uint64_t>());
    for (Milestone& m : r.milestones) {
        m.kind = in.get<MilestoneKind>();
        m.number = in.get<std::int32_t>();
        m.name = in.text();
        m.at_s = in.get<double>();
        m.goals_reached = in.get<std::int32_t>();
    }
    r.curve.resize(in.get<std::uint64_t>());
    for (Sample& s : r.curve) s = in.get<Sample>();
    for (double* d : {&r.longest_wait_s, &r.longest_wait_from_s, &r.first_session_s, &r.played_s, &r.final_money})
        *d = in.get<double>();
    for (std::int64_t* n : {&r.purchases, &r.gems_earned, &r.gems_spent}) *n = in.get<std::int64_t>();
    r.goals_shown = in.get<std::int32_t>();
    const auto tallies = in.get<std::uint64_t>();
    for (std::uint64_t i = 0; i < tallies; ++i) {
        // Read in a statement of its own: in an assignment C++17 evaluates the right side first,
        // which would take the count before the name.
        std::string what = in.text();
        r.tally[what] = in.get<std::int64_t>();
    }
    in.end();
    return r;
}

std::vector<Result> playAll(const std::vector<Strategy>& strategies, const Options& base, int jobs) {
    std::vector<Options> games;
    for (Strategy s : strategies) {
        Options o = base;
        o.strategy = s;
        games.push_back(o);
    }
    std::vector<Result> results(games.size());
    // With one job the games run in this process, without fork or pipe, and an exception from play
    // goes straight to the caller.
    if (jobs <= 1) {
        for (std::size_t i = 0; i < games.size(); ++i) results[i] = play(games[i]);
        return results;
    }
    std::vector<Child> running;
    std::size_t next = 0;
    std::string failure;
    while (next < games.size() || !running.empty()) {
        while (failure.empty() && next < games.size() && static_cast<int>(running.size()) < jobs) {
            try {
                running.push_back(startChild(games[next], next));
                ++next;
            } catch (const std::exception& e) {
                failure = e.what();  // the ones running are still waited for
            }
        }
        // Reached with nothing running when a start failed and no child is left; poll on an empty
        // list without a timeout would wait forever.
        if (running.empty()) break;
        // Read whichever child has written: a child whose result fills the
        // pipe waits until it is read.
        std::vector<pollfd> fds;
        // fds[i] belongs to running[i], which the loop below relies on. revents starts at 0, so
        // after an interrupted poll no child is read.
        for (const Child& c : running) fds.push_back({c.fd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            throw std::runtime_error(fmt::format("waiting for the strategies failed: {}", std::strerror(errno)));
        // Backwards, because erasing moves only later entries, already handled. If child 1 of 0,
        // 1, 2 ends, 2 slides into its place and 0 is still next.
        for (std::size_t i = fds.size(); i-- > 0;) {
            if (fds[i].revents == 0 || readSome(running[i])) continue;
            Child done = std::move(running[i]);
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
            try {
                results[done.index] = finishChild(done, games[done.index].strategy);
            } catch (const std::exception& e) {
                if (failure.empty()) failure = e.what();
            }
        }
    }
    // Thrown only after the children still running have been read and reaped. The first failure is
    // the one reported, and the finished results are dropped with it.
    if (!failure.empty()) throw std::runtime_error(failure);
    return results;
}

}  // namespace clutch::balance
