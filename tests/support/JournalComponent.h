/*
 * Records the order in which the engine calls a component, so tests can compare one list of text
 * entries. Several components can write to the same journal, and the label tells their entries
 * apart. The operations table makes two methods and one routine callable by name.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace testing_support {

/// A component that writes each hook it receives into a shared journal, as
/// "<label>.<hook>", and offers a few named operations and routines for tests.
class JournalComponent : public engine::Component {
public:
    // Keeps a reference to the journal, so the journal must outlive the component.
    JournalComponent(std::vector<std::string>& journal, std::string label)
        : journal_(journal), label_(std::move(label)) {}

    void note(const std::string& what) { journal_.push_back(label_ + "." + what); }

    void Ping() { note("Ping"); }
    void Pong() { note("Pong"); }
    // Each note marks how far the routine has come: step2 waits for half a second after step1, and
    // step3 for the frame after step2.
    engine::Routine Steps() {
        note("step1");
        co_await engine::wait_seconds(0.5);
        note("step2");
        co_await engine::next_frame();
        note("step3");
    }

    const engine::Operations& operations() const override {
        // Built on the first call and shared by all instances; being static, it can be returned by
        // reference.
        static const auto table = engine::Operations::of<JournalComponent>(
            "JournalComponent", {{"Ping", &JournalComponent::Ping}, {"Pong", &JournalComponent::Pong}},
            {{"Steps", &JournalComponent::Steps}});
        return table;
    }

protected:
    void awake() override { note("awake"); }
    void on_enable() override { note("on_enable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void fixed_update() override { note("fixed_update"); }
    void on_application_quit() override { note("quit"); }
    void on_destroy() override { note("on_destroy"); }

private:
    std::vector<std::string>& journal_;
    std::string label_;
};

}  // namespace testing_support
