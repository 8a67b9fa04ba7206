/*
 * Puts the erase question through keys, clicks and a second opening, and checks which answer comes
 * out. Each test starts from a freshly opened question, feeds it input, then looks at whether it
 * is still up and takes the answer. Taking an answer also clears it, so each take in these tests
 * accounts for the input since the one before.
 */
#include "platform/window/EraseConfirm.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace curbside {
namespace {

using Answer = EraseConfirm::Answer;

EraseConfirm opened(int width = 1280, int height = 720) {
    EraseConfirm q;
    q.setWindowSize(width, height);
    q.open({}, nullptr, nullptr);
    return q;
}

float midX(const Rect& r) {
    return r.x + r.width / 2;
}
float midY(const Rect& r) {
    return r.y + r.height / 2;
}

TEST(EraseConfirmTest, KeysKeepUnlessEraseIsChosenAndGiven) {
    struct Case {
        std::vector<KeyCode> keys;
        Answer answer;
    };
    // Return and Space give whichever answer is chosen at that moment, so the keys before them
    // decide: one Tab moves from keep to erase, a second moves back.
    const Case cases[] = {
        {{KeyCode::Escape}, Answer::Keep},
        {{KeyCode::Return}, Answer::Keep},  // "keep" is chosen when it opens
        {{KeyCode::Space}, Answer::Keep},
        {{KeyCode::LeftArrow, KeyCode::Return}, Answer::Erase},
        {{KeyCode::A, KeyCode::Space}, Answer::Erase},
        {{KeyCode::Tab, KeyCode::Return}, Answer::Erase},
        {{KeyCode::Tab, KeyCode::Tab, KeyCode::Return}, Answer::Keep},
        {{KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::Return}, Answer::Keep},
        {{KeyCode::LeftArrow, KeyCode::Escape}, Answer::Keep},  // Escape always keeps
        {{KeyCode::LeftArrow, KeyCode::Delete, KeyCode::C}, Answer::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.keys.size()) + " keys");
        EraseConfirm q = opened();
        for (KeyCode k : c.keys)
            q.key(k);
        // None as the expected answer means the keys settled nothing, so the question must still
        // be up.
        EXPECT_EQ(q.isOpen(), c.answer == Answer::None);
        EXPECT_EQ(q.takeAnswer(), c.answer);
        EXPECT_EQ(q.takeAnswer(), Answer::None) << "an answer is taken once";
    }
}

TEST(EraseConfirmTest, AClickOnAnAnswerGivesItAndEveryClickIsTakenWhileItIsUp) {
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{2560, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        EraseConfirm q = opened(w, h);
        // Sizes are checked as multiples of the question's own scale, so this test does not pin
        // the scale itself.
        const float s = q.scale();
        // Laid out as the game's dialogs: the 600 x 380 box in the window's middle, the
        // answers in its lower part, "erase" on the left.
        Rect box = q.box();
        EXPECT_FLOAT_EQ(box.width, 600 * s);
        EXPECT_FLOAT_EQ(box.height, 380 * s);
        EXPECT_FLOAT_EQ(midX(box), float(w) / 2);
        EXPECT_FLOAT_EQ(midY(box), float(h) / 2);
        Rect erase = q.eraseButton(), keep = q.keepButton();
        EXPECT_LT(erase.x + erase.width, keep.x);
        EXPECT_GT(erase.y, midY(box));
        // Beside the answers, and pressed on one but let go on the other: nothing.
        EXPECT_TRUE(q.pointerDown(10, 10));
        EXPECT_TRUE(q.pointerUp(10, 10));
        EXPECT_TRUE(q.pointerDown(midX(erase), midY(erase)));
        EXPECT_TRUE(q.pointerUp(midX(keep), midY(keep)));
        EXPECT_TRUE(q.isOpen());
        EXPECT_EQ(q.takeAnswer(), Answer::None);
        // Press and release now meet on one button. The answer comes with the release, as the
        // press on "erase" above settled nothing by itself.
        EXPECT_TRUE(q.pointerDown(midX(erase), midY(erase)));
        EXPECT_TRUE(q.pointerUp(midX(erase), midY(erase)));
        EXPECT_FALSE(q.isOpen());
        EXPECT_EQ(q.takeAnswer(), Answer::Erase);
        // Closed, it takes nothing.
        EXPECT_FALSE(q.pointerDown(midX(keep), midY(keep)));
        EXPECT_FALSE(q.pointerUp(midX(keep), midY(keep)));
        // Erase was already taken above, so an answer found after this key could only come from
        // the key itself.
        q.key(KeyCode::Return);
        EXPECT_EQ(q.takeAnswer(), Answer::None);
    }
}

TEST(EraseConfirmTest, OpeningAgainAsksAfreshWithKeepChosen) {
    EraseConfirm q = opened();
    // Moves the choice off "keep" first; otherwise the check after reopening would pass even if
    // the old choice were carried over.
    q.key(KeyCode::LeftArrow);
    EXPECT_TRUE(q.eraseChosen());
    q.key(KeyCode::Escape);
    EXPECT_EQ(q.takeAnswer(), Answer::Keep);
    q.open({"t", "m", "e", "k"}, nullptr, nullptr);
    EXPECT_FALSE(q.eraseChosen());
    EXPECT_EQ(q.texts().keep, "k");
}

}  // namespace
}  // namespace curbside
