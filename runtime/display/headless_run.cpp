// Running a program or a piece of one on the headless backend.
#include <exception>

#include "engine.h"
#include "headless_backend.h"
#include "runtime/program.h"

namespace rt::headless {

namespace {

Outcome run_with(Script script, bool inside_start, const std::function<int()>& body) {
    display::reset_engine();
    auto backend = std::make_unique<display::HeadlessBackend>(script.steps(), inside_start);
    display::HeadlessBackend* hb = backend.get();
    display::install_backend(std::move(backend));
    Outcome out;
    try {
        out.exit_status = body();
    } catch (const display::ScriptEnded&) {
        // The backend ended the run (the script ran out, or named a key it does not know)
        // and noted why: that is read from it below, like any other ending.
    } catch (const std::exception& e) { out.failure = std::string("exception: ") + e.what() + "\n"; }
    out.script_ran_out = hb->ran_out();
    out.failure += hb->failure();
    if (out.failure.empty() && hb->steps_left() > 0)
        out.failure = "the program ended with " + std::to_string(hb->steps_left()) + " scripted step(s) unused\n" +
                      display::snapshot_of(display::engine().display).dump();
    out.last = snapshot();
    display::install_backend(nullptr);
    return out;
}

}  // namespace

Outcome run(Script script, ProgramImage image, CodeEntry root) {
    return run_with(std::move(script), true, [&] { return start(image, root); });
}

Outcome run(Script script, std::function<void()> body) {
    return run_with(std::move(script), false, [&] {
        body();
        return 0;
    });
}

}  // namespace rt::headless
