#pragma once
// The headless backend: the display goes into a frame that tests look at, input
// comes from a script, and time is virtual.
#include <string>
#include <vector>

#include "runtime/display_backend.h"
#include "runtime/headless.h"

namespace rt::display {

// Thrown when a script ends a run that is not inside rt::start.
struct ScriptEnded {};

class HeadlessBackend : public Backend {
public:
    // inside_start: end the run with rt::halt (start catches it), else throw ScriptEnded.
    HeadlessBackend(std::vector<headless::Script::Step> steps, bool inside_start);

    void present(const Frame& frame) override { last_ = frame; }
    std::optional<Input> read(int timeout_ms) override;
    std::uint64_t now_ms() override { return clock_; }

    bool ran_out() const { return ran_out_; }
    const std::string& failure() const { return failure_; }
    std::size_t steps_left() const { return steps_.size() - next_; }

private:
    [[noreturn]] void end_run(std::string why);
    Input take();

    std::vector<headless::Script::Step> steps_;
    std::size_t next_ = 0;
    std::uint64_t clock_ = 0;
    bool inside_start_;
    bool ran_out_ = false;
    std::string failure_;
    Frame last_;
};

headless::Snapshot snapshot_of(const Frame& f);

// Exit status of a run whose script ran out inside rt::start.
inline constexpr int script_ended_status = 125;

}  // namespace rt::display
