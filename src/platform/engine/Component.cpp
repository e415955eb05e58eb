/*
 * Lets a component's methods be reached by name through the table that operations() returns.
 * invoke() queues a named call for later, start_routine() hands a routine to the scheduler, and
 * call() runs an operation at once. A name absent from the table is reported as a programming
 * error and nothing is run or queued.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace engine {

Transform& Component::transform() const {
    return object_->transform();
}

const Operations& Component::operations() const {
    // Shared by the component classes that do not override this; being empty, it makes named calls
    // on them end in the error report.
    static const Operations none;
    return none;
}

void Component::invoke(std::string_view name, double seconds) {
    Engine& e = Engine::current();
    // Checked when the call is asked for, so a misspelt name is reported right there and not when
    // the delay has passed.
    if (!operations().find_call(name)) {
        e.report_programming_error("invoke: " + operations().class_name() + " has no operation \"" +
                                   std::string(name) + "\"; add it to its operations() table");
        return;
    }
    // The scheduler gets an absolute engine time: at 12.0, a delay of 0.3 is queued for 12.3.
    e.scheduler().add_call(*this, std::string(name), e.time() + seconds);
}

void Component::cancel_invoke(std::string_view name) {
    Engine::current().scheduler().cancel_calls(*this, name);
}

bool Component::is_invoking(std::string_view name) const {
    return Engine::current().scheduler().has_call(*this, name);
}

void Component::start_routine(std::string_view name) {
    Engine& e = Engine::current();
    const auto* routine = operations().find_routine(name);
    if (!routine) {
        e.report_programming_error("start_routine: " + operations().class_name() + " has no routine \"" +
                                   std::string(name) + "\"; add it to its operations() table");
        return;
    }
    e.scheduler().start(*this, (*routine)(*this), e.time());
}

void Component::start_routine(Routine routine) {
    Engine& e = Engine::current();
    e.scheduler().start(*this, std::move(routine), e.time());
}

bool Component::call(std::string_view name) {
    const auto* operation = operations().find_call(name);
    if (!operation) {
        Engine::current().report_programming_error("call: " + operations().class_name() +
                                                   " has no operation \"" + std::string(name) + "\"");
        return false;
    }
    (*operation)(*this);
    return true;
}

}  // namespace engine
