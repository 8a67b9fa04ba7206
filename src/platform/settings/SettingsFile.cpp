/*
 * Turns the player's settings into text and back, and keeps that text on disk. Reading goes
 * through `read`, which checks the file, to `parse`, which hands each line to Parser::take and
 * collects the results in a Read; the graphics and bindings are settled only after the last line,
 * because they depend on several lines at once. Faulty input is logged with its line number and
 * doesn't stop the rest. Writing goes the other way: `value` gives one setting's text, `format`
 * joins them in a fixed order, and `write` replaces the file by renaming a finished copy over it.
 */
#include "platform/settings/SettingsFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/base/Log.h"

namespace curbside {

namespace {

namespace fs = std::filesystem;

// Cuts blanks at both ends, and a carriage return at the back only, where a line ending in CRLF
// leaves one. The result is a view into the caller's text.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

std::string quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// Matches these lower-case spellings exactly, so "On" is refused. An empty result means the word
// was not understood, which callers must keep apart from a false one.
std::optional<bool> onOff(std::string_view v) {
    if (v == "on" || v == "true" || v == "yes" || v == "1") return true;
    if (v == "off" || v == "false" || v == "no" || v == "0") return false;
    return std::nullopt;
}

// The whole text must be one finite number: "50%" fails on the character left over, "1e999" on the
// range error, and "inf" and "nan" on the finite test. The copy gives strtod the terminator that a
// view doesn't promise.
std::optional<double> number(std::string_view v) {
    std::string s(v);
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    // strtod sets errno on a range error but doesn't clear it on success, so a value left by an
    // earlier call would look like a failure.
    errno = 0;
    double d = std::strtod(s.c_str(), &end);
    if (*end || errno || !std::isfinite(d)) return std::nullopt;
    return d;
}

// Rounds to a whole percentage, so 0.756 becomes 76 and reads back as 0.76: finer steps don't
// survive a save.
std::string percent(float fraction) {
    return std::to_string(int(std::lround(fraction * 100)));
}

// Splits at runs of spaces and tabs without giving empty words; a blank value gives an empty list.
// The words are views into `v` and last only as long as its text.
std::vector<std::string_view> words(std::string_view v) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < v.size()) {
        while (i < v.size() && (v[i] == ' ' || v[i] == '\t'))
            ++i;
        std::size_t start = i;
        while (i < v.size() && v[i] != ' ' && v[i] != '\t')
            ++i;
        // Trailing blanks bring the scan here with nothing collected, which must not count as a
        // word.
        if (i > start) out.push_back(v.substr(start, i - start));
    }
    return out;
}

/// What the lines said, before the bindings are put together.
struct Read {
    PlayerSettings s;
    std::optional<std::string> quality;  ///< graphics.quality as given
    int qualityLine = 0;
    // Starts from Medium, so a custom quality that leaves out a detail gets Medium's value for it.
    GraphicsSettings details = GraphicsSettings::preset(GraphicsQuality::Medium);
    int detailLine[4] = {0, 0, 0, 0};  ///< the lines that set render_scale ... draw_distance
    /// Per action: the keys and pad input a line gave, and its line (0: none).
    std::array<std::array<KeyCode, KeyBindings::kKeysPerAction>, kInputActions> keys{};
    std::array<int, kInputActions> keyLine{};
    std::array<PadInput, kInputActions> pads{};
    // Needed beside `pads` because None can be a choice: "none" on a line stores None with a line
    // number above 0, while 0 means that the default applies.
    std::array<int, kInputActions> padLine{};
};

// The order is shared: the index picks the slot of Read::detailLine, the branch in Parser::take
// that reads the value, and the field that SettingsFile::value writes. Reordering it means
// changing all of them.
constexpr const char* kDetails[4] = {"graphics.render_scale", "graphics.shadows",
                                     "graphics.multisampling", "graphics.draw_distance"};

// Reads the lines in two stages: `take` once per line, in file order, then `graphics` and
// `bindings` once each over the filled Read. It holds a view of the name and a reference to the
// log, so both must outlive it.
class Parser {
  public:
    Parser(std::string_view name, Log& log) : name_(name), log_(log) {}

    void fault(int line, const std::string& what) {
        log_.error("settings: " + std::string(name_) + ":" + std::to_string(line) + ": " + what);
    }

