// The controls screen of the settings: a row per action (its name, key and pad control), laid
// out in columns by group. Pressing a row (pointer, Return or the pad's A) waits for the next key
// or pad control, which the action then takes; one another action held is swapped onto that
// action's old one, and the line under the table says so while that row is marked. "Defaults" puts every action back.
// Every change is stored at once (ControlsTable::Store).
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace zk {
template <class T> class Schema;
class Text;
class Image;
class GameObject;

class ControlsScreen final : public Component {
public:
    static void Describe(Schema<ControlsScreen>& s);

    // Where the rows go, top down, and the groups each column lists in order.
    Ref<GameObject> LeftColumn, RightColumn;
    std::vector<std::string> leftGroups, rightGroups;
    // The line under the table: what the screen waits for, and what the last press changed.
    Ref<Text> Status;
    float rowHeight = 34.0f;
    int fontSize = 20;
    // How long a row waits for a press before it gives up (real seconds).
    float captureSeconds = 5.0f;

    // Starts waiting for a press for the action (a row's click); the same row again stops waiting.
    void Choose(std::string action);
    void Cancel();
    void RestoreDefaults();
    // Rewrites every row's key and pad control from the table.
    void Refresh();
    // The action waited for, "" when none.
    const std::string& waiting() const { return waiting_; }
    int rowCount() const { return static_cast<int>(rows_.size()); }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Row {
        std::string action;
        Ref<GameObject> object;
        Ref<Image> back;
        Ref<Text> key, pad;
    };
    void Build();
    void BuildColumn(GameObject* column, const std::vector<std::string>& groups);
    void Say(const std::string& text);
    std::vector<Row> rows_;
    std::string waiting_;
    // The actions the last press moved off their key or pad control, shown marked until the next.
    std::vector<std::string> swapped_;
    float waitLeft_ = 0.0f;
    int shownVersion_ = -1;
};

}  // namespace zk
