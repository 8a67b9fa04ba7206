#include "platform/vehicle/TyreSmoke.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Random.h"
#include "platform/render/MeshBatch.h"

namespace curbside {

namespace {
/// The share of the car's speed a puff leaves with; the air slows it at kDrag per second.
constexpr float kCarry = 0.25f;
constexpr float kDrag = 2.0f;
/// Warm smoke rises (m/s per second), up to about kRise.
constexpr float kLift = 1.5f;
constexpr float kRise = 0.9f;
/// Puffs thicken over their first kFadeIn seconds and thin out over the rest.
constexpr float kFadeIn = 0.12f;
constexpr float kThickest = 0.55f;
/// A puff's picture reaches this share of its size below its centre.
constexpr float kResting = 0.45f;
}  // namespace

void TyreSmoke::setCapacity(int puffs) {
    puffs_.assign(std::size_t(std::max(puffs, 0)), Puff{});
    clear();
}

void TyreSmoke::clear() {
    for (Puff& p : puffs_)
        p.live = false;
    next_ = 0;
    live_ = 0;
}

void TyreSmoke::emit(Vec3 at, Vec3 velocity, float strength, Random& random) {
    if (puffs_.empty()) return;
    Puff& p = puffs_[std::size_t(next_)];
    next_ = (next_ + 1) % capacity();
    if (!p.live) ++live_;
    strength = std::clamp(strength, 0.0f, 1.0f);
    Vec3 spread{random.range(-0.6f, 0.6f), random.range(0.1f, 0.5f), random.range(-0.6f, 0.6f)};
    p.at = at + Vec3{0, 0.15f, 0};
    p.ground = at.y;
    p.velocity = velocity * kCarry + spread;
    p.age = 0;
    p.life = random.range(1.0f, 1.7f);
    p.size = random.range(1.0f, 1.6f) * (0.6f + 0.4f * strength);
    p.thickness = kThickest * (0.4f + 0.6f * strength);
    p.live = true;
}

void TyreSmoke::step(float dt) {
    if (live_ == 0 || dt <= 0) return;
    float keep = std::exp(-kDrag * dt);
    for (Puff& p : puffs_) {
        if (!p.live) continue;
        p.age += dt;
        if (p.age >= p.life) {
            p.live = false;
            --live_;
            continue;
        }
        p.velocity = p.velocity * keep;
        p.velocity.y = std::min(p.velocity.y + kLift * dt, kRise);
        p.at = p.at + p.velocity * dt;
    }
}

float TyreSmoke::alphaOf(const Puff& p) {
    float in = std::clamp(p.age / kFadeIn, 0.0f, 1.0f);
    float out = 1 - std::clamp((p.age - kFadeIn) / std::max(p.life - kFadeIn, 1e-3f), 0.0f, 1.0f);
    return p.thickness * in * out * out;
}

float TyreSmoke::sizeOf(const Puff& p) {
    // From a third of its size at the tyre to all of it as it thins out.
    float grown = std::sqrt(std::clamp(p.age / p.life, 0.0f, 1.0f));
    return p.size * (0.35f + 0.65f * grown);
}

void TyreSmoke::drawInto(MeshBatch& batch) const {
    int n = std::min(capacity(), batch.capacity());
    for (int i = 0; i < n; ++i) {
        const Puff& p = puffs_[std::size_t(i)];
        MeshBatch::Copy& c = batch.copy(i);
        c.shown = p.live;
        if (!p.live) continue;
        float s = sizeOf(p);
        Vec3 at = p.at;
        at.y = std::max(at.y, p.ground + kResting * s);
        c.world = Mat4::trs(at, Quat{}, {s, s, s});
        c.tint.a = alphaOf(p);
    }
}

}  // namespace curbside