    /// One `key = value`; the reason it cannot be used, or "".
    std::string take(Read& r, int line, std::string_view key, std::string_view value,
                     std::string_view raw) {
        PlayerSettings& s = r.s;
        // Only builds the message; it sets nothing. For display.vsync = maybe it gives:
        // display.vsync: "maybe" is not on or off; on is used.
        auto bad = [&](const std::string& want, const std::string& kept) {
            return std::string(key) + ": " + quoted(value) + " is not " + want + "; " + kept +
                   " is used";
        };
        if (key == "display.mode") {
            if (value == "windowed" || value == "fullscreen") {
                s.display.fullscreen = value == "fullscreen";
                return "";
            }
            return bad("windowed or fullscreen", "windowed");
        }
        if (key == "display.size") {
            std::string v(value);
            char* end = nullptr;
            // For "1600x900" the first call stops at the x and the second reads on from the
            // character after it, ending at the terminator. "1600" leaves the height 0, below the
            // smallest side, and "1600x900px" leaves `end` on the p, so both are refused.
            long w = std::strtol(v.c_str(), &end, 10);
            long h = (end != v.c_str() && *end == 'x') ? std::strtol(end + 1, &end, 10) : 0;
            if (v.empty() || *end || w < DisplaySettings::kMinSide ||
                h < DisplaySettings::kMinSide || w > DisplaySettings::kMaxSide ||
                h > DisplaySettings::kMaxSide)
                return bad("a size like 1280x720 (64 to 16384 a side)", "1280x720");
            // Stored only after both sides have passed, so a size is never half applied; the range
            // test also makes the narrowing to int lossless.
            s.display.width = int(w);
            s.display.height = int(h);
            return "";
        }
        if (key == "display.vsync") {
            if (auto b = onOff(value)) {
                s.display.vsync = *b;
                return "";
            }
            return bad("on or off", "on");
        }
        if (key == "graphics.quality") {
            if (value == "custom" || GraphicsSettings::qualityFromName(value)) {
                // Only noted here: the detail lines may come before or after this one, so
                // `graphics` decides once all are read.
                r.quality = std::string(value);
                r.qualityLine = line;
                return "";
            }
            return bad("low, medium, high or custom", "the machine's own quality");
        }
        for (int d = 0; d < 4; ++d) {
            if (key != kDetails[d]) continue;
            // Details gather in `r.details`, not in the settings themselves, since they count only
            // if the quality turns out to be custom.
            GraphicsSettings& g = r.details;
            const GraphicsSettings medium = GraphicsSettings::preset(GraphicsQuality::Medium);
            std::string error;
            if (d == 1) {
                if (auto b = onOff(value))
                    g.shadows = *b;
                else
                    error = bad("on or off", "on");
            } else if (d == 2) {
                auto n = number(value);
                // Compared as a number, so "4.0" is taken as 4, while 3 or 4.5 is refused.
                if (n && (*n == 0 || *n == 2 || *n == 4 || *n == 8))
                    g.samples = int(*n);
                else
                    error = bad("0, 2, 4 or 8", std::to_string(medium.samples));
            } else {
                auto n = number(value);
                float& field = d == 0 ? g.renderScale : g.drawDistance;
                // The file holds percentages and the settings hold fractions: 25 becomes 0.25 and
                // 100 becomes 1. The limits are inclusive.
                if (n && *n >= 25 && *n <= 100)
                    field = float(*n / 100);
                else
                    error = bad("a percentage from 25 to 100", "100");
            }
            // A refused detail leaves no line number, so `graphics` doesn't report it a second
            // time as ignored.
            if (error.empty()) r.detailLine[d] = line;
            return error;
        }
        if (key == "sound.master" || key == "sound.music" || key == "sound.effects") {
            float& v = key == "sound.master"  ? s.sound.master
                       : key == "sound.music" ? s.sound.music
                                              : s.sound.effects;
            auto n = number(value);
            // The missing number must be tested first, as the comparisons read through it.
            if (!n || *n < 0 || *n > 100) return bad("a percentage from 0 to 100", "100");
            v = float(*n / 100);
            return "";
        }
        if (key.starts_with("keys.")) {
            // A name that is no action falls through to the unknown settings at the end, so its
            // line is kept in the file.
            if (auto a = KeyBindings::actionFromName(key.substr(5))) {
                std::array<KeyCode, KeyBindings::kKeysPerAction> keys{};
                auto list = words(value);
                // "none" is a marker only when it stands alone; the empty list it leaves unbinds
                // both slots, as an empty value does. Beside other words it is looked up as a key
                // name.
                if (list.size() == 1 && list[0] == "none") list.clear();
                // This limit is also what keeps the loop below inside the `keys` array.
                if (list.size() > std::size_t(KeyBindings::kKeysPerAction))
                    return std::string(key) + ": " + quoted(value) +
                           " names more than two keys; its default keys are used";
                for (std::size_t i = 0; i < list.size(); ++i) {
                    auto k = Input::keyFromName(list[i]);
                    if (!k || *k == KeyCode::Delete || *k == KeyCode::Backspace)
                        return std::string(key) + ": " + quoted(list[i]) +
                               " is not a key that can be bound; its default keys are used";
                    keys[i] = *k;
                }
                // Two empty slots are equal too, and are allowed.
                if (keys[0] != KeyCode::None && keys[0] == keys[1])
                    return std::string(key) + ": " + quoted(value) +
                           " names one key twice; its default keys are used";
                // Reached only when every word has passed, so a faulty line changes nothing. A
                // second good line for the same action replaces the first, and its line number
                // with it.
                r.keys[std::size_t(*a)] = keys;
                r.keyLine[std::size_t(*a)] = line;
                return "";
            }
        }
        if (key.starts_with("pad.")) {
            if (auto a = KeyBindings::actionFromName(key.substr(4))) {
                PadInput p = PadInput::None;
                // "none" is handled before the lookup because it is a valid choice here, whereas a
                // failed lookup is a fault.
                if (value != "none") {
                    auto named = KeyBindings::padFromName(value);
                    if (!named)
                        return std::string(key) + ": " + quoted(value) +
                               " is not a pad input; its default is used";
                    p = *named;
                }
                r.pads[std::size_t(*a)] = p;
                r.padLine[std::size_t(*a)] = line;
                return "";
            }
        }
        if (key == "language") {
            if (value == "zh" || value == "en") {
                s.language = std::string(value);
                return "";
            }
            return bad("zh or en", "the desktop's language");
        }
        // A setting of another version: kept as it is, for that version.
        s.unknownLines.emplace_back(raw);
        return "unknown setting " + quoted(key) + "; kept in the file, not used";
    }

