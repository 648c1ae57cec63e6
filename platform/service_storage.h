#pragma once
// Small texts that services keep on the device beside the save, never in it:
// the push service's device record, the analytics queue, the local event
// ring. Native: files in the data folder; the page: localStorage.
#include <map>
#include <optional>
#include <string>

namespace clutch {

class ServiceStorage {
public:
    virtual ~ServiceStorage() = default;
    virtual std::optional<std::string> read(const std::string& name) = 0;
    // Replaces the text whole (after a crash either the old or the new text
    // is there). Empty on success, else why not.
    virtual std::string write(const std::string& name, const std::string& text) = 0;
};

class MemoryServiceStorage final : public ServiceStorage {
public:
    std::optional<std::string> read(const std::string& name) override {
        auto it = items.find(name);
        if (it == items.end()) return std::nullopt;
        return it->second;
    }
    std::string write(const std::string& name, const std::string& text) override {
        if (!refuse_writes.empty()) return refuse_writes;
        items[name] = text;
        return {};
    }

    std::map<std::string, std::string> items;
    // When set, every write fails with this reason (a full disk).
    std::string refuse_writes;
};

}  // namespace clutch
