#pragma once
// The analytics service (named events with named parameters) and the
// install-attribution service. Neither may stop the game: a failing call
// reports false, and callers go on.
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/record_log.h"

namespace clutch {

// A parameter's value: a number or a text.
using AnalyticsValue = std::variant<double, std::string>;
// In the order given, which is the order they are written.
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual void sendEvent(const std::string& name, const AnalyticsParams& params = {}) = 0;
    // Hands waiting events on (to a collector) when one is set; cheap when
    // nothing waits.
    virtual void flush() {}
};

// The attribution service's standard events the game reports.
enum class AttributionEvent { TutorialCompletion };
const char* attributionEventName(AttributionEvent event);

class AttributionService {
public:
    virtual ~AttributionService() = default;
    virtual bool setDeveloperKey(const std::string& key) = 0;
    virtual bool setAppId(const std::string& app_id) = 0;
    // `callback_element` names the scene element that hears the service's
    // answers.
    virtual bool initialise(const std::string& developer_key, const std::string& callback_element) = 0;
    virtual bool trackEvent(AttributionEvent event, const std::map<std::string, std::string>& params) = 0;
};

// "{}" or {"earnings":5000.0}: numbers always carry a fraction, as the
// 32-bit float they come from.
std::string paramsJson(const AnalyticsParams& params);

// Records events for tests and the driver (and hands them on to a real
// service when given one).
class RecordingAnalytics final : public AnalyticsService {
public:
    explicit RecordingAnalytics(AnalyticsService* forward_to = nullptr) : forward_(forward_to) {}
    void sendEvent(const std::string& name, const AnalyticsParams& params) override;
    void flush() override {
        ++flushes;
        if (forward_) forward_->flush();
    }

    void forwardTo(AnalyticsService* service) { forward_ = service; }
    // "TutorialStarted {}" lines since the last call.
    std::vector<std::string> takeNew() { return lines_.takeNew(); }
    const std::vector<std::string>& all() const { return lines_.all(); }
    // On: the lines takeNew() hands over are forgotten (see RecordLog).
    void setDropTaken(bool on) { lines_.setDropTaken(on); }
    int flushes = 0;

private:
    AnalyticsService* forward_;
    RecordLog<std::string> lines_;
};

// Records attribution calls; can be told to refuse or to throw, as a broken
// service might, or hands them on to a real service.
class RecordingAttribution final : public AttributionService {
public:
    enum class Failure { None, Refuse, Throw };

    explicit RecordingAttribution(AttributionService* forward_to = nullptr) : forward_(forward_to) {}

    bool setDeveloperKey(const std::string& key) override;
    bool setAppId(const std::string& app_id) override;
    bool initialise(const std::string& developer_key, const std::string& callback_element) override;
    bool trackEvent(AttributionEvent event, const std::map<std::string, std::string>& params) override;

    void forwardTo(AttributionService* service) { forward_ = service; }
    // One line per call since the last takeNew(); keys are never recorded.
    std::vector<std::string> takeNew() { return lines_.takeNew(); }
    const std::vector<std::string>& all() const { return lines_.all(); }
    // On: the lines takeNew() hands over are forgotten (see RecordLog).
    void setDropTaken(bool on) { lines_.setDropTaken(on); }
    Failure failure = Failure::None;

private:
    bool outcome(std::string line);
    AttributionService* forward_;
    RecordLog<std::string> lines_;
};

}  // namespace clutch
