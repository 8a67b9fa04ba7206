/*
 * Drives the cars along a network of lanes and keeps them gathered round the player. collect fills
 * the lists, and findCrossings then works out where lanes cross and which right turns they offer.
 * Lanes are referred to by their index in lanes_, and state_ runs parallel to cars_, so these
 * lists must be rebuilt together. Each fixed step reads the player and the view first, moves the
 * cars one after another, then looks at one car for putting down elsewhere. drive decides on
 * turns, freeRoad limits the speed, and pose draws the result.
 */
#include "platform/vehicle/TrafficSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/PhysicsWorld.h"
#include "platform/core/Registry.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

namespace curbside {

namespace {

constexpr float kCorner = 5;               ///< metres before and after a turn's corner it rounds
constexpr float kLaneHalf = 2.8f;          ///< the player is in a lane within this of its middle
constexpr float kStreetHalf = 10;          ///< and on its street (either way) within this
constexpr float kPlayerHalfLength = 2.4f;  ///< metres from the player's middle to its bumpers
constexpr float kAhead = 80;               ///< metres a car looks ahead for the player and turns
constexpr float kClearance = 14;           ///< metres kept free round a car that is put down
constexpr float kCrossingClear = 12;       ///< nor this close to a crossing of lanes
constexpr float kCarRadius = 3.5f;         ///< a car's sphere for the view, with a margin
constexpr int kTries = 12;                 ///< lane points tried to put one car down
constexpr int kLaneDraws = 3;              ///< lanes drawn for each point tried
constexpr int kLookEvery = 10;             ///< steps between two counts of the cars in sight
constexpr int kFindEvery = 50;             ///< steps between two searches for a missing player

// Cross product in the ground plane, height ignored. It is 0 for parallel vectors and negative
// when `b` points to the right of `a`: forward (0, 1) and right (1, 0) as x and z give -1.
float cross2(Vec3 a, Vec3 b) {
    return a.x * b.z - a.z * b.x;
}

// A quadratic curve from `a` to `c`, pulled towards `b`. The tangent is the plain derivative, not
// of unit length, so the caller has to normalise it.
Vec3 bezier(Vec3 a, Vec3 b, Vec3 c, float t, Vec3* tangent) {
    float u = 1 - t;
    *tangent = (b - a) * (2 * u) + (c - b) * (2 * t);
    return a * (u * u) + b * (2 * u * t) + c * (t * t);
}

template <class T, class F>
void eachBelow(GameObject& root, F&& f) {
    // An explicit stack instead of recursion. Children are pushed in reverse so that they come off
    // in their own order, parent first, which makes the index of each car follow the hierarchy.
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (auto* c = o->getComponent<T>()) f(c);
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it)
            stack.push_back(*it);
    }
}

}  // namespace

// --- the network -----------------------------------------------------------------------------

void TrafficSystem::start() {
    world_ = engine().physics();
    collect();
    findPlayer();
    watchPlayer();
    if (GameObject* player = player_.get()) {
        // The camera has not come to the car yet: the cars are spread round where it will be,
        // behind the car and looking its way.
        Vec3 f = player->transform().forward();
        Vec3 flat{f.x, 0, f.z};
        heading_ = flat.length() > 1e-4f ? normalized(flat) : Vec3::forward();
        lookFrom_ = playerAt_ - heading_ * 6.0f;
    }
    for (std::size_t i = 0; i < cars_.size(); ++i) {
        TrafficCar& car = *cars_[i];
        if (const TrafficLane* lane = car.lane.get())
            car.distance = lane->distanceOf(car.transform().position());
        // At the start a car may be put down in plain view, hence `false`. If no place is found it
        // stays where it is, and its turn is planned here, because place does that only when it
        // succeeds.
        if (!player_.get() || !place(i, false)) planTurn(i);
    }
}

void TrafficSystem::addLane(TrafficLane* lane) {
    // Null and repeated lanes are dropped here, so callers can pass what they have, and laneIndex
    // of a null lane is always -1.
    if (!lane || laneIndex(lane) >= 0) return;
    lanes_.push_back(Lane{});
    lanes_.back().lane = lane;
}

