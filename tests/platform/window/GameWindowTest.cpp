#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/window/GameWindow.h"

namespace curbside {
namespace {

// A bare Delete on a desktop keyboard must not wipe the player's progress: only
// Ctrl+Shift+Delete asks (and only a confirmed answer erases).
TEST(GameWindowTest, OnlyCtrlShiftDeleteMayEraseProgress) {
    struct Case {
        int key;
        unsigned mods;
        bool erases;
    };
    const Case cases[] = {
        {SDLK_DELETE, KMOD_NONE, false},
        {SDLK_DELETE, KMOD_LCTRL, false},
        {SDLK_DELETE, KMOD_LSHIFT, false},
        {SDLK_DELETE, KMOD_LCTRL | KMOD_LSHIFT, true},
        {SDLK_DELETE, KMOD_RCTRL | KMOD_RSHIFT | KMOD_NUM, true},
        {SDLK_BACKSPACE, KMOD_LCTRL | KMOD_LSHIFT, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameWindow::isEraseChord(c.key, c.mods), c.erases) << c.key << " " << c.mods;
}

}  // namespace
}  // namespace curbside
