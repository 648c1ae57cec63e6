// clutch-kill-loop: plays the game on a SQLite save in a child process,
// SIGKILLs it at random moments, and checks after each kill that the file
// opens clean and holds every write the child saw acknowledged (and of the
// write in flight, none or all).
//
//   clutch-kill-loop [--kills N] [--seed S] [--dir DIR] [--lose-wal K] [--damage-wal K]
//
// With --lose-wal K, every K-th kill is followed by what a cleaner app does:
// the -wal is deleted (and at random the -shm). The open after it must then
// report the loss in one message, and the file must hold a state the game
// had since the child's launch (or, if the report says so, a backup's);
// a silent open is a finding.
//
// With --damage-wal K, the kill half-way between two of those (every K-th,
// counted from K/2) is followed by a -wal cut at a random length or with one
// random byte changed. When the file then lacks an acknowledged write, the
// open must report the loss as above; when it lacks none (the damage fell
// past the last commit), it must say nothing.
//
// The child reports each write on its standard output before it makes it
// ("P", "D", "C" lines) and "A" once the store has returned (for a batch:
// once the batch has ended), so the parent keeps the model of what must
// survive. Prints one line of figures; exit status 1 on any finding.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>

#include "kill_loop/child_process.h"
#include "platform/headless_host.h"
#include "platform/log.h"
#include "platform/memory_pref_store.h"
#include "platform/random_source.h"
#include "platform/sqlite_pref_store.h"
#include "platform/sqlite_save_file.h"
#include "platform/touch_button.h"
#include "scene/main_scene.h"


namespace clutch {
namespace {

namespace fs = std::filesystem;

std::string hex(const std::string& bytes) {
    std::string out;
    for (const unsigned char c : bytes) out += fmt::format("{:02x}", c);
    return out;
}

std::string unhex(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) out += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
    return out;
}

// One value as a line field: type letter and hex of the value's bytes.
std::string describe(const PrefEntry& e) {
    switch (e.type) {
        case PrefType::Int: return fmt::format("i {}", e.int_value);
        case PrefType::Float: {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &e.float_value, sizeof bits);
            return fmt::format("f {:08x}", bits);
        }
        case PrefType::String: return "s " + hex(e.string_value);
    }
    return "?";
}

// --- the child ----------------------------------------------------------------

// Passes every call to the real store and tells the parent about each write.
class ReportingStore final : public PrefStore {
public:
    explicit ReportingStore(std::unique_ptr<PrefStore> inner) : inner_(std::move(inner)) {}

    std::int32_t getInt(const std::string& k, std::int32_t d) const override { return inner_->getInt(k, d); }
    float getFloat(const std::string& k, float d) const override { return inner_->getFloat(k, d); }
    std::string getString(const std::string& k, const std::string& d) const override { return inner_->getString(k, d); }
    bool hasKey(const std::string& k) const override { return inner_->hasKey(k); }
    std::vector<PrefEntry> entries() const override { return inner_->entries(); }
    std::uint64_t durableWriteCount() const override { return inner_->durableWriteCount(); }
    std::string lastError() const override { return inner_->lastError(); }
    bool keepBackup(std::string* where) override { return inner_->keepBackup(where); }

    void setInt(const std::string& k, std::int32_t v) override {
        say("P " + hex(k) + " " + describe(PrefEntry::ofInt(k, v)));
        inner_->setInt(k, v);
        acknowledge();
    }
    void setFloat(const std::string& k, float v) override {
        say("P " + hex(k) + " " + describe(PrefEntry::ofFloat(k, v)));
        inner_->setFloat(k, v);
        acknowledge();
    }
    void setString(const std::string& k, const std::string& v) override {
        say("P " + hex(k) + " " + describe(PrefEntry::ofString(k, v)));
        inner_->setString(k, v);
        acknowledge();
    }
    void deleteKey(const std::string& k) override {
        say("D " + hex(k));
        inner_->deleteKey(k);
        acknowledge();
    }
    void deleteAll() override {
        say("C");
        inner_->deleteAll();
        acknowledge();
    }
    void beginBatch() override {
        ++depth_;
        inner_->beginBatch();
    }
    void endBatch() override {
        inner_->endBatch();
        if (depth_ > 0) --depth_;
        acknowledge();
    }

private:
    static void say(const std::string& line) {
        const std::string text = line + "\n";
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
            if (n <= 0) std::_Exit(3);
            done += static_cast<std::size_t>(n);
        }
    }
    void acknowledge() {
        if (depth_ > 0) return;
        // A write that did not reach the disk is not acknowledged.
        if (!inner_->lastError().empty()) {
            say("F " + hex(inner_->lastError()));
            std::_Exit(4);
        }
        say("A");
    }

    std::unique_ptr<PrefStore> inner_;
    int depth_ = 0;
};

