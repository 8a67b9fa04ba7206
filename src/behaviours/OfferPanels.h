#pragma once

namespace curbside {

class Engine;
class GameObject;

/// The offers of a scene ("watch a video and get ..."): every panel carrying panelScript (the
/// trial-car offer, unlimited time, doubled coins, the next level, the repair, ...) and the
/// persistent unlimited-time offer shown with a game-over panel (`Dondestory`). One is shown at
/// a time: an offer opens only while no other offer is shown, so that a player never has to
/// cancel offers stacked over each other one by one. Every place that opens an offer of the
/// driving scenes, from a button or from the game (a time-out, the trial car touched), opens
/// it here.
class OfferPanels {
  public:
    /// The offer shown now (active in the scene), or null.
    static GameObject* shown(Engine& engine);
    /// Shows the offer `panel` unless another offer is shown, which it then says in the log;
    /// true when `panel` is shown (also when it already was). A null panel shows nothing.
    static bool show(Engine& engine, GameObject* panel);
};

}  // namespace curbside
