// The whole program on the headless display against a plain model of a session: random
// sessions from the example workspace through all six windows (the catalog list, the
// record form, the DEFAULT warning, the message box, the element list and the colour
// grid), by keys and clicks, ending with Cancel in the catalog list. Afterwards the
// program has ended with status 0 and no window on the display, the catalog holds what
// the model holds, and every style file holds what the model says: untouched after
// Cancel in the element list, the model's elements after Save, a copy of the template
// for an added style, moved with a renamed one, gone with a deleted one.
//
// The model keeps the catalog (name and description) and each style file's bytes; it
// reads a style file the plain way its lines are written.
//
// A session holds up to a quarter of RapidCheck's size in actions (25 at the default 100);
// RC_PARAMS="max_success=2000 max_size=400" runs twenty times as many, up to four times
// as long. A failure prints the inputs by key name, as the headless script takes them.
#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "catalog/catalog_scenario.h"
#include "e2e/catalog_reader.h"
#include "e2e/e2e_paths.h"

namespace program_model {

using catalog_test::catalog_list;
using catalog_test::record_form;
inline constexpr catalog_test::Window element_list{22, 67};

// One step on the colour grid: an arrow key, or a click on the cell of an attribute.
struct GridStep {
    enum Kind { left, right, up, down, click } kind = left;
    std::uint8_t cell = 0;
};
// How the grid is left: Enter, Esc, a double click on a cell, a click on OK or Cancel.
enum class GridEnd { enter, escape, double_click, ok_click, cancel_click };

struct ElementStep {
    enum Kind { down, up, home, end, page_down, page_up, wheel_down, wheel_up, colour, mono } kind = down;
    bool by_click = false;       // colour, mono: a click on the button, not its hot key
    std::vector<GridStep> grid;  // colour, mono
    GridEnd grid_end = GridEnd::enter;
    std::uint8_t double_clicked = 0;  // the cell of GridEnd::double_click
};

struct Action {
    enum Kind { edit, add, change, remove } kind = edit;
    unsigned line = 0;        // the style's line in the list, modulo the number of styles
    bool click_line = false;  // a click on that line, not Home and Down
    bool recase = false;      // change: the name retyped in the other letter case
    int way = 0;              // which of the keys, hot keys or clicks asks for it (0-2)
    std::string name;         // add: the name typed; change: what is typed after the name
    std::string text;         // add: the description typed; change: what is typed after it
    bool confirm = false;
    std::vector<ElementStep> steps;  // edit
    bool save = false;               // edit: Save or Cancel at the end
    bool end_by_click = false;       // edit: a click on that button, not its hot key
};

const char* const grid_kinds[] = {"Left", "Right", "Up", "Down", "click"};
const char* const grid_ends[] = {"Enter", "Esc", "double click", "click OK", "click Cancel"};
const char* const element_kinds[] = {"Down", "Up",         "Home",     "End",   "PgDn",
                                     "PgUp", "wheel down", "wheel up", "Color", "Monochrome"};
const char* const action_kinds[] = {"select", "insert", "change", "delete"};

void showValue(const Action& a, std::ostream& os) {
    os << action_kinds[a.kind] << " line " << a.line << (a.click_line ? " clicked" : "") << " way " << a.way;
    if (a.recase) os << " recased";
    if (a.kind == Action::add || a.kind == Action::change) os << " name \"" << a.name << "\"";
    if (a.kind == Action::add || a.kind == Action::change) os << " text \"" << a.text << "\"";
    if (a.kind != Action::edit) os << (a.confirm ? " OK" : " Cancel");
    for (const ElementStep& s : a.steps) {
        os << " / " << element_kinds[s.kind];
        if (s.kind != ElementStep::colour && s.kind != ElementStep::mono) continue;
        if (s.by_click) os << " clicked";
        for (const GridStep& g : s.grid) {
            os << " " << grid_kinds[g.kind];
            if (g.kind == GridStep::click) os << " " << int(g.cell);
        }
        os << " " << grid_ends[int(s.grid_end)];
        if (s.grid_end == GridEnd::double_click) os << " " << int(s.double_clicked);
    }
    if (a.kind == Action::edit) os << (a.save ? " / Save" : " / Cancel") << (a.end_by_click ? " clicked" : "");
}

// Any attribute, whatever the case's size.
rc::Gen<std::uint8_t> byte() {
    return rc::gen::map(rc::gen::inRange(0, 256), [](int b) { return std::uint8_t(b); });
}

rc::Gen<GridStep> grid_step() {
    return rc::gen::exec([] {
        GridStep g;
        g.kind = GridStep::Kind(*rc::gen::inRange(0, 5));
        if (g.kind == GridStep::click) g.cell = *byte();
        return g;
    });
}

rc::Gen<ElementStep> element_step() {
    return rc::gen::exec([] {
        ElementStep s;
        s.kind = ElementStep::Kind(*rc::gen::weightedElement<int>(
            {{3, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {3, 8}, {2, 9}}));
        if (s.kind == ElementStep::colour || s.kind == ElementStep::mono) {
            s.by_click = *rc::gen::arbitrary<bool>();
            s.grid = *rc::gen::container<std::vector<GridStep>>(std::size_t(*rc::gen::inRange(0, 7)), grid_step());
            s.grid_end = GridEnd(*rc::gen::inRange(0, 5));
            s.double_clicked = *byte();
        }
        return s;
    });
}

// Names new and taken, in either case (the key does not tell them apart), one longer than
// the field; descriptions with blanks, commas and one longer than the field.
rc::Gen<Action> action() {
    return rc::gen::exec([] {
        Action a;
        a.kind = Action::Kind(*rc::gen::weightedElement<int>({{4, 0}, {3, 1}, {2, 2}, {2, 3}}));
        a.line = *rc::gen::inRange(0u, 8u);
        a.click_line = *rc::gen::arbitrary<bool>();
        a.way = *rc::gen::inRange(0, 3);
        a.confirm = *rc::gen::weightedElement<bool>({{3, true}, {1, false}});
        if (a.kind == Action::add)
            a.name = *rc::gen::element<std::string>("RED", "red", "GREEN", "NIGHTSKY", "SEASIDEBLUE", "BLUE", "blue",
                                                    "DEFAULT");
        if (a.kind == Action::change) {
            a.recase = *rc::gen::weightedElement<bool>({{3, false}, {1, true}});
            a.name = *rc::gen::element<std::string>("", "", "X", "SKY");
        }
        if (a.kind == Action::add || a.kind == Action::change)
            a.text = *rc::gen::element<std::string>("", "Warm", "Sea and sky", "a,b", "Twenty-six letters, and more");
        if (a.kind == Action::edit) {
            a.steps =
                *rc::gen::container<std::vector<ElementStep>>(std::size_t(*rc::gen::inRange(0, 13)), element_step());
            a.save = *rc::gen::arbitrary<bool>();
            a.end_by_click = *rc::gen::arbitrary<bool>();
        }
        return a;
    });
}

std::string upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string clipped(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// One element as the model reads it.
struct Element {
    unsigned tag = 0, colour = 0, mono = 0;
    std::string description;  // 40 characters
};

// A style file's lines as the program writes them, read back plainly: comments and
// blank lines skipped, three numbers and the rest of the line.
std::vector<Element> elements_of(const std::string& bytes) {
    std::vector<Element> out;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '*' || line[0] == ' ' || line[0] == '!') continue;
        const std::size_t c1 = line.find(','), c2 = line.find(',', c1 + 1), c3 = line.find(',', c2 + 1);
        Element e;
        e.tag = unsigned(std::stoi(line.substr(0, c1)));
        e.colour = unsigned(std::stoi(line.substr(c1 + 1, c2 - c1 - 1)));
        e.mono = unsigned(std::stoi(line.substr(c2 + 1, c3 - c2 - 1)));
        e.description = line.substr(c3 + 1, 40);
        e.description.resize(40, ' ');
        out.push_back(e);
    }
    return out;
}

std::string saved(const std::vector<Element>& elements) {
    std::string out;
    for (const Element& e : elements) {
        char numbers[16];
        std::snprintf(numbers, sizeof numbers, "%03u,%03u,%03u,", e.tag, e.colour, e.mono);
        std::string line = numbers + e.description;
        line.erase(line.find_last_not_of(' ') + 1);
        out += line + "\n";
    }
    return out;
}

struct Record {
    std::string name, description;
    friend bool operator==(const Record&, const Record&) = default;
};

// The session as the model sees it, and the input that plays it.
struct Session {
    std::map<std::string, Record> catalog;  // by the name in capitals, the key: in key order
    struct File {
        std::string name;  // as on disk
        std::string bytes;
    };
    std::map<std::string, File> files;  // by the file name in capitals
    std::vector<std::string> played;    // every input, by name, for the failure message
    rt::headless::Script script;
    bool list_has_focus = true;  // the catalog list's list, or the Select button
    bool renamed = false;

