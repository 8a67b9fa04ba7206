// Every parking level of the shipped game can be parked in time: a path search drives a car
// from each level's start to its slot round the lot's walls, the parked cars and the
// obstacles, as the Parking scene builds them, and the way in must be short enough for the
// level's 20 seconds.
//
// This is the one path search of the Parking layouts: the generator (tools/parking_lot.py)
// checks a layout's rules before it writes the scene, this test drives the scene it wrote.
// Each level's way is printed, for whoever designs a layout (docs/CONTENT.md).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <queue>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "driving/Parking.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneBuilder.h"
#include "platform/physics/Collider.h"
#include "support/EngineFixture.h"

namespace curbside::test {
namespace {

using nlohmann::json;

constexpr float kPi = 3.14159265358979f;
constexpr float kDeg = kPi / 180.0f;

// The car the search drives: the body every car of the game has, with the clearance a driver
// keeps on every side.
constexpr float kCarWidth = 2.0f;
constexpr float kCarLength = 4.5f;
constexpr float kClearance = 0.15f;
// Heights the car's body fills: the ground (top at y = 0) and painted lines are below it.
constexpr float kBodyBottom = 0.1f;
constexpr float kBodyTop = 1.4f;

// Moves: forward or reverse, straight or on the tightest circle (of the car's centre). One
// step on the circle turns exactly one heading bin, so headings stay on the bins.
constexpr float kTurnRadius = 5.5f;
constexpr float kHeadingStep = 10.0f * kDeg;
constexpr int kHeadingBins = 36;
constexpr float kStep = kTurnRadius * kHeadingStep;  // about 0.96 m
constexpr int kSamplesPerStep = 4;                   // poses checked along each step
constexpr float kCell = 0.25f;                       // poses closer than this count as one
constexpr float kSwitchCost = 2.0f;  // search cost of changing direction (not path length)
constexpr int kMaxPoses = 200000;

// Parked: within this of the slot's centre and heading. The four checkpoints sit
// symmetrically about the slot's centre, so the car counts as parked nose in either way; the
// search accepts both headings. The last move may be a straight run along the car's axis
// onto the slot.
constexpr float kGoalDistance = 0.4f;
constexpr float kGoalHeading = 8.0f * kDeg;
constexpr float kDockReach = 6.0f;

// A parking level gives 20 s. Lining up and stopping takes some of them: the way in must be
// driveable in 15 s at a parking pace, reversing counted at its length.
constexpr float kParkingPace = 5.0f;  // m/s
constexpr float kDriveSeconds = 15.0f;
constexpr float kMaxPathLength = kParkingPace * kDriveSeconds;  // 75 m
constexpr int kLevels = 24;

struct P2 {
    float x = 0, z = 0;
};

/// A car's pose on the ground; heading 0 faces +z, a positive heading turns toward +x.
struct Pose {
    float x = 0, z = 0, heading = 0;
};

float wrap(float a) {
    a = std::fmod(a + kPi, 2 * kPi);
    return (a < 0 ? a + 2 * kPi : a) - kPi;
}

float dot(P2 a, P2 b) {
    return a.x * b.x + a.z * b.z;
}

/// A convex outline on the ground (x, z), with the separating axes of its edges and its
/// extent along each.
struct Outline {
    std::vector<P2> points;
    std::vector<P2> axes;
    std::vector<std::pair<float, float>> spans;  ///< lowest and highest point along each axis
    P2 centre;
    float reach = 0;  ///< radius of a circle round the centre that holds it
};

Outline outline(std::vector<P2> points) {
    Outline o;
    o.points = std::move(points);
    for (auto& p : o.points) {
        o.centre.x += p.x / float(o.points.size());
        o.centre.z += p.z / float(o.points.size());
    }
    for (std::size_t i = 0; i < o.points.size(); ++i) {
        P2 a = o.points[i], b = o.points[(i + 1) % o.points.size()];
        float ex = b.x - a.x, ez = b.z - a.z, n = std::hypot(ex, ez);
        if (n > 1e-6f) o.axes.push_back({-ez / n, ex / n});
        o.reach = std::max(o.reach, std::hypot(a.x - o.centre.x, a.z - o.centre.z));
    }
    for (P2 axis : o.axes) {
        float lo = std::numeric_limits<float>::max(), hi = -lo;
        for (P2 p : o.points) {
            lo = std::min(lo, dot(axis, p));
            hi = std::max(hi, dot(axis, p));
        }
        o.spans.push_back({lo, hi});
    }
    return o;
}

/// The convex hull (Andrew's monotone chain) of points on the ground.
std::vector<P2> hull(std::vector<P2> p) {
    std::sort(p.begin(), p.end(),
              [](P2 a, P2 b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    auto turn = [](P2 o, P2 a, P2 b) {
        return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
    };
    std::vector<P2> h(2 * p.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && turn(h[k - 2], h[k - 1], p[i]) <= 1e-9f)
            --k;
        h[k++] = p[i];
    }
    for (std::size_t i = p.size() - 1, lower = k + 1; i > 0; --i) {
        while (k >= lower && turn(h[k - 2], h[k - 1], p[i - 1]) <= 1e-9f)
            --k;
        h[k++] = p[i - 1];
    }
    h.resize(k > 1 ? k - 1 : k);
    return h;
}

float distanceTo(const Outline& o, P2 q) {
    float best = std::numeric_limits<float>::max();
    bool inside = true;
    for (std::size_t i = 0; i < o.points.size(); ++i) {
        P2 a = o.points[i], b = o.points[(i + 1) % o.points.size()];
        float ex = b.x - a.x, ez = b.z - a.z;
        if (ex * (q.z - a.z) - ez * (q.x - a.x) < 0) inside = false;
        float len2 = ex * ex + ez * ez;
        float t =
            len2 > 0 ? std::clamp(((q.x - a.x) * ex + (q.z - a.z) * ez) / len2, 0.0f, 1.0f) : 0.0f;
        best = std::min(best, std::hypot(a.x + t * ex - q.x, a.z + t * ez - q.z));
    }
    // Hull points run anticlockwise seen from +y in (x, z), so "inside" is left of every edge.
    return inside ? 0.0f : best;
}

/// The car's footprint at a pose, clearance included: a rectangle round its centre.
struct Car {
    P2 centre, forward, right;
    static constexpr float kHalfWidth = kCarWidth / 2 + kClearance;
    static constexpr float kHalfLength = kCarLength / 2 + kClearance;
};

Car carAt(Pose p) {
    P2 f{std::sin(p.heading), std::cos(p.heading)};
    return {{p.x, p.z}, f, {f.z, -f.x}};
}

/// Whether the car's footprint overlaps an outline (touching counts as apart): separating
/// axes, the car's two and the outline's edges.
bool hits(const Car& car, const Outline& o) {
    static const float kReach = std::hypot(Car::kHalfWidth, Car::kHalfLength);
    if (std::hypot(o.centre.x - car.centre.x, o.centre.z - car.centre.z) >= kReach + o.reach)
        return false;
    for (auto [axis, half] :
         {std::pair{car.forward, Car::kHalfLength}, {car.right, Car::kHalfWidth}}) {
        float lo = std::numeric_limits<float>::max(), hi = -lo;
        for (P2 p : o.points) {
            float d = dot(axis, {p.x - car.centre.x, p.z - car.centre.z});
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
        if (hi <= -half || lo >= half) return false;
    }
    for (std::size_t k = 0; k < o.axes.size(); ++k) {
        P2 axis = o.axes[k];
        float at = dot(axis, car.centre);
        float reach = Car::kHalfWidth * std::fabs(dot(axis, car.right)) +
                      Car::kHalfLength * std::fabs(dot(axis, car.forward));
        if (at + reach <= o.spans[k].first || at - reach >= o.spans[k].second) return false;
    }
    return true;
}

/// The ground plan of a solid box, read as the physics world builds it: the collider's size
/// and centre scaled by the object's scales up the chain, posed by its world transform. Null
/// when the box lies wholly above or below the car's body.
std::optional<Outline> footprint(const GameObject& object, const BoxCollider& box) {
    Vec3 scale = object.transform().localScale();
    for (auto* p = object.parent(); p; p = p->parent()) {
        Vec3 s = p->transform().localScale();
        scale = {scale.x * s.x, scale.y * s.y, scale.z * s.z};
    }
    Vec3 centre{box.center.x * scale.x, box.center.y * scale.y, box.center.z * scale.z};
    Vec3 half{std::fabs(box.size.x * scale.x) / 2, std::fabs(box.size.y * scale.y) / 2,
              std::fabs(box.size.z * scale.z) / 2};
    Vec3 origin = object.transform().position();
    Quat rotation = object.transform().rotation();
    std::vector<P2> corners;
    float low = std::numeric_limits<float>::max(), high = -low;
    for (int i = 0; i < 8; ++i) {
        Vec3 local{centre.x + (i & 1 ? half.x : -half.x), centre.y + (i & 2 ? half.y : -half.y),
                   centre.z + (i & 4 ? half.z : -half.z)};
        Vec3 w = origin + rotation * local;
        corners.push_back({w.x, w.z});
        low = std::min(low, w.y);
        high = std::max(high, w.y);
    }
    if (high <= kBodyBottom || low >= kBodyTop) return std::nullopt;
    return outline(hull(std::move(corners)));
}

/// Every solid box at or below `object` (its own inactive children left out).
void collectSolids(const GameObject& object, bool top, std::vector<Outline>& out) {
    if (!top && !object.activeSelf()) return;
    for (auto* box : object.getComponents<BoxCollider>())
        if (!box->isTrigger && box->enabled())
            if (auto o = footprint(object, *box)) out.push_back(std::move(*o));
    for (auto* child : object.children())
        collectSolids(*child, false, out);
}

Pose poseOf(const GameObject& object) {
    Vec3 p = object.transform().position();
    Vec3 f = object.transform().forward();
    return {p.x, p.z, std::atan2(f.x, f.z)};
}

Pose move(Pose p, float ds, float curvature) {
    if (curvature == 0)
        return {p.x + std::sin(p.heading) * ds, p.z + std::cos(p.heading) * ds, p.heading};
    float h1 = p.heading + curvature * ds;
    return {p.x + (std::cos(p.heading) - std::cos(h1)) / curvature,
            p.z + (std::sin(h1) - std::sin(p.heading)) / curvature, h1};
}

bool clear(Pose p, const std::vector<Outline>& solids) {
    Car car = carAt(p);
    return std::none_of(solids.begin(), solids.end(),
                        [&](const Outline& s) { return hits(car, s); });
}

bool runClear(Pose p, float ds, float curvature, int samples, const std::vector<Outline>& solids) {
    for (int i = 1; i <= samples; ++i)
        if (!clear(move(p, ds * float(i) / float(samples), curvature), solids)) return false;
    return true;
}

/// The way still to go from each spot of the ground to the slot, round the obstacles, over a
/// grid: the search's estimate. A cell is closed where the car's centre cannot be (an
/// obstacle nearer than half the car's width, less the cell's own reach).
class RoadMap {
  public:
    static constexpr float kRoadCell = 0.5f;

    RoadMap(Pose start, Pose goal, const std::vector<Outline>& solids) {
        float x0 = std::min(start.x, goal.x), x1 = std::max(start.x, goal.x);
        float z0 = std::min(start.z, goal.z), z1 = std::max(start.z, goal.z);
        for (auto& s : solids)
            for (P2 p : s.points) {
                x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
                z0 = std::min(z0, p.z), z1 = std::max(z1, p.z);
            }
        constexpr float kPad = 6.0f;
        x0_ = x0 - kPad;
        z0_ = z0 - kPad;
        nx_ = int((x1 + kPad - x0_) / kRoadCell) + 1;
        nz_ = int((z1 + kPad - z0_) / kRoadCell) + 1;
        const float reach = kCarWidth / 2 + kClearance - kRoadCell * std::sqrt(0.5f);
        std::vector<char> closed(std::size_t(nx_) * std::size_t(nz_), 0);
        for (auto& s : solids) {
            float xa = x1, xb = x0, za = z1, zb = z0;
            for (P2 p : s.points) {
                xa = std::min(xa, p.x), xb = std::max(xb, p.x);
                za = std::min(za, p.z), zb = std::max(zb, p.z);
            }
            for (int i = std::max(0, cellX(xa - reach)); i <= std::min(nx_ - 1, cellX(xb + reach));
                 ++i)
                for (int j = std::max(0, cellZ(za - reach));
                     j <= std::min(nz_ - 1, cellZ(zb + reach)); ++j)
                    if (distanceTo(s, {x0_ + float(i) * kRoadCell, z0_ + float(j) * kRoadCell}) <
                        reach)
                        closed[index(i, j)] = 1;
        }
        dist_.assign(closed.size(), std::numeric_limits<float>::infinity());
        using Entry = std::pair<float, int>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
        int gi = std::clamp(cellX(goal.x), 0, nx_ - 1), gj = std::clamp(cellZ(goal.z), 0, nz_ - 1);
        dist_[index(gi, gj)] = 0;
        open.push({0.0f, int(index(gi, gj))});
        while (!open.empty()) {
            auto [d, at] = open.top();
            open.pop();
            if (d > dist_[std::size_t(at)]) continue;
            int i = at / nz_, j = at % nz_;
            for (int di = -1; di <= 1; ++di)
                for (int dj = -1; dj <= 1; ++dj) {
                    int a = i + di, b = j + dj;
                    if ((!di && !dj) || a < 0 || b < 0 || a >= nx_ || b >= nz_ ||
                        closed[index(a, b)])
                        continue;
                    float nd = d + kRoadCell * ((di && dj) ? std::sqrt(2.0f) : 1.0f);
                    if (nd < dist_[index(a, b)]) {
                        dist_[index(a, b)] = nd;
                        open.push({nd, int(index(a, b))});
                    }
                }
        }
    }

    float estimate(Pose p, Pose goal) const {
        float straight = std::hypot(goal.x - p.x, goal.z - p.z);
        int i = cellX(p.x), j = cellZ(p.z);
        if (i < 0 || j < 0 || i >= nx_ || j >= nz_) return straight;
        return std::max(straight, dist_[index(i, j)] - kRoadCell);
    }

  private:
    int cellX(float x) const { return int(std::lround((x - x0_) / kRoadCell)); }
    int cellZ(float z) const { return int(std::lround((z - z0_) / kRoadCell)); }
    std::size_t index(int i, int j) const {
        return std::size_t(i) * std::size_t(nz_) + std::size_t(j);
    }

    float x0_ = 0, z0_ = 0;
    int nx_ = 0, nz_ = 0;
    std::vector<float> dist_;
};

struct PathResult {
    bool found = false;
    float length = 0;     ///< metres driven, forward and reverse
    float reversing = 0;  ///< metres of it in reverse
    int poses = 0;        ///< poses the search looked on from
    std::string why;      ///< when none was found
};

/// A* over (x, z, heading) with forward and reverse moves, straight or on the tightest
/// circle, from the start to the slot (nose in either way).
PathResult findPath(Pose start, Pose slot, const std::vector<Outline>& solids) {
    PathResult result;
    if (!clear(start, solids)) {
        result.why = "the car at its start touches a wall, a parked car or an obstacle";
        return result;
    }
    if (!clear(slot, solids)) {
        result.why = "the parked car would touch a wall, a parked car or an obstacle";
        return result;
    }
    // Where the road map has no way to the slot, no car gets there: such poses are dropped.
    RoadMap roads(start, slot, solids);
    struct Entry {
        float f, g, length, reversing;
        Pose pose;
        int direction;  ///< of the move that got here: 1 forward, -1 reverse, 0 none yet
        bool parked;
        int order;  ///< ties go to the earlier entry, so runs agree
    };
    auto later = [](const Entry& a, const Entry& b) {
        return a.f != b.f ? a.f > b.f : a.order > b.order;
    };
    std::priority_queue<Entry, std::vector<Entry>, decltype(later)> open(later);
    int order = 0;
    if (std::isinf(roads.estimate(start, slot))) {
        result.why = "no way in";
        return result;
    }
    open.push({roads.estimate(start, slot), 0, 0, 0, start, 0, false, order++});
    std::unordered_set<std::uint64_t> seen;
    const float goalHeadings[] = {slot.heading, slot.heading + kPi};
    while (!open.empty()) {
        Entry e = open.top();
        open.pop();
        if (e.parked) {
            result.found = true;
            result.length = e.length;
            result.reversing = e.reversing;
            return result;
        }
        auto cell = [](float v) { return std::uint64_t(std::lround(v / kCell) + (1 << 20)); };
        int bin = int(std::lround(wrap(e.pose.heading - start.heading) / kHeadingStep));
        bin = ((bin % kHeadingBins) + kHeadingBins) % kHeadingBins;
        std::uint64_t key = (cell(e.pose.x) << 34) | (cell(e.pose.z) << 12) |
                            (std::uint64_t(bin) << 2) | std::uint64_t(e.direction + 1);
        if (!seen.insert(key).second) continue;
        if (++result.poses > kMaxPoses) break;
        auto switching = [&](int direction) {
            return e.direction != 0 && direction != e.direction ? kSwitchCost : 0.0f;
        };
        // The last move: straight along the car's axis onto the slot.
        for (float target : goalHeadings) {
            if (std::fabs(wrap(e.pose.heading - target)) > kGoalHeading) continue;
            float fx = std::sin(e.pose.heading), fz = std::cos(e.pose.heading);
            float dx = slot.x - e.pose.x, dz = slot.z - e.pose.z;
            float along = dx * fx + dz * fz, across = dx * fz - dz * fx;
            if (std::fabs(across) > kGoalDistance || std::fabs(along) > kDockReach) continue;
            int direction = along >= 0 ? 1 : -1;
            int samples = std::max(1, int(std::ceil(std::fabs(along) / 0.25f)));
            if (std::fabs(along) > 1e-4f && !runClear(e.pose, along, 0, samples, solids)) continue;
            float run = std::fabs(along);
            float g = e.g + run + (run > 0.05f ? switching(direction) : 0.0f);
            open.push({g,
                       g,
                       e.length + run,
                       e.reversing + (direction < 0 ? run : 0.0f),
                       {slot.x, slot.z, e.pose.heading},
                       direction,
                       true,
                       order++});
        }
        for (int direction : {1, -1})
            for (int steer : {0, 1, -1}) {
                float curvature = float(steer) / kTurnRadius, ds = float(direction) * kStep;
                if (!runClear(e.pose, ds, curvature, kSamplesPerStep, solids)) continue;
                Pose next = move(e.pose, ds, curvature);
                float estimate = roads.estimate(next, slot);
                if (std::isinf(estimate)) continue;
                float g = e.g + kStep + switching(direction);
                open.push({g + estimate, g, e.length + kStep,
                           e.reversing + (direction < 0 ? kStep : 0.0f), next, direction, false,
                           order++});
            }
    }
    result.why = result.poses > kMaxPoses ? "the search gave up" : "no way in";
    return result;
}

/// One level of a Parking scene as the search needs it.
struct Layout {
    Pose start;
    Pose slot;
    std::vector<Outline> solids;
};

const GameObject* byPath(const SceneBuild& build, std::string_view path) {
    const GameObject* at = nullptr;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const GameObject* next = nullptr;
        if (!at) {
            for (auto* r : build.roots)
                if (r->name() == name) next = next ? next : r;
        } else {
            next = at->findChild(name);
        }
        if (!next) return nullptr;
        at = next;
    }
    return at;
}

/// Reads "Levels/Level<n>": the start, the slot (its centre is the middle of its four
/// checkpoints) and every solid box of the level and of the lot. Empty `why` on success.
Layout readLevel(const SceneBuild& build, int n, std::string& why) {
    Layout layout;
    std::string level = "Levels/Level" + std::to_string(n);
    const GameObject* root = byPath(build, level);
    const GameObject* start = byPath(build, level + "/UretmeNoktasi");
    const GameObject* slot = byPath(build, level + "/Slot");
    const GameObject* lot = byPath(build, "Lot");
    if (!root || !start || !slot || !lot) {
        why = "no " + std::string(!root    ? level
                                  : !start ? level + "/UretmeNoktasi"
                                  : !slot  ? level + "/Slot"
                                           : "Lot");
        return layout;
    }
    layout.start = poseOf(*start);
    layout.slot = poseOf(*slot);
    int seen = 0, count = 0;
    P2 centre;
    for (auto* child : slot->children()) {
        auto* checkpoint = child->getComponent<Parking>();
        auto* box = child->getComponent<BoxCollider>();
        if (!checkpoint || !box) continue;
        if (checkpoint->noktaSayisi >= 0 && checkpoint->noktaSayisi < 4)
            seen |= 1 << checkpoint->noktaSayisi;
        Vec3 c = child->transform().transformPoint(box->center);
        centre.x += c.x;
        centre.z += c.z;
        ++count;
    }
    if (count != 4 || seen != 0xF) {
        why = level + "/Slot: expected the four checkpoints 0 to 3, found " +
              std::to_string(count) + " checkpoints";
        return layout;
    }
    layout.slot.x = centre.x / 4;
    layout.slot.z = centre.z / 4;
    collectSolids(*lot, true, layout.solids);
    collectSolids(*root, true, layout.solids);
    return layout;
}

std::string describe(int n, const PathResult& r) {
    char line[160];
    if (r.found)
        std::snprintf(line, sizeof line, "Level%d: %.1f m (%.1f m of it reversing; %d poses)\n", n,
                      double(r.length), double(r.reversing), r.poses);
    else
        std::snprintf(line, sizeof line, "Level%d: no path: %s (%d poses)\n", n, r.why.c_str(),
                      r.poses);
    return line;
}

class ParkingLevelsTest : public EngineFixture {
  protected:
    /// Builds a scene file of `content` (no lifecycle runs: only its objects are read).
    std::string build(Content& content, Engine& engine, const std::string& file, SceneBuild& out) {
        std::string err;
        auto doc = content.document(file, err);
        if (!doc) return err;
        SceneBuilder builder(engine);
        return builder.buildScene(*doc, file, out);
    }
};

TEST_F(ParkingLevelsTest, EveryShippedLevelCanBeParkedWithinTheTime) {
    Content shipped(CURBSIDE_CONTENT_DIR, log_);
    Engine engine(registry_, shipped, log_);
    SceneBuild scene;
    ASSERT_EQ(build(shipped, engine, "scenes/Parking.json", scene), "");

    std::string report;
    bool allInTime = true;
    for (int n = 1; n <= kLevels; ++n) {
        std::string why;
        Layout layout = readLevel(scene, n, why);
        PathResult r;
        if (why.empty())
            r = findPath(layout.start, layout.slot, layout.solids);
        else
            r.why = why;
        allInTime = allInTime && r.found && r.length <= kMaxPathLength;
        report += describe(n, r);
    }
    std::fputs(report.c_str(), stdout);
    EXPECT_TRUE(allInTime) << "every level's way in must exist and be at most " << kMaxPathLength
                           << " m (" << kDriveSeconds << " s at " << kParkingPace << " m/s):\n"
                           << report;
}

// The search itself, on small lots written for the test: a 40 x 40 m lot with its ground and
// walls, one level, and the level's own boxes.

json box(const std::string& name, float x, float z, float sizeX, float sizeZ, float yaw = 0) {
    return {{"name", name},
            {"position", {x, 0.6f, z}},
            {"rotation", {0, yaw, 0}},
            {"components", {{{"type", "BoxCollider"}, {"size", {sizeX, 1.2f, sizeZ}}}}}};
}

json parkedCar(const std::string& name, float x, float z, float yaw) {
    json car = box(name, x, z, kCarWidth, kCarLength, yaw);
    car["tag"] = "rakip";
    return car;
}

/// Walls round a spot, made of unit boxes scaled to size, on a parent turned by `yaw`; with
/// `open` the side facing -z (in the parent's frame) is left out.
json pen(float x, float z, float yaw, bool open) {
    auto wall = [](const std::string& name, float lx, float lz, float sx, float sz) {
        return json{{"name", name},
                    {"position", {lx, 0.0f, lz}},
                    {"scale", {sx, 1.2f, sz}},
                    {"components", {{{"type", "BoxCollider"}}}}};
    };
    json walls = {wall("Left", -2.5f, 0, 0.3f, 7.0f), wall("Right", 2.5f, 0, 0.3f, 7.0f),
                  wall("Back", 0, 3.5f, 5.3f, 0.3f)};
    if (!open) walls.push_back(wall("Front", 0, -3.5f, 5.3f, 0.3f));
    return {{"name", "Obstacle1"},
            {"position", {x, 0.6f, z}},
            {"rotation", {0, yaw, 0}},
            {"children", walls}};
}

struct FixtureLevel {
    Pose start;  // degrees
    Pose slot;   // degrees
    std::vector<json> extras;
};

json lotScene(const FixtureLevel& level) {
    json lot = {{"name", "Lot"},
                {"children",
                 {{{"name", "Ground"},
                   {"position", {0, -0.5f, 0}},
                   {"scale", {40, 1, 40}},
                   {"components", {{{"type", "BoxCollider"}}}}},
                  box("WallN", 0, 20.5f, 42, 1),
                  box("WallS", 0, -20.5f, 42, 1),
                  box("WallE", 20.5f, 0, 1, 40),
                  box("WallW", -20.5f, 0, 1, 40)}}};
    json checkpoints = json::array();
    for (int k = 0; k < 4; ++k)
        checkpoints.push_back(
            {{"name", "Parking" + std::to_string(k)},
             {"position", {k % 2 ? 0.55f : -0.55f, 0.5f, k < 2 ? 1.45f : -1.45f}},
             {"components",
              {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {0.6f, 1.0f, 0.6f}}},
               {{"type", "Parking"}, {"noktaSayisi", k}}}}});
    json children = {{{"name", "UretmeNoktasi"},
                      {"position", {level.start.x, 0.5f, level.start.z}},
                      {"rotation", {0, level.start.heading, 0}}},
                     {{"name", "Slot"},
                      {"position", {level.slot.x, 0, level.slot.z}},
                      {"rotation", {0, level.slot.heading, 0}},
                      {"children", checkpoints}}};
    for (auto& e : level.extras)
        children.push_back(e);
    json levels = {{"name", "Levels"},
                   {"children",
                    {{{"name", "Level0"}, {"active", false}},
                     {{"name", "Level1"}, {"active", false}, {"children", children}}}}};
    return {{"objects", {lot, levels}}};
}

struct Range {
    float low, high;
};

struct SearchCase {
    const char* name;
    FixtureLevel level;
    const char* noPath;  // null: a path must be found; else part of the reason there is none
    Range length;        // of the path found
    Range reversing;     // metres of it in reverse
};

TEST_F(ParkingLevelsTest, SearchFindsTheWayInOnlyWhereACarFits) {
    const Range any{0, kMaxPathLength};
    const std::vector<SearchCase> cases = {
        {"straight ahead", {{0, -8, 0}, {0, 7, 0}, {}}, nullptr, {14.9f, 15.9f}, {0, 0}},
        {"straight behind: reverse in",
         {{0, 8, 0}, {0, -4, 0}, {}},
         nullptr,
         {11.9f, 12.9f},
         {11.9f, 12.9f}},
        {"straight behind, the slot facing the other way: parked nose either way",
         {{0, 8, 0}, {0, -4, 180}, {}},
         nullptr,
         {11.9f, 12.9f},
         {11.9f, 12.9f}},
        {"a wall across the way: round it",
         {{0, -10, 0}, {0, 8, 0}, {box("Obstacle1", 0, 0, 12, 0.6f)}},
         nullptr,
         {22.0f, kMaxPathLength},
         any},
        {"between two parked cars, the gap as wide as the slot",
         {{0, -10, 0},
          {0, 8, 0},
          {parkedCar("Rakip1", -2.4f, 8, 0), parkedCar("Rakip2", 2.4f, 8, 0)}},
         nullptr,
         {17.9f, 18.9f},
         {0, 0}},
        {"between two parked cars, the gap too narrow for the car and its clearance",
         {{0, -10, 0},
          {0, 8, 0},
          {parkedCar("Rakip1", -2.1f, 8, 0), parkedCar("Rakip2", 2.1f, 8, 0)}},
         "the parked car would touch",
         {},
         {}},
        {"a turned pen open toward the car",
         {{0, -12, 0}, {4, 6, 30}, {pen(4, 6, 30, true)}},
         nullptr,
         {18.0f, kMaxPathLength},
         any},
        {"the slot walled in",
         {{0, -12, 0}, {4, 6, 30}, {pen(4, 6, 30, false)}},
         "no way in",
         {},
         {}},
        {"the car starting inside an obstacle",
         {{0, -8, 0}, {0, 7, 0}, {box("Obstacle1", 0, -8, 3, 3)}},
         "at its start",
         {},
         {}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const SearchCase& c = cases[i];
        SCOPED_TRACE(c.name);
        std::string name = "Lot" + std::to_string(i);
        scene(name, lotScene(c.level).dump());
        SceneBuild built;
        ASSERT_EQ(build(*content_, engine(), "scenes/" + name + ".json", built), "");
        std::string why;
        Layout layout = readLevel(built, 1, why);
        ASSERT_EQ(why, "");
        PathResult r = findPath(layout.start, layout.slot, layout.solids);
        std::string seen = describe(1, r);
        if (c.noPath) {
            EXPECT_FALSE(r.found) << seen;
            EXPECT_NE(r.why.find(c.noPath), std::string::npos) << seen;
            continue;
        }
        ASSERT_TRUE(r.found) << seen;
        EXPECT_GE(r.length, c.length.low) << seen;
        EXPECT_LE(r.length, c.length.high) << seen;
        EXPECT_GE(r.reversing, c.reversing.low) << seen;
        EXPECT_LE(r.reversing, c.reversing.high) << seen;
    }
}

}  // namespace
}  // namespace curbside::test