int TrafficSystem::laneIndex(const TrafficLane* lane) const {
    for (std::size_t i = 0; i < lanes_.size(); ++i)
        if (lanes_[i].lane == lane) return int(i);
    return -1;
}

void TrafficSystem::collect() {
    cars_.clear();
    lights_.clear();
    lanes_.clear();
    eachBelow<TrafficCar>(gameObject(), [&](TrafficCar* c) { cars_.push_back(c); });
    eachBelow<TrafficLight>(gameObject(), [&](TrafficLight* l) { lights_.push_back(l); });
    if (GameObject* network = lanes.get())
        eachBelow<TrafficLane>(*network, [&](TrafficLane* l) { addLane(l); });
    // Cars and lights may use lanes that are not under the network object; those are added too, so
    // each one with a lane gets an index.
    for (TrafficCar* car : cars_)
        addLane(car->lane.get());
    for (TrafficLight* light : lights_) {
        addLane(light->lane.get());
        int k = laneIndex(light->lane.get());
        if (k >= 0) lanes_[std::size_t(k)].lights.push_back(light);
    }
    state_.assign(cars_.size(), Car{});
    for (std::size_t i = 0; i < cars_.size(); ++i) {
        state_[i].lane = laneIndex(cars_[i]->lane.get());
        planTurn(i);
    }
    findCrossings();
    // This list holds indexes into lanes_, which has just been refilled, so the old entries could
    // name other lanes or none.
    nearLanes_.clear();
    nearLanes_.reserve(lanes_.size());
    nextRecycled_ = 0;
}

void TrafficSystem::findCrossings() {
    for (Lane& a : lanes_) {
        a.turns.clear();
        a.crossings.clear();
    }
    for (Lane& from : lanes_) {
        const TrafficLane& a = *from.lane;
        const auto& ap = a.points();
        // Fewer than two points make no segment. The test also comes before the subtraction, since
        // size() - 1 on an empty list would wrap to a huge number.
        std::size_t aSegments = ap.size() < 2 ? 0 : a.loop ? ap.size() : ap.size() - 1;
        for (std::size_t k = 0; k < lanes_.size(); ++k) {
            const TrafficLane& b = *lanes_[k].lane;
            if (&b == &a) continue;
            const auto& bp = b.points();
            std::size_t bSegments = bp.size() < 2 ? 0 : b.loop ? bp.size() : bp.size() - 1;
            for (std::size_t i = 0; i < aSegments; ++i) {
                Vec3 p = ap[i], r = ap[(i + 1) % ap.size()] - p;
                float rLen = std::sqrt(r.x * r.x + r.z * r.z);
                for (std::size_t j = 0; j < bSegments; ++j) {
                    Vec3 q = bp[j], s = bp[(j + 1) % bp.size()] - q;
                    float sLen = std::sqrt(s.x * s.x + s.z * s.z);
                    float denom = cross2(r, s);
                    // Dividing by both lengths gives the sine of the angle, so the limit of 0.001
                    // means the same for short and long segments. Segments of no length and nearly
                    // parallel ones are left out before the division below.
                    if (rLen <= 0 || sLen <= 0 || std::fabs(denom) < 1e-3f * rLen * sLen) continue;
                    // Solves p + r * t = q + s * u in the plane. With p (0, 0), r (0, 10), q (-5,
                    // 4) and s (10, 0) as x and z, denom is -100, t is 0.4 and u is 0.5: the lanes
                    // meet 4 m along the first. The sine is then -1, a square right turn.
                    float t = cross2(q - p, s) / denom, u = cross2(q - p, r) / denom;
                    // Half a metre of slack at the ends: lanes meet at a shared point.
                    if (t < -0.5f / rLen || t > 1 + 0.5f / rLen || u < -0.5f / sLen ||
                        u > 1 + 0.5f / sLen)
                        continue;
                    float at = a.distanceAtPoint(i) + std::clamp(t, 0.0f, 1.0f) * rLen;
                    float toAt = b.distanceAtPoint(j) + std::clamp(u, 0.0f, 1.0f) * sLen;
                    float sine = denom / (rLen * sLen);
                    // Crossings steeper than 30 degrees count to either side, also where no turn
                    // is offered, because nearCrossing uses them to keep new cars away from
                    // junctions.
                    if (std::fabs(sine) > 0.5f) from.crossings.push_back(at);
                    // Off to the right (sine < 0 in this left-handed plan), with road beyond.
                    bool right = sine < -0.7f;
                    // An open lane must have more than 10 m left after the corner to be worth
                    // joining, and a corner within the first metre of an open lane cannot be
                    // turned at.
                    bool roomBeyond = b.loop || toAt < b.length() - 10;
                    bool reachable = a.loop || at > 1;
                    if (!right || !roomBeyond || !reachable) continue;
                    // With the slack at the ends, a corner on a waypoint is found by both segments
                    // that share it, so the same target within a metre is entered once.
                    bool known = false;
                    for (const Turn& turn : from.turns)
                        known = known || (turn.to == int(k) && std::fabs(turn.at - at) < 1);
                    if (!known)
                        from.turns.push_back(
                            Turn{int(k), at, toAt, !a.loop && at > a.length() - 0.5f});
                }
            }
        }
        // planTurn takes the first turn beyond the car and nextTurn goes up by one index, so both
        // rely on this order.
        std::sort(from.turns.begin(), from.turns.end(),
                  [](const Turn& x, const Turn& y) { return x.at < y.at; });
        std::sort(from.crossings.begin(), from.crossings.end());
    }
}

