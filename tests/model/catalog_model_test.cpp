// The catalog driver against a plain list of records under random sequences of adds (some
// of a key already there, in other letter case), updates (some to a new key, some to one
// taken), deletes, pages read forwards and backwards from any key, and closes with a
// reopen. The catalog starts with a few records or with thousands (several blocks of the
// key array, past one periodic checkpoint), and checkpoints on its own every few changes or
// every 4,096. Each sequence runs in a child process, which holds every answer of the
// driver against the model, and ends either with a close or without one (the key file
// left behind by any number of changes). Then it runs again, killed at a system call
// chosen among all those the first run made (a write may be left half done): the reopened
// catalog opens without a rebuild and holds the model before or after the change in
// flight, after it once the driver had acknowledged it; and it takes changes again.
#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "fault/fault_files.h"
#include "killing_calls.h"
#include "runtime/checkpoint_interval.h"
#include "support/workspace.h"

namespace catalog_model {

using fault_test::catalog_call;
using fault_test::data;

struct Record {
    std::string name, description;
    friend bool operator==(const Record&, const Record&) = default;
};
void showValue(const Record& r, std::ostream& os) { os << '"' << r.name << "\" \"" << r.description << '"'; }

// The model: records by their key as the driver compares it (capitals, blank-padded to 8).
using Model = std::map<std::string, Record>;

std::string key_of(const std::string& name) {
    std::string key = name;
    for (char& c : key) c = char(std::toupper(static_cast<unsigned char>(c)));
    key.resize(8, ' ');
    return key;
}

// Style names in key order by number; the records a catalog starts with have even numbers,
// so that adds of odd ones land between them, in full blocks.
std::string name_of(int number, bool lower) {
    char text[16];
    std::snprintf(text, sizeof text, "%c%05d", lower ? 's' : 'S', number);
    return text;
}

struct Op {
    enum Kind { add, update, remove, page, reopen } kind = add;
    int number = 0;      // add: the new name's number; update: the new key's, or -1 to keep it
    bool lower = false;  // the name typed in small letters
    int target = 0;      // update, remove: which record (modulo the count); page: the number it starts at
    int count = 0;       // page: how many records it reads; update: the description's serial
    bool backward = false;
};

void showValue(const Op& op, std::ostream& os) {
    switch (op.kind) {
    case Op::add: os << "add " << name_of(op.number, op.lower); break;
    case Op::update:
        os << "update record " << op.target;
        if (op.number >= 0) os << " to " << name_of(op.number, op.lower);
        break;
    case Op::remove: os << "delete record " << op.target; break;
    case Op::page:
        os << "page of " << op.count << (op.backward ? " backwards" : " forwards") << " from "
           << name_of(op.target, false);
        break;
    case Op::reopen: os << "close and reopen"; break;
    }
}

// Numbers anywhere, past the last of the catalog's first records, and next to those at
// the start and in the middle of a block of the key array (1,024 slots), where a full
// block splits.
rc::Gen<int> number_in(int base) {
    using rc::gen::inRange;
    const int blocks = base / 1024 + 1;
    auto near_block =
        rc::gen::map(rc::gen::tuple(inRange(0, blocks), rc::gen::element(0, 512), inRange(-3, 4)), [](auto t) {
            auto [block, half, by] = t;
            return std::max(0, 2 * (1024 * block + half) + by);
        });
    return rc::gen::weightedOneOf<int>(
        {{2, inRange(0, 2 * base + 60)}, {1, inRange(std::max(0, 2 * base - 6), 2 * base + 60)}, {1, near_block}});
}

rc::Gen<Op> op_in(int base) {
    using rc::gen::inRange;
    auto number = number_in(base);
    auto any = rc::gen::arbitrary<bool>();
    auto target = inRange(0, 1 << 20);
    return rc::gen::weightedOneOf<Op>({
        {6, rc::gen::map(rc::gen::tuple(number, any),
                         [](auto t) { return Op{Op::add, std::get<0>(t), std::get<1>(t), 0, 0, false}; })},
        {3, rc::gen::map(rc::gen::tuple(rc::gen::weightedOneOf<int>({{2, rc::gen::just(-1)}, {1, number}}), any, target,
                                        inRange(0, 1000)),
                         [](auto t) {
                             auto [n, lower, at, serial] = t;
                             return Op{Op::update, n, lower, at, serial, false};
                         })},
        {3, rc::gen::map(target, [](int at) { return Op{Op::remove, 0, false, at, 0, false}; })},
        {2,
         rc::gen::map(rc::gen::tuple(number, inRange(1, 30), any),
                      [](auto t) { return Op{Op::page, 0, false, std::get<0>(t), std::get<1>(t), std::get<2>(t)}; })},
        {1, rc::gen::just(Op{Op::reopen})},
    });
}

void put(const Record& r) { fault_test::set_record(r.name, r.description); }
Record current() { return {data().CLR.STYLE_FILE.clipped(), data().CLR.DESCRIPTION.clipped()}; }

std::string shown(const Record& r) { return "\"" + r.name + "\" \"" + r.description + "\""; }

// Model after `op`, and in `fault` what the driver answered otherwise (when it is asked).
struct Run {
    Model model;
    bool ask = false;
    std::string fault;

