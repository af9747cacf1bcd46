/*
 * Feeds a program its input from a list of scripted steps and keeps a virtual clock that moves
 * only by the steps' delays and by timed waits. An untimed read first runs the checks next in line
 * on the last presented frame, then takes one step. When the steps run out or a key name is
 * unknown, the run ends with a reason and a dump of that frame.
 */
#include "headless_backend.h"

#include "runtime/program.h"

namespace rt::display {

using Step = headless::Script::Step;

HeadlessBackend::HeadlessBackend(std::vector<Step> steps, bool inside_start)
    : steps_(std::move(steps)), inside_start_(inside_start) {}

// The reason is stored before leaving, since neither way out returns to the caller.
void HeadlessBackend::end_run(std::string why) {
    failure_ = std::move(why) + "\n" + snapshot_of(last_).dump();
    next_ = steps_.size();
    if (inside_start_) halt(script_ended_status);
    throw ScriptEnded{};
}

Input HeadlessBackend::take() {
    Step& s = steps_[next_++];
    clock_ += std::uint64_t(std::max(0, s.delay_ms));
    Input in;
    in.time_ms = clock_;
    in.row = s.row;
    in.column = s.column;
    in.code = s.code;
    switch (s.kind) {
    case Step::Kind::click: in.kind = Input::Kind::click; break;
    case Step::Kind::wheel: in.kind = Input::Kind::wheel; break;
    default: in.kind = Input::Kind::key; break;
    }
    return in;
}

std::optional<Input> HeadlessBackend::read(int timeout_ms) {
    if (timeout_ms < 0) {
        while (next_ < steps_.size() && steps_[next_].kind == Step::Kind::check) {
            // Copy first: the check may not outlive a step that it is part of.
            auto check = steps_[next_++].check;
            if (check) check(snapshot_of(last_));
        }
        if (next_ == steps_.size()) {
            ran_out_ = true;
            end_run("the program waited for input after the last scripted step");
        }
    } else {
        // A check is a point where the program waits for good; a timed wait never reaches it.
        if (next_ == steps_.size() || steps_[next_].kind == Step::Kind::check || steps_[next_].delay_ms > timeout_ms) {
            clock_ += std::uint64_t(timeout_ms);
            // The time waited is taken off the step's delay: with a delay of 250 and reads of 100,
            // two reads return nothing and leave 150, then 50, and the third takes the step.
            if (next_ < steps_.size() && steps_[next_].kind != Step::Kind::check) steps_[next_].delay_ms -= timeout_ms;
            return std::nullopt;
        }
    }
    if (steps_[next_].kind == Step::Kind::named)
        end_run("unknown key name in the script: \"" + steps_[next_].name + "\"");
    return take();
}

}  // namespace rt::display
