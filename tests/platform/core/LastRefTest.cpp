/*
 * Exercises a LastRef handle through the life of the component it points to: live, destroyed but
 * kept, replaced, and reset. Ledger::awake stores the component in the static handle, shelve()
 * builds the small object tree, and the tests then destroy part of it through the engine and
 * compare liveOrKept(), which reads both states, with get(), which reads only a live component.
 * The handle, the freed count and the onlooker's pointer are static and so outlast a single test,
 * which is why SetUp clears the last two.
 */
#include "platform/core/LastRef.h"

#include <functional>
#include <vector>

#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

/// A controller that publishes itself at wake-up, as the game's controllers do, and counts
/// how many of its kind have been freed.
class Ledger : public Component {
  public:
    static inline LastRef<Ledger> last;
    // Counted in the destructor, so it tells memory given back from mere destruction: a kept
    // ledger has alive() false yet is not counted.
    static inline int freed = 0;
    std::vector<int> flags;
    ~Ledger() override { ++freed; }
    void awake() override { last = this; }
};

/// Beside a ledger on the same object: notes what the ledger's static reads while the
/// object's components go, one after the other.
class Onlooker : public Component {
  public:
    static inline Ledger* seen = nullptr;
    void onDestroy() override { seen = Ledger::last.liveOrKept(); }
};

class LastRefTest : public EngineFixture {
  protected:
    void SetUp() override {
        // A static local is initialised once, so only the first SetUp in the process registers the
        // classes; later tests rely on finding them in registry_.
        static const bool registered = [this] {
            // The instance() call ties Ledger::last to the class, and that tie is what makes the
            // engine hand a destroyed ledger to it. Another LastRef to the same ledger just reads
            // null afterwards.
            ClassBuilder<Ledger>(registry_, "Ledger")
                .base<Component>()
                .staticField("last", &Ledger::last)
                .field("flags", &Ledger::flags)
                .instance(Ledger::last);
            ClassBuilder<Onlooker>(registry_, "Onlooker").base<Component>();
            return true;
        }();
        (void)registered;
        Ledger::freed = 0;  // the fixture has freed the last test's kept ledger by now
        Onlooker::seen = nullptr;
        buildList({"Garage", "Road"});
        scene("Garage", R"({"objects": []})");
        scene("Road", R"({"objects": []})");
        enter("Garage");
    }

    /// A ledger with flags {1, 0, 1} on "Shelf", child of "Stand", an onlooker beside it.
    Ledger& shelve() {
        GameObject& stand = engine().createObject("Stand");
        GameObject& shelf = engine().createObject("Shelf", &stand);
        // awake has run by the time addComponent returns, so Ledger::last already points here and
        // a ledger it kept before has been freed.
        Ledger& ledger = shelf.addComponent<Ledger>();
        ledger.flags = {1, 0, 1};
        shelf.addComponent<Onlooker>();
        return ledger;
    }
};

TEST_F(LastRefTest, EmptyUntilPublishedThenReadsTheLiveComponent) {
    LastRef<Ledger> none;
    EXPECT_EQ(none.liveOrKept(), nullptr);
    EXPECT_EQ(none.get(), nullptr);
    EXPECT_FALSE(none);

    Ledger& ledger = shelve();
    EXPECT_EQ(Ledger::last.liveOrKept(), &ledger);
    EXPECT_EQ(Ledger::last.get(), &ledger);
    EXPECT_TRUE(Ledger::last);
    EXPECT_FALSE(Ledger::last.kept());
    EXPECT_EQ(Ledger::last.get()->gameObject().name(), "Shelf");
}

