/*
 * Plays the script lines that start with `expect`: the second word picks a handler from the table
 * at the end, and the handler compares what the running app holds with the words after it. Most
 * handlers find an object or value through the session's paths; others read the engine, the saved
 * preferences, the log, or the recorded host and ads calls. A mismatch goes to the session's
 * `fail` as a pair of texts, wanted then found, while a line that cannot be judged (bad word,
 * absent component) throws a ScriptError. The cursors for log, host and ads entries and the replay
 * flag live in the session, so the order of those lines in a script matters.
 */
#include "app/ScriptExpectations.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "app/DesktopSettings.h"
#include "app/ScriptError.h"
#include "app/ScriptSession.h"
#include "app/SessionRecorder.h"
#include "app/WindowCommands.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/MeshRenderer.h"
#include "platform/settings/SettingsFile.h"
#include "platform/storage/SqlitePreferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace curbside {

namespace {

using Words = ScriptCommand::Words;
// The counts include `expect` and the expectation's own name: `expect scene NAME` is takes(3), and
// NAME is w[2].
constexpr auto takes = ScriptCommand::takes;

/// Numbers read back from floats (volumes, fill amounts, the time scale) match within this.
constexpr double kNumberTolerance = 1e-4;
/// Colour channels (0 to 1) match within this: a colour that went through 8 bits per channel
/// still matches the one written.
constexpr float kColorTolerance = 0.002f;

std::string shownBool(bool b) {
    return b ? "true" : "false";
}

// Texts get quotes so that a failure shows the text "3" and the number 3 differently.
std::string shownText(const Value& v) {
    if (v.isString()) return "\"" + v.asString() + "\"";
    return v.toString();
}

/// Fails `WHAT X` unless `got` is within kNumberTolerance of X, the number word `wantWord`
/// (`wantName` names it in the error of a word that is not a number).
void expectNumber(ScriptSession& session, const std::string& what, double got,
                  const ScriptLexer::Token& wantWord, const char* wantName) {
    double want = ScriptLexer::number(wantWord, wantName);
    if (std::fabs(got - want) > kNumberTolerance)
        session.fail(what + formatFloat(want), formatFloat(got));
}

/// Equality as `expect value` reads it: floats within kNumberTolerance, an empty reference or
/// empty text equal to null, enumerations by name or number.
bool valuesMatch(const Value& actual, const Value& expected) {
    // A wanted null also accepts a reference that points at no object and a text of length zero. A
    // number is no match for it, not even 0.
    if (expected.isNull()) {
        if (actual.isNull()) return true;
        if (actual.isObject()) return actual.asObject().object == nullptr;
        if (actual.isString()) return actual.asString().empty();
        return false;
    }
    // Both sides are compared as doubles, so a float field holding 0.1f (about 0.1000000015) still
    // matches a written 0.1.
    if (expected.isNumber() && actual.isNumber())
        return std::fabs(actual.asNumber() - expected.asNumber()) <= kNumberTolerance;
    if (expected.isBool() && actual.isBool()) return expected.asBool() == actual.asBool();
    // A wanted text is tried against three kinds of value: a text, a reference to an object (by
    // the object's name) and an asset (by its path).
    if (expected.isString()) {
        if (actual.isString()) return actual.asString() == expected.asString();
        if (actual.isObject() && actual.asObject().object) {
            const std::string& want = expected.asString();
            const std::string& name = actual.asObject().object->name();
            // The name may be written with or without a leading @: both `Car` and `@Car` match an
            // object named Car. The size test keeps a lone `@` from being cut down to nothing and
            // compared as a name.
            return want == name || (want.size() > 1 && want[0] == '@' && want.substr(1) == name);
        }
        if (std::holds_alternative<AssetValue>(actual.storage()))
            return actual.asAsset().path == expected.asString();
    }
    // Kinds that do not pair up above never match, so a wanted text "3" does not equal the number
    // 3.
    return false;
}

/// The colour written as four words R G B A from words[first].
Color colorArgument(const Words& w, std::size_t first) {
    // Reads w[first] to w[first + 3] without checking the size, so the word count in the table has
    // to cover them: seven words for `color` (first is 3), eight for `material` (first is 4).
    float r = static_cast<float>(ScriptLexer::number(w[first], "R"));
    float g = static_cast<float>(ScriptLexer::number(w[first + 1], "G"));
    float b = static_cast<float>(ScriptLexer::number(w[first + 2], "B"));
    float a = static_cast<float>(ScriptLexer::number(w[first + 3], "A"));
    return Color{r, g, b, a};
}

/// Fails `WHAT RGBA(...)` unless every channel of `got` is within kColorTolerance of `want`.
void expectColorNear(ScriptSession& session, const std::string& what, Color got, Color want) {
    // Rounding to 8 bits moves a channel by at most half a step, 1/510 or about 0.00196, which is
    // just inside the tolerance: 0.5 stored as 128 reads back as 0.50196.
    auto close = [](float x, float y) { return std::fabs(x - y) <= kColorTolerance; };
    if (!(close(got.r, want.r) && close(got.g, want.g) && close(got.b, want.b) &&
          close(got.a, want.a)))
        session.fail(what + Value(want).toString(), Value(got).toString());
}

/// The T of the object TARGET names; throws "TARGET has no WHAT" when it has none.
template <class T>
T& componentOf(ScriptSession& session, const std::string& spec, const char* what) {
    auto* c = session.paths().target(spec)->getComponent<T>();
    if (!c) throw ScriptError{spec + " has no " + what};
    return *c;
}

/// Index of the first of `list` at or after `from` that is exactly `entry`, or list.size().
std::size_t findFrom(const std::vector<std::string>& list, std::size_t from,
                     const std::string& entry) {
    // `from` must not be past list.size(): callers take a result equal to the size as "not found",
    // and a larger `from` would come straight back. Cursors moved to one past a found entry keep
    // to this.
    std::size_t at = from;
    while (at < list.size() && list[at] != entry)
        ++at;
    return at;
}

/// The cursor of `expect log`, `hostcall` or `adcall` moves just past `at`, the entry found
/// after it; false, and the cursor stays, when `at` is `none` (nothing found).
bool moveCursor(std::size_t& cursor, std::size_t at, std::size_t none) {
    // Tested before the addition, so a "nothing found" value never becomes a cursor. With the
    // cursor at 2 and a match at 5 the cursor goes to 6: entries 2 to 4 are passed over for good,
    // and expecting the same entry twice needs two of them.
    if (at == none) return false;
    cursor = at + 1;
    return true;
}

/// A saved value as the game reads it back, none when the key is missing. The plain store
/// holds integers and texts, the obscured one integers and floats.
std::optional<Value> savedValue(SqlitePreferences& prefs, const std::string& store,
                                const std::string& key) {
    // The kind is asked first because getInt and getString are handed a default, which would make
    // a missing key look like a saved 0. The kind also chooses the getter, so a text is not read
    // as an integer.
    if (store == "plain") {
        PlainPreferenceStore& p = prefs.plain();
        PrefKind kind = p.kindOf(key);
        if (kind == PrefKind::Missing) return std::nullopt;
        return kind == PrefKind::String ? Value(p.getString(key, "")) : Value(p.getInt(key, 0));
    }
    if (store == "obscured") {
        ObscuredPreferenceStore& o = prefs.obscured();
        PrefKind kind = o.kindOf(key);
        if (kind == PrefKind::Missing) return std::nullopt;
        return kind == PrefKind::Float ? Value(o.getFloat(key)) : Value(o.getInt(key));
    }
    // An unknown store name is a mistake in the script, not a failed expectation, so it throws
    // here and does not come back as a missing key.
    throw ScriptError{"expect pref takes plain or obscured, got \"" + store + "\""};
}

void expectScene(ScriptSession& session, const Words& w) {
    const std::string& now = session.engine().activeSceneName();
    if (now != w[2].text) session.fail("scene " + w[2].text, "scene " + now);
}

/// `expect active` and `expect inactive`.
void expectActive(ScriptSession& session, const Words& w) {
    const std::string& what = w[1].text;
    GameObject* o = session.paths().target(w[2].text);
    // One handler serves both names, and w[1] says which state is wanted. Active here is the state
    // in the hierarchy, not the object's own flag, which `activeself` checks.
    bool want = what == "active";
    if (o->activeInHierarchy() != want)
        session.fail(w[2].text + " " + what, want ? "inactive" : "active");
}

// Looks at the object's own flag alone, so the result can differ from `expect active` for the same
// target, as when the flag is set on an object inside an inactive parent.
void expectActiveSelf(ScriptSession& session, const Words& w) {
    GameObject* o = session.paths().target(w[2].text);
    bool want = ScriptLexer::boolean(w[3]);
    if (o->activeSelf() != want)
        session.fail(w[2].text + " own active flag " + shownBool(want), shownBool(o->activeSelf()));
}

// Shown means active in the hierarchy and, when the object has a label or an image, at least one
// of the two enabled. An object with neither is judged by its active state alone.
void expectShown(ScriptSession& session, const Words& w) {
    GameObject* o = session.paths().target(w[2].text);
    bool want = ScriptLexer::boolean(w[3]);
    bool shown = o->activeInHierarchy();
    auto* t = o->getComponent<Text>();
    auto* i = o->getComponent<Image>();
    // A disabled image beside an enabled label still counts as shown; only when no label or image
    // present is enabled does the result turn false.
    if (t || i) shown = shown && ((t && t->enabled()) || (i && i->enabled()));
    if (shown != want) session.fail(w[2].text + " shown " + shownBool(want), shownBool(shown));
}

void expectEnabled(ScriptSession& session, const Words& w) {
    const std::string& spec = w[2].text;
    // The last slash splits target from type, because the target may hold slashes itself:
    // `Canvas/Panel/Image` asks for the Image on `Canvas/Panel`.
    std::size_t slash = spec.rfind('/');
    if (slash == std::string::npos) throw ScriptError{"expect enabled takes TARGET/Type"};
    ValuePath paths = session.paths();
    GameObject* o = paths.target(spec.substr(0, slash));
    Component* c = paths.componentByClass(*o, spec.substr(slash + 1));
    if (!c) throw ScriptError{"object " + o->name() + " has no " + spec.substr(slash + 1)};
    bool want = ScriptLexer::boolean(w[3]);
    if (c->enabled() != want)
        session.fail(spec + " enabled " + shownBool(want), shownBool(c->enabled()));
}

// The colour comes from the first of label, image and mesh material that the object has, in that
// order, so an object with both a label and an image is judged by its label. A mesh renderer
// without a current material counts as having no colour and throws.
void expectColor(ScriptSession& session, const Words& w) {
    GameObject* o = session.paths().target(w[2].text);
    Color want = colorArgument(w, 3);
    Color got;
    if (auto* t = o->getComponent<Text>())
        got = t->color;
    else if (auto* i = o->getComponent<Image>())
        got = i->color;
    else if (auto* m = o->getComponent<MeshRenderer>(); m && m->currentMaterial())
        got = m->currentMaterial()->color();
    else
        throw ScriptError{w[2].text + " has no label, image or material"};
    expectColorNear(session, w[2].text + " colour ", got, want);
}

/// `expect material TARGET PROPERTY X` for a float, `... R G B A` for a colour.
void expectMaterial(ScriptSession& session, const Words& w) {
    GameObject* o = session.paths().target(w[2].text);
    auto* m = o->getComponent<MeshRenderer>();
    // Both halves are tested before the dereference below, since a renderer can be present with no
    // current material.
    if (!m || !m->currentMaterial()) throw ScriptError{w[2].text + " has no material"};
    Material& mat = *m->currentMaterial();
    const std::string& prop = w[3].text;
    const std::string what = w[2].text + " " + prop + " ";
    // The word count tells the two forms apart. The table admits 5 or 8 words, so the other branch
    // can read four channels from w[4] to w[7].
    if (w.size() == 5) {
        expectNumber(session, what, mat.getFloat(prop), w[4], "the value");
    } else {
        Color want = colorArgument(w, 4);
        expectColorNear(session, what, mat.getColor(prop), want);
    }
}

void expectVolume(ScriptSession& session, const Words& w) {
    auto& a = componentOf<AudioSource>(session, w[2].text, "audio source");
    expectNumber(session, w[2].text + " volume ", a.volume, w[3], "the volume");
}

void expectPlaying(ScriptSession& session, const Words& w) {
    bool got = componentOf<AudioSource>(session, w[2].text, "audio source").isPlaying();
    bool want = ScriptLexer::boolean(w[3]);
    if (got != want) session.fail(w[2].text + " playing " + shownBool(want), shownBool(got));
}

// Both ends belong to the range and no tolerance is added: with MIN 0 and MAX 3, a value of 3
// passes and 3.001 fails.
void expectRange(ScriptSession& session, const Words& w) {
    ValuePath paths = session.paths();
    Value v = paths.read(paths.slot(w[2].text));
    double lo = ScriptLexer::number(w[3], "MIN"), hi = ScriptLexer::number(w[4], "MAX");
    // isNumber comes first so that asNumber is asked only of a number; a value of another kind
    // fails the expectation and is shown as it is.
    if (!v.isNumber() || v.asNumber() < lo || v.asNumber() > hi)
        session.fail(w[2].text + " within " + formatFloat(lo) + " to " + formatFloat(hi),
                     shownText(v));
}

// A distance of exactly D still passes. The order of the two targets makes no difference to the
// result, only to the message.
void expectNear(ScriptSession& session, const Words& w) {
    ValuePath paths = session.paths();
    GameObject* a = paths.target(w[2].text);
    GameObject* b = paths.target(w[3].text);
    double d = ScriptLexer::number(w[4], "the distance");
    float got = distance(a->transform().position(), b->transform().position());
    if (got > d)
        session.fail(w[2].text + " within " + formatFloat(d) + " of " + w[3].text,
                     "distance " + formatFloat(got));
}

// Where an object faces across the ground: degrees from +z, clockwise seen from above.
double headingOf(const GameObject& o) {
    Vec3 f = o.transform().forward();
    // Only x and z count, so pitch does not change the heading while the forward vector keeps some
    // length across the ground. Forward +z gives 0, +x gives 90, -x gives -90; x is passed first
    // to atan2 to measure from +z and not from +x.
    return std::atan2(double(f.x), double(f.z)) * 180.0 / 3.14159265358979323846;
}

void expectHeading(ScriptSession& session, const Words& w) {
    ValuePath paths = session.paths();
    GameObject* a = paths.target(w[2].text);
    GameObject* b = paths.target(w[3].text);
    double lo = ScriptLexer::number(w[4], "MIN"), hi = ScriptLexer::number(w[5], "MAX");
    // The turn from TARGET2's heading to TARGET's, -180 to 180, to the right positive.
    double turned = std::remainder(headingOf(*a) - headingOf(*b), 360.0);
    // The remainder takes the short way round: headings of 170 and -170 differ by 340, which
    // becomes -20. MIN and MAX must therefore be written within -180 to 180; a turn of 185 arrives
    // here as -175 and would miss a range of 170 to 190. Written as a negated "inside" test so
    // that a turn that is not a number fails.
    if (!(turned >= lo && turned <= hi))
        session.fail(w[2].text + " turned " + formatFloat(lo) + " to " + formatFloat(hi) +
                         " degrees from " + w[3].text,
                     "turned " + formatFloat(float(turned)));
}

// Compares the path of the sprite the image shows at the moment. An image with no sprite reads as
// `none`, so `expect picture TARGET none` checks for that.
void expectPicture(ScriptSession& session, const Words& w) {
    const Sprite* s = componentOf<Image>(session, w[2].text, "image").shownSprite();
    std::string got = s ? s->path() : "none";
    if (got != w[3].text) session.fail(w[2].text + " picture " + w[3].text, got);
}

// The whole text must match exactly, letter case and spaces included.
void expectText(ScriptSession& session, const Words& w) {
    const std::string& got = componentOf<Text>(session, w[2].text, "label").text;
    if (got != w[3].text)
        session.fail(w[2].text + " text \"" + w[3].text + "\"", "\"" + got + "\"");
}

// The word is first read as a literal, so its kind matters as well as its characters; valuesMatch
// then decides, with its tolerance for numbers and its name matching for references.
void expectValue(ScriptSession& session, const Words& w) {
    ValuePath paths = session.paths();
    Value got = paths.read(paths.slot(w[2].text));
    Value want = ScriptLexer::literal(w[3]);
    if (!valuesMatch(got, want)) session.fail(w[2].text + " " + shownText(want), shownText(got));
}

void expectPref(ScriptSession& session, const Words& w) {
    const std::string& store = w[2].text;
    const std::string& key = w[3].text;
    const ScriptLexer::Token& x = w[4];
    const std::string what = "pref " + store + " " + key + " ";
    std::optional<Value> got = savedValue(session.prefs(), store, key);
    // Only the bare word means that the key must be absent. In quotes, "missing" goes on to be
    // read as a literal and compared with the saved value.
    if (!x.quoted && x.text == "missing") {
        if (got) session.fail(what + "missing", shownText(*got));
        return;
    }
    Value want = ScriptLexer::literal(x);
    // The return is needed: the comparison below dereferences `got`, which is empty here.
    if (!got) return session.fail(what + shownText(want), "missing");
    // A saved text "3" is not the number 3: the game would read it with the other getter.
    if (!valuesMatch(*got, want) || got->isString() != want.isString())
        session.fail(what + shownText(want), shownText(*got));
}

// The search starts at the cursor and a hit moves the cursor past it, so successive `expect log`
// lines must name log lines in the order they were written.
void expectLog(ScriptSession& session, const Words& w) {
    std::size_t at = session.log.find(w[2].text, session.logCursor);
    if (!moveCursor(session.logCursor, at, Log::npos))
        session.fail("log line \"" + w[2].text + "\"", "no such line after the cursor");
}

// Searches from the cursor to the end of the log and leaves the cursor alone. A line written
// before the last `expect log` match does not count, so where this stands in the script changes
// what it proves.
void expectNoLog(ScriptSession& session, const Words& w) {
    if (session.log.find(w[2].text, session.logCursor) != Log::npos)
        session.fail("no log line \"" + w[2].text + "\"", "it was written");
}

void expectTimeScale(ScriptSession& session, const Words& w) {
    expectNumber(session, "time scale ", session.engine().timeScale(), w[2], "the time scale");
}

// The text must equal the entire recorded call, method and arguments together, unlike
// `nohostcall`, which takes the method alone.
void expectHostCall(ScriptSession& session, const Words& w) {
    const auto& calls = session.app().host().calls();
    std::size_t at = findFrom(calls, session.hostCursor, w[2].text);
    if (!moveCursor(session.hostCursor, at, calls.size()))
        session.fail("host call \"" + w[2].text + "\"", "no such call after the cursor");
}

/// No call of that method (the first word of a call) after the cursor.
void expectNoHostCall(ScriptSession& session, const Words& w) {
    const auto& calls = session.app().host().calls();
    // Starts at the cursor without moving it, so calls already matched by `expect hostcall` are
    // left out.
    for (std::size_t i = session.hostCursor; i < calls.size(); ++i) {
        const std::string& c = calls[i];
        // The added space ends the method name: `open` matches the calls `open` and `open page`,
        // but not `openMenu`.
        if (c == w[2].text || c.starts_with(w[2].text + " ")) {
            session.fail("no host call " + w[2].text, "\"" + c + "\"");
            break;
        }
    }
}

/// Where the ads request of `expect adcall|noadcall load|show` is after the cursor, or the
/// count of requests when there is none.
std::size_t adRequest(ScriptSession& session, const Words& w) {
    if (w[2].text != "load" && w[2].text != "show")
        throw ScriptError{"expect " + w[1].text + " takes load or show"};
    return findFrom(session.app().ads().requests(), session.adCursor, w[2].text);
}

// A hit moves the ads cursor past the request, so `load` followed by `show` checks their order as
// well. Asking for `show` first would pass over a `load` that came before it.
void expectAdCall(ScriptSession& session, const Words& w) {
    std::size_t at = adRequest(session, w);
    if (!moveCursor(session.adCursor, at, session.app().ads().requests().size()))
        session.fail("ads " + w[2].text + " request", "none after the cursor");
}

// Any index below the size means that a request was found. The cursor stays, so a later `expect
// adcall` can still see the same entries.
void expectNoAdCall(ScriptSession& session, const Words& w) {
    if (adRequest(session, w) != session.app().ads().requests().size())
        session.fail("no ads " + w[2].text + " request", "one");
}

// Searches the links kept in the session and those the engine holds now. There is no cursor, so
// the order of links is not checked and one opened link satisfies the same line again and again.
void expectOpened(ScriptSession& session, const Words& w) {
    bool found = false;
    for (auto& u : session.openedBefore)
        found = found || u == w[2].text;
    for (auto& u : session.engine().openedURLs())
        found = found || u == w[2].text;
    if (!found) session.fail("link \"" + w[2].text + "\" opened", "not opened");
}

// Passes when either the session's kept flag or the engine's current request is set. The line has
// no arguments, hence the unnamed words.
void expectQuit(ScriptSession& session, const Words&) {
    if (!session.quitBefore && !session.engine().quitRequested())
        session.fail("the app to ask to quit", "no quit");
}

void expectGui(ScriptSession& session, const Words& w) {
    const Gui& gui = session.engine().gui();
    if (gui.drew(w[2].text)) return;
    std::string drawn;
    // Lists the labels for the message, the first with only an opening quote and later ones with a
    // comma before it: labels Play and Quit give "Play", "Quit".
    for (auto& l : gui.labels())
        drawn += (drawn.empty() ? "\"" : ", \"") + l.text + "\"";
    session.fail("gui label \"" + w[2].text + "\"", drawn.empty() ? "no label" : drawn);
}

// Reads the button's own flag; whether the object is active or shown is left to the other
// expectations.
void expectInteractable(ScriptSession& session, const Words& w) {
    bool got = componentOf<Button>(session, w[2].text, "button").interactable;
    bool want = ScriptLexer::boolean(w[3]);
    if (got != want) session.fail(w[2].text + " interactable " + shownBool(want), shownBool(got));
}

void expectFill(ScriptSession& session, const Words& w) {
    auto& i = componentOf<Image>(session, w[2].text, "image");
    expectNumber(session, w[2].text + " fill ", i.fillAmount, w[3], "the fill amount");
}

// Shared by the two checks in expectReplay, one for the form of the line and one for its numbers.
constexpr const char* kReplayUsage = "usage: expect replay log N HEX [car X Y Z KMH]";

// Used for the recorded and the present car alike, so that the two halves of a failure can be
// compared word by word.
std::string carText(Vec3 at, double kmh) {
    return "the player's car at " + formatFloat(at.x) + ", " + formatFloat(at.y) + ", " +
           formatFloat(at.z) + " doing " + formatFloat(kmh) + " km/h";
}

/// `expect replay log N HEX [car X Y Z KMH]`: a recording's checkpoint. The first that fails
/// says where the replay went another way; after it, the session is known to differ and the
/// later ones are not checked (they would all fail).
void expectReplay(ScriptSession& session, const Words& w) {
    // Ten words are the five of the short form plus `car`, X, Y, Z and KMH. The table checks the
    // count alone, so the fixed words `log` and `car` are checked here.
    bool withCar = w.size() == 10;
    if ((w.size() != 5 && !withCar) || w[2].text != "log" || (withCar && w[5].text != "car"))
        throw ScriptError{kReplayUsage};
    auto lines = ScriptLexer::parseInt(w[3].text);
    std::uint64_t hash = 0;
    const std::string& hex = w[4].text;
    auto r = std::from_chars(hex.data(), hex.data() + hex.size(), hash, 16);
    // The digest must be exactly 16 hex digits, which fill 64 bits and cannot overflow:
    // `00000000000000ff` is 255, while `ff` is refused. Comparing r.ptr with the end refuses
    // digits followed by something else, such as `12zz`, which from_chars would accept as far as
    // it goes. A negative line count is refused because the cast to unsigned below would make it
    // huge.
    if (!lines || *lines < 0 || hex.size() != 16 || r.ec != std::errc() ||
        r.ptr != hex.data() + hex.size())
        throw ScriptError{kReplayUsage};
    Vec3 car;
    double kmh = 0;
    if (withCar) {
        car = {float(ScriptLexer::number(w[6], "X")), float(ScriptLexer::number(w[7], "Y")),
               float(ScriptLexer::number(w[8], "Z"))};
        kmh = ScriptLexer::number(w[9], "KMH");
    }
    // Comes after the parsing on purpose of order: a malformed checkpoint still throws even when
    // the comparison is being skipped.
    if (session.replayDiverged) return;
    Engine& engine = session.engine();
    SessionRecorder::Checkpoint now = SessionRecorder::checkpointOf(engine, session.logDigest());
    std::string want, got;
    // Adds one difference to both texts, joined by "; ", so that a wrong log and a wrong car end
    // up in a single failure with the parts in the same order on each side.
    auto both = [&](const std::string& wanted, const std::string& found) {
        want += (want.empty() ? "" : "; ") + wanted;
        got += (got.empty() ? "" : "; ") + found;
    };
    // The count and the digest must both match; the count in the message helps tell a missing or
    // extra line from a changed one.
    if (now.log.lines() != std::uint64_t(*lines) || now.log.hash() != hash)
        both(std::to_string(*lines) + " log lines since the launch, digest " + hex,
             std::to_string(now.log.lines()) + ", digest " + now.log.hex());
    // Without the car words the log alone decides. With them, an absent car is a difference of its
    // own and has to be handled before *now.car is read; otherwise place and speed each have their
    // own tolerance.
    if (withCar) {
        if (!now.car)
            both(carText(car, kmh), "no player's car");
        else if (distance(*now.car, car) > SessionRecorder::kPlaceTolerance ||
                 std::fabs(now.carKmh - kmh) > SessionRecorder::kSpeedTolerance)
            both(carText(car, kmh), carText(*now.car, now.carKmh));
    }
    if (want.empty()) return;
    // Set before `fail` is called, so the flag holds however that call leaves this function.
    session.replayDiverged = true;
    session.fail("the recorded session at frame " + std::to_string(engine.frameCount()) + " (" +
                     formatFloat(engine.realtime()) + " s): " + want,
                 got + " (the replay went another way here; later replay checks are skipped)");
}

/// `expect setting KEY VALUE`: the settings in effect hold VALUE for KEY, as the settings file
/// writes them (`keys.gas` "UpArrow W").
void expectSetting(ScriptSession& session, const Words& w) {
    DesktopSettings* settings = session.settings();
    if (!settings) throw ScriptError{"expect setting needs a launched app (use launch first)"};
    const std::string& key = w[2].text;
    auto have = SettingsFile::value(settings->current(), key);
    // The one setting the file may leave out: the language while it is the desktop's.
    if (!have && key != "language")
        throw ScriptError{"no setting " + key +
                          " (a key of the settings file: display.mode, "
                          "graphics.quality, sound.master, keys.gas, pad.gas, language, ...)"};
    // Only `language` can still be without a value here, because other absent keys threw above.
    // The message therefore tests `have` again and names the desktop's language instead of reading
    // an empty optional.
    if (have.value_or("") != w[3].text)
        session.fail("setting " + key + " " + w[3].text, have ? *have : "the desktop's");
}

// Each row holds the name, the word counts allowed, the usage text and the handler. Handlers index
// their words without checking the size, so a count must cover the highest index its handler
// reads. Names that share a usage text, such as `log` and `nolog`, still need a row each.
const ScriptCommand kExpectations[] = {
    {"scene", takes(3), "expect scene NAME", expectScene},
    {"active", takes(3), "expect active|inactive TARGET", expectActive},
    {"inactive", takes(3), "expect active|inactive TARGET", expectActive},
    {"activeself", takes(4), "expect activeself TARGET true|false", expectActiveSelf},
    {"shown", takes(4), "expect shown TARGET true|false", expectShown},
    {"enabled", takes(4), "expect enabled TARGET/Type true|false", expectEnabled},
    {"color", takes(7), "expect color TARGET R G B A", expectColor},
    {"material", takes(5) | takes(8), "expect material TARGET PROPERTY R G B A | X",
     expectMaterial},
    {"volume", takes(4), "expect volume TARGET X", expectVolume},
    {"playing", takes(4), "expect playing TARGET true|false", expectPlaying},
    {"range", takes(5), "expect range VALUE MIN MAX", expectRange},
    {"near", takes(5), "expect near TARGET TARGET2 D", expectNear},
    {"heading", takes(6), "expect heading TARGET TARGET2 MIN MAX", expectHeading},
    {"picture", takes(4), "expect picture TARGET NAME", expectPicture},
    {"text", takes(4), "expect text TARGET \"TEXT\"", expectText},
    {"value", takes(4), "expect value VALUE X", expectValue},
    {"pref", takes(5), "expect pref plain|obscured KEY X|missing", expectPref},
    {"setting", takes(4), "expect setting KEY VALUE", expectSetting},
    {"log", takes(3), "expect log|nolog \"LINE\"", expectLog},
    {"nolog", takes(3), "expect log|nolog \"LINE\"", expectNoLog},
    {"timescale", takes(3), "expect timescale X", expectTimeScale},
    {"hostcall", takes(3), "expect hostcall|nohostcall \"METHOD ARGS...\"", expectHostCall},
    {"nohostcall", takes(3), "expect hostcall|nohostcall \"METHOD ARGS...\"", expectNoHostCall},
    {"adcall", takes(3), "expect adcall|noadcall load|show", expectAdCall},
    {"noadcall", takes(3), "expect adcall|noadcall load|show", expectNoAdCall},
    {"opened", takes(3), "expect opened \"URL\"", expectOpened},
    {"quit", takes(2), "expect quit", expectQuit},
    {"gui", takes(3), "expect gui \"TEXT\"", expectGui},
    {"interactable", takes(4), "expect interactable TARGET true|false", expectInteractable},
    {"fill", takes(4), "expect fill TARGET X", expectFill},
    {"replay", takes(5) | takes(10), "expect replay log N HEX [car X Y Z KMH]", expectReplay},
    {"drawn", takes(4), "expect drawn TARGET true|false", WindowCommands::expectDrawn},
    {"onscreen", takes(7), "expect onscreen TARGET X Y W H", WindowCommands::expectOnscreen},
};

}  // namespace

// The 1 is the index of the word to look up, since words[0] is `expect` itself.
void ScriptExpectations::play(ScriptSession& session, const Words& words) {
    ScriptCommand::dispatch(kExpectations, 1, "expectation", session, words);
}

}  // namespace curbside
