#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"
#include "platform/core/Component.h"
#include "platform/input/KeyBindings.h"

namespace curbside {

class Image;
struct PlayerSettings;
class SettingsChoice;
class SettingsControl;
class SettingsKey;
class Slider;
class Text;

/// The desktop's settings screen, over the main menu or the driving scenes' pause menu: pages
/// of the window, the 3D scene's quality, the volumes, the keys and pad inputs, and the
/// language, each change applied at once and kept through the app's SettingsControl. Its
/// choices (SettingsChoice) are tinted while they are the value in effect, its key cells
/// (SettingsKey) name the key or pad input bound there, its sliders are the volumes.
///
/// A key cell clicked waits for the key to bind (Input::beginCapture): Escape gives up,
/// Backspace or Delete empties the cell, and a key (or pad input) another place holds is
/// refused, the message line saying which action has it. The labels of the scene follow the
/// language (LocalizationText); what the screen writes itself (key names, the message) it
/// writes again when the language changes.
class SettingsScreen : public Component {
  public:
    static void bind(Registry& registry);

    std::vector<Ref<GameObject>> pages;    ///< display, graphics, sound, controls, language
    std::vector<Ref<Image>> tabs;          ///< the page buttons, beside `pages`
    Ref<Text> message;                     ///< the message line
    std::vector<Ref<Slider>> volumes;      ///< master, music, effects
    std::vector<Ref<Text>> volumeTexts;    ///< their percentages
    Ref<GameObject> customLabel;           ///< shown while the graphics are the player's own mix
    Color chosenColor{1, 0.8f, 0.15f, 1};  ///< a choice or page in effect
    Color otherColor{0.5f, 0.5f, 0.5f, 1};
    Color pageColor{0.2f, 0.45f, 0.8f, 1};  ///< the page button of the page shown
    Color otherPageColor{0.25f, 0.27f, 0.33f, 1};

    int page = 0;  ///< the page shown

    /// Shows the screen on its first page.
    void Open();
    void Close();
    void ShowPage(int index);
    /// Every key and pad input back to the game's table.
    void ResetControls();

    /// A choice's click (SettingsChoice): the setting takes the value, as the file writes it.
    void choose(std::string_view setting, std::string_view value);
    /// A key cell's click (SettingsKey): the next key (or pad input) goes there.
    void capture(SettingsKey& cell);
    bool capturing() const { return capturing_.get() != nullptr; }

    void awake() override;
    void onEnable() override { dirty_ = true; }
    void onDisable() override;
    void update() override;

  private:
    enum class Message { None, PressKey, PressPad, KeyTaken, PadTaken };
    void endCapture();
    void takeCaptured(SettingsControl& control);
    void followVolumes(SettingsControl& control);
    void refresh(const SettingsControl& control);
    /// A setting's value in effect, as the settings file writes it.
    std::string shown(const PlayerSettings& s, std::string_view setting) const;
    /// The text of `key` in the language shown, or `fallback`.
    std::string text(std::string_view key, std::string_view fallback) const;
    std::string keyCaption(KeyCode key) const;
    std::string padCaption(PadInput input) const;
    std::string messageText() const;

    std::vector<Ref<SettingsChoice>> choices_;
    std::vector<Ref<SettingsKey>> keys_;
    Ref<SettingsKey> capturing_;
    std::vector<bool> dragged_;  ///< beside volumes: being dragged at the last update
    Message message_ = Message::None;
    KeyCode takenKey_ = KeyCode::None;
    PadInput takenPad_ = PadInput::None;
    InputAction takenBy_ = InputAction::Gas;
    std::string shownLanguage_;
    std::uint64_t shownRevision_ = 0;  ///< of the settings last shown
    bool dirty_ = true;
};

}  // namespace curbside