    /// The keys and pad inputs as the lines give them: a line's keys win over an action's
    /// defaults (which then give up what the line took), and of two lines binding one key
    /// the earlier wins; the later is reported and its action keeps its defaults.
    void bindings(Read& r) {
        // Works on copies of the tables, with a flag per action telling a line's choice from a
        // default. Conflicts are settled in the copies, keys first and then pad inputs, and the
        // result goes into the settings at the end.
        KeyBindings defaults;
        using Keys = std::array<std::array<KeyCode, KeyBindings::kKeysPerAction>, kInputActions>;
        Keys keys{};
        std::array<PadInput, kInputActions> pads{};
        std::array<bool, kInputActions> fromLine{}, padFromLine{};
        for (int a = 0; a < kInputActions; ++a) {
            std::size_t i = std::size_t(a);
            fromLine[i] = r.keyLine[i] > 0;
            padFromLine[i] = r.padLine[i] > 0;
            // A line replaces both slots of its action: with one key named, the second slot is
            // empty rather than keeping its default.
            for (int k = 0; k < KeyBindings::kKeysPerAction; ++k)
                keys[i][std::size_t(k)] =
                    fromLine[i] ? r.keys[i][std::size_t(k)] : defaults.key(InputAction(a), k);
            pads[i] = padFromLine[i] ? r.pads[i] : defaults.pad(InputAction(a));
        }
        // Keys: until no key is in two places.
        for (bool again = true; again;) {
            // Each pass settles one conflict and starts over, because an action put back to its
            // defaults may now clash with one already checked. It ends because each step either
            // empties a default's slot or turns a line's action into a default one, which can
            // happen only once per action.
            again = false;
            for (int a = 0; a < kInputActions && !again; ++a)
                for (int b = a + 1; b < kInputActions && !again; ++b)
                    for (KeyCode ka : keys[std::size_t(a)])
                        for (KeyCode& kb : keys[std::size_t(b)]) {
                            // Once a conflict is settled the tables have changed, so `again` makes
                            // the rest of the two inner loops idle until the scan restarts.
                            if (again || ka == KeyCode::None || ka != kb) continue;
                            again = true;
                            settle(a, b, fromLine, r.keyLine, [&](int loser) {
                                return resolveKeys(keys, loser, ka, defaults, fromLine, r);
                            });
                        }
        }
        // The same repeated scan for pad inputs, simpler because each action has one input instead
        // of two slots.
        for (bool again = true; again;) {
            again = false;
            for (int a = 0; a < kInputActions && !again; ++a)
                for (int b = a + 1; b < kInputActions && !again; ++b) {
                    PadInput p = pads[std::size_t(a)];
                    if (p == PadInput::None || p != pads[std::size_t(b)]) continue;
                    again = true;
                    settle(a, b, padFromLine, r.padLine, [&](int loser) {
                        std::size_t l = std::size_t(loser);
                        if (!padFromLine[l]) {
                            pads[l] = PadInput::None;  // the line took a default's input
                            return;
                        }
                        fault(r.padLine[l],
                              "pad." + std::string(KeyBindings::actionName(InputAction(loser))) +
                                  ": " + std::string(KeyBindings::padName(p)) +
                                  " is bound on an earlier line; its default is used");
                        // The restored default may belong to another line by now; with the flag
                        // cleared, the next pass makes this action the one to give it up.
                        pads[l] = defaults.pad(InputAction(loser));
                        padFromLine[l] = false;
                    });
                }
        }
        // The settings' own bindings start out filled, so every slot is emptied before the first
        // is set. That way a key moving from one action to another is not held by both partway
        // through.
        KeyBindings& out = r.s.controls;
        for (int a = 0; a < kInputActions; ++a)
            for (int k = 0; k < KeyBindings::kKeysPerAction; ++k)
                out.setKey(InputAction(a), k, KeyCode::None);
        for (int a = 0; a < kInputActions; ++a) {
            out.setPad(InputAction(a), PadInput::None);
        }
        for (int a = 0; a < kInputActions; ++a) {
            for (int k = 0; k < KeyBindings::kKeysPerAction; ++k)
                out.setKey(InputAction(a), k, keys[std::size_t(a)][std::size_t(k)]);
            out.setPad(InputAction(a), pads[std::size_t(a)]);
        }
    }

