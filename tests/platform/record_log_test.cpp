/*
 * Checks that a record log hands over each new batch once, and that dropping taken records changes
 * only what stays in memory, not what is handed over. The first tests drive RecordLog directly;
 * the later ones run the same check on the recording fakes of HeadlessHost. Those go through a
 * table of functions that make a call through the host's services, drain the fake and count what
 * it still holds.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/headless_host.h"
#include "platform/record_log.h"
#include "platform/scene.h"

namespace clutch {
namespace {

TEST(RecordLog, HandsOverTheSameWhetherItKeepsOrDrops) {
    RecordLog<std::string> keep;
    RecordLog<std::string> drop;
    drop.setDropTaken(true);
    // The empty batch checks that a take with nothing new returns nothing, rather than the batch
    // before it.
    const std::vector<std::vector<std::string>> batches = {{"a", "b"}, {}, {"c"}, {"d", "e", "f"}};
    std::size_t added = 0;
    for (const auto& batch : batches) {
        for (const std::string& s : batch) {
            keep.add(s);
            drop.add(s);
        }
        added += batch.size();
        EXPECT_EQ(keep.takeNew(), batch);
        EXPECT_EQ(drop.takeNew(), batch);
        // The kept history grows to 2, 2, 3 and then 6 entries, although each take returns just
        // its own batch.
        EXPECT_EQ(keep.all().size(), added) << "the whole history stays for the tests that read it";
        EXPECT_TRUE(drop.all().empty()) << "nothing taken is held";
    }
}

TEST(RecordLog, DroppingOnForgetsWhatWasTakenAndKeepsWhatWasNot) {
    RecordLog<int> log;
    log.add(1);
    log.add(2);
    EXPECT_EQ(log.takeNew(), (std::vector<int>{1, 2}));
    log.add(3);
    // Switching over in mid-run must drop 1 and 2, which were already taken, but not 3, which no
    // one has received yet.
    log.setDropTaken(true);
    EXPECT_EQ(log.all(), std::vector<int>{3});
    EXPECT_EQ(log.takeNew(), std::vector<int>{3});
    EXPECT_TRUE(log.all().empty());
}

// Every recording fake of the host: one call, what takeNew() hands over, and
// what the fake still holds.
struct Fake {
    const char* name;
    // Must leave exactly one new record, because the tests compare the number taken with the
    // number of calls.
    std::function<void(HeadlessHost&)> call;
    std::function<std::size_t(HeadlessHost&)> take;
    // Counts all the lists a fake keeps, so push adds its calls and its posts; a list left out
    // here could grow unnoticed.
    std::function<std::size_t(HeadlessHost&)> held;
};

// A fake added to this table is covered by both host tests below.
std::vector<Fake> fakes() {
    return {
        {"audio", [](HeadlessHost& h) { h.services().audio->playEffect("coin", 1.0f); },
         [](HeadlessHost& h) { return h.audio().takeNew().size(); },
         [](HeadlessHost& h) { return h.audio().plays().size(); }},
        {"push", [](HeadlessHost& h) { h.services().push->postNotification("{}", {}, {}); },
         [](HeadlessHost& h) { return h.push().takeNew().size(); },
         [](HeadlessHost& h) { return h.push().calls().size() + h.push().posts().size(); }},
        {"http", [](HeadlessHost& h) { h.services().http->send({"GET", "https://h/p", {}, ""}, {}); },
         [](HeadlessHost& h) { return h.http().takeNew().size(); },
         [](HeadlessHost& h) { return h.http().all().size(); }},
        {"analytics", [](HeadlessHost& h) { h.services().analytics->sendEvent("TutorialStarted", {}); },
         [](HeadlessHost& h) { return h.analytics().takeNew().size(); },
         [](HeadlessHost& h) { return h.analytics().all().size(); }},
        {"attribution", [](HeadlessHost& h) { h.services().attribution->setAppId("app"); },
         [](HeadlessHost& h) { return h.attribution().takeNew().size(); },
         [](HeadlessHost& h) { return h.attribution().all().size(); }},
    };
}

std::unique_ptr<Scene> emptyScene(const Services& services) { return std::make_unique<Scene>("empty", services); }

TEST(HeadlessHostRecords, ALongRunThatDrainsThemHoldsNothingItTook) {
    for (const Fake& f : fakes()) {
        HeadlessHost::Config config;
        // Set before the host is built, since the constructor receives the config.
        config.drop_taken_records = true;
        // A fresh host for each fake keeps the counts apart.
        HeadlessHost host(config, std::unique_ptr<PrefStore>(), emptyScene);
        for (int round = 0; round < 3; ++round) {
            f.call(host);
            f.call(host);
            // Two in every round, not 2, 4, 6: a take returns only what came after the previous
            // one. The exact count also fails if the host or its scene records anything by itself.
            EXPECT_EQ(f.take(host), 2u) << f.name;
            EXPECT_EQ(f.held(host), 0u) << f.name << ": the fake keeps what was drained";
        }
    }
}

TEST(HeadlessHostRecords, KeepEverythingForTestsByDefault) {
    for (const Fake& f : fakes()) {
        HeadlessHost host(HeadlessHost::Config{}, std::unique_ptr<PrefStore>(), emptyScene);
        f.call(host);
        EXPECT_EQ(f.take(host), 1u) << f.name;
        f.call(host);
        // Still one, although the first record is kept: holding the history must not hand it over
        // again.
        EXPECT_EQ(f.take(host), 1u) << f.name;
        // A lower bound, because the count for a fake may add up more than one list.
        EXPECT_GE(f.held(host), 2u) << f.name << ": the history of every call stays readable";
    }
}

}  // namespace
}  // namespace clutch
