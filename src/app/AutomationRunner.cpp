#include "app/AutomationRunner.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>

#include "app/Application.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/SqlitePreferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace curbside {

namespace fs = std::filesystem;

namespace {

/// A script error: the script is wrong or cannot go on (exit status 2).
struct ScriptError {
    std::string message;
};

struct Token {
    std::string text;
    bool quoted = false;
};

std::vector<Token> tokenize(const std::string& line) {
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        if (i >= line.size()) break;
        Token t;
        if (line[i] == '"') {
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    t.text += line[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    t.text += c;
                }
            }
            if (!closed) throw ScriptError{"unterminated quoted text"};
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                t.text += line[i++];
        }
        out.push_back(std::move(t));
    }
    return out;
}

std::optional<std::int64_t> parseInt(std::string_view s) {
    std::int64_t v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<double> parseNumber(std::string_view s) {
    if (s.empty()) return std::nullopt;
    if (s.front() == '+') s.remove_prefix(1);
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

/// A literal of a script line: integer, float, true/false, null, or text.
Value literal(const Token& t) {
    if (t.quoted) return Value(t.text);
    if (t.text == "true") return Value(true);
    if (t.text == "false") return Value(false);
    if (t.text == "null") return Value();
    if (auto i = parseInt(t.text)) return Value(*i);
    if (auto d = parseNumber(t.text)) return Value(*d);
    return Value(t.text);
}

double number(const Token& t, const char* what) {
    auto d = parseNumber(t.text);
    if (t.quoted || !d)
        throw ScriptError{std::string(what) + " must be a number, got \"" + t.text + "\""};
    return *d;
}

bool boolean(const Token& t) {
    if (!t.quoted && t.text == "true") return true;
    if (!t.quoted && t.text == "false") return false;
    throw ScriptError{"expected true or false, got \"" + t.text + "\""};
}

std::string shownText(const Value& v) {
    if (v.isString()) return "\"" + v.asString() + "\"";
    return v.toString();
}

/// Equality as `expect value` reads it: floats within 0.0001, an empty reference or empty
/// text equal to null, enumerations by name or number.
bool valuesMatch(const Value& actual, const Value& expected) {
    if (expected.isNull()) {
        if (actual.isNull()) return true;
        if (actual.isObject()) return actual.asObject().object == nullptr;
        if (actual.isString()) return actual.asString().empty();
        return false;
    }
    if (expected.isNumber() && actual.isNumber())
        return std::fabs(actual.asNumber() - expected.asNumber()) <= 1e-4;
    if (expected.isBool() && actual.isBool()) return expected.asBool() == actual.asBool();
    if (expected.isString()) {
        if (actual.isString()) return actual.asString() == expected.asString();
        if (actual.isObject() && actual.asObject().object) {
            const std::string& want = expected.asString();
            const std::string& name = actual.asObject().object->name();
            return want == name || (want.size() > 1 && want[0] == '@' && want.substr(1) == name);
        }
        if (std::holds_alternative<AssetValue>(actual.storage()))
            return actual.asAsset().path == expected.asString();
    }
    return false;
}

/// Where a value path leads: a field's storage, a property, a list length or an engine value.
struct Slot {
    const FieldType* type = nullptr;
    void* storage = nullptr;
    const FieldInfo* property = nullptr;
    Component* owner = nullptr;
    std::optional<std::size_t> count;
    std::string engineField;
};

}  // namespace

class AutomationRunner::Session {
  public:
    Session(AutomationRunner& runner) : r_(runner), log_() {}

    int run();

  private:
    void execute(const std::vector<Token>& words);
    void fail(const std::string& what, const std::string& actual) {
        ++failures_;
        r_.out_ << r_.options_.script.string() << ':' << line_ << ": expected " << what << ", got "
                << actual << '\n';
    }
    void need(const std::vector<Token>& w, std::size_t n, const char* usage) {
        if (w.size() != n) throw ScriptError{std::string("usage: ") + usage};
    }
    void needLaunched(const std::string& command) {
        if (!app_ || !app_->running())
            throw ScriptError{"\"" + command + "\" needs a launched app (use launch first)"};
    }
    Engine& engine() { return app_->engine(); }
    void frame() { engine().tick(frameTime_); }

    GameObject* target(const std::string& spec);
    GameObject* targetOrNull(const std::string& spec);
    Slot slot(const std::string& path);
    std::optional<Slot> trySlot(const std::string& path);
    Value read(const Slot& s);
    void write(const Slot& s, const Value& v);
    Component* componentByClass(GameObject& object, const std::string& type);
    SqlitePreferences& prefs();
    void prefCommand(const std::vector<Token>& w);
    void expectCommand(const std::vector<Token>& w);
    void expectPref(const std::vector<Token>& w);
    std::string summary(GameObject& o);

    AutomationRunner& r_;
    Log log_;
    std::unique_ptr<Application> app_;
    std::unique_ptr<SqlitePreferences> setupPrefs_;  ///< pref writes before launch
    fs::path dataDir_;
    bool tempDataDir_ = false;
    double frameTime_ = 1.0 / 60.0;
    int line_ = 0;
    int failures_ = 0;
    std::size_t logCursor_ = 0;
    std::size_t hostCursor_ = 0;
    std::size_t adCursor_ = 0;
    std::vector<std::string> openedBefore_;  ///< links opened by earlier launches
    bool quitBefore_ = false;
    ScriptedHost::Settings hostSettings_;
    bool hostPresent_ = true;
};

AutomationRunner::AutomationRunner(Options options, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), out_(out), err_(err) {}
AutomationRunner::~AutomationRunner() = default;

int AutomationRunner::run() {
    Session session(*this);
    return session.run();
}

int AutomationRunner::Session::run() {
    log_.setEcho(!r_.options_.quietLog);
    const std::string file = r_.options_.script.string();
    std::ifstream in(r_.options_.script);
    if (!in) {
        r_.err_ << file << ":0: cannot read the script\n";
        return 2;
    }
    if (r_.options_.dataDir) {
        dataDir_ = *r_.options_.dataDir;
    } else {
        std::string tmpl = (fs::temp_directory_path() / "curbside-run-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) {
            r_.err_ << file << ":0: cannot make a temporary data folder\n";
            return 2;
        }
        dataDir_ = tmpl;
        tempDataDir_ = true;
    }

    int status = 0;
    std::string text;
    while (std::getline(in, text)) {
        ++line_;
        try {
            auto words = tokenize(text);
            if (words.empty() || (!words[0].quoted && words[0].text.starts_with('#'))) continue;
            execute(words);
        } catch (const ScriptError& e) {
            r_.err_ << file << ':' << line_ << ": " << e.message << '\n';
            status = 2;
            break;
        }
    }
    if (app_) app_->stop();
    app_.reset();
    setupPrefs_.reset();
    if (tempDataDir_) {
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
    }
    if (status == 0 && failures_ > 0) status = 1;
    return status;
}

SqlitePreferences& AutomationRunner::Session::prefs() {
    if (app_ && app_->running()) return *app_->preferences();
    if (!setupPrefs_)
        setupPrefs_ = std::make_unique<SqlitePreferences>(dataDir_, log_, obscuringKeySetting());
    return *setupPrefs_;
}

void AutomationRunner::Session::execute(const std::vector<Token>& w) {
    const std::string& cmd = w[0].text;
    if (w[0].quoted) throw ScriptError{"a command cannot be quoted text"};

    if (cmd == "host") {
        if (w.size() < 2)
            throw ScriptError{"usage: host channel|age|reward|video|absent|reward-message ..."};
        const std::string& what = w[1].text;
        ScriptedHost::Settings& s = app_ ? app_->host().settings() : hostSettings_;
        if (what == "channel") {
            need(w, 3, "host channel ID");
            s.channel = w[2].text;
        } else if (what == "age") {
            need(w, 3, "host age N");
            auto n = parseInt(w[2].text);
            if (!n) throw ScriptError{"host age takes a whole number, got \"" + w[2].text + "\""};
            s.age = static_cast<int>(*n);
        } else if (what == "reward") {
            need(w, 3, "host reward true|false");
            s.reward = boolean(w[2]);
        } else if (what == "video") {
            need(w, 3, "host video complete|cancel");
            if (w[2].text == "complete")
                s.videoCompletes = true;
            else if (w[2].text == "cancel")
                s.videoCompletes = false;
            else
                throw ScriptError{"host video takes complete or cancel, got \"" + w[2].text + "\""};
        } else if (what == "absent") {
            need(w, 2, "host absent");
            if (app_) throw ScriptError{"host absent must come before launch"};
            hostPresent_ = false;
        } else if (what == "reward-message") {
            need(w, 2, "host reward-message");
            needLaunched("host reward-message");
            if (!hostPresent_) throw ScriptError{"host reward-message: the host is absent"};
            app_->host().sendReward();
        } else {
            throw ScriptError{"unknown host setting \"" + what + "\""};
        }
        return;
    }
    if (cmd == "pref") return prefCommand(w);
    if (cmd == "frametime") {
        need(w, 2, "frametime S");
        double s = number(w[1], "frametime");
        if (s < 0) throw ScriptError{"frametime cannot be negative"};
        frameTime_ = s;
        return;
    }
    if (cmd == "launch") {
        need(w, 2 - 1, "launch");
        if (app_) throw ScriptError{"the app is already launched (use relaunch)"};
        setupPrefs_.reset();
        AppOptions o;
        o.contentDir = r_.options_.contentDir;
        o.dataDir = dataDir_;
        o.seed = r_.options_.seed;
        o.hostPresent = hostPresent_;
        app_ = std::make_unique<Application>(o, log_);
        app_->host().settings() = hostSettings_;
        if (!app_->start(frameTime_)) throw ScriptError{"the app could not start (see the log)"};
        return;
    }
    needLaunched(cmd);

    if (cmd == "relaunch") {
        need(w, 1, "relaunch");
        for (auto& u : engine().openedURLs())
            openedBefore_.push_back(u);
        quitBefore_ = quitBefore_ || engine().quitRequested();
        app_->stop();
        if (!app_->start(frameTime_))
            throw ScriptError{"the app could not start again (see the log)"};
    } else if (cmd == "timescale") {
        need(w, 2, "timescale X");
        engine().setTimeScale(static_cast<float>(number(w[1], "timescale")));
    } else if (cmd == "await") {
        if (w.size() < 3 || w.size() > 4 || w[1].text != "scene")
            throw ScriptError{"usage: await scene NAME [S]"};
        double limit = w.size() == 4 ? number(w[3], "the time limit") : 30.0;
        double waited = 0;
        const std::string& name = w[2].text;
        while (!(engine().activeSceneName() == name && engine().activeSceneStarted())) {
            if (waited + 1e-9 >= limit || frameTime_ <= 0) {
                fail("scene " + name + " within " + formatFloat(limit) + " s",
                     "scene " + engine().activeSceneName());
                break;
            }
            frame();
            waited += frameTime_;
        }
    } else if (cmd == "frames") {
        need(w, 2, "frames N");
        auto n = parseInt(w[1].text);
        if (!n || *n < 0)
            throw ScriptError{"frames takes a whole number, got \"" + w[1].text + "\""};
        for (std::int64_t i = 0; i < *n; ++i)
            frame();
    } else if (cmd == "wait") {
        need(w, 2, "wait S");
        double s = number(w[1], "wait");
        if (s > 0 && frameTime_ <= 0) throw ScriptError{"wait cannot pass time with frametime 0"};
        double waited = 0;
        while (waited + 1e-9 < s) {
            frame();
            waited += frameTime_;
        }
    } else if (cmd == "press") {
        need(w, 2, "press TARGET");
        GameObject* o = target(w[1].text);
        auto* b = o->getComponent<Button>();
        if (!b) throw ScriptError{"press: " + w[1].text + " has no button"};
        if (!o->activeInHierarchy())
            r_.err_ << r_.options_.script.string() << ':' << line_ << ": press " << w[1].text
                    << ": not active, nothing happens\n";
        else if (!b->interactable || !b->enabled())
            r_.err_ << r_.options_.script.string() << ':' << line_ << ": press " << w[1].text
                    << ": not interactable, nothing happens\n";
        else
            b->click();
    } else if (cmd == "call") {
        if (w.size() != 3 && w.size() != 4) throw ScriptError{"usage: call TARGET Method [ARG]"};
        GameObject* o = target(w[1].text);
        Value arg = w.size() == 4 ? literal(w[3]) : Value();
        bool any = false;
        for (auto& c : o->components())
            if (c->classInfo() && c->classInfo()->findMethod(w[2].text)) any = true;
        if (!any)
            throw ScriptError{"call: no component of " + w[1].text + " has operation " + w[2].text};
        std::size_t errorsBefore = log_.size();
        o->sendMessage(w[2].text, arg);
        for (std::size_t i = errorsBefore; i < log_.size(); ++i)
            if (log_.lines()[i].level == Log::Level::Error &&
                log_.lines()[i].text.starts_with("message " + w[2].text + " to "))
                throw ScriptError{"call: " + log_.lines()[i].text};
    } else if (cmd == "set") {
        need(w, 3, "set PATH VALUE");
        write(slot(w[1].text), literal(w[2]));
    } else if (cmd == "teleport") {
        need(w, 3, "teleport TARGET TARGET2");
        GameObject* a = target(w[1].text);
        GameObject* b = target(w[2].text);
        a->transform().setPosition(b->transform().position());
        a->transform().setRotation(b->transform().rotation());
        if (auto* body = a->getComponentInChildren<Rigidbody>(true)) body->setAtRest();
    } else if (cmd == "key") {
        need(w, 2, "key NAME");
        auto key = Input::keyFromName(w[1].text);
        if (!key) throw ScriptError{"unknown key \"" + w[1].text + "\""};
        engine().input().pressKey(*key);
    } else if (cmd == "input") {
        need(w, 3, "input NAME VALUE");
        const std::string& name = w[1].text;
        float v = static_cast<float>(number(w[2], "the input value"));
        if (name == "gas" || name == "brake" || name == "handbrake" || name == "left" ||
            name == "right" || name == "wheel")
            engine().input().setControl(name, v);
        else if (name == "horizontal")
            engine().input().setAxis("Horizontal", v);
        else if (name == "tilt") {
            Vec3 a = engine().input().acceleration();
            engine().input().setAcceleration({v, a.y, a.z});
        } else
            throw ScriptError{"unknown input \"" + name + "\""};
    } else if (cmd == "print") {
        need(w, 2, "print VALUE|TARGET");
        if (auto s = trySlot(w[1].text))
            r_.out_ << read(*s).toString() << '\n';
        else
            r_.out_ << summary(*target(w[1].text)) << '\n';
    } else if (cmd == "expect") {
        expectCommand(w);
    } else {
        throw ScriptError{"unknown command \"" + cmd + "\""};
    }
}

void AutomationRunner::Session::prefCommand(const std::vector<Token>& w) {
    if (w.size() == 2 && w[1].text == "erase") {
        prefs().plain().deleteAll();
        prefs().obscured().deleteAll();
        return;
    }
    if (w.size() != 5)
        throw ScriptError{
            "usage: pref plain int|string KEY VALUE, pref obscured int|float KEY VALUE, pref "
            "erase"};
    const std::string& store = w[1].text;
    const std::string& type = w[2].text;
    const std::string& key = w[3].text;
    const Token& value = w[4];
    auto asInt = [&]() {
        auto v = parseInt(value.text);
        if (value.quoted || !v || *v < INT32_MIN || *v > INT32_MAX)
            throw ScriptError{"pref: \"" + value.text + "\" is not a 32-bit integer"};
        return static_cast<std::int32_t>(*v);
    };
    if (store == "plain") {
        if (type == "int")
            prefs().plain().setInt(key, asInt());
        else if (type == "string")
            prefs().plain().setString(key, value.text);
        else
            throw ScriptError{"pref plain takes int or string, got \"" + type + "\""};
    } else if (store == "obscured") {
        if (type == "int")
            prefs().obscured().setInt(key, asInt());
        else if (type == "float")
            prefs().obscured().setFloat(key, static_cast<float>(number(value, "the value")));
        else
            throw ScriptError{"pref obscured takes int or float, got \"" + type + "\""};
    } else {
        throw ScriptError{"pref takes plain, obscured or erase, got \"" + store + "\""};
    }
}

GameObject* AutomationRunner::Session::targetOrNull(const std::string& spec) {
    if (spec.empty()) return nullptr;
    // "[TARGET/]Type.field": the last part names a field.
    std::size_t lastSlash = spec.rfind('/');
    bool fieldForm = lastSlash != std::string::npos ? spec.find('.', lastSlash) != std::string::npos
                                                    : spec[0] != '@' && !spec.starts_with("tag:") &&
                                                          spec.find('.') != std::string::npos;
    if (fieldForm) {
        Slot s = slot(spec);
        if (s.property || s.count || !s.type || !s.type->target)
            throw ScriptError{spec + " does not refer to an object"};
        return s.type->target(s.storage);
    }
    GameObject* o = nullptr;
    std::size_t slash = spec.find('/');
    std::string head = spec.substr(0, slash);
    if (head[0] == '@') {
        o = engine().findAnyByName(head.substr(1));
    } else if (head.starts_with("tag:")) {
        o = engine().findAnyByTag(head.substr(4));
    } else {
        const ClassInfo* cls = app_->registry().find(head);
        if (!cls) throw ScriptError{"unknown class \"" + head + "\""};
        Component* c = engine().findComponent(*cls, true);
        if (!c && cls->staticInstance) c = cls->staticInstance();
        o = c ? &c->gameObject() : nullptr;
    }
    // "@Name/Child/Grandchild" walks down from the object found.
    while (o && slash != std::string::npos) {
        std::size_t next = spec.find('/', slash + 1);
        o = o->findChild(
            spec.substr(slash + 1, next == std::string::npos ? next : next - slash - 1));
        slash = next;
    }
    return o;
}

GameObject* AutomationRunner::Session::target(const std::string& spec) {
    GameObject* o = targetOrNull(spec);
    if (!o) throw ScriptError{"no object " + spec};
    return o;
}

Component* AutomationRunner::Session::componentByClass(GameObject& object,
                                                       const std::string& type) {
    const ClassInfo* cls = app_->registry().find(type);
    if (!cls) throw ScriptError{"unknown class \"" + type + "\""};
    for (auto& c : object.components())
        if (c->classInfo() && c->classInfo()->isA(*cls)) return c.get();
    return nullptr;
}

std::optional<Slot> AutomationRunner::Session::trySlot(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos && (path.empty() || path[0] == '@' || path.starts_with("tag:")))
        return std::nullopt;
    std::string rest = slash == std::string::npos ? path : path.substr(slash + 1);
    if (rest.find('.') == std::string::npos) return std::nullopt;
    return slot(path);
}

