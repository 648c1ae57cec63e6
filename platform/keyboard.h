#pragma once
// The on-screen text keyboard.
//
// There is one keyboard: opening it again replaces whatever was being typed.
// The game polls it each frame (isVisible, status, text) rather than getting
// callbacks, because a phone's keyboard finishes on its own thread and the
// answer is only safe to read from the frame loop.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/utf8.h"

namespace clutch {

// Which key layout the platform shows. Only a hint: a hardware keyboard or a
// paste can still put any text in, so callers check what they get.
enum class KeyboardType { Default, Number, Email, Url };

struct KeyboardFlags {
    bool autocorrect = false;
    bool multiline = false;
    bool secure = false;  // the platform masks what is shown; text() is still the real text
    bool alert = false;   // the platform's attention-grabbing look, where it has one
};

enum class KeyboardStatus {
    Closed,     // never opened, or closed by the game before the player finished
    Visible,    // the player is typing
    Done,       // the player confirmed the text
    Cancelled,  // the player dismissed the keyboard without confirming
};

class Keyboard {
public:
    virtual ~Keyboard() = default;

    // Shows the keyboard with `initial_text` in the field. A character_limit
    // of 0 means no limit; otherwise the text never holds more than that many
    // characters (Unicode code points), the initial text included.
    virtual void open(const std::string& initial_text, KeyboardType type, KeyboardFlags flags,
                      const std::string& placeholder, std::size_t character_limit) = 0;
    virtual bool isVisible() const = 0;
    // What the field holds; still readable once the keyboard is done,
    // cancelled or closed, until the next open.
    virtual std::string text() const = 0;
    virtual KeyboardStatus status() const = 0;
    // Hides an open keyboard without confirming (status Closed). Harmless
    // when no keyboard is open; a Done or Cancelled result is kept.
    virtual void close() = 0;

    // Grows with every open(): whoever opened the keyboard keeps the number
    // it had then, so a result is only taken by the one who asked for it.
    std::uint64_t session() const { return session_; }

protected:
    // Every open() calls this first.
    void beginSession() { ++session_; }

private:
    std::uint64_t session_ = 0;
};


// A keyboard driven by code: tests and the headless driver play the player.
// Typing only works while the keyboard is visible.
class HeadlessKeyboard final : public Keyboard {
public:
    void open(const std::string& initial_text, KeyboardType type, KeyboardFlags flags,
              const std::string& placeholder, std::size_t character_limit) override;
    bool isVisible() const override { return status_ == KeyboardStatus::Visible; }
    std::string text() const override { return text_; }
    KeyboardStatus status() const override { return status_; }
    void close() override;

    // Appends as much of `typed` as the limit leaves room for and returns how
    // many code points went in. Malformed UTF-8 arrives as U+FFFD; a line
    // break on a single-line keyboard is dropped, since the field cannot hold one.
    std::size_t type(std::string_view typed);
    // Removes the last code point; false when there was nothing to remove.
    bool backspace();
    // The player's confirm and dismiss keys; false unless the keyboard is visible.
    bool submit();
    bool cancel();

    // What the last open() asked for, for checks.
    KeyboardType keyboardType() const { return type_; }
    KeyboardFlags flags() const { return flags_; }
    const std::string& placeholder() const { return placeholder_; }
    std::size_t characterLimit() const { return character_limit_; }
    // Times open() was called.
    int openCount() const { return open_count_; }

private:
    std::string text_;
    std::size_t length_ = 0;  // code points in text_
    KeyboardStatus status_ = KeyboardStatus::Closed;
    KeyboardType type_ = KeyboardType::Default;
    KeyboardFlags flags_;
    std::string placeholder_;
    std::size_t character_limit_ = 0;
    int open_count_ = 0;
};

}  // namespace clutch
