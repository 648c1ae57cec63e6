#pragma once
// What the game asks of the application around it.
#include <string>
#include <vector>

namespace clutch {

class App {
public:
    virtual ~App() = default;
    virtual void quit() = 0;
    virtual void openUrl(const std::string& url) = 0;
    // Wipes the saved game and starts afresh at the first scene. The host does
    // it between frames: the running scene is dropped without a pause, so
    // nothing it holds is written back over the empty save.
    virtual void resetGame() = 0;
    // The device's language name, in English ("English", "Spanish", ...).
    virtual std::string deviceLanguage() const = 0;
};

// Records what was asked, for the headless host and tests.
class HeadlessApp : public App {
public:
    void quit() override { quit_requested = true; }
    void openUrl(const std::string& url) override { opened_urls.push_back(url); }
    void resetGame() override { reset_requested = true; }
    std::string deviceLanguage() const override { return language; }

    bool quit_requested = false;
    bool reset_requested = false;
    std::vector<std::string> opened_urls;
    std::string language = "English";
};

}  // namespace clutch
