#pragma once
// The persistent key-value store that holds the whole saved game.
//
// Values are 32-bit ints, 32-bit floats or strings. A missing key, or a key
// stored with another type, reads as the default the caller names. Every
// write is durable when the call returns: there is no save or flush step.
#include <cstdint>
#include <string>
#include <vector>

namespace clutch {

enum class PrefType { Int, Float, String };

struct PrefEntry {
    std::string key;
    PrefType type = PrefType::Int;
    std::int32_t int_value = 0;
    float float_value = 0.0f;
    std::string string_value;

    static PrefEntry ofInt(std::string key, std::int32_t v) { return {std::move(key), PrefType::Int, v, 0.0f, {}}; }
    static PrefEntry ofFloat(std::string key, float v) { return {std::move(key), PrefType::Float, 0, v, {}}; }
    static PrefEntry ofString(std::string key, std::string v) {
        return {std::move(key), PrefType::String, 0, 0.0f, std::move(v)};
    }
};

// True when both entries hold the same type and value. Floats compare by
// bit pattern, so -0.0 differs from 0.0 and a NaN equals the same NaN.
bool samePrefValue(const PrefEntry& a, const PrefEntry& b);

class PrefStore {
public:
    virtual ~PrefStore() = default;

    virtual std::int32_t getInt(const std::string& key, std::int32_t default_value = 0) const = 0;
    virtual float getFloat(const std::string& key, float default_value = 0.0f) const = 0;
    virtual std::string getString(const std::string& key, const std::string& default_value = "") const = 0;

    virtual void setInt(const std::string& key, std::int32_t value) = 0;
    virtual void setFloat(const std::string& key, float value) = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;

    virtual bool hasKey(const std::string& key) const = 0;
    virtual void deleteKey(const std::string& key) = 0;
    virtual void deleteAll() = 0;

    // Writes and deletes made between beginBatch and the matching endBatch
    // reach storage together when the outermost batch ends: a kill at any
    // moment leaves none or all of them. Reads inside see the new values.
    virtual void beginBatch() = 0;
    virtual void endBatch() = 0;

    // Keeps a copy of the save as it is now beside it, among its backups.
    // True with *where naming the copy; false with the reason in *where.
    virtual bool keepBackup(std::string* where) = 0;

    // Every stored entry, sorted by key: for the driver, tests and diagnostics.
    virtual std::vector<PrefEntry> entries() const = 0;

    // Number of writes that reached durable storage (unchanged values are not
    // written again). Lets tests and benchmarks see the cost model.
    virtual std::uint64_t durableWriteCount() const = 0;

    // The last storage failure (a full disk, a refused write), empty when none.
    // A failed write keeps the value in memory so the session goes on.
    virtual std::string lastError() const = 0;
};

// A batch for the length of a scope.
class PrefBatch {
public:
    explicit PrefBatch(PrefStore& store) : store_(store) { store_.beginBatch(); }
    ~PrefBatch() { store_.endBatch(); }
    PrefBatch(const PrefBatch&) = delete;
    PrefBatch& operator=(const PrefBatch&) = delete;

private:
    PrefStore& store_;
};

}  // namespace clutch
