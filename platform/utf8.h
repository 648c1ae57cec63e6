#pragma once
// UTF-8 as the game counts and cuts text: by code points, never inside one.
#include <cstddef>
#include <string>
#include <string_view>

namespace clutch {

// Length of the well-formed UTF-8 sequence starting at `pos`, 0 if there is
// none. Overlong forms, surrogates and code points above U+10FFFF are
// malformed too: they would count as one character here and break elsewhere.
std::size_t utf8SequenceLength(std::string_view s, std::size_t pos);
// Number of code points in valid UTF-8 text.
std::size_t countCodePoints(std::string_view utf8);
// `text` with every byte outside a well-formed UTF-8 sequence
// replaced by U+FFFD, so it can be counted and cut by code points safely.
std::string sanitizeUtf8(std::string_view text);
// The first `limit` code points of valid UTF-8 text (all of it for 0).
std::string firstCodePoints(const std::string& text, std::size_t limit);

}  // namespace clutch