void collectButtons(SceneElement& e, std::vector<TouchButton*>* out) {
    if (!e.activeInHierarchy() || e.isBeingRemoved()) return;
    if (auto* b = e.getComponent<TouchButton>()) out->push_back(b);
    for (std::size_t i = 0; i < e.childCount(); ++i) collectButtons(*e.child(i), out);
}

int runChild(const std::string& save, std::uint64_t seed) {
    Log::setEcho(false);
    std::string report;
    auto store = SqlitePrefStore::open(save, &report);
    if (!store) {
        std::fprintf(stderr, "child: %s\n", report.c_str());
        return 2;
    }
    // The parent checks the file is clean after every kill; a report here is its finding.
    ::write(STDOUT_FILENO, report.empty() ? "R\n" : "R!\n", report.empty() ? 2 : 3);
    HeadlessHost::Config config;
    config.seed = seed;
    HeadlessHost host(config, std::make_unique<ReportingStore>(std::move(store)), buildMainScene);
    RandomSource random(seed);
    host.launch();
    // Bounded, so a child the parent failed to kill ends by itself.
    for (int step = 0; step < 100000; ++step) {
        const int what = random.range(0, 100);
        if (what < 40) {
            host.frames(random.range(1, 61));
        } else if (what < 75) {
            std::vector<TouchButton*> buttons;
            collectButtons(host.scene()->root(), &buttons);
            if (!buttons.empty()) {
                TouchButton* b = buttons[static_cast<std::size_t>(random.range(0, static_cast<int>(buttons.size())))];
                b->press();
                b->release();
                b->click();
            }
        } else if (what < 85) {
            host.pause();
            host.resume();
        } else if (what < 95) {
            host.away(random.range(1, 7200));
        } else {
            host.kill();
            host.launch();
        }
        Log::clear();
    }
    return 0;
}

// --- the parent ---------------------------------------------------------------

struct Change {
    char op;  // 'P' put, 'D' delete, 'C' clear
    std::string key;
    std::string value;  // describe() text
};

using Model = std::map<std::string, std::string>;  // key -> describe() text

void apply(Model& model, const Change& c) {
    if (c.op == 'P') model[c.key] = c.value;
    if (c.op == 'D') model.erase(c.key);
    if (c.op == 'C') model.clear();
}

Model readFile(const SqlitePrefStore& store) {
    Model out;
    for (const PrefEntry& e : store.entries()) out[e.key] = describe(e);
    return out;
}

// One number for a whole state, to tell whether a file holds a state the
// game had: the sum of a hash per entry, so it does not depend on order.
std::uint64_t stateHash(const Model& model) {
    std::uint64_t sum = 0;
    for (const auto& [key, value] : model) sum += std::hash<std::string>{}(key + '\x1f' + value);
    return sum;
}

struct Figures {
    int kills = 0;
    long acknowledged = 0;
    int findings = 0;
    int journals_lost = 0;
    int losses_reported = 0;
    int restored_from_backup = 0;
    int journals_damaged = 0;
    int damage_losses_reported = 0;
    int damage_restored_from_backup = 0;
};

// What is done to the save's side files after a kill.
enum class Harm { None, LoseWal, DamageWal };

// The states of the rolling backups beside the save that pass their checks.
std::unordered_set<std::uint64_t> backupStates(const std::string& save) {
    std::unordered_set<std::uint64_t> out;
    for (const sqlite_save::BackupFile& b : sqlite_save::listBackups(save)) {
        std::map<std::string, PrefEntry> values;
        std::string why;
        if (!sqlite_save::readSaveCopy(b.path, &values, &why)) continue;
        Model copy;
        for (const auto& [key, e] : values) copy[key] = describe(e);
        out.insert(stateHash(copy));
    }
    return out;
}

