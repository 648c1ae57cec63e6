#pragma once
// What a recording fake keeps of its calls: everything, for tests that read
// the whole history, or, once told to drop what is taken, only what nobody
// has read yet, so a long run (the economy simulator) stays the same size
// however long it plays.
#include <cstddef>
#include <utility>
#include <vector>

namespace clutch {

template <class T>
class RecordLog {
public:
    void add(T item) { items_.push_back(std::move(item)); }

    // Everything added since the last call. With dropping on, it is handed
    // over and forgotten.
    std::vector<T> takeNew() {
        if (drop_taken_) {
            // Nothing taken is kept, so everything held is new.
            std::vector<T> out = std::move(items_);
            items_.clear();
            return out;
        }
        std::vector<T> out(items_.begin() + static_cast<std::ptrdiff_t>(taken_), items_.end());
        taken_ = items_.size();
        return out;
    }

    // The history: everything, or with dropping on, what is not taken yet.
    const std::vector<T>& all() const { return items_; }
    std::size_t size() const { return items_.size(); }

    void clear() {
        items_.clear();
        taken_ = 0;
    }

    // On: what takeNew() hands over is forgotten (what was already taken
    // goes at once).
    void setDropTaken(bool on) {
        drop_taken_ = on;
        if (on && taken_ > 0) {
            items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(taken_));
            taken_ = 0;
        }
    }
    bool dropsTaken() const { return drop_taken_; }

private:
    std::vector<T> items_;
    std::size_t taken_ = 0;
    bool drop_taken_ = false;
};

}  // namespace clutch
