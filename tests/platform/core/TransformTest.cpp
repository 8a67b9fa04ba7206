// World poses kept by each transform and refreshed when something above it changes: what the
// game, physics and scripts read must be what walking the parent chain at every read gives.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/GameObject.h"
#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

Vec3 scaled(Vec3 a, Vec3 s) {
    return {a.x * s.x, a.y * s.y, a.z * s.z};
}

// The pose worked out from scratch through the chain, the way every read used to do it.
Vec3 chainScale(const GameObject& o) {
    Vec3 s = o.transform().localScale();
    for (auto* p = o.parent(); p; p = p->parent())
        s = scaled(s, p->transform().localScale());
    return s;
}
Quat chainRotation(const GameObject& o) {
    Quat q = o.transform().localRotation();
    return o.parent() ? chainRotation(*o.parent()) * q : q;
}
Vec3 chainPosition(const GameObject& o) {
    const GameObject* p = o.parent();
    if (!p) return o.transform().localPosition();
    return chainPosition(*p) +
           chainRotation(*p) * scaled(o.transform().localPosition(), chainScale(*p));
}
Mat4 chainMatrix(const GameObject& o) {
    const Transform& t = o.transform();
    Mat4 local = Mat4::trs(t.localPosition(), t.localRotation(), t.localScale());
    return o.parent() ? chainMatrix(*o.parent()) * local : local;
}

template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Every world value of `o` bit for bit as the chain gives it.
void expectFromChain(const GameObject& o, const char* when) {
    const Transform& t = o.transform();
    EXPECT_TRUE(sameBits(t.position(), chainPosition(o))) << o.name() << " " << when;
    EXPECT_TRUE(sameBits(t.rotation(), chainRotation(o))) << o.name() << " " << when;
    EXPECT_TRUE(sameBits(t.localToWorld(), chainMatrix(o))) << o.name() << " " << when;
    Vec3 p{0.3f, -1.7f, 2.9f};
    Vec3 want = chainPosition(o) + chainRotation(o) * scaled(p, chainScale(o));
    EXPECT_TRUE(sameBits(t.transformPoint(p), want)) << o.name() << " " << when;
}

