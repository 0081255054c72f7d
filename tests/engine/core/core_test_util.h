// Small pieces the core tests share: a call log that components write to, and a component
// that records every moment it is called at.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace zk::coretest {

struct CallLog {
    std::vector<std::string> calls;
    void Add(const std::string& who, const char* what) { calls.push_back(who + "." + what); }
    int Count(const std::string& entry) const {
        int n = 0;
        for (const auto& c : calls) n += c == entry;
        return n;
    }
    // The entries of one component, in order, without its name.
    std::vector<std::string> Of(const std::string& who) const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.rfind(who + ".", 0) == 0) out.push_back(c.substr(who.size() + 1));
        return out;
    }
    void Clear() { calls.clear(); }
};

class Recorder : public Component {
public:
    // Physics steps are recorded only when asked: most tests are about the other moments.
    Recorder(CallLog* log, std::string label, bool logFixed = false)
        : log_(log), label_(std::move(label)), logFixed_(logFixed) {}
    void Awake() override { log_->Add(label_, "Awake"); }
    void OnEnable() override { log_->Add(label_, "OnEnable"); }
    void Start() override { log_->Add(label_, "Start"); }
    void FixedUpdate() override {
        if (!logFixed_) return Component::FixedUpdate();
        log_->Add(label_, "FixedUpdate");
    }
    void Update() override { log_->Add(label_, "Update"); }
    void LateUpdate() override { log_->Add(label_, "LateUpdate"); }
    void OnDisable() override { log_->Add(label_, "OnDisable"); }
    void OnDestroy() override { log_->Add(label_, "OnDestroy"); }
    void OnApplicationFocus(bool hasFocus) override {
        log_->Add(label_, hasFocus ? "Focus(true)" : "Focus(false)");
    }
    const std::string& label() const { return label_; }

private:
    CallLog* log_;
    std::string label_;
    bool logFixed_;
};

// A fresh world per test; log lines from one test never leak into the next.
class WorldTest : public ::testing::Test {
protected:
    WorldTest() { Debug::ClearHistory(); }
    ~WorldTest() override { Debug::ResetForTests(); }
    CallLog log;  // before the world: the world's teardown still writes to it
    World world;
};

}  // namespace zk::coretest
