// What the simulated ad networks have on screen, drawn over the game: full-screen ads with
// their countdown and close button, banners and medium rectangles at their places. A press on
// the close button closes the ad. Without the ad networks' room built this draws nothing.
#pragma once

namespace zk {

class UiBatch;
class World;

void DrawAdPanels(World& world, UiBatch& batch);

}  // namespace zk
