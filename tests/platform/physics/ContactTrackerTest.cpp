#include "platform/physics/ContactTracker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace curbside::test {
namespace {

using Kind = ContactTracker::Kind;
using Pair = ContactTracker::Pair;
using Pairs = std::vector<Pair>;
using Strings = std::vector<std::string>;

std::string text(const ContactTracker::Event& e) {
    const char* kind = e.kind == Kind::Enter  ? "enter"
                       : e.kind == Kind::Stay ? "stay"
                       : e.kind == Kind::Exit ? "exit"
                                              : "touch";
    return std::string(kind) + " " + std::to_string(e.pair.a) + " " + std::to_string(e.pair.b);
}

/// Hands out what is left of the step's events, as "enter 1 2" (trigger 1, collider 2 inside).
Strings drain(ContactTracker& t) {
    Strings out;
    ContactTracker::Event e;
    while (t.next(e))
        out.push_back(text(e));
    return out;
}

/// One physics step as the world feeds it: overlaps (trigger, other) and touches, then all the
/// step's events.
Strings step(ContactTracker& t, const Pairs& overlaps, const Pairs& touches = {}) {
    for (Pair p : overlaps)
        t.overlap(p.a, p.b);
    for (Pair p : touches)
        t.touch(p.a, p.b);
    t.endStep();
    return drain(t);
}

TEST(ContactTracker, OverlapEntersThenStaysEveryStepThenExitsOnce) {
    ContactTracker t;
    EXPECT_EQ(step(t, {{1, 2}}), Strings{"enter 1 2"});
    EXPECT_TRUE(t.overlapping({1, 2}));
    EXPECT_FALSE(t.overlapping({2, 1})) << "the trigger comes first";
    EXPECT_EQ(step(t, {{1, 2}}), Strings{"stay 1 2"});
    EXPECT_EQ(step(t, {{1, 2}}), Strings{"stay 1 2"});
    EXPECT_EQ(t.overlapCount(), 1);
    EXPECT_EQ(step(t, {}), Strings{"exit 1 2"});
    EXPECT_FALSE(t.overlapping({1, 2}));
    EXPECT_EQ(t.overlapCount(), 0);
    EXPECT_TRUE(step(t, {}).empty());
}

TEST(ContactTracker, PairThatEndsAndStartsAgainEntersAgain) {
    ContactTracker t;
    EXPECT_EQ(step(t, {{4, 9}}), Strings{"enter 4 9"});
    EXPECT_EQ(step(t, {}), Strings{"exit 4 9"});
    EXPECT_EQ(step(t, {{4, 9}}), Strings{"enter 4 9"});
    EXPECT_EQ(step(t, {{4, 9}}), Strings{"stay 4 9"});
}

TEST(ContactTracker, SolidsReportOnceAsTheyStartTouchingAndAgainAfterParting) {
    ContactTracker t;
    EXPECT_EQ(step(t, {}, {{5, 2}}), Strings{"touch 2 5"}) << "lower id first";
    EXPECT_TRUE(t.touching({2, 5}));
    EXPECT_TRUE(step(t, {}, {{2, 5}}).empty()) << "either order is the same pair";
    EXPECT_EQ(t.touchCount(), 1);
    EXPECT_TRUE(step(t, {}).empty()) << "parting says nothing";
    EXPECT_FALSE(t.touching({2, 5}));
    EXPECT_EQ(step(t, {}, {{2, 5}}), Strings{"touch 2 5"});
}

// Several pairs in one step, reported in every possible order, each twice (a trigger and a body
// can meet in more than one contact manifold): the events come out the same, in pair order,
// overlaps before touches.
TEST(ContactTracker, EventsComeInPairOrderWhateverOrderThingsAreReportedIn) {
    struct Step {
        Pairs overlaps;
        Pairs touches;
        Strings events;
    };
    const std::vector<Step> steps = {
        {{{7, 3}, {2, 9}, {2, 5}}, {{8, 6}}, {"enter 2 5", "enter 2 9", "enter 7 3", "touch 6 8"}},
        {{{7, 3}, {4, 1}, {2, 5}},
         {{6, 8}, {1, 3}},
         {"stay 2 5", "exit 2 9", "enter 4 1", "stay 7 3", "touch 1 3"}},
        {{{4, 1}}, {{3, 1}}, {"exit 2 5", "stay 4 1", "exit 7 3"}},
    };
    Pairs order = steps[0].overlaps;
    std::sort(order.begin(), order.end());
    int runs = 0;
    do {
        ContactTracker t;
        for (std::size_t s = 0; s < steps.size(); ++s) {
            Pairs overlaps = s == 0 ? order : steps[s].overlaps;
            std::vector<Pair> twice = overlaps;
            twice.insert(twice.end(), overlaps.rbegin(), overlaps.rend());
            EXPECT_EQ(step(t, twice, steps[s].touches), steps[s].events)
                << "step " << s << ", run " << runs;
        }
        ++runs;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(runs, 6);
}

// A collider that goes while inside is taken out at once: each overlap it was in is owed one exit
// now, and none comes from the tracker later.
TEST(ContactTracker, RemovedColliderOwesOneExitPerOverlapAndNoneLater) {
    struct Row {
        const char* name;
        ContactTracker::Id removed;
        Pairs owed;
        Strings afterwards;  ///< the next step, in which the removed collider is not reported
    };
    const std::vector<Row> rows = {
        {"InsideTwoTriggers", 2, {{1, 2}, {3, 2}}, {"stay 1 4"}},
        {"TriggerWithTwoInside", 1, {{1, 2}, {1, 4}}, {"stay 3 2"}},
        {"InsideOneTrigger", 4, {{1, 4}}, {"stay 1 2", "stay 3 2"}},
        {"NotInsideAnything", 9, {}, {"stay 1 2", "stay 1 4", "stay 3 2"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ContactTracker t;
        const Pairs all = {{1, 2}, {1, 4}, {3, 2}};
        step(t, all);
        step(t, all);
        EXPECT_EQ(t.remove(row.removed), row.owed);
        for (Pair p : row.owed)
            EXPECT_FALSE(t.overlapping(p));
        EXPECT_EQ(t.overlapCount(), 3 - int(row.owed.size()));
        Pairs left;
        std::copy_if(all.begin(), all.end(), std::back_inserter(left),
                     [&](Pair p) { return p.a != row.removed && p.b != row.removed; });
        EXPECT_EQ(step(t, left), row.afterwards);
    }
}

TEST(ContactTracker, RemovedColliderThatComesBackEntersAgain) {
    ContactTracker t;
    step(t, {{1, 2}});
    EXPECT_EQ(t.remove(2), (Pairs{{1, 2}}));
    EXPECT_EQ(step(t, {{1, 2}}), Strings{"enter 1 2"}) << "not a stay";
}

TEST(ContactTracker, RemovedSolidStopsTouchingAndTouchesAgainWhenBack) {
    ContactTracker t;
    step(t, {}, {{1, 2}, {2, 3}});
    EXPECT_TRUE(t.remove(2).empty()) << "touches owe no exit";
    EXPECT_FALSE(t.touching({1, 2}));
    EXPECT_FALSE(t.touching({2, 3}));
    EXPECT_EQ(t.touchCount(), 0);
    EXPECT_EQ(step(t, {}, {{1, 2}}), Strings{"touch 1 2"});
}

// A handler takes colliders out while the step's events are being handed out: an overlap whose
// enter has been handed out is owed its exit; one whose enter is still queued is not (no one heard
// of it), and its queued events no longer stand.
TEST(ContactTracker, RemovalWhileDeliveringOwesExitsOnlyForEntersAlreadyHandedOut) {
    ContactTracker t;
    step(t, {{1, 2}});
    t.overlap(1, 2);
    t.overlap(1, 3);
    t.overlap(4, 3);
    t.touch(3, 5);
    t.endStep();
    ContactTracker::Event e;
    ASSERT_TRUE(t.next(e));
    EXPECT_EQ(text(e), "stay 1 2");
    ASSERT_TRUE(t.next(e));
    EXPECT_EQ(text(e), "enter 1 3");
    // The handler of this enter takes 3 away: the enter in hand counts as heard, 4's does not.
    EXPECT_EQ(t.remove(3), (Pairs{{1, 3}}));
    EXPECT_EQ(t.remove(2), (Pairs{{1, 2}})) << "it entered a step ago";
    EXPECT_EQ(drain(t), (Strings{"enter 4 3", "touch 3 5"})) << "handed out all the same";
    EXPECT_FALSE(t.overlapping({4, 3}));
    EXPECT_FALSE(t.touching({3, 5}));
    EXPECT_TRUE(step(t, {}).empty()) << "nothing left to exit";
}

TEST(ContactTracker, ForgottenColliderOwesNoExit) {
    ContactTracker t;
    step(t, {{1, 2}, {1, 3}}, {{2, 4}});
    t.forget(2);
    EXPECT_FALSE(t.overlapping({1, 2}));
    EXPECT_FALSE(t.touching({2, 4}));
    EXPECT_EQ(step(t, {{1, 3}}), Strings{"stay 1 3"});
}

TEST(ContactTracker, ANewStepReplacesEventsLeftUndelivered) {
    ContactTracker t;
    t.overlap(1, 2);
    t.endStep();
    EXPECT_EQ(step(t, {{1, 2}}), Strings{"stay 1 2"});
}

}  // namespace
}  // namespace curbside::test