// --- the player and the camera ---------------------------------------------------------------

void TrafficSystem::findPlayer() {
    if (!player_.get()) player_ = Ref<GameObject>(engine().findWithTag("Player"));
    // A tagged object without a Camera counts as no camera, so the search is repeated later.
    if (!camera_.get()) {
        GameObject* o = engine().findWithTag("MainCamera");
        camera_ = Ref<GameObject>(o && o->getComponent<Camera>() ? o : nullptr);
    }
}

void TrafficSystem::watchPlayer() {
    if (steps_ % kFindEvery == 0 && (!player_.get() || !camera_.get())) findPlayer();
    // Emptied before the return below, so that place finds no lane while there is no player. The
    // player's distances kept in each lane go stale then, which is why their readers test player_
    // first or go through this list.
    nearLanes_.clear();
    look();
    GameObject* player = player_.get();
    if (!player) return;
    playerAt_ = player->transform().position();
    for (std::size_t k = 0; k < lanes_.size(); ++k) {
        Lane& l = lanes_[k];
        l.playerAt = l.lane->distanceOf(playerAt_, &l.playerAway);
        // Lanes that are switched off or have no length are never offered to place, which takes a
        // remainder by the length.
        if (l.playerAway < spawnFar && l.lane->isActiveAndEnabled() && l.lane->length() > 0)
            nearLanes_.push_back(int(k));
    }
}

void TrafficSystem::look() {
    GameObject* cam = camera_.get();
    const Camera* lens = cam && cam->activeInHierarchy() ? cam->getComponent<Camera>() : nullptr;
    if (lens) {
        sight_.look(*lens, CameraSight::kWidestAspect, sightDistance);
        lookFrom_ = sight_.eye();
        heading_ = sight_.heading();
    } else if (GameObject* player = player_.get()) {
        // Without an active camera the old view is dropped and the player's own position and
        // heading stand in. With neither camera nor player, the last values stay.
        sight_ = CameraSight{};
        lookFrom_ = player->transform().position();
        Vec3 f = player->transform().forward();
        Vec3 flat{f.x, 0, f.z};
        heading_ = flat.length() > 1e-4f ? normalized(flat) : Vec3::forward();
    }
}

bool TrafficSystem::outOfSight(Vec3 position, Vec3 direction) const {
    // With no view to test against, every position counts as hidden. The tests run from cheap to
    // costly, and without a physics world a car inside the view counts as seen.
    if (!sight_.looking()) return true;
    Vec3 middle = position + Vec3{0, 1.0f, 0};
    if (!sight_.inView(middle, kCarRadius)) return true;
    if (!world_) return false;
    Vec3 half = direction * 2.2f, roof{0, 1.4f, 0};
    // All three points have to be covered: the middle at 1 m height, and points 2.2 m to the front
    // and back at 1.4 m. One uncovered point is enough for the car to count as seen.
    return sight_.behindSolid(world_, middle) &&
           sight_.behindSolid(world_, position + half + roof) &&
           sight_.behindSolid(world_, position - half + roof);
}