Slot AutomationRunner::Session::slot(const std::string& path) {
    GameObject* on = nullptr;
    std::string rest = path;
    if (std::size_t slash = path.rfind('/'); slash != std::string::npos) {
        on = target(path.substr(0, slash));
        rest = path.substr(slash + 1);
    }
    std::size_t dot = rest.find('.');
    if (dot == std::string::npos)
        throw ScriptError{"\"" + path + "\" is not a value path (Type.field)"};
    std::string type = rest.substr(0, dot);
    std::string tail = rest.substr(dot + 1);
    std::size_t nameEnd = tail.find_first_of(".[");
    std::string fieldName = tail.substr(0, nameEnd);
    tail = nameEnd == std::string::npos ? "" : tail.substr(nameEnd);

    Slot s;
    if (type == "Engine" && !on) {
        static const char* kEngineFields[] = {"timeScale", "listenerVolume", "frameCount", "time",
                                              "realtime"};
        for (const char* f : kEngineFields)
            if (fieldName == f && tail.empty()) {
                s.engineField = f;
                return s;
            }
        throw ScriptError{"unknown field Engine." + fieldName};
    }
    const ClassInfo* cls = app_->registry().find(type);
    if (!cls) throw ScriptError{"unknown class \"" + type + "\""};
    const FieldInfo* field = cls->findField(fieldName);
    if (!field) throw ScriptError{"class " + type + " has no field \"" + fieldName + "\""};

    Component* owner = nullptr;
    if (!field->isStatic) {
        if (on) {
            owner = componentByClass(*on, type);
            if (!owner) throw ScriptError{"object " + on->name() + " has no " + type};
        } else {
            if (cls->staticInstance) owner = cls->staticInstance();
            if (!owner) owner = engine().findComponent(*cls, true);
            if (!owner) throw ScriptError{"no live " + type + " for " + path};
        }
    }
    s.owner = owner;
    if (field->isProperty()) {
        if (!tail.empty()) throw ScriptError{type + "." + fieldName + " has no parts"};
        s.property = field;
        s.type = field->type;
        return s;
    }
    s.type = field->type;
    s.storage = field->slot(owner);
    // Indexes and .count.
    while (!tail.empty()) {
        if (tail == ".count") {
            if (s.type->kind != FieldKind::List)
                throw ScriptError{path + ": .count of a value that is not a list"};
            s.count = s.type->count(s.storage);
            return s;
        }
        if (tail[0] != '[') throw ScriptError{path + ": unexpected \"" + tail + "\""};
        std::size_t close = tail.find(']');
        if (close == std::string::npos) throw ScriptError{path + ": missing ]"};
        auto index = parseInt(tail.substr(1, close - 1));
        if (!index || *index < 0) throw ScriptError{path + ": bad index"};
        if (s.type->kind != FieldKind::List) throw ScriptError{path + ": not a list"};
        std::size_t n = s.type->count(s.storage);
        if (static_cast<std::size_t>(*index) >= n)
            throw ScriptError{path + ": index " + std::to_string(*index) + " outside the list of " +
                              std::to_string(n)};
        s.storage = s.type->at(s.storage, static_cast<std::size_t>(*index));
        s.type = s.type->element;
        tail = tail.substr(close + 1);
    }
    return s;
}