    void keys(const std::string& names) {
        played.push_back(names);
        script.keys(names);
    }
    void type(const std::string& text) {
        if (text.empty()) return;
        played.push_back("type \"" + text + "\"");
        script.type(text);
    }
    void click(int row, int column, bool twice = false) {
        played.push_back(std::string(twice ? "double click " : "click ") + std::to_string(row) + "," +
                         std::to_string(column));
        if (twice) script.double_click(row, column);
        else script.click(row, column);
    }

    File* file_of(const std::string& style) {
        auto found = files.find(upper(style + ".sty"));
        return found == files.end() ? nullptr : &found->second;
    }

    // The highlight on the style at `line` of the list.
    // The styles all fit on the list's page (15 lines), so a click reaches each.
    std::string highlight(unsigned line, bool by_click) {
        line %= unsigned(catalog.size());
        if (by_click) {
            click(catalog_list.row(4 + int(line)), catalog_list.column(6));
        } else {
            if (!list_has_focus) keys("Tab Tab");  // from Select past Cancel to the list
            keys("Home");
            for (unsigned i = 0; i < line; ++i) keys("Down");
        }
        list_has_focus = true;
        return std::next(catalog.begin(), line)->second.name;
    }

    static int cell_row(std::uint8_t a) { return 4 + 2 * ((a >> 4) % 8); }
    static int cell_column(std::uint8_t a) { return 10 + 2 * (a & 15) + 32 * ((a >> 4) / 8); }

