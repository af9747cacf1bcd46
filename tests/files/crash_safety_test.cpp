// Crash safety: a child changes the files and is killed at a random instant; afterwards
// every change it saw acknowledged is there, the one in flight is there whole or not at
// all, and every file opens. A bounded number of rounds, each a few milliseconds long.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <random>

#include "driver_blocks.h"

namespace files_test {
namespace {

using namespace rt;
using Catalog = std::map<std::string, std::string>;  // name -> description

// What the child tells the parent: `intent` before a change, `done` once it returned 0.
struct Message {
    // A message goes through the pipe as raw bytes, hence fixed arrays and no strings. It is far
    // smaller than the size up to which a pipe write is atomic, so a kill cannot leave half of
    // one.
    char phase = 0;  // 'i' intent, 'd' done
    char kind = 0;   // 'a' add, 'u' update, 'x' delete, 'r' rewrite
    // Padded with spaces and without a closing zero, like the description; apply() passes both
    // through clip() with their full widths.
    char key[8] = {};
    char description[25] = {};
    // Used by the style file test only; the catalog test leaves it at 0.
    std::uint32_t version = 0;
};

void sleep_ms(long ms) {
    // The nanosecond part must stay below one second, so 1500 ms becomes 1 s and 500,000,000 ns.
    timespec ts{ms / 1000, (ms % 1000) * 1'000'000};
    ::nanosleep(&ts, nullptr);
}

class CrashSafety : public DriverTest {
protected:
    static constexpr int rounds = 8;

    // Each test draws a seed from this, reseeds with it and puts it in the trace, so that a
    // failure shows the seed of its random choices.
    std::mt19937 random_{std::random_device{}()};

    // Runs `work` in a child that reports through `send`, kills it after a random pause
    // from its first report (so that a slow fork on a busy machine does not eat the pause)
    // and returns what it reported.
    template <class Work>
    std::vector<Message> run_and_kill(Work work) {
        int channel[2];
        EXPECT_EQ(::pipe(channel), 0);
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(channel[0]);
            auto send = [&](const Message& m) {
                if (::write(channel[1], &m, sizeof m) != sizeof m) ::_exit(1);
            };
            work(send);
            ::_exit(0);
        }
        ::close(channel[1]);
        std::vector<Message> messages;
        Message m;
        if (::read(channel[0], &m, sizeof m) == sizeof m) messages.push_back(m);
        sleep_ms(long(2 + random_() % 40));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, exit status " << WEXITSTATUS(status);
        while (::read(channel[0], &m, sizeof m) == sizeof m) messages.push_back(m);
        ::close(channel[0]);
        return messages;
    }

    Catalog read_catalog() {
        Catalog out;
        for (std::uint16_t code = catalog(fn::key_first); code == 0; code = catalog(fn::key_next)) {
            out[record_name()] = record_description();
        }
        return out;
    }

    static int cut_files() {
        int n = 0;
        for (const auto& entry : std::filesystem::directory_iterator("."))
            if (entry.path().filename().string().rfind("COLORS.cut-", 0) == 0) ++n;
        return n;
    }