    void expect(bool holds, const std::string& what) {
        if (!holds && fault.empty()) fault = what;
    }
    std::uint16_t call(std::uint8_t function, std::uint32_t number = 0) {
        catalog_call(function, number);
        return rt::error_code();
    }
    // Makes the model's record at `target` current through a seek of its key.
    Model::iterator seek(int target) {
        auto at = std::next(model.begin(), target % int(model.size()));
        put({at->second.name, ""});
        if (ask) { expect(call(rt::fn::key_seek) == 0 && current() == at->second, "the seek of " + shown(at->second)); }
        return at;
    }

    void apply(const Op& op) {
        switch (op.kind) {
        case Op::add: {
            const Record r{name_of(op.number, op.lower), "added " + std::to_string(op.number)};
            const bool taken = model.count(key_of(r.name)) != 0;
            put(r);
            if (ask) expect(call(rt::fn::add_record) == (taken ? rt::err::duplicate_key : 0), "the add of " + shown(r));
            if (!taken) model[key_of(r.name)] = r;
            break;
        }
        case Op::update: {
            if (model.empty()) break;
            auto at = seek(op.target);
            Record r = at->second;
            if (op.number >= 0) r.name = name_of(op.number, op.lower);
            r.description = "changed " + std::to_string(op.count);
            const bool taken = key_of(r.name) != at->first && model.count(key_of(r.name)) != 0;
            put(r);
            if (ask)
                expect(call(rt::fn::update_record) == (taken ? rt::err::duplicate_key : 0),
                       "the update to " + shown(r));
            if (!taken) {
                model.erase(at);
                model[key_of(r.name)] = r;
            }
            break;
        }
        case Op::remove: {
            if (model.empty()) break;
            auto at = seek(op.target);
            if (ask) expect(call(rt::fn::delete_record) == 0, "the delete of " + shown(at->second));
            model.erase(at);
            break;
        }
        case Op::page: {
            if (!ask) break;
            put({name_of(op.target, false), ""});
            auto at = model.lower_bound(key_of(name_of(op.target, false)));
            std::uint16_t code = call(rt::fn::key_seek);
            expect(code == (at == model.end() ? rt::err::no_record : 0), "the seek of " + name_of(op.target, false));
            if (code) break;
            const std::string position = catalog_call(rt::fn::key_position).text;
            expect(position == std::to_string(std::distance(model.begin(), at) + 1),
                   "the position " + position + " of " + shown(at->second));
            for (int i = 0; i < op.count && fault.empty(); ++i) {
                expect(current() == at->second, "record " + std::to_string(i) + " of the page from " +
                                                    name_of(op.target, false) + ": " + shown(current()) + " where " +
                                                    shown(at->second) + " belongs");
                const bool last = op.backward ? at == model.begin() : std::next(at) == model.end();
                code = call(op.backward ? rt::fn::key_previous : rt::fn::key_next);
                expect(code == (last ? rt::err::no_record : 0), "the step after " + shown(at->second));
                if (code) break;
                op.backward ? --at : ++at;
            }
            break;
        }
        case Op::reopen:
            if (ask) {
                expect(call(rt::fn::close) == 0, "the close");
                expect(call(rt::fn::open, rt::open_mode::normal) == 0, "the reopen");
            }
            break;
        }
        if (ask && fault.empty()) {
            expect(catalog_call(rt::fn::record_count).value == model.size(),
                   "the record count " + std::to_string(catalog_call(rt::fn::record_count).value) + " where " +
                       std::to_string(model.size()) + " belong");
        }
    }
};

// Every record along the key, or a note of why the walk failed.
std::vector<Record> walk(std::string& fault) {
    std::vector<Record> records;
    catalog_call(rt::fn::key_first);
    for (; rt::error_code() == 0; catalog_call(rt::fn::key_next)) records.push_back(current());
    if (rt::error_code() != rt::err::no_record)
        fault = "the walk along the key ended with " + std::to_string(rt::error_code());
    return records;
}

std::vector<Record> records_of(const Model& m) {
    std::vector<Record> out;
    for (const auto& [key, r] : m) out.push_back(r);
    return out;
}

// What the child tells the parent: the op it starts, that it finished it, or a fault.
struct Note {
    enum Kind : std::uint8_t { start = 1, done, fault } kind = start;
    std::int32_t op = 0;
    char text[240] = {};
};

void send(int fd, const Note& n) {
    if (::write(fd, &n, sizeof n) != sizeof n) ::_exit(5);
}

struct Outcome {
    bool killed = false;
    std::string fault;
    int started = -1;  // the last op started, and whether it was acknowledged
    bool acknowledged = false;
    long calls = 0;  // counted by a run that was not killed
};

// Runs the ops in a child on the catalog in the current directory, killed at call `kill_at`
// (0: not at all), ending with a close or without one.
Outcome run_child(const std::vector<Op>& ops, const Model& start, long kill_at, bool torn, bool close_at_end) {
    int fds[2];
    Outcome out;
    if (::pipe(fds) != 0) {
        out.fault = "pipe";
        return out;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        Run run{start, true, {}};
        model_test::kill_at_call(kill_at, torn);
        if (auto code = fault_test::open_catalog()) run.fault = "the open gave " + std::to_string(code);
        for (std::size_t i = 0; i < ops.size() && run.fault.empty(); ++i) {
            send(fds[1], Note{Note::start, std::int32_t(i), {}});
            run.apply(ops[i]);
            send(fds[1], Note{Note::done, std::int32_t(i), {}});
        }
        if (run.fault.empty() && close_at_end && run.call(rt::fn::close))
            run.fault = "the close gave " + std::to_string(rt::error_code());
        Note n{Note::fault, std::int32_t(model_test::calls_counted()), {}};
        std::snprintf(n.text, sizeof n.text, "%s", run.fault.c_str());
        send(fds[1], n);
        ::_exit(0);  // no exit hook: without the close, the key file stays as the changes left it
    }
    ::close(fds[1]);
    for (Note n; ::read(fds[0], &n, sizeof n) == sizeof n;) {
        if (n.kind == Note::start) out.started = n.op, out.acknowledged = false;
        if (n.kind == Note::done) out.acknowledged = true;
        if (n.kind == Note::fault) out.fault = n.text, out.calls = n.op;
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    out.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (!out.killed && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        out.fault = "the child ended with status " + std::to_string(status);
    return out;
}

// The catalog as the next process finds it: it opens without a rebuild (a cut last change
// is dropped, its bytes kept aside) and walks along its key.
std::vector<Record> reopened(std::string& fault) {
    catalog_call(rt::fn::open, rt::open_mode::normal);
    const std::uint16_t code = rt::error_code();
    if (code != 0 && code != rt::err::last_change_moved) {
        fault = "the open after the kill gave " + std::to_string(code);
        catalog_call(rt::fn::close);
        return {};
    }
    std::vector<Record> records = walk(fault);
    const std::uint32_t count = catalog_call(rt::fn::record_count).value;
    if (fault.empty() && count != records.size())
        fault = "the record count " + std::to_string(count) + " where the walk along the key found " +
                std::to_string(records.size());
    return records;
}

void copy_catalog(const std::filesystem::path& to, const std::filesystem::path& from) {
    for (const char* name : {"COLORS", "COLORS.idx"})
        std::filesystem::copy_file(from / name, to / name, std::filesystem::copy_options::overwrite_existing);
}

Record first_record(int i) { return {name_of(2 * i, false), "first " + std::to_string(i)}; }

// Makes the catalog the runs start from in the current directory, through the driver as
// the program would, in a process that ends with a close or without one (its key file
// then the periodic checkpoint's, or the create's).
void build_start(int records, bool closed) {
    const pid_t child = ::fork();
    if (child == 0) {
        rt::files::catalog::checkpoint_interval = 4096;
        catalog_call(rt::fn::create);
        if (rt::error_code()) ::_exit(1);
        catalog_call(rt::fn::open, rt::open_mode::normal);
        if (rt::error_code()) ::_exit(2);
        for (int i = 0; i < records; ++i) {
            put(first_record(i));
            catalog_call(rt::fn::add_record);
            if (rt::error_code()) ::_exit(3);
        }
        if (closed) catalog_call(rt::fn::close);
        ::_exit(rt::error_code() ? 4 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        RC_FAIL("the catalog to start from was not made: status " + std::to_string(status));
}

// The large catalogs are built once each and copied: thousands of adds cost more than a run.
class LargeStarts {
public:
    ~LargeStarts() {
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    void copy_to_here(int records, bool closed) {
        if (dir_.empty()) {
            std::string pattern = (std::filesystem::temp_directory_path() / "kromats-starts.XXXXXX").string();
            RC_ASSERT(::mkdtemp(pattern.data()) != nullptr);
            dir_ = pattern;
        }
        const std::filesystem::path kept = dir_ / (std::to_string(records) + (closed ? "-closed" : "-left"));
        if (!std::filesystem::exists(kept)) {
            build_start(records, closed);
            std::filesystem::create_directory(kept);
            copy_catalog(kept, ".");
        }
        copy_catalog(".", kept);
    }

private:
    std::filesystem::path dir_;
};

RC_GTEST_PROP(CatalogModel, KilledAtAnyCallTheCatalogHoldsTheModelBeforeOrAfterTheChangeInFlight, ()) {
    // Three full blocks of the key array, or past the periodic checkpoint (whose key file
    // the next open then finds, with hundreds of changes after it).
    const int base = *rc::gen::weightedOneOf<int>({{3, rc::gen::inRange(0, 40)}, {1, rc::gen::element(3072, 4396)}});
    const bool start_closed = *rc::gen::arbitrary<bool>();
    const std::uint32_t interval = *rc::gen::element<std::uint32_t>(1u, 2u, 5u, 4096u);
    const auto ops = *rc::gen::resize(40, rc::gen::container<std::vector<Op>>(op_in(base)));
    const bool close_at_end = *rc::gen::arbitrary<bool>();
    RC_TAG(base > 2048 ? "thousands of records" : "a few records");

    test_support::Workspace ws;
    fault_test::attach_program();
    // Whatever a failed case left open is closed, so that the next starts afresh.
    struct ClosedAtEnd {
        ~ClosedAtEnd() { catalog_call(rt::fn::close); }
    } closed_at_end;
    model_test::skip_syncs(true);
    static LargeStarts large;
    if (base > 2048) large.copy_to_here(base, start_closed);
    else build_start(base, start_closed);
    Model start;
    for (int i = 0; i < base; ++i) start[key_of(first_record(i).name)] = first_record(i);
    std::filesystem::create_directory("start");
    copy_catalog("start", ".");
    rt::files::catalog::checkpoint_interval = interval;

    // The model after the first `n` ops.
    auto model_after = [&](std::size_t n) {
        Run plain{start, false, {}};
        for (std::size_t i = 0; i < n; ++i) plain.apply(ops[i]);
        return records_of(plain.model);
    };

    // The whole sequence: every answer as the model says, and the catalog after it.
    const Outcome whole = run_child(ops, start, 0, false, close_at_end);
    RC_ASSERT(!whole.killed);
    if (!whole.fault.empty()) RC_FAIL("the driver differs from the model at " + whole.fault);
    std::string fault;
    const std::vector<Record> final_records = reopened(fault);
    if (!fault.empty()) RC_FAIL(fault);
    RC_ASSERT(final_records == model_after(ops.size()));
    catalog_call(rt::fn::close);

    // Killed at one of the calls it made.
    const long kill_at = *rc::gen::inRange<long>(1, whole.calls + 1);
    const bool torn = *rc::gen::arbitrary<bool>();
    copy_catalog(".", "start");
    const Outcome killed = run_child(ops, start, kill_at, torn, close_at_end);
    RC_ASSERT(killed.killed);
    if (!killed.fault.empty()) RC_FAIL("before the kill, the driver differs from the model at " + killed.fault);
    const std::vector<Record> found = reopened(fault);
    if (!fault.empty()) RC_FAIL(fault);
    if (killed.started >= 0) {
        const std::vector<Record> before = model_after(std::size_t(killed.started));
        const std::vector<Record> then = model_after(std::size_t(killed.started) + 1);
        RC_TAG(found == before && before != then ? "change in flight lost" : "change kept or none in flight");
        if (killed.acknowledged) RC_ASSERT(found == then);
        else RC_ASSERT(found == before || found == then);
    } else {
        RC_ASSERT(found == records_of(start));
    }
    // It takes changes again, and keeps them.
    const Record extra{"ZLAST", "after the kill"};
    put(extra);
    catalog_call(rt::fn::add_record);
    RC_ASSERT(rt::error_code() == 0);
    catalog_call(rt::fn::close);
    RC_ASSERT(rt::error_code() == 0);
    std::vector<Record> expected = found;
    expected.push_back(extra);
    RC_ASSERT(reopened(fault) == expected);
    catalog_call(rt::fn::close);
}

}  // namespace catalog_model
