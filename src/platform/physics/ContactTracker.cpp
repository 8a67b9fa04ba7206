/*
 * Works out trigger and touch events by comparing this step's pairs with the last step's.
 * `overlap` and `touch` only collect pairs; `endStep` sorts them, queues the events and makes the
 * new lists current, and `next` hands the queue out. The current lists must stay sorted, because
 * the merge and the binary searches rely on it.
 */
#include "platform/physics/ContactTracker.h"

#include <algorithm>

namespace curbside {

namespace {

void sortUnique(std::vector<ContactTracker::Pair>& pairs) {
    std::sort(pairs.begin(), pairs.end());
    // `unique` drops only neighbouring repeats, hence the sort before it.
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
}

bool contains(const std::vector<ContactTracker::Pair>& sorted, ContactTracker::Pair pair) {
    return std::binary_search(sorted.begin(), sorted.end(), pair);
}

}  // namespace

void ContactTracker::overlap(Id trigger, Id other) {
    newOverlaps_.push_back({trigger, other});
}

void ContactTracker::touch(Id a, Id b) {
    // Touches reported as (7, 3) and (3, 7) both become (3, 7), so they count once.
    newTouches_.push_back({std::min(a, b), std::max(a, b)});
}

void ContactTracker::endStep() {
    sortUnique(newOverlaps_);
    sortUnique(newTouches_);
    events_.clear();
    next_ = 0;
    // One walk down both sorted lists: the events come out in pair order.
    std::size_t i = 0, j = 0;
    // With (1,2), (1,4) before and (1,4), (2,3) now, this queues Exit (1,2), Stay (1,4), Enter
    // (2,3).
    while (i < overlaps_.size() || j < newOverlaps_.size()) {
        if (j == newOverlaps_.size() || (i < overlaps_.size() && overlaps_[i] < newOverlaps_[j]))
            events_.push_back({Kind::Exit, overlaps_[i++]});
        else if (i == overlaps_.size() || newOverlaps_[j] < overlaps_[i])
            events_.push_back({Kind::Enter, newOverlaps_[j++]});
        else {
            events_.push_back({Kind::Stay, newOverlaps_[j++]});
            ++i;
        }
    }
    // A touch that ended gives no event; it just drops out of the list, so touching again later
    // reports anew.
    for (Pair p : newTouches_)
        if (!contains(touches_, p)) events_.push_back({Kind::Touch, p});
    overlaps_.swap(newOverlaps_);
    touches_.swap(newTouches_);
    newOverlaps_.clear();
    newTouches_.clear();
}

bool ContactTracker::next(Event& event) {
    if (next_ < events_.size()) {
        event = events_[next_++];
        return true;
    }
    events_.clear();
    next_ = 0;
    return false;
}

bool ContactTracker::overlapping(Pair pair) const {
    return contains(overlaps_, pair);
}

bool ContactTracker::touching(Pair pair) const {
    return contains(touches_, pair);
}

std::vector<ContactTracker::Pair> ContactTracker::remove(Id id) {
    std::vector<Pair> owed;
    takeOut(id, &owed);
    std::erase_if(owed, [&](Pair p) { return enterQueued(p); });
    return owed;
}

void ContactTracker::forget(Id id) {
    takeOut(id, nullptr);
}

void ContactTracker::takeOut(Id id, std::vector<Pair>* ended) {
    auto mine = [&](Pair p) { return p.a == id || p.b == id; };
    // Erasing this way keeps the remaining pairs in order, so the list stays sorted.
    std::erase_if(overlaps_, [&](Pair p) {
        if (!mine(p)) return false;
        if (ended) ended->push_back(p);
        return true;
    });
    std::erase_if(touches_, mine);
}

bool ContactTracker::enterQueued(Pair pair) const {
    // Starts at `next_`, so an enter being delivered right now counts as heard and its exit is
    // owed.
    for (std::size_t i = next_; i < events_.size(); ++i)
        if (events_[i].kind == Kind::Enter && events_[i].pair == pair) return true;
    return false;
}

}  // namespace curbside