// --- driving ---------------------------------------------------------------------------------

float TrafficSystem::signedAhead(const TrafficLane& lane, float from, float to) const {
    float d = lane.ahead(from, to);
    // Takes the shorter way round a loop: on 100 m, from 10 to 90 is 80 ahead and becomes -20,
    // while from 90 to 10 stays 20. Open lanes need no change.
    if (lane.loop && d > lane.length() * 0.5f) d -= lane.length();
    return d;
}

void TrafficSystem::fixedUpdate() {
    const float dt = Engine::kFixedStep;
    // Has to come first: drive and recycle read the player's place on each lane and the view
    // direction that it sets. As the cars then move in turn, a later car already sees the new
    // distances of the earlier ones.
    watchPlayer();
    for (std::size_t i = 0; i < cars_.size(); ++i)
        drive(i, dt);
    recycle();
    if (steps_ % kLookEvery == 0) {
        int seen = 0;
        for (const TrafficCar* car : cars_)
            if (car->isActiveAndEnabled() &&
                !outOfSight(car->transform().position(), car->transform().forward()))
                ++seen;
        carsInSight = seen;
        if (seen > 0) ++looksWithCars;
    }
    ++steps_;
}

void TrafficSystem::planTurn(std::size_t i) {
    Car& s = state_[i];
    s.turn = -1;
    s.plan = Plan::None;
    if (s.lane < 0) return;
    const Lane& l = lanes_[std::size_t(s.lane)];
    float d = cars_[i]->distance;
    // The centimetre of margin leaves out a corner the car is standing on. If none lies ahead, a
    // loop starts again at its first turn.
    for (std::size_t k = 0; k < l.turns.size() && s.turn < 0; ++k)
        if (l.turns[k].at > d + 0.01f) s.turn = int(k);
    if (s.turn < 0 && l.lane->loop && !l.turns.empty()) s.turn = 0;
    if (s.turn < 0) return;
    const Turn& t = l.turns[std::size_t(s.turn)];
    // The chance is drawn once, when the turn is picked, not at each step. Maybe is only an
    // intention: drive checks for room close to the corner before it commits.
    s.plan = takes(t) ? Plan::Maybe : Plan::None;
}

void TrafficSystem::nextTurn(std::size_t i) {
    Car& s = state_[i];
    const Lane& l = lanes_[std::size_t(s.lane)];
    s.plan = Plan::None;
    if (s.turn < 0 || l.turns.empty()) {
        s.turn = -1;
        return;
    }
    // On a loop with a single turn this comes back to the same turn with a fresh draw; after the
    // last turn of an open lane there is none.
    s.turn = s.turn + 1 < int(l.turns.size()) ? s.turn + 1 : l.lane->loop ? 0 : -1;
    if (s.turn < 0) return;
    const Turn& t = l.turns[std::size_t(s.turn)];
    s.plan = takes(t) ? Plan::Maybe : Plan::None;
}

bool TrafficSystem::takes(const Turn& turn) {
    // The last exit of an open lane is the only way on, so it is not left to chance and no random
    // number is used.
    if (turn.lastExit) return true;
    const Lane& into = lanes_[std::size_t(turn.to)];
    bool towardsPlayer = player_.get() && into.playerAway < kStreetHalf;
    return engine().random().value() < (towardsPlayer ? turnToPlayer : turnChance);
}