Value AutomationRunner::Session::read(const Slot& s) {
    if (!s.engineField.empty()) {
        Engine& e = engine();
        if (s.engineField == "timeScale") return Value(e.timeScale());
        if (s.engineField == "listenerVolume") return Value(e.listenerVolume());
        if (s.engineField == "frameCount") return Value(static_cast<std::int64_t>(e.frameCount()));
        if (s.engineField == "time") return Value(e.time());
        return Value(e.realtime());
    }
    if (s.count) return Value(static_cast<std::int64_t>(*s.count));
    if (s.property) return s.property->getter(s.owner);
    return s.type->get(s.storage);
}

void AutomationRunner::Session::write(const Slot& s, const Value& v) {
    if (!s.engineField.empty()) {
        if (!v.isNumber()) throw ScriptError{"Engine." + s.engineField + " takes a number"};
        if (s.engineField == "timeScale")
            engine().setTimeScale(static_cast<float>(v.asNumber()));
        else if (s.engineField == "listenerVolume")
            engine().setListenerVolume(static_cast<float>(v.asNumber()));
        else
            throw ScriptError{"Engine." + s.engineField + " cannot be set"};
        return;
    }
    if (s.count) throw ScriptError{"a list's count cannot be set"};
    std::string err;
    if (s.property)
        err = s.property->setter(s.owner, v);
    else {
        Value value = v;
        // `set X @Name` points a reference field at an object.
        if ((s.type->kind == FieldKind::Object || s.type->kind == FieldKind::Component) &&
            v.isString() && !v.asString().empty() && v.asString()[0] == '@')
            value = Value(ObjectValue{target(v.asString()), nullptr});
        err = s.type->set(s.storage, value, engine());
    }
    if (!err.empty()) throw ScriptError{"set: " + err};
}