// Cuts the -wal at a random length or changes one random byte of it; false
// when there is no -wal to damage.
bool damageJournal(const std::string& save, RandomSource& random) {
    const std::string wal = save + "-wal";
    std::error_code ec;
    const auto size = fs::file_size(wal, ec);
    if (ec || size == 0) return false;
    const auto at = static_cast<off_t>(random.range(0, static_cast<int>(std::min<std::uintmax_t>(size, 1 << 30))));
    if (random.range(0, 2) == 0) return ::truncate(wal.c_str(), at) == 0;
    const int fd = ::open(wal.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    unsigned char byte = 0;
    bool done = ::pread(fd, &byte, 1, at) == 1;
    byte = static_cast<unsigned char>(byte ^ random.range(1, 256));
    done = done && ::pwrite(fd, &byte, 1, at) == 1;
    ::close(fd);
    return done;
}

bool parseChange(const std::string& line, Change* c) {
    if (line.empty()) return false;
    c->op = line[0];
    if (c->op == 'C') return line.size() == 1;
    if (line.size() < 2 || line[1] != ' ') return false;
    const std::size_t space = line.find(' ', 2);
    c->key = unhex(line.substr(2, space == std::string::npos ? std::string::npos : space - 2));
    c->value = c->op == 'P' && space != std::string::npos ? line.substr(space + 1) : "";
    return c->op == 'D' || (c->op == 'P' && !c->value.empty());
}

// Opens the save after its -wal was deleted or damaged. A file that lacks
// an acknowledged write must come with one report of the loss, logged once,
// and hold a state the game had since the child's launch (or, when the
// report says so, a backup's); a file that lacks none comes with no word.
// The state found, or nothing after a finding.
template <class Finding>
std::optional<Model> openAfterHarm(const std::string& save, Harm harm, const Model& model, const Model& all,
                                   const std::unordered_set<std::uint64_t>& states,
                                   const std::unordered_set<std::uint64_t>& backups, Figures& figures,
                                   const Finding& finding) {
    const char* what = harm == Harm::LoseWal ? "deleted" : "damaged";
    Log::takeNew();
    std::string report;
    auto store = SqlitePrefStore::open(save, &report);
    if (!store) {
        finding(fmt::format("the save did not open after its -wal was {}: {}", what, report));
        return std::nullopt;
    }
    const auto logged = Log::takeNew();
    const Model file = readFile(*store);
    const bool nothing_lost = file == model || file == all;
    if (harm == Harm::DamageWal && nothing_lost) {
        if (!report.empty()) {
            finding("the -wal was damaged past its last commit and the open said: " + report);
            return std::nullopt;
        }
        return file;
    }
    if (report.find("is lost") == std::string::npos) {
        finding(report.empty() ? fmt::format("the -wal was {} and the open said nothing", what)
                               : fmt::format("the -wal was {} and the open said: {}", what, report));
        return std::nullopt;
    }
    ++(harm == Harm::LoseWal ? figures.losses_reported : figures.damage_losses_reported);
    if (std::count(logged.begin(), logged.end(), report) != 1) finding("the loss was not logged once");
    const bool restored = report.find("restored from the backup") != std::string::npos;
    if (restored) ++(harm == Harm::LoseWal ? figures.restored_from_backup : figures.damage_restored_from_backup);
    if (restored ? backups.count(stateHash(file)) == 0 : states.count(stateHash(file)) == 0) {
        finding(fmt::format("after the -wal was {} the file holds {} keys, a state the game {} had: {}", what,
                            file.size(), restored ? "'s backups never" : "never", report));
        return std::nullopt;
    }
    return file;
}

int runParent(const std::string& program, int kills, std::uint64_t seed, const fs::path& dir, int lose_wal_every,
              int damage_wal_every) {
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    const std::string save = (dir / "save.sqlite").string();
    RandomSource random(seed);
    Figures figures;
    Model model;
    auto finding = [&](const std::string& what) {
        ++figures.findings;
        std::fprintf(stderr, "kill %d: %s\n", figures.kills, what.c_str());
    };
    const auto started = std::chrono::steady_clock::now();
    // The parent's opens say what they found in their report.
    Log::setEcho(false);
    while (figures.kills < kills && figures.findings == 0) {
        std::vector<Change> pending;
        // Every state the game had from the child's launch on.
        std::unordered_set<std::uint64_t> states = {stateHash(model)};
        {
            ChildProcess child({program, "--child", save,
                                std::to_string(seed * 1000003u + static_cast<std::uint64_t>(figures.kills))});
            if (!child.started()) {
                finding("the child could not be started");
                break;
            }
            auto first = child.readLine();
            if (!first || *first != "R") {
                finding(first ? "the save did not open clean: " + *first : "the child ended before it opened the save");
                break;
            }
            // Let it play for a random while, reading as it goes.
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(random.range(0, 250000));
            auto take = [&](const std::string& l) {
                if (l == "A") {
                    for (const Change& c : pending) apply(model, c);
                    figures.acknowledged += static_cast<long>(pending.size());
                    pending.clear();
                    if (lose_wal_every > 0 || damage_wal_every > 0) states.insert(stateHash(model));
                    return;
                }
                Change c;
                if (!parseChange(l, &c)) {
                    finding("the child said \"" + l.substr(0, 80) + "\"");
                    return;
                }
                pending.push_back(c);
            };
            while (std::chrono::steady_clock::now() < until) {
                if (!child.ready()) {
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                    continue;
                }
                auto l = child.readLine();
                if (!l) break;
                take(*l);
            }
            const int status = child.killNow();
            if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
                finding(fmt::format("the child ended on its own (status {})", status));
            }
            // What it wrote before it died was acknowledged before the kill.
            while (auto l = child.readLine()) take(*l);
        }
        ++figures.kills;
        Model all = model;
        for (const Change& c : pending) apply(all, c);

        Harm harm = Harm::None;
        if (lose_wal_every > 0 && figures.kills % lose_wal_every == 0) harm = Harm::LoseWal;
        if (damage_wal_every > 0 && figures.kills % damage_wal_every == damage_wal_every / 2) harm = Harm::DamageWal;
        if (harm != Harm::None) {
            states.insert(stateHash(all));
            const std::unordered_set<std::uint64_t> backups = backupStates(save);
            if (harm == Harm::LoseWal) {
                fs::remove(save + "-wal", ec);
                if (random.range(0, 2) == 0) fs::remove(save + "-shm", ec);
                ++figures.journals_lost;
            } else if (damageJournal(save, random)) {
                ++figures.journals_damaged;
            } else {
                harm = Harm::None;  // nothing to damage: an ordinary kill
            }
            if (harm != Harm::None) {
                const std::optional<Model> file = openAfterHarm(save, harm, model, all, states, backups, figures, finding);
                if (!file) break;
                model = *file;
                continue;
            }
        }

        std::string report;
        auto store = SqlitePrefStore::open(save, &report);
        if (!store || !report.empty()) {
            finding("the save did not open clean: " + report);
            break;
        }
        const Model file = readFile(*store);
        // Of the write in flight (one key, or one batch) none or all landed.
        if (file != model && file != all) {
            for (const auto& [key, value] : all) {
                auto it = file.find(key);
                if (it == file.end() || it->second != value)
                    finding(fmt::format("key \"{}\": the file holds {} where {} (or {}) was acknowledged", key,
                                        it == file.end() ? "nothing" : it->second,
                                        model.count(key) ? model[key] : "nothing", value));
                if (figures.findings > 5) break;
            }
            if (figures.findings == 0) finding("the file holds keys that were never acknowledged");
            break;
        }
        model = file;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("kill loop: %d kills, %ld acknowledged writes checked, %d findings (%.0f s, seed %llu)\n",
                figures.kills, figures.acknowledged, figures.findings, seconds,
                static_cast<unsigned long long>(seed));
    if (lose_wal_every > 0) {
        std::printf("kill loop: -wal deleted after %d kills, %d losses reported (%d restored from a backup)\n",
                    figures.journals_lost, figures.losses_reported, figures.restored_from_backup);
    }
    if (damage_wal_every > 0) {
        std::printf(
            "kill loop: -wal cut or changed after %d kills, %d losses reported (%d restored from a backup), "
            "%d without a loss and without a word\n",
            figures.journals_damaged, figures.damage_losses_reported, figures.damage_restored_from_backup,
            figures.journals_damaged - figures.damage_losses_reported);
    }
    if (figures.findings == 0) fs::remove_all(dir, ec);
    return figures.findings == 0 ? 0 : 1;
}

}  // namespace
}  // namespace clutch