bool TrafficSystem::clearAt(int lane, float at, std::size_t self) const {
    const Lane& l = lanes_[std::size_t(lane)];
    const TrafficCar& me = *cars_[self];
    for (std::size_t j = 0; j < cars_.size(); ++j) {
        if (j == self || state_[j].lane != lane || !cars_[j]->isActiveAndEnabled()) continue;
        // Positive is beyond the joining point, negative is traffic coming up to it. With a length
        // of 4.5 and a gap of 3 the road must be free for 8.5 m ahead, and for 25 m behind if the
        // other car does 10 m/s.
        float d = signedAhead(*l.lane, at, cars_[j]->distance);
        // Room in front for the car and its gap; behind, for one coming to brake.
        if (d > -(10 + cars_[j]->speed * 1.5f) && d < me.carLength + me.gap + 1) return false;
    }
    if (player_.get() && l.playerAway < kLaneHalf) {
        float d = signedAhead(*l.lane, at, l.playerAt);
        if (d > -12 && d < 10) return false;
    }
    return true;
}

// Keeps the smallest of the limits set by cars, lights, the player, the turn and the lane's end.
// With nothing in the way the result is the largest float. It is negative when a gap is already
// too small, which drive takes as a reason to stand.
float TrafficSystem::freeRoad(std::size_t i) const {
    // Metres the car may still drive before it has to stand.
    const TrafficCar& car = *cars_[i];
    const Car& s = state_[i];
    const Lane& l = lanes_[std::size_t(s.lane)];
    const TrafficLane& lane = *l.lane;
    float free = std::numeric_limits<float>::max();
    for (std::size_t j = 0; j < cars_.size(); ++j) {
        const TrafficCar* other = cars_[j];
        if (j == i || state_[j].lane != s.lane || !other->isActiveAndEnabled()) continue;
        float d = lane.ahead(car.distance, other->distance);
        if (d <= 0) continue;
        // Distances run between the middles of cars, so one car length and the gap come off: a car
        // 20 m ahead leaves 20 - 4.5 - 3 = 12.5 m. On a loop a car close behind shows up nearly a
        // lap ahead and so hardly limits anything.
        free = std::min(free, d - car.carLength - car.gap);
    }
    for (const TrafficLight* light : l.lights) {
        if (!light->isActiveAndEnabled() || light->state() == TrafficLight::Green) continue;
        float d = lane.ahead(car.distance + car.carLength * 0.5f, light->stopAt);
        // A car already over the line, or too close to stop at amber, goes on.
        float stopping = car.speed * car.speed / (2 * car.braking);
        // At 10 m/s and braking 8 the car needs 100 / 16 = 6.25 m to stop, so an amber light 5 m
        // ahead is passed and one 10 m ahead is obeyed. The distance is taken from the front
        // bumper.
        if (d < 0 || (light->state() == TrafficLight::Amber && d < stopping)) continue;
        free = std::min(free, d);
    }
    if (player_.get() && l.playerAway < kLaneHalf) {
        float d = lane.ahead(car.distance, l.playerAt);
        // The upper limit matters on a loop, where a player just behind would otherwise appear
        // almost a full lap ahead.
        if (d > 0 && d < kAhead)
            free = std::min(free, d - car.carLength * 0.5f - kPlayerHalfLength - car.gap);
    }
    bool joining = false;
    if (s.plan != Plan::None) {
        const Turn& t = l.turns[std::size_t(s.turn)];
        float to = lane.ahead(car.distance, t.at);
        if (s.plan == Plan::Committed) {
            // Beyond the corner: the cars on the lane it joins, and the player there.
            joining = t.lastExit;
            const Lane& into = lanes_[std::size_t(t.to)];
            for (std::size_t j = 0; j < cars_.size(); ++j) {
                if (j == i || state_[j].lane != t.to || !cars_[j]->isActiveAndEnabled()) continue;
                // Measured from the joining point and added to the way left to the corner: with 4
                // m to go and a car 12 m beyond it, 4 + 12 - 4.5 - 3 = 8.5 m are free.
                float d = signedAhead(*into.lane, t.toAt, cars_[j]->distance);
                if (d > 0 && d < kAhead) free = std::min(free, to + d - car.carLength - car.gap);
            }
            if (player_.get() && into.playerAway < kLaneHalf) {
                float d = signedAhead(*into.lane, t.toAt, into.playerAt);
                if (d > 0 && d < kAhead)
                    free =
                        std::min(free, to + d - car.carLength * 0.5f - kPlayerHalfLength - car.gap);
            }
        } else if (t.lastExit) {
            // The way on is not clear: wait short of it.
            free = std::min(free, to - (car.carLength * 0.5f + 2.5f));
        }
    }
    // The end of an open lane is a stop like any other, except for a car committed to the last
    // exit, which would otherwise brake for an end it is about to leave.
    if (!lane.loop && !joining) free = std::min(free, lane.length() - car.distance);
    return free;
}