std::string AutomationRunner::Session::summary(GameObject& o) {
    std::string s =
        o.name() + " active=" + std::string(formatBool(o.activeInHierarchy())) + " tag=" + o.tag();
    if (auto* t = o.getComponent<Text>()) s += " text=\"" + t->text + "\"";
    return s;
}

void AutomationRunner::Session::expectCommand(const std::vector<Token>& w) {
    if (w.size() < 2) throw ScriptError{"usage: expect WHAT ..."};
    const std::string& what = w[1].text;
    auto show = [](bool b) { return std::string(b ? "true" : "false"); };

    if (what == "scene") {
        need(w, 3, "expect scene NAME");
        if (engine().activeSceneName() != w[2].text)
            fail("scene " + w[2].text, "scene " + engine().activeSceneName());
    } else if (what == "active" || what == "inactive") {
        need(w, 3, "expect active|inactive TARGET");
        GameObject* o = target(w[2].text);
        bool want = what == "active";
        if (o->activeInHierarchy() != want)
            fail(w[2].text + " " + what, want ? "inactive" : "active");
    } else if (what == "activeself") {
        need(w, 4, "expect activeself TARGET true|false");
        GameObject* o = target(w[2].text);
        bool want = boolean(w[3]);
        if (o->activeSelf() != want)
            fail(w[2].text + " own active flag " + show(want), show(o->activeSelf()));
    } else if (what == "shown") {
        need(w, 4, "expect shown TARGET true|false");
        GameObject* o = target(w[2].text);
        bool want = boolean(w[3]);
        bool shown = o->activeInHierarchy();
        auto* t = o->getComponent<Text>();
        auto* i = o->getComponent<Image>();
        if (t || i) shown = shown && ((t && t->enabled()) || (i && i->enabled()));
        if (shown != want) fail(w[2].text + " shown " + show(want), show(shown));
    } else if (what == "enabled") {
        need(w, 4, "expect enabled TARGET/Type true|false");
        const std::string& spec = w[2].text;
        std::size_t slash = spec.rfind('/');
        if (slash == std::string::npos) throw ScriptError{"expect enabled takes TARGET/Type"};
        GameObject* o = target(spec.substr(0, slash));
        Component* c = componentByClass(*o, spec.substr(slash + 1));
        if (!c) throw ScriptError{"object " + o->name() + " has no " + spec.substr(slash + 1)};
        bool want = boolean(w[3]);
        if (c->enabled() != want) fail(spec + " enabled " + show(want), show(c->enabled()));
    } else if (what == "color") {
        need(w, 7, "expect color TARGET R G B A");
        GameObject* o = target(w[2].text);
        Color want{float(number(w[3], "R")), float(number(w[4], "G")), float(number(w[5], "B")),
                   float(number(w[6], "A"))};
        Color got;
        if (auto* t = o->getComponent<Text>())
            got = t->color;
        else if (auto* i = o->getComponent<Image>())
            got = i->color;
        else if (auto* m = o->getComponent<MeshRenderer>(); m && m->currentMaterial())
            got = m->currentMaterial()->color();
        else
            throw ScriptError{w[2].text + " has no label, image or material"};
        auto near = [](float a, float b) { return std::fabs(a - b) <= 0.002f; };
        if (!(near(got.r, want.r) && near(got.g, want.g) && near(got.b, want.b) &&
              near(got.a, want.a)))
            fail(w[2].text + " colour " + Value(want).toString(), Value(got).toString());
    } else if (what == "material") {
        if (w.size() != 5 && w.size() != 8)
            throw ScriptError{"usage: expect material TARGET PROPERTY R G B A | X"};
        GameObject* o = target(w[2].text);
        auto* m = o->getComponent<MeshRenderer>();
        if (!m || !m->currentMaterial()) throw ScriptError{w[2].text + " has no material"};
        Material& mat = *m->currentMaterial();
        const std::string& prop = w[3].text;
        if (w.size() == 5) {
            double want = number(w[4], "the value");
            float got = mat.getFloat(prop);
            if (std::fabs(got - want) > 1e-4)
                fail(w[2].text + " " + prop + " " + formatFloat(want), formatFloat(got));
        } else {
            Color want{float(number(w[4], "R")), float(number(w[5], "G")), float(number(w[6], "B")),
                       float(number(w[7], "A"))};
            Color got = mat.getColor(prop);
            auto near = [](float a, float b) { return std::fabs(a - b) <= 0.002f; };
            if (!(near(got.r, want.r) && near(got.g, want.g) && near(got.b, want.b) &&
                  near(got.a, want.a)))
                fail(w[2].text + " " + prop + " " + Value(want).toString(), Value(got).toString());
        }
    } else if (what == "volume") {
        need(w, 4, "expect volume TARGET X");
        GameObject* o = target(w[2].text);
        auto* a = o->getComponent<AudioSource>();
        if (!a) throw ScriptError{w[2].text + " has no audio source"};
        double want = number(w[3], "the volume");
        if (std::fabs(a->volume - want) > 1e-4)
            fail(w[2].text + " volume " + formatFloat(want), formatFloat(a->volume));
    } else if (what == "range") {
        need(w, 5, "expect range VALUE MIN MAX");
        Value v = read(slot(w[2].text));
        double lo = number(w[3], "MIN"), hi = number(w[4], "MAX");
        if (!v.isNumber() || v.asNumber() < lo || v.asNumber() > hi)
            fail(w[2].text + " within " + formatFloat(lo) + " to " + formatFloat(hi), shownText(v));
    } else if (what == "near") {
        need(w, 5, "expect near TARGET TARGET2 D");
        GameObject* a = target(w[2].text);
        GameObject* b = target(w[3].text);
        double d = number(w[4], "the distance");
        float got = distance(a->transform().position(), b->transform().position());
        if (got > d)
            fail(w[2].text + " within " + formatFloat(d) + " of " + w[3].text,
                 "distance " + formatFloat(got));
    } else if (what == "picture") {
        need(w, 4, "expect picture TARGET NAME");
        GameObject* o = target(w[2].text);
        auto* i = o->getComponent<Image>();
        if (!i) throw ScriptError{w[2].text + " has no image"};
        const Sprite* s = i->shownSprite();
        std::string got = s ? s->path() : "none";
        if (got != w[3].text) fail(w[2].text + " picture " + w[3].text, got);
    } else if (what == "text") {
        need(w, 4, "expect text TARGET \"TEXT\"");
        GameObject* o = target(w[2].text);
        auto* t = o->getComponent<Text>();
        if (!t) throw ScriptError{w[2].text + " has no label"};
        if (t->text != w[3].text)
            fail(w[2].text + " text \"" + w[3].text + "\"", "\"" + t->text + "\"");
    } else if (what == "value") {
        need(w, 4, "expect value VALUE X");
        Value got = read(slot(w[2].text));
        Value want = literal(w[3]);
        if (!valuesMatch(got, want)) fail(w[2].text + " " + shownText(want), shownText(got));
    } else if (what == "pref") {
        expectPref(w);
    } else if (what == "log" || what == "nolog") {
        need(w, 3, "expect log|nolog \"LINE\"");
        std::size_t at = log_.find(w[2].text, logCursor_);
        if (what == "log") {
            if (at == Log::npos)
                fail("log line \"" + w[2].text + "\"", "no such line after the cursor");
            else
                logCursor_ = at + 1;
        } else if (at != Log::npos) {
            fail("no log line \"" + w[2].text + "\"", "it was written");
        }
    } else if (what == "timescale") {
        need(w, 3, "expect timescale X");
        double want = number(w[2], "the time scale");
        if (std::fabs(engine().timeScale() - want) > 1e-4)
            fail("time scale " + formatFloat(want), formatFloat(engine().timeScale()));
    } else if (what == "hostcall" || what == "nohostcall") {
        need(w, 3, "expect hostcall|nohostcall \"METHOD ARGS...\"");
        const auto& calls = app_->host().calls();
        if (what == "hostcall") {
            std::size_t at = hostCursor_;
            while (at < calls.size() && calls[at] != w[2].text)
                ++at;
            if (at == calls.size())
                fail("host call \"" + w[2].text + "\"", "no such call after the cursor");
            else
                hostCursor_ = at + 1;
        } else {
            for (std::size_t i = hostCursor_; i < calls.size(); ++i) {
                const std::string& c = calls[i];
                if (c == w[2].text || c.starts_with(w[2].text + " ")) {
                    fail("no host call " + w[2].text, "\"" + c + "\"");
                    break;
                }
            }
        }
    } else if (what == "adcall" || what == "noadcall") {
        need(w, 3, "expect adcall|noadcall load|show");
        if (w[2].text != "load" && w[2].text != "show")
            throw ScriptError{"expect " + what + " takes load or show"};
        const auto& reqs = app_->ads().requests();
        std::size_t at = adCursor_;
        while (at < reqs.size() && reqs[at] != w[2].text)
            ++at;
        if (what == "adcall") {
            if (at == reqs.size())
                fail("ads " + w[2].text + " request", "none after the cursor");
            else
                adCursor_ = at + 1;
        } else if (at != reqs.size()) {
            fail("no ads " + w[2].text + " request", "one");
        }
    } else if (what == "opened") {
        need(w, 3, "expect opened \"URL\"");
        bool found = false;
        for (auto& u : openedBefore_)
            found = found || u == w[2].text;
        for (auto& u : engine().openedURLs())
            found = found || u == w[2].text;
        if (!found) fail("link \"" + w[2].text + "\" opened", "not opened");
    } else if (what == "quit") {
        need(w, 2, "expect quit");
        if (!quitBefore_ && !engine().quitRequested()) fail("the app to ask to quit", "no quit");
    } else if (what == "gui") {
        need(w, 3, "expect gui \"TEXT\"");
        if (!engine().gui().drew(w[2].text)) {
            std::string drawn;
            for (auto& l : engine().gui().labels())
                drawn += (drawn.empty() ? "\"" : ", \"") + l.text + "\"";
            fail("gui label \"" + w[2].text + "\"", drawn.empty() ? "no label" : drawn);
        }
    } else if (what == "interactable") {
        need(w, 4, "expect interactable TARGET true|false");
        GameObject* o = target(w[2].text);
        auto* b = o->getComponent<Button>();
        if (!b) throw ScriptError{w[2].text + " has no button"};
        bool want = boolean(w[3]);
        if (b->interactable != want)
            fail(w[2].text + " interactable " + show(want), show(b->interactable));
    } else if (what == "fill") {
        need(w, 4, "expect fill TARGET X");
        GameObject* o = target(w[2].text);
        auto* i = o->getComponent<Image>();
        if (!i) throw ScriptError{w[2].text + " has no image"};
        double want = number(w[3], "the fill amount");
        if (std::fabs(i->fillAmount - want) > 1e-4)
            fail(w[2].text + " fill " + formatFloat(want), formatFloat(i->fillAmount));
    } else {
        throw ScriptError{"unknown expectation \"" + what + "\""};
    }
}