    /// Of two actions holding one key or input, which gives it up: a default before a line,
    /// the later line before the earlier.
    template <class Lose>
    static void settle(int a, int b, const std::array<bool, kInputActions>& fromLine,
                       const std::array<int, kInputActions>& lines, Lose lose) {
        std::size_t ia = std::size_t(a), ib = std::size_t(b);
        if (!fromLine[ia])
            lose(a);
        else if (!fromLine[ib])
            lose(b);
        else
            lose(lines[ia] > lines[ib] ? a : b);
    }

    // Takes `key` from the losing action. A default gives up just that key and keeps its other
    // one, silently; a line's action is reported and loses its whole choice, going back to both
    // defaults.
    template <class Keys>
    void resolveKeys(Keys& keys, int loser, KeyCode key, const KeyBindings& defaults,
                     std::array<bool, kInputActions>& fromLine, const Read& r) {
        std::size_t l = std::size_t(loser);
        if (!fromLine[l]) {
            for (KeyCode& k : keys[l])
                if (k == key) k = KeyCode::None;  // the line took a default's key
            return;
        }
        fault(r.keyLine[l], "keys." + std::string(KeyBindings::actionName(InputAction(loser))) +
                                ": " + Input::keyName(key) +
                                " is bound on an earlier line; its default keys are used");
        for (int k = 0; k < KeyBindings::kKeysPerAction; ++k)
            keys[l][std::size_t(k)] = defaults.key(InputAction(loser), k);
        // From here the action counts as a default, so it yields to any line that holds one of its
        // restored keys and isn't reported again.
        fromLine[l] = false;
    }

    // Settles the graphics from the quality and detail lines. Without a quality line they stay
    // unset, which leaves the choice to the machine's preset; a named quality takes its preset
    // whole; only custom uses the gathered details. Details that end up unused are reported, each
    // at its own line.
    void graphics(Read& r) {
        bool anyDetail = false;
        for (int line : r.detailLine)
            anyDetail = anyDetail || line > 0;
        if (!r.quality) {
            if (anyDetail)
                for (int d = 0; d < 4; ++d)
                    if (r.detailLine[d])
                        fault(r.detailLine[d], std::string(kDetails[d]) +
                                                   " counts only with graphics.quality = custom; "
                                                   "ignored");
            return;
        }
        if (*r.quality == "custom") {
            r.s.graphics = r.details;
            return;
        }
        // The lookup can't come back empty: `take` stores only "custom" or a name that this same
        // lookup accepted.
        r.s.graphics = GraphicsSettings::preset(*GraphicsSettings::qualityFromName(*r.quality));
        for (int d = 0; d < 4; ++d)
            if (r.detailLine[d])
                fault(r.detailLine[d], std::string(kDetails[d]) + " counts only with " +
                                           "graphics.quality = custom, not " + *r.quality +
                                           "; ignored");
    }