void TrafficSystem::drive(std::size_t i, float dt) {
    TrafficCar& car = *cars_[i];
    Car& s = state_[i];
    TrafficLane* lane = car.lane.get();
    // A car on a lane that is switched off stands where it is, like its lane.
    if (!lane || !lane->isActiveAndEnabled() || !car.isActiveAndEnabled()) return;
    if (s.lane < 0 || lanes_[std::size_t(s.lane)].lane != lane) {
        s.lane = laneIndex(lane);  // set from outside: take it as it is
        if (s.lane < 0) return;
        planTurn(i);
    }
    const Lane& l = lanes_[std::size_t(s.lane)];
    float to = 0;
    // The choice is made from kCorner + 1 = 6 m before the corner, ahead of the 5 m where pose
    // begins to bend the path, so a car does not start on a curve and then give it up.
    if (s.plan != Plan::None) {
        const Turn& t = l.turns[std::size_t(s.turn)];
        to = lane->ahead(car.distance, t.at);
        if (!lane->loop && to < -0.01f) {
            nextTurn(i);  // passed by another way (put there from outside)
        } else if (s.plan == Plan::Maybe && to <= kCorner + 1) {
            // The last moment to choose: in if there is room, else on (or wait at an end).
            if (clearAt(t.to, t.toAt, i))
                s.plan = Plan::Committed;
            else if (!t.lastExit)
                nextTurn(i);
        }
        // nextTurn may have picked a different corner above, so the distance is measured again
        // before the speed and the move use it.
        if (s.plan != Plan::None) to = lane->ahead(car.distance, l.turns[std::size_t(s.turn)].at);
    }
    float free = freeRoad(i);
    // The fastest speed from which the car can still stop in the free road, and slow enough
    // for the turn it means to take.
    float allowed = free <= 0 ? 0 : std::sqrt(2 * car.braking * free);
    // With braking 8, 4 m of free road allow sqrt(2 * 8 * 4) = 8 m/s.
    float wanted = std::min(car.cruiseSpeed, allowed);
    // Leaving out the factor 2 plans for half the braking strength, a gentler approach than for a
    // stop. With a turnSpeed of 5, say, and 3 m to go, sqrt(25 + 8 * 3) = 7 m/s is allowed.
    if (s.plan != Plan::None)
        wanted =
            std::min(wanted, std::sqrt(turnSpeed * turnSpeed + car.braking * std::max(0.0f, to)));
    if (car.speed < wanted)
        car.speed = std::min(wanted, car.speed + car.acceleration * dt);
    else
        car.speed = std::max(wanted, car.speed - car.braking * dt);
    // The free road also caps the step itself, so a car whose speed could not drop fast enough
    // still does not run past its stopping point; a negative value means no movement.
    float step = std::min(car.speed * dt, std::max(0.0f, free));
    if (s.plan == Plan::Committed && to <= step) {
        const Turn t = l.turns[std::size_t(s.turn)];
        TrafficLane* into = lanes_[std::size_t(t.to)].lane;
        s.corner = lane->pointAt(t.at);
        // Directions are read 5 cm before and after the corner, because exactly on a waypoint
        // pointAt already answers with the following segment.
        lane->pointAt(t.at - 0.05f, &s.cornerIn);
        into->pointAt(t.toAt + 0.05f, &s.cornerOut);
        s.cornerAt = t.toAt;
        s.rounding = true;
        car.lane = Ref<TrafficLane>(into);
        // car.lane and this index must change together, or drive would take the next step for a
        // lane set from outside.
        s.lane = t.to;
        // The rest of the step is carried into the new lane: a step of 0.2 m with 0.05 m to the
        // corner ends 0.15 m past it. Lane and distance have to be set before planTurn and pose,
        // which read both.
        car.distance = t.toAt + (step - to);
        planTurn(i);
        pose(i);
        return;
    }
    car.distance += step;
    // On a loop the distance may grow past the length, since pointAt and ahead wrap it; an open
    // lane has to stop at its end.
    if (!lane->loop) car.distance = std::min(car.distance, lane->length());
    pose(i);
}

