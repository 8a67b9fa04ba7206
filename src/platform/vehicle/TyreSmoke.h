#pragma once

#include <vector>

#include "platform/base/Math.h"

namespace curbside {

class MeshBatch;
class Random;

/// Soft grey puffs where a tyre slides hard: each rises, drifts, grows and fades within a
/// second or two. A fixed number of puffs; a new one takes the place of the oldest.
class TyreSmoke {
  public:
    /// Room for `puffs` (allocates; the only call that does). Clears every puff.
    void setCapacity(int puffs);
    int capacity() const { return int(puffs_.size()); }
    /// Puffs in the air now.
    int live() const { return live_; }

    /// A puff at `at` (a tyre's contact) leaving with the car's `velocity` in part, as thick
    /// as `strength` (0 to 1); its size, life and drift are drawn from `random`.
    void emit(Vec3 at, Vec3 velocity, float strength, Random& random);
    /// `dt` seconds of game time pass.
    void step(float dt);
    void clear();

    /// One copy per puff into `batch` (whose capacity is at least this one's): a "quad" at the
    /// puff, its size as scale, tinted by how thick it is now. A puff is drawn no lower than
    /// resting on the road it left, so that the road never cuts its picture off straight.
    void drawInto(MeshBatch& batch) const;

  private:
    struct Puff {
        Vec3 at, velocity;
        float ground = 0;  ///< the road's height where it left the tyre
        float age = 0, life = 1, size = 1, thickness = 0;
        bool live = false;
    };
    /// How thick puff `p` is now (its alpha) and how wide (metres).
    static float alphaOf(const Puff& p);
    static float sizeOf(const Puff& p);

    std::vector<Puff> puffs_;
    int next_ = 0;
    int live_ = 0;
};

}  // namespace curbside
