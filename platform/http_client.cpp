/*
 * Text helpers for HTTP requests, and a client that records them instead of needing a network. The
 * helpers encode text for URLs and mask key values before a request is described. The client logs
 * each request first, then takes one of three paths: hand it to another client, hold its
 * completion until release, or post the completion to the main thread queue with the canned
 * answer.
 */
#include "platform/http_client.h"

#include <algorithm>
#include <cctype>

#include "platform/main_thread_queue.h"

namespace clutch {
namespace {

bool sameNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Query parameters whose values are keys.
constexpr std::string_view kSecretQueryNames[] = {"app_id", "key", "api_key"};
constexpr std::string_view kSecretHeaders[] = {"Authorization", "X-Developer-Key", "X-Api-Key"};

}  // namespace

std::string HttpResponse::header(std::string_view name) const {
    for (const HttpHeader& h : headers)
        if (sameNoCase(h.name, name)) return h.value;
    return {};
}

std::string percentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Unsigned first: a negative char would be invalid for isalnum and would index kHex out of
        // range. Each byte is encoded alone, so a space (0x20) becomes %20.
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string redactedUrl(std::string_view url) {
    const auto query = url.find('?');
    if (query == std::string_view::npos) return std::string(url);
    std::string out(url.substr(0, query + 1));
    std::string_view rest = url.substr(query + 1);
    std::string_view fragment;
    // The fragment is cut off first, or masking the last value would swallow it.
    // "/v?q=a&KEY=b#top" comes out as "/v?q=a&KEY=***#top".
    if (const auto hash = rest.find('#'); hash != std::string_view::npos) {
        fragment = rest.substr(hash);
        rest = rest.substr(0, hash);
    }
    bool first = true;
    while (true) {
        const auto amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        if (!first) out += '&';
        first = false;
        const auto eq = pair.find('=');
        const std::string_view name = pair.substr(0, eq);
        const bool secret = std::any_of(std::begin(kSecretQueryNames), std::end(kSecretQueryNames),
                                        [&](std::string_view s) { return sameNoCase(s, name); });
        // A listed name with no '=' has no value to hide and is copied as it stands.
        if (secret && eq != std::string_view::npos) {
            out += name;
            out += "=***";
        } else {
            out += pair;
        }
        if (amp == std::string_view::npos) break;
        rest = rest.substr(amp + 1);
    }
    out += fragment;
    return out;
}

bool isSecretHeader(std::string_view name) {
    return std::any_of(std::begin(kSecretHeaders), std::end(kSecretHeaders),
                       [&](std::string_view s) { return sameNoCase(s, name); });
}

std::string describeRequest(const HttpRequest& request) {
    std::string out = request.method + " " + redactedUrl(request.url);
    if (!request.body.empty()) out += " " + request.body;
    return out;
}

void RecordingHttpClient::send(HttpRequest request, HttpCompletion done) {
    sent_.add(request);
    // Forwarding wins over hold: a forwarded request is never held or given the canned answer.
    if (forward_) {
        forward_->send(std::move(request), std::move(done));
        return;
    }
    if (hold) {
        held_.push_back(std::move(done));
        return;
    }
    // The answer is copied now, so changing it later does not alter completions already posted.
    queue_.post([done = std::move(done), answer = answer] {
        if (done) done(answer);
    });
}

void RecordingHttpClient::release() {
    // Held completions get the answer as it is at release, not as it was when they were sent.
    auto held = std::move(held_);
    held_.clear();
    for (auto& done : held)
        queue_.post([done = std::move(done), answer = answer] {
            if (done) done(answer);
        });
}

}  // namespace clutch