// Sets the transform from the lane and distance. A turn is one curve from 5 m before the corner to
// 5 m after it, drawn in two halves because the car changes lanes in the middle.
void TrafficSystem::pose(std::size_t i) {
    TrafficCar& car = *cars_[i];
    Car& s = state_[i];
    const Lane& l = lanes_[std::size_t(s.lane)];
    const TrafficLane& lane = *l.lane;
    Vec3 dir;
    Vec3 pos = lane.pointAt(car.distance, &dir);
    if (s.rounding) {
        // Round the corner just turned: the second half of the curve.
        float since = signedAhead(lane, s.cornerAt, car.distance);
        // The second half runs from 0.5 at the corner to 1 at 5 m: 2.5 m past it gives 0.5 + 2.5 /
        // 10 = 0.75. Outside that stretch the car is back on the lane's line.
        if (since < 0 || since >= kCorner)
            s.rounding = false;
        else
            pos = bezier(s.corner - s.cornerIn * kCorner, s.corner,
                         s.corner + s.cornerOut * kCorner, 0.5f + since / (2 * kCorner), &dir);
    }
    if (!s.rounding && s.plan == Plan::Committed) {
        // Coming to the corner: the first half.
        const Turn& t = l.turns[std::size_t(s.turn)];
        float to = lane.ahead(car.distance, t.at);
        // The first half: 5 m before the corner gives 0, 2 m gives 0.3, and the corner itself 0.5,
        // where the other half takes over at the same point and direction.
        if (to < kCorner) {
            Vec3 corner = lane.pointAt(t.at), in, out;
            lane.pointAt(t.at - 0.05f, &in);
            lanes_[std::size_t(t.to)].lane->pointAt(t.toAt + 0.05f, &out);
            pos = bezier(corner - in * kCorner, corner, corner + out * kCorner,
                         (kCorner - to) / (2 * kCorner), &dir);
        }
    }
    car.transform().setPosition(pos);
    // A zero direction cannot be normalised, so the car keeps the rotation it had.
    if (dir.length() > 0) car.transform().setRotation(Quat::lookRotation(normalized(dir)));
}

// --- keeping the cars round the player -------------------------------------------------------

void TrafficSystem::recycle() {
    if (!player_.get() || cars_.empty()) return;
    // One car is looked at per step, in turn, which spreads the cost: with 20 cars each comes up
    // every 20 steps. The counter also moves on for cars that are skipped.
    std::size_t i = nextRecycled_++ % cars_.size();
    TrafficCar& car = *cars_[i];
    const TrafficLane* lane = car.lane.get();
    if (!lane || !car.isActiveAndEnabled() || state_[i].lane < 0) return;
    Vec3 p = car.transform().position();
    bool far = distance(p, playerAt_) > recycleDistance;
    bool behind = dot(p - lookFrom_, heading_) < -behindDistance;
    // A car at an open end that still has a plan is waiting for room at the last exit, so only one
    // without a plan counts as stuck.
    bool deadEnd = !lane->loop && car.distance >= lane->length() - 0.01f && car.speed < 0.01f &&
                   state_[i].plan == Plan::None;
    if (!far && !behind && !deadEnd) return;
    if (!outOfSight(p, car.transform().forward())) return;
    // The new place has to be out of sight as well as the old one. If none is found the car stays
    // as it is and is tried again on its next turn.
    place(i, true);
}

bool TrafficSystem::nearCrossing(const Lane& l, float at) const {
    for (float c : l.crossings)
        if (std::fabs(signedAhead(*l.lane, at, c)) < kCrossingClear) return true;
    return false;
}

