#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace curbside {

/// Which colliders are inside which triggers and which solids touch, from one physics step to the
/// next, and the reactions that follow: a trigger overlap enters, stays every step and exits; two
/// solids report once as they start touching.
///
/// Colliders are known by an id that grows in the order the world took them in, so reactions come
/// in the same order on every run: overlaps first, by (trigger, other), then new touches, by
/// (lower, higher). It knows nothing of Bullet or of the scene: the physics world reports what it
/// read from the contact manifolds, then hands the events to the game one at a time.
///
/// Each step:
///   1. `overlap` / `touch` for everything found this step, in any order, repeats allowed;
///   2. `endStep` compares with the step before and queues the step's events;
///   3. `next` until it returns false, delivering each one. A handler may take a collider out
///      (`remove`) in the middle: check `overlapping` / `touching` before delivering an event of
///      a pair, since the pair may have ended since it was queued.
class ContactTracker {
  public:
    /// A collider's number, unique while it takes part and larger for the ones taken in later.
    using Id = std::uint64_t;

    /// Two colliders: for an overlap the trigger and what is inside it, for a touch the lower id
    /// first.
    struct Pair {
        Id a = 0, b = 0;
        auto operator<=>(const Pair&) const = default;
    };

    enum class Kind : std::uint8_t {
        Enter,  ///< an overlap began this step
        Stay,   ///< an overlap that began in an earlier step goes on
        Exit,   ///< an overlap ended this step
        Touch,  ///< two solids started touching
    };

    struct Event {
        Kind kind = Kind::Enter;
        Pair pair;
    };

    /// `other` is inside `trigger` this step.
    void overlap(Id trigger, Id other);
    /// Two solids touch this step (either order).
    void touch(Id a, Id b);
    /// Closes the step: its events replace any the last step left undelivered.
    void endStep();

    /// The next event of the step, or false when all have been handed out.
    bool next(Event& event);

    bool overlapping(Pair pair) const;
    bool touching(Pair pair) const;

    /// Takes a collider out of every pair it is in, at once. Returns the overlaps it leaves whose
    /// exit is owed now: all of them but those whose enter is still queued (no one heard of those).
    std::vector<Pair> remove(Id id);
    /// Takes a collider out of every pair it is in, owing no one an exit.
    void forget(Id id);

    int overlapCount() const { return int(overlaps_.size()); }
    int touchCount() const { return int(touches_.size()); }

  private:
    /// Takes `id` out of every pair, adding the overlaps it was in to `ended` if given.
    void takeOut(Id id, std::vector<Pair>* ended);
    /// An enter of this pair is queued and not yet handed out.
    bool enterQueued(Pair pair) const;

    std::vector<Pair> overlaps_, touches_;  ///< as of the last step, sorted
    std::vector<Pair> newOverlaps_, newTouches_;
    std::vector<Event> events_;
    std::size_t next_ = 0;  ///< the first event not yet handed out
};

}  // namespace curbside