void expectNear(Vec3 got, Vec3 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

class TransformTest : public EngineFixture {
  protected:
    GameObject& make(const char* name, GameObject* parent = nullptr) {
        return engine().createObject(name, parent);
    }
};

TEST_F(TransformTest, AChildFollowsItsMovedRotatedScaledParent) {
    GameObject& car = make("Car");
    GameObject& wheel = make("Wheel", &car);
    wheel.transform().setLocalPosition({1, 0, 2});
    expectNear(wheel.transform().position(), {1, 0, 2}, "before the car moves");

    car.transform().setLocalPosition({10, 0, 0});
    expectNear(wheel.transform().position(), {11, 0, 2}, "moved");
    car.transform().setLocalRotation(Quat::euler({0, 90, 0}));
    // A quarter turn about up takes +z (the wheel's 2 m forward) to +x and +x to -z.
    expectNear(wheel.transform().position(), {12, 0, -1}, "turned");
    expectNear(wheel.transform().forward(), {1, 0, 0}, "turned: forward");
    car.transform().setLocalScale({2, 2, 2});
    expectNear(wheel.transform().position(), {14, 0, -2}, "scaled");
    expectNear(wheel.transform().transformPoint({0, 1, 0}), {14, 2, -2}, "scaled: a point above");
    expectNear(wheel.transform().localToWorld().transformPoint({0, 1, 0}), {14, 2, -2},
               "scaled: the drawn point above");
    expectFromChain(wheel, "after all three");
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseOrTheLocalOneAsAsked) {
    GameObject& a = make("A");
    GameObject& b = make("B");
    a.transform().setLocalPosition({5, 0, 0});
    b.transform().setLocalPosition({0, 0, 20});
    b.transform().setLocalRotation(Quat::euler({0, 180, 0}));
    GameObject& kept = make("Kept", &a);
    GameObject& local = make("Local", &a);
    kept.transform().setLocalPosition({1, 2, 3});
    local.transform().setLocalPosition({1, 2, 3});
    Vec3 keptBefore = kept.transform().position();  // read: both are up to date under A
    expectNear(keptBefore, {6, 2, 3}, "under A");
    expectNear(local.transform().position(), {6, 2, 3}, "under A");

    kept.setParent(&b, true);
    local.setParent(&b, false);
    expectNear(kept.transform().position(), keptBefore, "world pose stays");
    expectNear(local.transform().localPosition(), {1, 2, 3}, "local pose stays");
    // Half a turn about up: B's +x is the world's -x and its +z the world's -z.
    expectNear(local.transform().position(), {-1, 2, 17}, "so the world pose moves with B");

    // From now on they follow B, not A.
    a.transform().setLocalPosition({-50, 0, 0});
    b.transform().setLocalPosition({0, 0, 30});
    expectNear(kept.transform().position(), keptBefore + Vec3{0, 0, 10}, "follows B");
    expectNear(local.transform().position(), {-1, 2, 27}, "follows B");

    // Back to the top of the scene: the world pose is the local one.
    local.setParent(nullptr, false);
    expectNear(local.transform().position(), local.transform().localPosition(), "a root");
    for (const GameObject* o : {&kept, &local})
        expectFromChain(*o, "after re-parenting");
}

TEST_F(TransformTest, AGrandchildIsRefreshedAfterItsGrandparentMoves) {
    GameObject& car = make("Car");
    GameObject& chassis = make("Chassis", &car);
    GameObject& body = make("Body", &chassis);
    chassis.transform().setLocalPosition({0, 0.5f, 0});
    body.transform().setLocalPosition({0, 0.55f, 0});
    expectNear(body.transform().position(), {0, 1.05f, 0}, "at rest");

    // The middle one untouched and already read: only the grandparent's move can make the
    // grandchild stale.
    car.transform().setPosition({3, 0, 4});
    expectNear(body.transform().position(), {3, 1.05f, 4}, "grandparent moved");

    // Moved twice between two reads, the middle read in between.
    car.transform().setRotation(Quat::euler({0, 0, 90}));
    expectNear(chassis.transform().position(), {2.5f, 0, 4}, "rolled: the chassis");
    car.transform().setPosition({0, 0, 0});
    expectNear(body.transform().position(), {-1.05f, 0, 0}, "rolled and moved back");
    expectFromChain(body, "after the grandparent moved");

    // A new branch grafted under the moved car is posed by its new chain.
    GameObject& light = make("Light");
    light.transform().setLocalPosition({0, 0, -2});
    (void)light.transform().position();
    light.setParent(&body, false);
    expectFromChain(light, "grafted");
}

TEST_F(TransformTest, EveryReadMatchesTheChainBitForBitThroughAnyOrderOfChanges) {
    // Three levels with uneven scales, where rounding would show first if the kept values
    // were summed in another order than the chain walk.
    GameObject& root = make("Root");
    GameObject& mid = make("Mid", &root);
    GameObject& leaf = make("Leaf", &mid);
    GameObject& other = make("Other");
    GameObject* all[] = {&root, &mid, &leaf, &other};
    unsigned seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return float((seed >> 8) % 2000) / 100.0f - 10.0f;  // -10 to 10 in steps of 0.01
    };
    for (int step = 0; step < 300; ++step) {
        GameObject& o = *all[(seed >> 4) % 4];
        switch ((seed >> 12) % 6) {
            case 0:
                o.transform().setLocalPosition({next(), next(), next()});
                break;
            case 1:
                o.transform().setLocalEulerAngles({next() * 9, next() * 18, next() * 9});
                break;
            case 2:
                o.transform().setLocalScale({0.6f + next() * 0.05f, 1.05f, 0.9f});
                break;
            case 3:
                o.transform().setPosition({next(), next(), next()});
                break;
            case 4:
                o.transform().setRotation(Quat::euler({next(), next() * 18, 0}));
                break;
            case 5:
                leaf.setParent(step % 2 ? &other : &mid, step % 3 == 0);
                break;
        }
        next();
        // Read only some of them, so that stale and fresh transforms mix in the tree.
        for (const GameObject* r : all)
            if ((seed >> 20) % 2) expectFromChain(*r, "mid-run");
        if (HasFailure()) FAIL() << "at step " << step;
    }
}

}  // namespace
}  // namespace curbside::test
