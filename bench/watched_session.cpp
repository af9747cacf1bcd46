/*
 * Keeps an emulated screen and the full output in step with a running program, then prices one
 * action by its bytes against a computed update between the screens before and after it.
 */
#include "watched_session.h"

#include "economical_update.h"

namespace bench {

WatchedSession::WatchedSession(const std::filesystem::path& binary, const std::filesystem::path& dir,
                               const std::vector<std::string>& arguments)
    : session_(binary, dir, arguments) {}

Burst WatchedSession::settle(std::chrono::milliseconds quiet) {
    Burst burst = session_.read_burst(quiet);
    terminal_.feed(burst.data);
    history_ += burst.data;
    return burst;
}

std::optional<Round> action_bytes(WatchedSession& session, std::string_view keys, std::string& failure) {
    // Both are copies, taken before the keys go out: settle() moves the emulator on and lengthens
    // the history, and the update has to start from the earlier state.
    const Screen before = session.screen();
    const std::string history = session.history();
    if (!keys.empty()) session.send(keys);
    const Burst burst = session.settle();
    if (burst.bytes == 0) {
        failure = "the program wrote nothing";
        return std::nullopt;
    }
    const Screen after = session.screen();
    const std::string update = economical_update(before, after);
    if (!reproduces(history, update, after)) {
        failure = "the economical update does not reproduce the screen";
        return std::nullopt;
    }
    return Round{{measured_side, double(burst.bytes)}, {"minimum", double(update.size())}};
}

}  // namespace bench