  private:
    std::string_view name_;
    Log& log_;
};

}  // namespace

// Does not fail: a line that can't be used is logged and skipped, and empty text gives the
// defaults. `name` appears only in the messages.
PlayerSettings SettingsFile::parse(std::string_view text, std::string_view name, Log& log) {
    Parser p(name, log);
    Read r;
    int line = 0;
    // The bound includes the text's size so that empty text still passes through once; the last
    // line needs no newline, as its end is then the end of the text.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(start, end - start);
        start = end + 1;
        // Counts blank lines and comments too, so messages match what an editor shows. Starting at
        // 1 leaves 0 free to mean that no line set a value.
        ++line;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        std::string_view t = trim(raw);
        if (t.empty() || t.front() == '#') {
            if (end == text.size()) break;
            continue;
        }
        // Splits at the first equals sign, so a value may contain more of them. A key with a blank
        // inside is refused, but an empty value is passed on for `take` to judge.
        std::size_t eq = t.find('=');
        std::string_view key = eq == t.npos ? std::string_view() : trim(t.substr(0, eq));
        if (eq == t.npos || key.empty() || key.find_first_of(" \t") != key.npos) {
            p.fault(line, "not a \"key = value\" line; ignored");
        } else if (std::string why = p.take(r, line, key, trim(t.substr(eq + 1)), t);
                   !why.empty()) {
            p.fault(line, why);
        }
        if (end == text.size()) break;
    }
    // Both must wait for the whole text: a quality line may follow its details, and which of two
    // bindings wins depends on every line.
    p.graphics(r);
    p.bindings(r);
    return r.s;
}

// A missing file is normal and gives the defaults without a message. A folder, an oversized file
// or one that can't be opened gives them with an error in the log.
PlayerSettings SettingsFile::read(const std::filesystem::path& file, Log& log) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return {};
    const std::string name = file.string();
    if (fs::is_directory(file, ec)) {
        log.error("settings: " + name + " is a folder, not a settings file; the defaults are used");
        return {};
    }
    auto size = fs::file_size(file, ec);
    // Checked before reading so that a huge file isn't loaded. If the size can't be had, reading
    // goes on and the cut after it applies the limit.
    if (!ec && size > kMaxBytes) {
        log.error("settings: " + name + " is larger than " + std::to_string(kMaxBytes / 1024) +
                  " KB, which no settings file is; the defaults are used");
        return {};
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        log.error("settings: cannot read " + name + " (" + std::strerror(errno) +
                  "); the defaults are used");
        return {};
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The size may have been unknown, or have grown since it was checked.
    if (text.size() > kMaxBytes) text.resize(kMaxBytes);
    return parse(text, name, log);
}

// The text of one setting in the form `parse` accepts. Nothing is returned for an unknown key, for
// graphics left to the machine and for a language left to the desktop.
std::optional<std::string> SettingsFile::value(const PlayerSettings& s, std::string_view key) {
    auto onOffText = [](bool on) { return std::string(on ? "on" : "off"); };
    const DisplaySettings& d = s.display;
    if (key == "display.mode") return d.fullscreen ? "fullscreen" : "windowed";
    if (key == "display.size") return std::to_string(d.width) + "x" + std::to_string(d.height);
    if (key == "display.vsync") return onOffText(d.vsync);
    if (key.starts_with("graphics.")) {
        if (!s.graphics) return std::nullopt;
        const GraphicsSettings& g = *s.graphics;
        if (key == "graphics.quality") {
            // Settings that match a preset are named after it, even if they were reached by
            // changing single details; only a mix that matches none is "custom".
            auto q = g.quality();
            return q ? std::string(GraphicsSettings::qualityName(*q)) : "custom";
        }
        if (key == kDetails[0]) return percent(g.renderScale);
        if (key == kDetails[1]) return onOffText(g.shadows);
        if (key == kDetails[2]) return std::to_string(g.samples);
        if (key == kDetails[3]) return percent(g.drawDistance);
        return std::nullopt;
    }
    if (key == "sound.master") return percent(s.sound.master);
    if (key == "sound.music") return percent(s.sound.music);
    if (key == "sound.effects") return percent(s.sound.effects);
    if (key.starts_with("keys.")) {
        auto action = KeyBindings::actionFromName(key.substr(5));
        if (!action) return std::nullopt;
        std::string keys;
        for (int k = 0; k < KeyBindings::kKeysPerAction; ++k)
            if (KeyCode c = s.controls.key(*action, k); c != KeyCode::None)
                keys += (keys.empty() ? "" : " ") + Input::keyName(c);
        // An action without keys must be written as "none": leaving its line out would bring its
        // defaults back at the next start.
        return keys.empty() ? "none" : keys;
    }
    if (key.starts_with("pad.")) {
        auto action = KeyBindings::actionFromName(key.substr(4));
        if (!action) return std::nullopt;
        PadInput p = s.controls.pad(*action);
        return p == PadInput::None ? "none" : std::string(KeyBindings::padName(p));
    }
    if (key == "language" && !s.language.empty()) return s.language;
    return std::nullopt;
}