void AutomationRunner::Session::expectPref(const std::vector<Token>& w) {
    need(w, 5, "expect pref plain|obscured KEY X|missing");
    const std::string& store = w[2].text;
    const std::string& key = w[3].text;
    const Token& x = w[4];
    bool wantMissing = !x.quoted && x.text == "missing";
    const std::string what = "pref " + store + " " + key + " ";
    if (store == "plain") {
        PlainPreferenceStore& p = prefs().plain();
        PrefKind kind = p.kindOf(key);
        if (wantMissing) {
            if (kind != PrefKind::Missing)
                fail(what + "missing", kind == PrefKind::String ? "\"" + p.getString(key, "") + "\""
                                                                : std::to_string(p.getInt(key, 0)));
            return;
        }
        if (kind == PrefKind::Missing) return fail(what + shownText(literal(x)), "missing");
        Value want = literal(x);
        Value got =
            kind == PrefKind::String ? Value(p.getString(key, "")) : Value(p.getInt(key, 0));
        if (!valuesMatch(got, want) || got.isString() != want.isString())
            fail(what + shownText(want), shownText(got));
    } else if (store == "obscured") {
        ObscuredPreferenceStore& o = prefs().obscured();
        PrefKind kind = o.kindOf(key);
        if (wantMissing) {
            if (kind != PrefKind::Missing)
                fail(what + "missing", kind == PrefKind::Float ? formatFloat(o.getFloat(key))
                                                               : std::to_string(o.getInt(key)));
            return;
        }
        if (kind == PrefKind::Missing) return fail(what + shownText(literal(x)), "missing");
        Value want = literal(x);
        Value got = kind == PrefKind::Float ? Value(o.getFloat(key)) : Value(o.getInt(key));
        if (!valuesMatch(got, want)) fail(what + shownText(want), shownText(got));
    } else {
        throw ScriptError{"expect pref takes plain or obscured, got \"" + store + "\""};
    }
}

}  // namespace curbside
