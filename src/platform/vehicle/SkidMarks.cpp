#include "platform/vehicle/SkidMarks.h"

#include <algorithm>
#include <cmath>

#include "platform/render/MeshBatch.h"

namespace curbside {

void SkidMarks::setCapacity(int segments) {
    segments_.assign(std::size_t(std::max(segments, 0)), Segment{});
    clear();
}

void SkidMarks::clear() {
    for (Segment& s : segments_)
        s = Segment{};
    trails_.fill(Trail{});
    next_ = 0;
    live_ = 0;
    dirty_ = true;
}

int SkidMarks::begin(Vec3 from, Vec3 to, Vec3 up, float strength) {
    int i = next_;
    next_ = (next_ + 1) % capacity();
    // The oldest place: a strip still drawing into it goes on in a new segment.
    for (Trail& t : trails_)
        if (t.segment == i) t.segment = -1;
    Segment& s = segments_[std::size_t(i)];
    if (!s.live) ++live_;
    s = {from, to, up, strength, 0, true, true};
    dirty_ = true;
    return i;
}

void SkidMarks::slide(int wheel, Vec3 at, Vec3 up, float strength) {
    if (wheel < 0 || wheel >= kWheels || segments_.empty()) return;
    Trail& t = trails_[std::size_t(wheel)];
    strength = std::clamp(strength, 0.0f, 1.0f);
    if (!t.has || (at - t.last).length() > kJump) {
        t = {-1, at, true};
        return;
    }
    if ((at - t.last).length() < 1e-3f) return;  // standing (a wheel spinning on the spot)
    if (t.segment >= 0) {
        Segment& s = segments_[std::size_t(t.segment)];
        Vec3 along = s.to - s.from;
        Vec3 ahead = at - s.from;
        float cosBend = dot(normalized(along), normalized(ahead));
        if (along.length() < kSegmentLength && cosBend > std::cos(kBend)) {
            // The strip goes on in the segment it draws: its far end follows the wheel, its
            // darkness the slide's average so far.
            float grown = ahead.length() / std::max(along.length(), 1e-3f);
            s.strength += (strength - s.strength) * std::clamp(1 - 1 / grown, 0.0f, 1.0f);
            s.to = at;
            s.up = up;
            s.moved = true;
            dirty_ = true;
            t.last = at;
            return;
        }
    }
    t.segment = begin(t.last, at, up, strength);
    t.last = at;
}

void SkidMarks::lift(int wheel) {
    if (wheel < 0 || wheel >= kWheels) return;
    trails_[std::size_t(wheel)] = Trail{};
}

void SkidMarks::age(float dt) {
    if (live_ == 0 || dt <= 0) return;
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        Segment& s = segments_[i];
        if (!s.live) continue;
        s.age += dt;
        if (s.age < lifeSeconds) continue;
        s.live = false;
        --live_;
        for (Trail& t : trails_)
            if (t.segment == int(i)) t.segment = -1;
    }
    dirty_ = true;
}

float SkidMarks::darkness(int i) const {
    const Segment& s = segments_[std::size_t(i)];
    float timeLeft = fadeSeconds > 0 ? (lifeSeconds - s.age) / fadeSeconds : 1;
    // Segments laid before this one's place is taken: the oldest eighth fades out in turn.
    int cap = capacity();
    int before = (i - next_ + cap) % cap;
    float placeLeft = float(before + 1) / std::max(1.0f, float(cap) / 8);
    return kDarkness * (0.3f + 0.7f * s.strength) *
           std::clamp(std::min(timeLeft, placeLeft), 0.0f, 1.0f);
}

void SkidMarks::drawInto(MeshBatch& batch) {
    if (!dirty_) return;
    dirty_ = false;
    int n = std::min(capacity(), batch.capacity());
    for (int i = 0; i < n; ++i) {
        Segment& s = segments_[std::size_t(i)];
        MeshBatch::Copy& c = batch.copy(i);
        c.shown = s.live;
        if (!s.live) continue;
        c.tint.a = darkness(i);
        if (!s.moved) continue;
        s.moved = false;
        Vec3 along = s.to - s.from;
        float length = along.length();
        Vec3 middle = (s.from + s.to) * 0.5f + s.up * kLift;
        // A plane is a 1 x 1 square on its x-z plane: its z along the strip, y the road's up.
        Quat q = Quat::lookRotation(along * (1 / std::max(length, 1e-4f)), s.up);
        c.world = Mat4::trs(middle, q, {width, 1, length + width * 0.5f});
    }
}

}  // namespace curbside
