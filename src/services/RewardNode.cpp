/*
 * Receives the reward message and passes it to the bridge's rewardEvent, where Constant::openVideo
 * left the listener. Each frame it also polls for the erase key.
 */
#include "services/RewardNode.h"

#include "platform/audio/AudioSource.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/storage/PreferenceStore.h"
#include "services/Constant.h"

namespace curbside {

void RewardNode::start() {
    // The node must survive scene changes, because a video can end after the scene that asked for
    // it is gone.
    engine().dontDestroyOnLoad(gameObject());
}

void RewardNode::update() {
    if (!engine().input().getKeyDown(KeyCode::Delete)) return;
    if (auto* plain = engine().plainPrefs()) {
        plain->deleteAll();  // the obscured store's values go with it
        engine().log().info("saved progress erased (Delete)");
    }
}

void RewardNode::RewardSuccess() {
    engine().log().info("RewardSuccess");
    if (auto* source = getComponent<AudioSource>(); source && rewardSound)
        source->playOneShot(rewardSound);
    // The instance is read directly, so a reward without a live bridge is dropped without the
    // error line Constant::get writes.
    if (Constant* bridge = Constant::instance.get()) bridge->rewardEvent.invoke();
}

void RewardNode::bind(Registry& registry) {
    ClassBuilder<RewardNode>(registry, "RewardNode")
        .base<Component>()
        .field("rewardSound", &RewardNode::rewardSound)
        .method("RewardSuccess", &RewardNode::RewardSuccess);
}

}  // namespace curbside