    static void apply(Catalog& c, const Message& m) {
        std::string key = clip({m.key, 8}), description = clip({m.description, 25});
        // An add and an update both come down to storing the description under the key, so only
        // the delete needs a case of its own.
        if (m.kind == 'x') c.erase(key);
        else c[key] = description;
    }
};

TEST_F(CrashSafety, AcknowledgedCatalogChangesSurviveAKill) {
    const auto seed = random_();
    random_.seed(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    ASSERT_EQ(create_catalog_for_others(), 0);
    int cuts = 0;
    Catalog model;
    std::size_t acknowledged_changes = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        // Drawn before the fork: what the child takes from its own copy of random_ would not
        // advance the parent's.
        const unsigned child_seed = random_();
        auto messages = run_and_kill([&](auto send) {
            std::mt19937 r(child_seed);
            // The child is a separate process, so its copy follows its own changes while the
            // parent's model moves on only through the messages.
            Catalog mine = model;
            if (open_catalog() != 0) ::_exit(2);
            for (int n = 1;; ++n) {
                Message m;
                std::string key = numbered("K%ld", long(r() % 60));
                bool present = mine.count(key) != 0;
                // An absent key can only be added; a present one is updated or deleted with even
                // odds, so the choice itself should not make the driver refuse.
                m.kind = !present ? 'a' : (r() % 2 ? 'u' : 'x');
                std::memset(m.key, ' ', 8);
                std::memcpy(m.key, key.data(), key.size());
                std::string description = numbered("v%ld.%ld", n, round);
                std::memset(m.description, ' ', 25);
                std::memcpy(m.description, description.data(), description.size());
                m.phase = 'i';
                send(m);
                std::uint16_t code = 0;
                if (m.kind == 'a') {
                    put(key, description);
                    code = catalog(fn::add_record);
                } else {
                    put(key);
                    code = catalog(fn::key_seek);  // makes it the current record
                    // The seek has replaced the buffer with the stored record, so the new values
                    // go in again.
                    put(key, description);
                    if (!code) code = catalog(m.kind == 'u' ? fn::update_record : fn::delete_record);
                }
                if (code != 0) ::_exit(3);
                apply(mine, m);
                // Sent only after the driver returned 0, so a done message means that the change
                // must survive the kill.
                m.phase = 'd';
                send(m);
                if (n % 25 == 0) {  // checkpoints get killed too
                    if (catalog(fn::close) != 0 || open_catalog() != 0) ::_exit(4);
                }
            }
        });
        Catalog after;
        for (const Message& m : messages) {
            if (m.phase == 'd') apply(model, m);
        }
        // Messages come in pairs, so 7 of them are 3 acknowledged changes and one in flight.
        acknowledged_changes += messages.size() / 2;
        after = model;
        // The kill came between intent and done, so this change may or may not have reached the
        // disk; both states are allowed.
        if (!messages.empty() && messages.back().phase == 'i') apply(after, messages.back());

        // An append the kill cut short is dropped on open, its bytes kept beside the catalog.
        bool cut = false;
        std::uint16_t code = open_catalog();
        if (code == err::key_file_invalid) {
            open_catalog(open_mode::exclusive);
            code = catalog(fn::rebuild_keys);
            cut = code == err::last_change_moved;
            ASSERT_TRUE(code == 0 || cut) << code;
            ASSERT_EQ(catalog(fn::close), 0);
            code = open_catalog();
        }
        if (code == err::last_change_moved) {
            cut = true;
            code = 0;
        }
        ASSERT_EQ(code, 0);
        // The kept files stay in the directory through the rounds, so their number must grow by
        // exactly one with each cut.
        if (cut) { EXPECT_EQ(cut_files(), ++cuts); }
        Catalog found = read_catalog();
        // If an end was cut off, the change in flight went with it, and only the acknowledged
        // state is right.
        ASSERT_TRUE(found == model || (found == after && !cut)) << messages.size() << " messages";
        // The next round starts from what is really on disk, which may include the change in
        // flight.
        model = found;
        ASSERT_EQ(catalog(fn::close), 0);
        // The data alone gives the same catalog.
        std::filesystem::remove("COLORS.idx");
        ASSERT_EQ(open_catalog(open_mode::exclusive), err::key_file_invalid);
        ASSERT_EQ(catalog(fn::rebuild_keys), 0);
        EXPECT_EQ(read_catalog(), model);
        ASSERT_EQ(catalog(fn::close), 0);
    }
    EXPECT_GT(acknowledged_changes, std::size_t(rounds));  // the children did get work done before the kill
}

TEST_F(CrashSafety, AStyleFileIsAlwaysWholeAfterAKilledRewrite) {
    const auto seed = random_();
    random_.seed(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    auto content_of = [](std::uint32_t version) {
        std::string text;
        for (int line = 0; line < 30; ++line) {
            text += numbered("001,031,007,version %ld line %ld\n", long(version), line);
        }
        return text;
    };
    std::uint32_t version = 1, rewrites = 0;
    workspace_.write("s.sty", content_of(version));
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        auto messages = run_and_kill([&](auto send) {
            for (std::uint32_t v = version + 1;; ++v) {
                Message m;
                m.kind = 'r';
                m.version = v;
                m.phase = 'i';
                send(m);
                if (open_style("s.sty") != 0 || style(fn::empty_file) != 0) ::_exit(2);
                std::string text = content_of(v);
                for (std::size_t at = 0; at < text.size();) {
                    std::size_t end = text.find('\n', at);
                    put_line(text.substr(at, end - at));
                    if (style(fn::add_record) != 0) ::_exit(3);
                    at = end + 1;
                }
                if (style(fn::close) != 0) ::_exit(4);
                m.phase = 'd';
                send(m);
            }
        });
        std::uint32_t acknowledged = version;
        std::optional<std::uint32_t> in_flight;
        for (const Message& m : messages) {
            if (m.phase == 'd') acknowledged = m.version;
        }
        rewrites += std::uint32_t(messages.size() / 2);
        if (!messages.empty() && messages.back().phase == 'i') in_flight = messages.back().version;
        ASSERT_EQ(open_style("s.sty"), 0);
        std::string found = workspace_.read("s.sty");
        if (in_flight && found == content_of(*in_flight)) {
            version = *in_flight;
        } else {
            ASSERT_EQ(found, content_of(acknowledged)) << messages.size() << " messages";
            version = acknowledged;
        }
        ASSERT_EQ(style(fn::close), 0);
    }
    // Some kills landed after whole rewrites, not all before the first (how many a round
    // holds depends on how busy the machine's disk is).
    EXPECT_GT(rewrites, 0u);
}

}  // namespace
}  // namespace files_test
