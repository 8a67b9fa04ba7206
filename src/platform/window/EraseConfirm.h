#pragma once

#include <memory>
#include <string>

#include "platform/base/Math.h"
#include "platform/input/Input.h"

namespace curbside {

class SceneRenderer;
class Sprite;

/// The window's own question before every saved value is erased (Ctrl+Shift+Delete), drawn over
/// everything in the game's dialog style: the shade over the whole window, the rounded box,
/// the gold title, the message and the two answers on rounded buttons ("erase" red on the left,
/// "keep" green on the right), in the texts it is given (the player's language).
///
/// "Keep" is chosen when it opens. Escape keeps; Left, Right and Tab (A, D) move between the
/// answers and Return or Space gives the chosen one; a press and release on an answer gives it.
/// While it is up it takes every key press and every click: nothing beneath sees them. The
/// answer waits for `takeAnswer`, which closes the question.
///
/// Laid out as the game's dialogs on the 1280 x 720 canvas (the box 600 x 380 in the middle),
/// scaled by `scale()` = min(W / 1280, H / 720) of the window's pixels.
class EraseConfirm {
  public:
    struct Texts {
        std::string title = "Erase all progress?";
        std::string message = "Your coins, cars, levels and settings\nwill be gone for good.";
        std::string erase = "Erase";
        std::string keep = "Keep progress";
    };
    enum class Answer { None, Keep, Erase };

    /// Asks, with these texts ("\n" breaks the message's lines) and the interface's rounded
    /// pictures for the box and the buttons (null ones are drawn square); "keep" chosen.
    void open(Texts texts, std::shared_ptr<const Sprite> panel,
              std::shared_ptr<const Sprite> button);
    bool isOpen() const { return open_; }
    const Texts& texts() const { return texts_; }
    /// Whether "erase" is the chosen answer (Return would give it).
    bool eraseChosen() const { return eraseChosen_; }

    /// The window's size in pixels (for layout and hit tests).
    void setWindowSize(int width, int height);
    float scale() const { return scale_; }

    /// A key pressed while the question is up (see the class); nothing when it is not.
    void key(KeyCode key);
    /// A press at window pixels: true when the question takes it (it is up).
    bool pointerDown(float x, float y);
    /// The release: true when the question takes it (it is up, or it took the press). A press
    /// and release on the same answer gives it.
    bool pointerUp(float x, float y);
    /// The answer given since the last call, which closed the question; None when there is none.
    Answer takeAnswer();

    /// In window pixels: the dialog's box and its two answers.
    Rect box() const;
    Rect eraseButton() const;
    Rect keepButton() const;

    /// Draws the question over the frame the renderer has drawn (GL context current).
    void draw(SceneRenderer& renderer) const;

  private:
    enum class Pressed { None, Erase, Keep };
    /// A rectangle of the 1280 x 720 canvas' middle, in window pixels.
    Rect canvasRect(float x, float y, float w, float h) const;
    void give(Answer answer);
    void drawButton(SceneRenderer& r, const Rect& box, const std::string& caption, Color color,
                    bool chosen, bool held) const;

    bool open_ = false;
    bool eraseChosen_ = false;
    Pressed pressed_ = Pressed::None;
    Answer answer_ = Answer::None;
    Texts texts_;
    std::shared_ptr<const Sprite> panel_, button_;
    int width_ = 1280, height_ = 720;
    float scale_ = 1;
};

}  // namespace curbside
