/*
 * Owns the fake services, the store and the scene director, and drives them by explicit calls
 * instead of real time. launch() builds a scene on the store, and each frame() first settles save
 * transfers, then moves the clock, runs the scene and carries out a reset or lets the director
 * finish the frame. Whatever replaces or wipes the store drops the scene first, so that the old
 * game cannot write into the new state.
 */
#include "platform/headless_host.h"

#include <cmath>
#include <limits>

#include "platform/save_transfer.h"

namespace clutch {

HeadlessHost::HeadlessHost(Config config, std::unique_ptr<PrefStore> store, SceneFactory factory)
    : HeadlessHost(config, std::move(store), SceneDirector::single(std::move(factory))) {}

HeadlessHost::HeadlessHost(Config config, std::unique_ptr<PrefStore> store, Catalogue scenes)
    : config_(config),
      store_(std::move(store)),
      clock_(config.local_start, config.utc_offset_s),
      random_(config.seed),
      presentation_random_(presentationSeed(config.seed)),
      director_(std::move(scenes)) {
    // These are plain pointers to members, valid as long as the host. Only prefs can go stale, so
    // it is set again whenever the store is replaced.
    services_.clock = &clock_;
    services_.random = &random_;
    services_.presentation_random = &presentation_random_;
    services_.prefs = store_.get();
    services_.input = &input_;
    services_.app = &app_;
    services_.audio = &audio_;
    services_.haptics = &haptics_;
    services_.localizer = &localizer_;
    localizer_.rememberIn(&language_memory_);
    services_.keyboard = &keyboard_;
    services_.main_queue = &main_queue_;
    services_.settings = &settings_;
    services_.push = &push_;
    services_.http = &http_;
    services_.analytics = &analytics_;
    services_.attribution = &attribution_;
    // Looks the scene up at each call, since launches and switches replace it; with no scene the
    // time is 0.
    audio_.setTimeSource([this] { return director_.scene() ? director_.scene()->time() : 0.0; });
    if (config.drop_taken_records) {
        audio_.setDropTaken(true);
        push_.setDropTaken(true);
        http_.setDropTaken(true);
        analytics_.setDropTaken(true);
        attribution_.setDropTaken(true);
    }
}

HeadlessHost::HeadlessHost(Config config, StoreOpener opener, SceneFactory factory)
    : HeadlessHost(config, std::move(opener), SceneDirector::single(std::move(factory))) {}

HeadlessHost::HeadlessHost(Config config, StoreOpener opener, Catalogue scenes)
    : HeadlessHost(config, opener ? opener() : nullptr, std::move(scenes)) {
    // Kept only after the first store has been opened with it; kill() uses it to open the next
    // one.
    opener_ = std::move(opener);
}

HeadlessHost::~HeadlessHost() { director_.drop(); }

// Clears requests and input left by the previous game; an old reset request would otherwise wipe
// the save after the new scene's first frame. Without a store no scene starts and isRunning()
// stays false.
void HeadlessHost::launch() {
    director_.drop();
    paused_ = false;
    app_.quit_requested = false;
    app_.reset_requested = false;
    input_.clearFrame();
    if (!store_) return;
    services_.prefs = store_.get();
    director_.launch(services_);
}

void HeadlessHost::resetGame() {
    // The scene goes before the wipe, so nothing it writes on its way out can survive in the
    // emptied store.
    director_.drop();
    main_queue_.discard();
    keyboard_.close();
    if (store_) store_->deleteAll();
    launch();
}

void HeadlessHost::setDeviceReducedMotion(bool on) { director_.setDeviceReducedMotion(on); }

void HeadlessHost::kill() {
    director_.drop();
    // Answers on their way die with the process.
    main_queue_.discard();
    paused_ = false;
    input_.clearFrame();
    keyboard_.close();
    if (opener_) {
        // The old store is closed before the opener runs, so the two never have the same file open
        // together. Without an opener the store in memory simply stays.
        store_.reset();
        store_ = opener_();
        services_.prefs = store_.get();
    }
}

void HeadlessHost::pause() {
    if (!scene() || paused_) return;
    paused_ = true;
    scene()->appPause(true);
}

void HeadlessHost::resume() {
    if (!scene() || !paused_) return;
    paused_ = false;
    scene()->appPause(false);
}

// If the game was already paused, pause() does nothing, but resume() still ends that pause.
void HeadlessHost::away(double seconds) {
    pause();
    clock_.advanceSeconds(seconds);
    resume();
}

void HeadlessHost::carryOutSaveTransfers() {
    // Taken out of the app first, so the loop does not walk a list that an answer could add to.
    auto pending = std::move(app_.pending_transfers);
    app_.pending_transfers.clear();
    for (const HeadlessApp::PendingTransfer& t : pending) {
        if (!store_) return;
        switch (t.what) {
            case SaveTransfer::CopyCode:
                app_.clipboard = exportSave(*store_);
                app_.answerSaveTransfer({SaveTransferResult::Copied, {}});
                break;
            case SaveTransfer::DownloadFile:
                app_.downloads.push_back(exportSave(*store_));
                app_.answerSaveTransfer({SaveTransferResult::Downloaded, {}});
                break;
            case SaveTransfer::PasteCode:
                // A code that came with the request wins over the clipboard.
                if (t.code) {
                    importForPlayer(*t.code);
                } else if (!app_.clipboard) {
                    app_.answerSaveTransfer({SaveTransferResult::ClipboardRefused, {}});
                } else {
                    importForPlayer(*app_.clipboard);
                }
                // Whatever else was asked, the game that asked may be gone.
                return;
            case SaveTransfer::ImportFile:
                if (!app_.file_to_pick) {
                    app_.answerSaveTransfer({SaveTransferResult::NoFile, {}});
                } else if (app_.file_to_pick->size() > kMaxSaveCodeFileBytes) {
                    app_.answerSaveTransfer({SaveTransferResult::FileTooLarge, {}});
                } else {
                    importForPlayer(*app_.file_to_pick);
                }
                return;
        }
    }
}

void HeadlessHost::importForPlayer(const std::string& code) {
    // Checked while the game still runs, so a refused code costs the player nothing but the
    // answer.
    if (const auto refused = importRefusal(code)) {
        app_.answerSaveTransfer(transferAnswerFor(*refused));
        return;
    }
    // The running game must not write over the imported values.
    const bool was_running = scene() != nullptr;
    // Also reopens the store when there is an opener, so the import goes into the same store the
    // relaunch will use.
    kill();
    if (!store_) return;
    app_.answerSaveTransfer(transferAnswerFor(importSave(*store_, code)));
    if (was_running) launch();
}

void HeadlessHost::frame() {
    carryOutSaveTransfers();
    if (!scene()) return;
    frames_time_s_ += kFrameStep_s;
    // Rounds the running total, not each step: three frames advance the clock by 16667, 16666 and
    // 16667 microseconds, exactly 50000 together. Rounding each frame alone would gain 20
    // microseconds every second.
    const auto target = static_cast<std::int64_t>(std::llround(frames_time_s_ * 1e6));
    clock_.advanceMicros(target - frames_micros_applied_);
    frames_micros_applied_ = target;
    scene()->frame(kFrameStep_s);
    // Waits until the scene's own frame has returned, because the reset destroys that scene.
    if (app_.reset_requested) {
        resetGame();
        return;
    }
    director_.afterFrame();
}

void HeadlessHost::frames(int count) {
    // The scene is checked before each frame, since a frame may end with none, as when the store
    // cannot be reopened for an import.
    for (int i = 0; i < count && scene(); ++i) frame();
}

void HeadlessHost::wait(double seconds) {
    // In double first: a long wait must not wrap into a negative count.
    const double n = std::round(seconds / kFrameStep_s);
    // Written this way round so that NaN is turned away too, along with zero and negative times. A
    // wait of 0.5 s is 30 frames; 0.005 s rounds to none.
    if (!(n > 0.0)) return;
    frames(n >= static_cast<double>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                      : static_cast<int>(n));
}

void HeadlessHost::setClock(DateTime local) { clock_.set(local); }

// Both phases go into the same frame's input under a new id, so two touches queued before one
// frame stay apart.
void HeadlessHost::touch(Vec2 screen) {
    const int id = next_touch_id_++;
    input_.touches.push_back({id, screen, TouchPhase::Began});
    input_.touches.push_back({id, screen, TouchPhase::Ended});
    input_.primary_released = true;
    input_.primary_position = screen;
}

void HeadlessHost::pressBack() { input_.back_pressed = true; }

}  // namespace clutch
