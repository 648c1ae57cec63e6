#pragma once
// Sound output: a looping music source and an effects source for one-shots.
#include <functional>
#include <string>
#include <vector>

#include "platform/record_log.h"

namespace clutch {

class AudioOut {
public:
    virtual ~AudioOut() = default;
    virtual void playEffect(const std::string& clip, float volume_scale) = 0;
    virtual void setMusicClip(const std::string& clip) = 0;
    virtual void playMusic() = 0;
    virtual void stopMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual bool isMusicPlaying() const = 0;
    virtual float musicVolume() const = 0;
    virtual std::string musicClip() const = 0;
};

struct AudioPlay {
    double time_s = 0.0;
    std::string source;  // "effects" or "music"
    std::string clip;
    // The scale passed for an effect, or the music volume at the moment playMusic was called.
    float volume = 0.0f;
};

// Headless output: keeps every play so tests and the driver can list them.
class RecordingAudioOut : public AudioOut {
public:
    explicit RecordingAudioOut(std::function<double()> now_s = {}) : now_s_(std::move(now_s)) {}
    void setTimeSource(std::function<double()> now_s) { now_s_ = std::move(now_s); }

    void playEffect(const std::string& clip, float volume_scale) override {
        plays_.add({now(), "effects", clip, volume_scale});
    }
    void setMusicClip(const std::string& clip) override { music_clip_ = clip; }
    void playMusic() override {
        music_playing_ = true;
        plays_.add({now(), "music", music_clip_, music_volume_});
    }
    void stopMusic() override { music_playing_ = false; }
    void setMusicVolume(float v) override { music_volume_ = v; }
    bool isMusicPlaying() const override { return music_playing_; }
    float musicVolume() const override { return music_volume_; }
    std::string musicClip() const override { return music_clip_; }

    const std::vector<AudioPlay>& plays() const { return plays_.all(); }
    // Forgets the plays kept so far: a long run (a benchmark) stays small.
    void clear() { plays_.clear(); }
    std::vector<AudioPlay> takeNew() { return plays_.takeNew(); }
    // On: the plays takeNew() hands over are forgotten (see RecordLog).
    void setDropTaken(bool on) { plays_.setDropTaken(on); }

private:
    double now() const { return now_s_ ? now_s_() : 0.0; }
    std::function<double()> now_s_;
    RecordLog<AudioPlay> plays_;
    std::string music_clip_;
    float music_volume_ = 1.0f;
    bool music_playing_ = false;
};

}  // namespace clutch