    // The colour grid opened on `given`: the attribute it gives back.
    std::uint8_t pick(std::uint8_t given, const ElementStep& s) {
        int row = (given >> 4) % 8, column = (given & 15) + 16 * ((given >> 4) / 8);
        for (const GridStep& g : s.grid) {
            switch (g.kind) {
            case GridStep::left:
                if (column == 0) continue;  // nothing on the left: the focus stays
                --column;
                keys("Left");
                break;
            case GridStep::right:
                if (column == 31) continue;
                ++column;
                keys("Right");
                break;
            case GridStep::up:
                if (row == 0) continue;
                --row;
                keys("Up");
                break;
            case GridStep::down:
                if (row == 7) continue;  // below the grid lie OK and Cancel
                ++row;
                keys("Down");
                break;
            case GridStep::click:
                click(cell_row(g.cell), cell_column(g.cell));
                row = (g.cell >> 4) % 8;
                column = (g.cell & 15) + 16 * ((g.cell >> 4) / 8);
                break;
            }
        }
        const auto focused = std::uint8_t((row + 8 * (column / 16)) << 4 | (column % 16));
        switch (s.grid_end) {
        case GridEnd::enter: keys("Enter"); return focused;
        case GridEnd::escape: keys("Esc"); return given;
        case GridEnd::double_click:
            click(cell_row(s.double_clicked), cell_column(s.double_clicked), true);
            return s.double_clicked;
        case GridEnd::ok_click: click(23, 30); return focused;
        case GridEnd::cancel_click: click(23, 47); return given;
        }
        return given;
    }

    void edit(const Action& a) {
        const std::string style = highlight(a.line, a.click_line);
        switch (a.way) {
        case 0: keys("Alt+s"); break;
        case 1: keys("Enter"); break;
        default: click(catalog_list.row(4 + int(a.line % catalog.size())), catalog_list.column(6), true); break;
        }
        list_has_focus = false;  // Select keeps the focus
        File* file = file_of(style);
        RC_ASSERT(file != nullptr);
        std::vector<Element> elements = elements_of(file->bytes);
        RC_ASSERT(!elements.empty());
        const int last = int(elements.size()) - 1;
        int highlighted = 0, focus = 2;  // the list, then the Color or Monochrome button
        for (const ElementStep& s : a.steps) {
            if (s.kind == ElementStep::colour || s.kind == ElementStep::mono) {
                const bool colour = s.kind == ElementStep::colour;
                if (s.by_click) click(element_list.row(colour ? 5 : 8), element_list.column(colour ? 54 : 52));
                else keys(colour ? "Alt+c" : "Alt+m");
                focus = colour ? 3 : 4;
                unsigned& attribute =
                    colour ? elements[std::size_t(highlighted)].colour : elements[std::size_t(highlighted)].mono;
                attribute = pick(std::uint8_t(attribute), s);
                continue;
            }
            if (s.kind == ElementStep::wheel_down || s.kind == ElementStep::wheel_up) {
                // Over the list, wherever the focus is.
                const int lines = s.kind == ElementStep::wheel_down ? 1 : -1;
                played.push_back(std::string("wheel ") + (lines > 0 ? "down" : "up"));
                script.wheel(element_list.row(10), element_list.column(20), lines);
                highlighted = std::clamp(highlighted + lines, 0, last);
                continue;
            }
            for (; focus > 2; --focus) keys("Shift+Tab");
            keys(element_kinds[s.kind]);
            switch (s.kind) {
            case ElementStep::down: highlighted = std::min(highlighted + 1, last); break;
            case ElementStep::up: highlighted = std::max(highlighted - 1, 0); break;
            case ElementStep::home: highlighted = 0; break;
            case ElementStep::end: highlighted = last; break;
            case ElementStep::page_down: highlighted = std::min(highlighted + 15, last); break;
            case ElementStep::page_up: highlighted = std::max(highlighted - 15, 0); break;
            default: break;
            }
        }
        if (a.end_by_click) click(element_list.row(a.save ? 15 : 12), element_list.column(a.save ? 55 : 54));
        else keys(a.save ? "Alt+v" : "Alt+a");
        if (a.save) file->bytes = saved(elements);
    }

