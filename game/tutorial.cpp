#include "game/tutorial.h"

#include "engine/core/gameobject.h"
#include "engine/core/time.h"

namespace zk {

void Tutorial::DisplayTutorial(int i) {
    if (currentTutorial.empty()) return;
    if (i < 0 || static_cast<size_t>(i) >= currentTutorial.size()) return;
    Time::timeScale = 0.0f;
    if (const auto& arrow = currentTutorial[static_cast<size_t>(i)].Arrow) arrow->SetActive(true);
}

}  // namespace zk
