// Level play's components under the names scene files, button bindings and scripts use; each
// one's fields and operations are described beside its class.
#include "engine/scene/describe.h"
#include "game/actual_hover_controller.h"
#include "game/autopilot.h"
#include "game/banner_space.h"
#include "game/car_functionality.h"
#include "game/car_health.h"
#include "game/check_point.h"
#include "game/cut_scene.h"
#include "game/damage_ai_car.h"
#include "game/drop_item_trigger.h"
#include "game/fill_bar.h"
#include "game/flying.h"
#include "game/game.h"
#include "game/game_controller.h"
#include "game/level_detail.h"
#include "game/level_manager.h"
#include "game/level_replay.h"
#include "game/object_detect.h"
#include "game/pick_up_item.h"
#include "game/speed_trap.h"
#include "game/speedometer.h"
#include "game/timer_manager.h"
#include "game/track_distance.h"
#include "game/traffic_data.h"
#include "game/trigger_event.h"
#include "game/tutorial.h"
#include "game/ui_manager.h"
#include "game/wing_unfold.h"

namespace zk {

// Each row ties a class to the string it is looked up by, kept apart from the C++ name: renaming a
// class leaves the string, and so the saved files, as they were, while changing a string cuts off
// whatever still uses the old one. A new component needs its header included above, since Register
// is a template over the class, and a row here.
void RegisterGameTypes(TypeRegistry& r) {
    r.Register<LevelManager>("LevelManager");
    r.Register<LevelDetail>("LevelDetail");
    r.Register<GameController>("GameController");
    r.Register<UI_manager>("UI_manager");
    r.Register<CarFunctionality>("CarFunctionality");
    r.Register<CarHealth>("CarHealth");
    r.Register<DamageAICar>("DamageAICar");
    r.Register<Flying>("Flying");
    r.Register<ActualHoverController>("ActualHoverController");
    // No header above is named after this class or FollowCamera; their declarations arrive through
    // the others, so removing an include that looks unrelated can break these rows.
    r.Register<InspectorRotation>("InspectorRotation");
    r.Register<FollowCamera>("FollowCamera");
    r.Register<TimerManager>("TimerManager");
    r.Register<Tutorial>("Tutorial");
    r.Register<CheckPoint>("CheckPoint");
    r.Register<SpeedTrap>("SpeedTrap");
    r.Register<Speedometer>("Speedometer");
    r.Register<BannerSpace>("BannerSpace");
    r.Register<FillBar>("FillBar");
    r.Register<TrackDistance>("TrackDistance");
    r.Register<TriggerEvent>("TriggerEvent");
    r.Register<ObjectDetect>("ObjectDetect");
    r.Register<DropItemTrigger>("DropItemTrigger");
    // PickUpItem describes no fields, yet it needs its row for a scene to place the marker by
    // name.
    r.Register<PickUpItem>("PickUpItem");
    r.Register<TrafficData>("TrafficData");
    r.Register<CutScene>("CutScene");
    r.Register<AutopilotRoute>("AutopilotRoute");
    r.Register<Autopilot>("Autopilot");
    r.Register<WingUnfold>("WingUnfold");
    r.Register<LevelReplay>("LevelReplay");
}

}  // namespace zk
