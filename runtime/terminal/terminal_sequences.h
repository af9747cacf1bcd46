#pragma once
// The terminal's parameterised capability strings, with their parameters filled in
// fast: most are fixed text around the parameters in decimal ("ESC [ n C"), which is
// learnt once from terminfo's own formatting and then written directly; the others
// are formatted by terminfo and kept. Also whether the renditions are the usual
// numbered ones (SGR), which can be combined into one sequence.
#include <functional>
#include <string>
#include <unordered_map>

#include "runtime/terminal_capabilities.h"

namespace rt::terminal {

// A capability of one or two numeric parameters.
class Parameterised {
public:
    using Format = std::function<std::string(int, int)>;
    Parameterised() = default;
    Parameterised(Format format, int parameters);

    bool available() const { return available_; }
    std::size_t size(int first, int second = 0) const;
    void append(std::string& out, int first, int second = 0) const;

private:
    bool learn(int parameters);
    const std::string& made(int first, int second) const;

    Format format_;
    bool available_ = false;
    bool learnt_ = false;  // before + first + between + second + after, each parameter + offset
    std::string before_, between_, after_;
    int parameters_ = 1, offset_ = 0;
    mutable std::unordered_map<long, std::string> made_;
};

class Sequences {
public:
    explicit Sequences(const Capabilities& caps);
    const Capabilities& caps() const { return caps_; }

    // Rows and columns from 0; empty (not available()) where the terminal lacks them.
    Parameterised cup, hpa, vpa, cuf, cub, cuu, cud, ech, il, dl, csr, setaf, setab;

    // The renditions are numbered SGR parameters: a change is one "ESC [ p;...;p m".
    bool combined() const { return combined_; }
    // The SGR parameters of a colour (combined() only), e.g. "38;5;19".
    const std::string& foreground_parameters(int colour) { return parameters(fg_parameters_, setaf, colour); }
    const std::string& background_parameters(int colour) { return parameters(bg_parameters_, setab, colour); }
    bool default_colour_parameters() const { return default_colours_; }  // 39 and 49
    // Whether the reset of the renditions (sgr0) also leaves the line drawing set (rmacs).
    bool sgr0_ends_line_set() const { return sgr0_ends_line_set_; }

private:
    const std::string& parameters(std::unordered_map<int, std::string>& cache, const Parameterised& set, int colour);

    Capabilities caps_;
    bool combined_ = false, default_colours_ = false, sgr0_ends_line_set_ = false;
    std::unordered_map<int, std::string> fg_parameters_, bg_parameters_;
};

}  // namespace rt::terminal