int main(int argc, char** argv) {
    using namespace clutch;
    if (argc == 4 && std::string(argv[1]) == "--child") return runChild(argv[2], std::strtoull(argv[3], nullptr, 10));
    int kills = 200;
    std::uint64_t seed = static_cast<std::uint64_t>(std::time(nullptr));
    fs::path dir = fs::temp_directory_path() / fmt::format("clutch-kill-loop-{}", ::getpid());
    int lose_wal_every = 0;
    int damage_wal_every = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == "--kills" && has_value) {
            kills = std::atoi(argv[++i]);
        } else if (arg == "--seed" && has_value) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--dir" && has_value) {
            dir = argv[++i];
        } else if ((arg == "--lose-wal" || arg == "--damage-wal") && has_value) {
            int& every = arg == "--lose-wal" ? lose_wal_every : damage_wal_every;
            every = std::atoi(argv[++i]);
            if (every < 1) {
                std::fprintf(stderr, "clutch-kill-loop: %s wants a count from 1 up\n", arg.c_str());
                return 2;
            }
        } else {
            std::fprintf(stderr,
                         "usage: clutch-kill-loop [--kills N] [--seed S] [--dir DIR] [--lose-wal K] [--damage-wal K]\n");
            return 2;
        }
    }
    if (kills < 1) {
        std::fprintf(stderr, "clutch-kill-loop: --kills wants a count from 1 up\n");
        return 2;
    }
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    return runParent(self, kills, seed, dir, lose_wal_every, damage_wal_every);
}