    void press_catalog_button(int way, const char* key, const char* hot_key, int column) {
        if (way == 0) keys(key);
        else if (way == 1) keys(hot_key);
        else click(catalog_list.row(20), catalog_list.column(column));
    }

    void confirm_form(const Action& a) {
        if (a.confirm) {
            if (a.way == 2) click(record_form.row(13), record_form.column(6));
            else keys("Alt+o");
        } else if (a.way == 2) click(record_form.row(13), record_form.column(27));
        else keys("Esc");
    }

    void add(const Action& a) {
        highlight(a.line, a.click_line);
        press_catalog_button(a.way, "Insert", "Alt+i", 9);
        const std::string name = a.name.substr(0, 8);  // what the field takes
        type(a.name);
        keys("Tab");  // leaving the name copies the template to it
        if (!file_of(name)) files[upper(name + ".sty")] = File{name + ".sty", file_of("default")->bytes};
        type(a.text);
        confirm_form(a);
        if (!a.confirm) return;
        if (catalog.count(upper(name))) {
            keys("Enter");  // the duplicate key message; the focus is back on the name
            keys("Esc");
            return;
        }
        catalog[upper(name)] = Record{name, clipped(a.text.substr(0, 25))};
    }

    void change(const Action& a) {
        const std::string style = highlight(a.line, a.click_line);
        press_catalog_button(a.way, "Alt+c", "Alt+c", 20);
        std::string name = style;
        if (a.recase) {
            // The name typed anew in the other letter case: the same style, the same file.
            for (std::size_t i = 0; i < style.size(); ++i) keys("Backspace");
            for (char& c : name) c = char(std::isupper(c) ? std::tolower(c) : std::toupper(c));
            type(name);
        }
        type(a.name);  // after the name: a new name takes the style's file along
        name = (name + a.name).substr(0, 8);
        keys("Tab");
        type(a.text);
        confirm_form(a);
        if (!a.confirm) return;
        const std::string description = clipped((catalog[upper(style)].description + a.text).substr(0, 25));
        if (upper(name) == upper(style)) {
            catalog[upper(style)] = Record{name, description};
            return;
        }
        if (upper(style) == "DEFAULT" || catalog.count(upper(name))) {
            // The DEFAULT warning or the duplicate key message; then the form is cancelled.
            keys("Enter");
            keys("Esc");
            return;
        }
        RC_ASSERT(file_of(name) == nullptr);  // the names typed never meet a copy left behind
        const File* file = file_of(style);
        RC_ASSERT(file != nullptr);
        const std::string bytes = file->bytes;
        files.erase(upper(style + ".sty"));
        files[upper(name + ".sty")] = File{name + ".sty", bytes};
        catalog.erase(upper(style));
        catalog[upper(name)] = Record{name, description};
        renamed = true;
    }

    void remove(const Action& a) {
        const std::string style = highlight(a.line, a.click_line);
        press_catalog_button(a.way, "Delete", "Alt+d", 31);
        if (upper(style) == "DEFAULT") {
            keys(a.confirm ? "Enter" : "Esc");  // the warning; nothing is deleted
            return;
        }
        confirm_form(a);
        if (!a.confirm) return;
        catalog.erase(upper(style));
        files.erase(upper(style + ".sty"));
    }

