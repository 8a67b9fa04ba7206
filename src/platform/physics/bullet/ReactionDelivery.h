#pragma once

#include <utility>
#include <vector>

#include "platform/base/Math.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/bullet/SceneMirror.h"

class btCollisionDispatcher;

namespace curbside {

/// The physics reactions of each step: BulletPhysicsWorld's second job. After the step it reads
/// Bullet's contact manifolds into the contact tracker (a trigger overlap or a touch between
/// solids is a contact point at distance <= 0) and delivers what the tracker queues to the
/// enabled components of both colliders' objects, trigger side first: onTriggerEnter /
/// onTriggerStay (every step while inside) / onTriggerExit, and onCollisionEnter when two solids
/// start touching. A collider that goes away while inside a trigger gives the survivor its
/// onTriggerExit at once (`colliderLeft`), while the leaving collider still exists.
///
/// Handlers may switch objects off in the middle, which takes their pairs out at once: each
/// reaction checks that its pair is still there.
class ReactionDelivery {
  public:
    /// Reads the manifolds of `dispatcher`, the records of `mirror`, the pairs of `contacts`;
    /// all three outlive it.
    ReactionDelivery(btCollisionDispatcher& dispatcher, SceneMirror& mirror,
                     ContactTracker& contacts);

    /// After Bullet's step: reads its contacts, then delivers the step's reactions.
    void deliverStep();
    /// The collider of `id` stopped taking part (its record still there): each overlap it was in
    /// ends now, and both sides hear of it, as long as they are still around.
    void colliderLeft(ContactTracker::Id id);

  private:
    using ColliderRec = SceneMirror::ColliderRec;

    void scan();
    void deliver();
    /// An overlap ended: both sides hear of it, as long as they are still around.
    static void exit(ColliderRec& trigger, ColliderRec& other);

    /// Where a touching pair of this step (lower serial first) touches, in the world.
    Vec3 touchPoint(ContactTracker::Pair pair) const;

    btCollisionDispatcher& dispatcher_;
    SceneMirror& mirror_;
    ContactTracker& contacts_;
    /// This step's touches and a point of each, in the order read; cleared, not freed.
    std::vector<std::pair<ContactTracker::Pair, Vec3>> touchPoints_;
};

}  // namespace curbside
