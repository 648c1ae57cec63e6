/*
 * Pins down how URLs are escaped and masked, and when HTTP answers and queued calls are delivered.
 * The recording client shares a queue with the test, so an answer reaches its callback only when
 * the test drains that queue. The queue test then shows that a drain leaves calls posted during it
 * for the next one.
 */
#include <gtest/gtest.h>

#include "platform/http_client.h"
#include "platform/main_thread_queue.h"

namespace clutch {
namespace {

TEST(PercentEncode, KeepsOnlyUnreservedCharacters) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"abcXYZ019-._~", "abcXYZ019-._~"},
        {"a/?#&b", "a%2F%3F%23%26b"},
        {"a b+c=d%", "a%20b%2Bc%3Dd%25"},
        {"\xC3\xA9", "%C3%A9"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(percentEncode(c.in), c.out) << c.in;
}

// Names match in either case and a value ends at & or #, so APP_ID=s&y=2#f keeps its tail; a name
// without = stays as it is.
TEST(RedactedUrl, HidesKeyValuesAndKeepsTheRest) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"https://h/api/v1/notifications?app_id=0f3c-11", "https://h/api/v1/notifications?app_id=***"},
        {"https://h/p?x=1&APP_ID=s&y=2#f", "https://h/p?x=1&APP_ID=***&y=2#f"},
        {"https://h/p?key=abc", "https://h/p?key=***"},
        {"https://h/p", "https://h/p"},
        {"https://h/p?app_id", "https://h/p?app_id"},
    };
    for (const Case& c : cases) EXPECT_EQ(redactedUrl(c.in), c.out) << c.in;
}

TEST(RecordingHttpClient, AnswersLaterThroughTheQueueNeverInsideSend) {
    MainThreadQueue queue;
    RecordingHttpClient http(queue);
    http.answer = {500, "", {}, "nope"};
    int calls = 0;
    int status = 0;
    http.send({"DELETE", "https://h/x", {}, ""}, [&](const HttpResponse& r) {
        ++calls;
        status = r.status;
    });
    EXPECT_EQ(calls, 0);
    queue.drain();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(status, 500);
    ASSERT_EQ(http.takeNew().size(), 1u);
    EXPECT_TRUE(http.takeNew().empty());
}

TEST(MainThreadQueue, ACallPostedWhileDrainingWaitsForTheNextDrain) {
    MainThreadQueue queue;
    int runs = 0;
    // Captures itself by reference so it can repost; a drain that ran until empty would never
    // return.
    std::function<void()> again = [&] {
        ++runs;
        queue.post(again);
    };
    queue.post(again);
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(queue.pending(), 1u);
}

}  // namespace
}  // namespace clutch