    void play(const Action& a) {
        switch (a.kind) {
        case Action::edit: edit(a); break;
        case Action::add: add(a); break;
        case Action::change: change(a); break;
        case Action::remove: remove(a); break;
        }
    }
};

std::string joined(const std::vector<std::string>& inputs) {
    std::string out;
    for (const std::string& i : inputs) out += (out.empty() ? "" : " | ") + i;
    return out;
}

// Where a file's bytes part from the model's: the first line that differs.
std::string first_difference(const std::string& got, const std::string& expected) {
    std::size_t line = 1, at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at])
        if (got[at++] == '\n') ++line;
    const auto line_from = [](const std::string& s, std::size_t from) {
        from = s.rfind('\n', from == 0 ? 0 : from - 1) == std::string::npos ? 0 : s.rfind('\n', from - 1) + 1;
        return "\"" + s.substr(from, s.find('\n', from) - from) + "\"";
    };
    return "holds " + std::to_string(got.size()) + " bytes, the model " + std::to_string(expected.size()) + "; line " +
           std::to_string(line) + " is " + line_from(got, at) + ", the model's " + line_from(expected, at);
}

// The files of the workspace that are not style files: the catalog's.
std::set<std::string> files_beside_styles(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (!upper(entry.path().filename().string()).ends_with(".STY")) names.insert(entry.path().filename().string());
    return names;
}

RC_GTEST_PROP(ProgramSessionModel, EverySessionLeavesTheFilesTheModelHolds, ()) {
    const std::vector<Action> actions = *rc::gen::scale(0.25, rc::gen::container<std::vector<Action>>(action()));

    test_support::Workspace ws;
    e2e::copy_example_workspace(ws.path());
    rt::set_program_directory(ws.path() / "no-installation" / "bin");

    Session session;
    for (const e2e::CatalogEntry& entry : e2e::read_catalog())
        session.catalog[upper(entry.name)] = Record{entry.name, entry.description};
    for (const auto& [name, bytes] : e2e::directory_contents(ws.path()))
        if (upper(name).ends_with(".STY")) session.files[upper(name)] = Session::File{name, bytes};
    RC_ASSERT(session.catalog.size() == 3u);
    const std::set<std::string> catalog_files = files_beside_styles(ws.path());

    for (const Action& a : actions) session.play(a);
    bool saved_changes = false;
    for (const Action& a : actions)
        saved_changes = saved_changes || (a.kind == Action::edit && a.save && !a.steps.empty());
    RC_CLASSIFY(session.catalog.size() > 3, "a style added");
    RC_CLASSIFY(session.catalog.size() < 3, "a style deleted");
    RC_CLASSIFY(saved_changes, "a style saved after changes");
    RC_CLASSIFY(session.renamed, "a style renamed");
    session.keys("Alt+a");  // Cancel in the catalog list ends the program

    const rt::headless::Outcome out = catalog_test::run_program(session.script);
    rt::set_program_directory({});
    const std::string inputs = "inputs: " + joined(session.played) + "\n";
    if (!out.failure.empty() || out.script_ran_out) RC_FAIL(inputs + out.failure);
    RC_ASSERT(out.exit_status == 0);
    for (int row = 1; row <= rt::headless::rows; ++row)
        if (out.last.row_text(row) != std::string(rt::headless::columns, ' '))
            RC_FAIL(inputs + "a window is left on the display:\n" + out.last.dump());

    std::map<std::string, Record> catalog;
    for (const e2e::CatalogEntry& entry : e2e::read_catalog())
        catalog[upper(entry.name)] = Record{entry.name, entry.description};
    if (catalog != session.catalog) {
        std::string shown;
        for (const auto& [key, record] : catalog) shown += " " + record.name + "=\"" + record.description + "\"";
        RC_FAIL(inputs + "the catalog holds" + shown);
    }
    std::map<std::string, std::string> files, expected;
    for (const auto& [name, bytes] : e2e::directory_contents(ws.path()))
        if (upper(name).ends_with(".STY")) files[name] = bytes;
    for (const auto& [key, file] : session.files) expected[file.name] = file.bytes;
    for (const auto& [name, bytes] : expected)
        if (!files.count(name)) RC_FAIL(inputs + name + " is missing");
        else if (files[name] != bytes) RC_FAIL(inputs + name + " " + first_difference(files[name], bytes));
    for (const auto& [name, bytes] : files)
        if (!expected.count(name)) RC_FAIL(inputs + name + " should not be there");
    // Nothing else is left behind: no rewrite's temporary file, no copy under another name.
    RC_ASSERT(files_beside_styles(ws.path()) == catalog_files);
}

}  // namespace program_model
