#pragma once
// What the save-store tests share: temp folders, file bytes, a clock the
// test moves, a clean open of the SQLite save, and a map in place of the
// browser's localStorage.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sqlite_pref_store.h"
#include "web/web_pref_store.h"

namespace clutch::store_test {

namespace fs = std::filesystem;

// A fresh folder under the system temp folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "clutch-store-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A clock the test moves; a store's marks, backups and snapshots are timed by it.
struct TestClock {
    std::int64_t now = 1798761600;  // 2027-01-01T00:00:00Z
    std::function<std::int64_t()> fn() {
        return [this] { return now; };
    }
};

// Opens the SQLite save at `path` and expects it to have nothing to report.
inline std::unique_ptr<SqlitePrefStore> openCleanStore(const fs::path& path,
                                                      const SqlitePrefStore::Options& options = {}) {
    std::string report;
    auto store = SqlitePrefStore::open(path.string(), &report, options);
    EXPECT_EQ(report, "");
    return store;
}

inline std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Names in `dir` that start with `prefix`, sorted.
inline std::vector<std::string> namesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0) out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The names of kept saves among `names`, without the side files kept with
// them (-wal, -shm, -commits).
inline std::vector<std::string> withoutSideFiles(std::vector<std::string> names) {
    const auto side = [](const std::string& name) {
        for (const std::string suffix : {"-wal", "-shm", "-commits"})
            if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                return true;
        return false;
    };
    names.erase(std::remove_if(names.begin(), names.end(), side), names.end());
    return names;
}

// localStorage for the browser's store: items in a map that outlives the
// store, and a switch that makes the browser refuse writes.
struct PageItems {
    std::map<std::string, std::string> items;
    std::string refusal;  // non-empty: every write and removal is refused with it
    // From 0 up: that many more writes and removals land, then the page is
    // gone (every later one is lost). -1: no end.
    int writes_left = -1;

    bool lands() {
        if (writes_left < 0) return true;
        if (writes_left == 0) return false;
        --writes_left;
        return true;
    }
};

class MapStorage final : public TextStorage {
public:
    explicit MapStorage(std::shared_ptr<PageItems> page) : page_(std::move(page)) {}
    std::map<std::string, std::string> readAll(const std::string& prefix) override {
        std::map<std::string, std::string> out;
        for (const auto& [name, value] : page_->items)
            if (name.rfind(prefix, 0) == 0) out[name] = value;
        return out;
    }
    std::string write(const std::string& name, const std::string& value) override {
        if (!page_->refusal.empty()) return page_->refusal;
        if (page_->lands()) page_->items[name] = value;
        return {};
    }
    std::string remove(const std::string& name) override {
        if (!page_->refusal.empty()) return page_->refusal;
        if (page_->lands()) page_->items.erase(name);
        return {};
    }

private:
    std::shared_ptr<PageItems> page_;
};

}  // namespace clutch::store_test
