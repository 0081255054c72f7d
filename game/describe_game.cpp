// What scene files, button bindings and scripts reach of level play, under the game's names.
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/describe.h"
#include "engine/tween/tween_animation.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/hud_navigation.h"
#include "engine/ui/widgets.h"
#include "engine/vehicle/car_ai.h"
#include "engine/vehicle/car_camera.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/car_settings.h"
#include "game/actual_hover_controller.h"
#include "game/autopilot.h"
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
#include "game/object_detect.h"
#include "game/pick_up_item.h"
#include "game/speed_trap.h"
#include "game/timer_manager.h"
#include "game/track_distance.h"
#include "game/traffic_data.h"
#include "game/trigger_event.h"
#include "game/tutorial.h"
#include "game/ui_manager.h"

namespace zk {

// Lvl_Objective has a Describe of its own but no Register call in RegisterGameTypes, so it gets no
// type name there, unlike LevelDetail, which lists Objectives among its fields.
void LevelDetail::Lvl_Objective::Describe(Schema<Lvl_Objective>& s) {
    // Each entry pairs a quoted key with a pointer to a member. Renaming the member breaks the
    // build here, which is easily mended, but the key is the name scene files use, so it has to
    // stay as it is even when the member's name changes.
    s.Field("Msg", &Lvl_Objective::Msg)
        .Field("EnableOnComplete", &Lvl_Objective::EnableOnComplete)
        .Field("DisableOnComplete", &Lvl_Objective::DisableOnComplete)
        .Field("hasEndCutscene", &Lvl_Objective::hasEndCutscene)
        .Field("cutScene", &Lvl_Objective::cutScene);
}

// Two flags stand beside the values they go with: hasTimer with Timer, and hasStartCutScene with
// cutSceneObject. The table does not tie the halves together, so setting one through it leaves the
// other as it was.
void LevelDetail::Describe(Schema<LevelDetail>& s) {
    s.Field("SpawnPos", &LevelDetail::SpawnPos)
        .Field("Objectives", &LevelDetail::Objectives)
        .Field("hasTimer", &LevelDetail::hasTimer)
        .Field("Timer", &LevelDetail::Timer)
        .Field("hasStartCutScene", &LevelDetail::hasStartCutScene)
        .Field("cutSceneObject", &LevelDetail::cutSceneObject);
}

// EndCutscne is spelled this way in the method and in the key alike. An opening CutScene names it
// in the calls bound to onFinished, so a respelled key would no longer match those bindings.
void LevelManager::Describe(Schema<LevelManager>& s) {
    // CompleteLevel is what a closing cut-scene calls. CarHealth has an op with the same key that
    // goes to UI_manager instead, so the object a binding points at decides which of the two runs.
    s.Field("currentLevel", &LevelManager::currentLevel)
        .Field("Levels", &LevelManager::Levels)
        .Field("cutSceneCam", &LevelManager::cutSceneCam)
        .Op("EndCutscne", &LevelManager::EndCutscne)
        .Op("CompleteLevel", &LevelManager::CompleteLevel);
}

// Field takes a data member and Op a member function. The values that change during play, such as
// currentLevel, currentObjective and carId, are listed beside the object references, and writing
// one of them through its field runs no method: setting carId is not the same as calling
// ChangeCar.
void GameController::Describe(Schema<GameController>& s) {
    s.Field("Player", &GameController::Player)
        .Field("CarAudio", &GameController::CarAudio)
        .Field("JetAudio", &GameController::JetAudio)
        .Field("MainCamera", &GameController::MainCamera)
        .Field("cam", &GameController::cam)
        .Field("controllerSetting", &GameController::controllerSetting)
        .Field("timer", &GameController::timer)
        .Field("tutorialManager", &GameController::tutorialManager)
        .Field("carFunc", &GameController::carFunc)
        .Field("currentLevel", &GameController::currentLevel)
        .Field("currentObjective", &GameController::currentObjective)
        .Field("carFuncList", &GameController::carFuncList)
        .Field("hud", &GameController::hud)
        .Field("carId", &GameController::carId)
        .Op("Init", &GameController::Init)
        .Op("NextObjective", &GameController::NextObjective)
        .Op("ChangeCar", &GameController::ChangeCar)
        .Op("ToggleFlying", &GameController::ToggleFlying);
}

// Some of these ops have callers in C++ as well: CarHealth and CheckPoint call LevelComplete,
// CarFunctionality calls OutofFuel and CheckPoint calls SpeedFlash. A change to one of these
// methods therefore reaches the bound buttons and the game code together.
void UI_manager::Describe(Schema<UI_manager>& s) {
    // Several keys are close to one another and easily mixed up: fillSlider and FuelFillSlider are
    // two fields, and outofFuelPanel is a field while OutofFuel is an op. SpeedFlash also differs
    // from LevelComplete and OutofFuel in taking an argument, 0.8 in CheckPoint's call, which a
    // binding to it has to allow for.
    s.Field("FadeAnimation", &UI_manager::FadeAnimation)
        .Field("flashImg", &UI_manager::flashImg)
        .Field("PausePanel", &UI_manager::PausePanel)
        .Field("LevelCompletePanel", &UI_manager::LevelCompletePanel)
        .Field("LevelFailedPanel", &UI_manager::LevelFailedPanel)
        .Field("LoadingPanel", &UI_manager::LoadingPanel)
        .Field("outofFuelPanel", &UI_manager::outofFuelPanel)
        .Field("FuelFillSlider", &UI_manager::FuelFillSlider)
        .Field("continueBtn", &UI_manager::continueBtn)
        .Field("fillSlider", &UI_manager::fillSlider)
        .Field("fuelAvailable", &UI_manager::fuelAvailable)
        .Field("FlyToggleBtn", &UI_manager::FlyToggleBtn)
        .Field("CarControls", &UI_manager::CarControls)
        .Field("FlyControls", &UI_manager::FlyControls)
        .Field("ExtraUI", &UI_manager::ExtraUI)
        .Field("GrabBtn", &UI_manager::GrabBtn)
        .Field("ObjectivePanel", &UI_manager::ObjectivePanel)
        .Field("objectiveTxt", &UI_manager::objectiveTxt)
        .Field("SpeedTarget", &UI_manager::SpeedTarget)
        .Field("speedTxt", &UI_manager::speedTxt)
        .Field("CompleteCoinsTxt", &UI_manager::CompleteCoinsTxt)
        .Field("CompleteTotalTxt", &UI_manager::CompleteTotalTxt)
        .Field("FailTotalTxt", &UI_manager::FailTotalTxt)
        .Field("LoadingFill", &UI_manager::LoadingFill)
        .Field("rateUsId", &UI_manager::rateUsId)
        .Field("levelEnded", &UI_manager::levelEnded)
        .Op("LevelComplete", &UI_manager::LevelComplete)
        .Op("LevelFailed", &UI_manager::LevelFailed)
        .Op("OutofFuel", &UI_manager::OutofFuel)
        .Op("OnFuelFilled", &UI_manager::OnFuelFilled)
        .Op("FuelFillYes", &UI_manager::FuelFillYes)
        .Op("PauseGame", &UI_manager::PauseGame)
        .Op("UnPauseGame", &UI_manager::UnPauseGame)
        .Op("OpenShop", &UI_manager::OpenShop)
        .Op("ChangeVehicle", &UI_manager::ChangeVehicle)
        .Op("SpeedFlash", &UI_manager::SpeedFlash)
        .Op("DisableFlash", &UI_manager::DisableFlash)
        .Op("NextBtn", &UI_manager::NextBtn)
        .Op("RestartLevel", &UI_manager::RestartLevel)
        .Op("HomeBtn", &UI_manager::HomeBtn)
        .Op("RateUs", &UI_manager::RateUs)
        .Op("LoadNextScene", &UI_manager::LoadNextScene);
}

void CarFunctionality::Describe(Schema<CarFunctionality>& s) {
    s.Field("maxFuel", &CarFunctionality::maxFuel)
        .Field("currFuel", &CarFunctionality::currFuel)
        .Field("FuelIndicator", &CarFunctionality::FuelIndicator)
        .Field("boostParticle", &CarFunctionality::boostParticle)
        .Field("carController", &CarFunctionality::carController)
        .Field("hoverController", &CarFunctionality::hoverController)
        .Field("flyingComponent", &CarFunctionality::flyingComponent);
}

void CarHealth::Describe(Schema<CarHealth>& s) {
    s.Field("Health", &CarHealth::Health)
        .Field("damageParticle", &CarHealth::damageParticle)
        .Field("CarAI", &CarHealth::CarAI)
        .Field("carController", &CarHealth::carController)
        .Field("disabled", &CarHealth::disabled)
        .Op("Damage", &CarHealth::Damage)
        .Op("CompleteLevel", &CarHealth::CompleteLevel);
}

void DamageAICar::Describe(Schema<DamageAICar>& s) { s.Field("isEnabled", &DamageAICar::isEnabled); }

// DropItemTrigger goes from the player's collider to this component and on through objectControl
// to the ObjectDetect it marks. If objectControl is empty, a drop zone has nothing to mark and
// does nothing.
void Flying::Describe(Schema<Flying>& s) {
    // CarFunctionality reads isFlying each frame to choose whose throttle burns fuel. Writing the
    // field through this table changes that choice at once but runs none of ToggleFlying's code,
    // so a binding meant to switch modes belongs on the op.
    s.Field("carController", &Flying::carController)
        .Field("hoverControls", &Flying::hoverControls)
        .Field("objectControl", &Flying::objectControl)
        .Field("carCam", &Flying::carCam)
        .Field("rb", &Flying::rb)
        .Field("isFlying", &Flying::isFlying)
        .Field("ThrustParticles", &Flying::ThrustParticles)
        .Field("Wings", &Flying::Wings)
        .Field("currentV", &Flying::currentV)
        .Field("minV", &Flying::minV)
        .Field("maxV", &Flying::maxV)
        .Op("ToggleFlying", &Flying::ToggleFlying);
}

// VerticalVal and boosting also set the fuel burn in flight. A VerticalVal of 0.5 costs half a
// unit per second, or one unit while boosting; at 0.1 or below, negative values included, nothing
// is burnt.
void ActualHoverController::Describe(Schema<ActualHoverController>& s) {
    // The key Rigidbody names a member here, not the engine's type. The ops at the end are listed
    // singly, and the table sets no order in which they are to be called.
    s.Field("LeftTurn", &ActualHoverController::LeftTurn)
        .Field("RightTurn", &ActualHoverController::RightTurn)
        .Field("TiltUp", &ActualHoverController::TiltUp)
        .Field("TiltDown", &ActualHoverController::TiltDown)
        .Field("MaxSideTiltAngle", &ActualHoverController::MaxSideTiltAngle)
        .Field("VelocityChangeRate", &ActualHoverController::VelocityChangeRate)
        .Field("GroundDetectRayLength", &ActualHoverController::GroundDetectRayLength)
        .Field("Inspector", &ActualHoverController::Inspector)
        .Field("GroundLayer", &ActualHoverController::GroundLayer)
        .Field("Force", &ActualHoverController::Force)
        .Field("RotationSpeed", &ActualHoverController::RotationSpeed)
        .Field("Rigidbody", &ActualHoverController::Rigidbody)
        .Field("MaxVerticalTiltAngle", &ActualHoverController::MaxVerticalTiltAngle)
        .Field("SideReturnSpeed", &ActualHoverController::SideReturnSpeed)
        .Field("VerticalReturnSpeed", &ActualHoverController::VerticalReturnSpeed)
        .Field("VerticalVal", &ActualHoverController::VerticalVal)
        .Field("boosting", &ActualHoverController::boosting)
        .Field("HorizontalVal", &ActualHoverController::HorizontalVal)
        .Field("PitchVal", &ActualHoverController::PitchVal)
        .Field("MoveTimer", &ActualHoverController::MoveTimer)
        .Field("HoverForce", &ActualHoverController::HoverForce)
        .Field("HoverHeight", &ActualHoverController::HoverHeight)
        .Field("EnginePoints", &ActualHoverController::EnginePoints)
        .Field("HoverOnGround", &ActualHoverController::HoverOnGround)
        .Field("TiltDownButton", &ActualHoverController::TiltDownButton)
        .Field("TiltUpButton", &ActualHoverController::TiltUpButton)
        .Field("Pitch", &ActualHoverController::Pitch)
        .Op("HoverMidAirUpdate", &ActualHoverController::HoverMidAirUpdate)
        .Op("Controller", &ActualHoverController::Controller)
        .Op("LinearMidAirMovement", &ActualHoverController::LinearMidAirMovement)
        .Op("ForceTurn", &ActualHoverController::ForceTurn)
        .Op("GroundHover", &ActualHoverController::GroundHover)
        .Op("GroundCheck", &ActualHoverController::GroundCheck);
}

void InspectorRotation::Describe(Schema<InspectorRotation>& s) {
    s.Field("X", &InspectorRotation::X).Field("Y", &InspectorRotation::Y).Field("Z", &InspectorRotation::Z);
}

// Values only: with no op in the list, a button binding has no FollowCamera method to name.
void FollowCamera::Describe(Schema<FollowCamera>& s) {
    s.Field("CameraPoint", &FollowCamera::CameraPoint)
        .Field("lookAt", &FollowCamera::lookAt)
        .Field("movSpeed", &FollowCamera::movSpeed);
}

// This table offers no op either, so through it the timer is reached by its values alone,
// timerIsRunning among them.
void TimerManager::Describe(Schema<TimerManager>& s) {
    s.Field("timer", &TimerManager::timer)
        .Field("timeRemaining", &TimerManager::timeRemaining)
        .Field("timerIsRunning", &TimerManager::timerIsRunning)
        .Field("timeText", &TimerManager::timeText);
}

// Like Lvl_Objective, this type is described but has no Register call below, so it is given no
// type name there.
void TutorialItem::Describe(Schema<TutorialItem>& s) {
    s.Field("Arrow", &TutorialItem::Arrow)
        .Field("Description", &TutorialItem::Description)
        .Field("DisableBtns", &TutorialItem::DisableBtns)
        .Field("TargetBtn", &TutorialItem::TargetBtn);
}

// onPointerDown goes through Property because its value is cast to int on the way out, which a
// plain member pointer cannot do. Just a getter is supplied, with nullptr after it, so this entry
// holds no code that writes the value back.
void Tutorial::Describe(Schema<Tutorial>& s) {
    s.Field("Tutorial1", &Tutorial::Tutorial1)
        .Field("Tutorial2", &Tutorial::Tutorial2)
        .Field("currentTutorial", &Tutorial::currentTutorial)
        .Field("currentPos", &Tutorial::currentPos)
        // The entry's id on the step's target; 0 while no step listens.
        .Property<int>("onPointerDown", [](const Tutorial& t) { return static_cast<int>(t.onPointerDown); }, nullptr)
        .Op("Init", &Tutorial::Init)
        .Op("DisplayTutorial", &Tutorial::DisplayTutorial)
        .Op("CompleteTask", &Tutorial::CompleteTask)
        .Op("NextTutorial", &Tutorial::NextTutorial);
}

void CheckPoint::Describe(Schema<CheckPoint>& s) { s.Field("NextPoint", &CheckPoint::NextPoint); }

// The link to what follows has the same key, NextPoint, as in CheckPoint, so a scene names it
// alike in both types.
void SpeedTrap::Describe(Schema<SpeedTrap>& s) {
    s.Field("NextPoint", &SpeedTrap::NextPoint).Field("targetSpeed", &SpeedTrap::targetSpeed);
}

// currentTime can be reached without StartTimer, and writing it does not call that method.
void FillBar::Describe(Schema<FillBar>& s) {
    s.Field("TimeRequired", &FillBar::TimeRequired)
        .Field("currentTime", &FillBar::currentTime)
        .Op("StartTimer", &FillBar::StartTimer);
}

// completeLevel begins with a small letter, unlike the CompleteLevel ops of LevelManager and
// CarHealth. The key follows the method's spelling, so a binding copied from either of those needs
// its name changed.
void TrackDistance::Describe(Schema<TrackDistance>& s) {
    // TimeRequired and currentTime repeat FillBar's keys but are members of this class: setting
    // them on one component leaves the other untouched.
    s.Field("player", &TrackDistance::player)
        .Field("minDist", &TrackDistance::minDist)
        .Field("TimeRequired", &TrackDistance::TimeRequired)
        .Field("currentTime", &TrackDistance::currentTime)
        .Field("carController", &TrackDistance::carController)
        .Field("ai", &TrackDistance::ai)
        .Field("isCompleted", &TrackDistance::isCompleted)
        .Field("slider", &TrackDistance::slider)
        .Op("completeLevel", &TrackDistance::completeLevel);
}

// The tag is a field here, so each object can have its own, whereas CheckPoint and DropItemTrigger
// compare with "Player" in their code.
void TriggerEvent::Describe(Schema<TriggerEvent>& s) {
    s.Field("onTriggerEvent", &TriggerEvent::onTriggerEvent)
        .Field("completeTask", &TriggerEvent::completeTask)
        .Field("TriggerTag", &TriggerEvent::TriggerTag);
}

// DropItemTrigger writes CanDrop from outside, true when the player's car enters a zone and false
// when it leaves, so a value set in the scene lasts no longer than the first such event.
void ObjectDetect::Describe(Schema<ObjectDetect>& s) {
    s.Field("layerMask", &ObjectDetect::layerMask)
        .Field("col", &ObjectDetect::col)
        .Field("CanPick", &ObjectDetect::CanPick)
        .Field("CanDrop", &ObjectDetect::CanDrop)
        .Field("itemPicked", &ObjectDetect::itemPicked)
        .Field("rb", &ObjectDetect::rb)
        .Field("c", &ObjectDetect::c)
        .Op("Detect", &ObjectDetect::Detect);
}

void DropItemTrigger::Describe(Schema<DropItemTrigger>&) {}
// Nothing is listed, so a scene can place this component but has no field to fill in or op to bind
// through this table.
void PickUpItem::Describe(Schema<PickUpItem>&) {}
void TrafficData::Describe(Schema<TrafficData>&) {}

// Ties each type to the name scenes know it by. The strings are separate from the class names:
// after renaming a class, keep its string, or objects stored under the old name will no longer
// match a type. Nothing is registered until this function is called, so it has to run before a
// scene that uses these names is read.
void RegisterGameTypes(TypeRegistry& r) {
    r.Register<LevelManager>("LevelManager");
    r.Register<LevelDetail>("LevelDetail");
    r.Register<GameController>("GameController");
    // The underscore and the small m are part of the name and have to be matched as they stand.
    r.Register<UI_manager>("UI_manager");
    r.Register<CarFunctionality>("CarFunctionality");
    r.Register<CarHealth>("CarHealth");
    r.Register<DamageAICar>("DamageAICar");
    r.Register<Flying>("Flying");
    r.Register<ActualHoverController>("ActualHoverController");
    r.Register<InspectorRotation>("InspectorRotation");
    r.Register<FollowCamera>("FollowCamera");
    r.Register<TimerManager>("TimerManager");
    r.Register<Tutorial>("Tutorial");
    r.Register<CheckPoint>("CheckPoint");
    r.Register<SpeedTrap>("SpeedTrap");
    r.Register<FillBar>("FillBar");
    r.Register<TrackDistance>("TrackDistance");
    r.Register<TriggerEvent>("TriggerEvent");
    r.Register<ObjectDetect>("ObjectDetect");
    r.Register<DropItemTrigger>("DropItemTrigger");
    r.Register<PickUpItem>("PickUpItem");
    r.Register<TrafficData>("TrafficData");
    // Just the name is given here; the fields and the Skip op are described beside the class's own
    // code in game/cut_scene.cpp.
    r.Register<CutScene>("CutScene");
    r.Register<AutopilotRoute>("AutopilotRoute");
    r.Register<Autopilot>("Autopilot");
}

}  // namespace zk