std::string SettingsFile::format(const PlayerSettings& s) {
    std::string o =
        "# Curbside's settings, kept by the game's settings screen: one \"key = value\" a line.\n"
        "# A line it cannot use is reported in its log, and that setting keeps its default.\n";
    // Skips a setting that has no text, so choices left to the machine or the desktop stay out of
    // the file and remain open on the next read.
    auto line = [&](const std::string& key) {
        if (auto v = value(s, key)) o += key + " = " + *v + "\n";
    };
    for (const char* key : {"display.mode", "display.size", "display.vsync", "graphics.quality"})
        line(key);
    // A preset's details are the preset's: written only for the player's own mix.
    if (s.graphics && !s.graphics->quality())
        for (const char* key : kDetails)
            line(key);
    for (const char* key : {"sound.master", "sound.music", "sound.effects"})
        line(key);
    for (const char* kind : {"keys.", "pad."})
        for (int a = 0; a < kInputActions; ++a)
            line(kind + std::string(KeyBindings::actionName(InputAction(a))));
    line("language");
    // Written back as they were read, less the blanks at their ends; `parse` gathers them again,
    // so they survive any number of saves.
    for (const std::string& unknown : s.unknownLines)
        o += unknown + "\n";
    return o;
}

// Returns true only once the new file has taken the old one's place; otherwise `error` tells why
// and the temporary file, if made, is removed.
bool SettingsFile::write(const std::filesystem::path& file, const PlayerSettings& settings,
                         std::string& error) {
    std::error_code ec;
    fs::path folder = file.parent_path();
    // A bare file name has no parent, and then there is nothing to make and `ec` stays clear. A
    // folder that already exists is no error.
    if (!folder.empty()) fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot make the folder " + folder.string() + " (" + ec.message() + ")";
        return false;
    }
    // A new file beside the old, renamed over it once whole: a write cut short (a full disk, a
    // crash) leaves the old file as it was.
    std::string tmpl = file.string() + ".XXXXXX";
    // Replaces the X's in `tmpl` with the name it chose and creates the file, so `tmpl` is the
    // real path from here on. Being in the same folder keeps the rename within one file system.
    int fd = mkstemp(tmpl.data());
    if (fd < 0) {
        error = "cannot write into " + (folder.empty() ? std::string(".") : folder.string()) +
                " (" + std::strerror(errno) + ")";
        return false;
    }
    const std::string text = format(settings);
    std::size_t done = 0;
    bool ok = true;
    while (done < text.size()) {
        // A write may take only part of the text, so `done` moves on by what was taken; an
        // interrupted call is simply repeated.
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += std::size_t(n);
    }
    // Brings the contents to the disk before the rename, so that the settings' name doesn't come
    // to stand for a file whose data was not yet stored.
    if (ok) ok = ::fsync(fd) == 0;
    // Saved at once because close and unlink may overwrite errno. A later failure replaces it only
    // while all has gone well, so the first cause is the one reported.
    int saved = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    // Replaces an existing file in one step: a reader finds either the old settings or the new
    // ones.
    if (ok && std::rename(tmpl.c_str(), file.c_str()) != 0) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        ::unlink(tmpl.c_str());
        error = "cannot write " + file.string() + " (" + std::strerror(saved) + ")";
    }
    return ok;
}

}  // namespace curbside