TEST_F(LastRefTest, TheEngineHandsTheDestroyedComponentToItInsteadOfFreeingIt) {
    struct Case {
        const char* how;
        // True when Shelf is destroyed along with the ledger; it picks which checks on the object
        // and the onlooker apply below.
        bool withItsObject;
        std::function<void(Engine&, Ledger&)> destroy;
    };
    const Case cases[] = {
        {"its object", true, [](Engine& e, Ledger&) { e.destroy(*e.findAnyByName("Shelf")); }},
        {"its parent", true, [](Engine& e, Ledger&) { e.destroy(*e.findAnyByName("Stand")); }},
        {"itself alone", false, [](Engine& e, Ledger& l) { e.destroy(l); }},
        {"a scene swap", true,
         [](Engine& e, Ledger&) {
             // ASSERT_TRUE leaves only this lambda when it fails; the checks in the loop below
             // still run.
             ASSERT_TRUE(e.loadScene("Road"));
             e.tick(1.0 / 60);
         }},
        {"the end of the app", true, [](Engine& e, Ledger&) { e.shutdown(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // The scene swap leaves the engine in Road, so each case enters Garage anew.
        enter("Garage");
        Onlooker::seen = nullptr;
        Ledger& ledger = shelve();
        Ref<GameObject> shelf(engine().findAnyByName("Shelf"));
        // Read after shelve(), because publishing the new ledger frees the one the previous case
        // left kept. In the second case the count is already 1 here, and destroying the parent
        // must leave it at 1.
        int freedBefore = Ledger::freed;
        c.destroy(engine(), ledger);

        EXPECT_EQ(Ledger::last.liveOrKept(), &ledger);
        EXPECT_TRUE(Ledger::last.kept());
        EXPECT_EQ(Ledger::last.get(), nullptr);
        EXPECT_FALSE(ledger.alive());
        EXPECT_EQ(Ledger::freed, freedBefore);
        EXPECT_EQ(ledger.flags, (std::vector<int>{1, 0, 1}));
        EXPECT_EQ(&ledger.engine(), &engine());
        // Nothing leads from it to its object, nor from the engine to it.
        EXPECT_EQ(ledger.getComponent<Onlooker>(), nullptr);
        EXPECT_FALSE(ledger.isActiveAndEnabled());
        EXPECT_EQ(engine().findObjectOfType<Ledger>(true), nullptr);
        if (c.withItsObject) {
            EXPECT_FALSE(shelf);
            EXPECT_EQ(Onlooker::seen, &ledger) << "readable while the rest of its object goes";
        } else {
            // Stops the test on null, since the next lines dereference the handle.
            ASSERT_TRUE(shelf);
            EXPECT_EQ(shelf->getComponent<Ledger>(), nullptr);
            EXPECT_NE(shelf->getComponent<Onlooker>(), nullptr);
        }
        ledger.setEnabled(false);  // no object to tell: nothing happens
        EXPECT_EQ(Ledger::last.liveOrKept(), &ledger);
    }
}

TEST_F(LastRefTest, PublishingAnotherFreesTheKeptOne) {
    Ledger& first = shelve();
    engine().destroy(*engine().findAnyByName("Stand"));
    ASSERT_TRUE(Ledger::last.kept());
    ASSERT_EQ(Ledger::freed, 0);

    // Publishing in awake frees the kept ledger, so `first` dangles from here on and must not be
    // read.
    Ledger& second = engine().createObject("Kiosk").addComponent<Ledger>();
    EXPECT_EQ(Ledger::freed, 1) << "the first is freed";
    EXPECT_EQ(Ledger::last.liveOrKept(), &second);
    EXPECT_EQ(Ledger::last.get(), &second);
    EXPECT_FALSE(Ledger::last.kept());
    (void)first;
}

TEST_F(LastRefTest, AComponentNoLongerPublishedGoesWithItsObject) {
    shelve();
    // The first ledger is still alive when the handle moves on, so its object goes on owning it
    // and frees it with Stand: the count goes from 0 to 1.
    Ledger& second = engine().createObject("Kiosk").addComponent<Ledger>();
    engine().destroy(*engine().findAnyByName("Stand"));
    EXPECT_EQ(Ledger::freed, 1);
    EXPECT_EQ(Ledger::last.get(), &second);
    EXPECT_FALSE(Ledger::last.kept());
}

TEST_F(LastRefTest, AResetEmptiesItAndFreesTheKeptOne) {
    shelve();
    engine().destroy(*engine().findAnyByName("Stand"));
    ASSERT_TRUE(Ledger::last.kept());
    registry_.resetStatics();  // what a relaunch does
    EXPECT_EQ(Ledger::freed, 1);
    EXPECT_EQ(Ledger::last.liveOrKept(), nullptr);
    EXPECT_FALSE(Ledger::last.kept());

    // The same straight on the handle, with a live component: it stays in its scene.
    Ledger& live = shelve();
    // A live component belongs to its object, not to the handle, so the count stays at the 1 left
    // by the reset above.
    Ledger::last.reset();
    EXPECT_EQ(Ledger::last.liveOrKept(), nullptr);
    EXPECT_EQ(Ledger::freed, 1);
    EXPECT_TRUE(live.alive());
}

TEST_F(LastRefTest, AHandleItsClassDoesNotNameReadsNullOnceTheComponentIsDestroyed) {
    LastRef<Ledger> unnamed;
    unnamed = &shelve();
    engine().destroy(*engine().findAnyByName("Stand"));
    EXPECT_EQ(unnamed.liveOrKept(), nullptr);
    EXPECT_EQ(unnamed.get(), nullptr);
    EXPECT_FALSE(unnamed.kept());
    EXPECT_TRUE(Ledger::last.kept()) << "the registered handle keeps it";
}

TEST_F(LastRefTest, ScriptsReadItLikeAReferenceToTheLiveComponent) {
    const FieldType& type = fieldTypeOf<LastRef<Ledger>>();
    EXPECT_EQ(type.kind, FieldKind::Component);
    EXPECT_EQ(type.name, "Ledger");
    Ledger& ledger = shelve();
    Value read = type.get(&Ledger::last);
    ASSERT_TRUE(read.isObject());
    EXPECT_EQ(read.asObject().component, &ledger);
    EXPECT_EQ(read.asObject().object, engine().findAnyByName("Shelf"));
    EXPECT_EQ(type.target(&Ledger::last), engine().findAnyByName("Shelf"));

    GameObject& kiosk = engine().createObject("Kiosk");
    // set() returns an error text, empty on success. Given an object without a component it looks
    // for a Ledger there, and a failed lookup leaves the handle as it was.
    EXPECT_EQ(type.set(&Ledger::last, Value(ObjectValue{&kiosk, nullptr}), engine()),
              "object \"Kiosk\" has no Ledger component");
    EXPECT_EQ(Ledger::last.liveOrKept(), &ledger);

    engine().destroy(*engine().findAnyByName("Stand"));
    EXPECT_TRUE(type.get(&Ledger::last).isNull()) << "a kept one has no object";
    EXPECT_EQ(type.target(&Ledger::last), nullptr);
    // Assigning null through the script type also lets go of the kept ledger, taking the count
    // from 0 to 1.
    EXPECT_EQ(type.set(&Ledger::last, Value(), engine()), "");
    EXPECT_EQ(Ledger::freed, 1);
    EXPECT_EQ(Ledger::last.liveOrKept(), nullptr);
}

}  // namespace
}  // namespace curbside::test