bool TrafficSystem::crowded(Vec3 position, std::size_t self) const {
    // Straight-line distance over all lanes, so a car on the opposite or a crossing lane keeps the
    // place occupied too.
    for (std::size_t j = 0; j < cars_.size(); ++j)
        if (j != self && cars_[j]->isActiveAndEnabled() &&
            distance(cars_[j]->transform().position(), position) < kClearance)
            return true;
    return false;
}

// Draws up to kTries points and changes the car only once one has passed every test, so a false
// result leaves it untouched.
bool TrafficSystem::place(std::size_t i, bool unseen) {
    if (nearLanes_.empty()) return false;
    Random& random = engine().random();
    TrafficCar& car = *cars_[i];
    for (int attempt = 0; attempt < kTries; ++attempt) {
        // The nearest of three lanes drawn: the player's own street and the streets crossing
        // it near by more often than the ones behind the houses, where a car is seen less.
        int k = nearLanes_[std::size_t(random.range(0, int(nearLanes_.size())))];
        // If the draws are even, a lane from the farther half wins only when all three fall there,
        // one time in eight.
        for (int draw = 1; draw < kLaneDraws; ++draw) {
            int other = nearLanes_[std::size_t(random.range(0, int(nearLanes_.size())))];
            if (lanes_[std::size_t(other)].playerAway < lanes_[std::size_t(k)].playerAway)
                k = other;
        }
        const Lane& l = lanes_[std::size_t(k)];
        const TrafficLane& lane = *l.lane;
        // Along the lane from its point nearest the player, nearer more often than not.
        float r = random.value();
        // Squaring pulls the points inwards: between 40 and 120 m, say, a draw of 0.5 gives 60 and
        // not 80, so half of them fall in the nearest quarter.
        float along = spawnNear + (spawnFar - spawnNear) * r * r;
        float at = l.playerAt + (random.value() < 0.5f ? -along : along);
        // The remainder is taken twice to bring negative values into range: -10 on a 100 m loop
        // becomes 90. An open lane instead refuses points less than 5 m from its start or 15 m
        // from its end.
        if (lane.loop)
            at = std::fmod(std::fmod(at, lane.length()) + lane.length(), lane.length());
        else if (at < 5 || at > lane.length() - 15)
            continue;
        Vec3 dir;
        Vec3 pos = lane.pointAt(at, &dir);
        float away = distance(pos, playerAt_);
        // Behind the camera it would only fall further behind.
        if (away < spawnNear || away > spawnFar || dot(pos - lookFrom_, heading_) < -10) continue;
        if (nearCrossing(l, at) || crowded(pos, i)) continue;
        if (unseen && !outOfSight(pos, dir)) continue;
        Car& s = state_[i];
        car.lane = Ref<TrafficLane>(l.lane);
        s.lane = k;
        // Without this, pose could draw the car on the curve of a corner it turned on its old
        // lane.
        s.rounding = false;
        car.distance = at;
        // It starts at cruising speed so that it joins as moving traffic instead of pulling away
        // from a stand.
        car.speed = car.cruiseSpeed;
        planTurn(i);
        pose(i);
        if (auto* body = car.getComponent<Rigidbody>()) body->setAtRest();
        return true;
    }
    return false;
}

void TrafficSystem::bind(Registry& registry) {
    // carsInSight and looksWithCars are results that fixedUpdate writes; the other fields are
    // settings that the code here only reads.
    ClassBuilder<TrafficSystem>(registry, "TrafficSystem")
        .base<Component>()
        .field("lanes", &TrafficSystem::lanes)
        .field("turnChance", &TrafficSystem::turnChance)
        .field("turnToPlayer", &TrafficSystem::turnToPlayer)
        .field("turnSpeed", &TrafficSystem::turnSpeed)
        .field("spawnNear", &TrafficSystem::spawnNear)
        .field("spawnFar", &TrafficSystem::spawnFar)
        .field("recycleDistance", &TrafficSystem::recycleDistance)
        .field("behindDistance", &TrafficSystem::behindDistance)
        .field("sightDistance", &TrafficSystem::sightDistance)
        .field("carsInSight", &TrafficSystem::carsInSight)
        .field("looksWithCars", &TrafficSystem::looksWithCars)
        .method("collect", &TrafficSystem::collect);
}

}  // namespace curbside
