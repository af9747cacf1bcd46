#pragma once
// The terminal's parameterised capability strings with their parameters filled in,
// each kept once made: a frame asks for the same few motions and colours again and
// again. Also whether the renditions are the usual numbered ones (SGR), which can be
// combined into one sequence.
#include <string>
#include <unordered_map>

#include "runtime/terminal_capabilities.h"

namespace rt::terminal {

class Sequences {
public:
    explicit Sequences(const Capabilities& caps);
    const Capabilities& caps() const { return caps_; }

    // Each is empty where the terminal lacks the capability.
    const std::string& cup(int row, int column) { return made(cup_, caps_.cup, row, column); }
    const std::string& hpa(int column) { return made(hpa_, caps_.hpa, column); }
    const std::string& vpa(int row) { return made(vpa_, caps_.vpa, row); }
    const std::string& cuf(int n) { return made(cuf_, caps_.cuf, n); }
    const std::string& cub(int n) { return made(cub_, caps_.cub, n); }
    const std::string& cuu(int n) { return made(cuu_, caps_.cuu, n); }
    const std::string& cud(int n) { return made(cud_, caps_.cud, n); }
    const std::string& ech(int n) { return made(ech_, caps_.ech, n); }
    const std::string& il(int n) { return made(il_, caps_.il, n); }
    const std::string& dl(int n) { return made(dl_, caps_.dl, n); }
    const std::string& csr(int top, int bottom) { return made(csr_, caps_.csr, top, bottom); }
    // What follows a character that is to stand n times in all, once it has been written
    // once; empty when the terminal cannot repeat characters.
    const std::string& repeat(int n);
    const std::string& setaf(int colour) { return made(setaf_, caps_.setaf, colour); }
    const std::string& setab(int colour) { return made(setab_, caps_.setab, colour); }

    // The renditions are numbered SGR parameters: a change is one "ESC [ p;...;p m".
    bool combined() const { return combined_; }
    // The SGR parameters of a colour (combined() only), e.g. "38;5;19".
    const std::string& foreground_parameters(int colour) { return parameters(fg_parameters_, colour, setaf(colour)); }
    const std::string& background_parameters(int colour) { return parameters(bg_parameters_, colour, setab(colour)); }
    bool default_colour_parameters() const { return default_colours_; }  // 39 and 49

private:
    using Made = std::unordered_map<int, std::string>;
    const std::string& made(Made& cache, const std::string& capability, int first, int second = 0);
    const std::string& parameters(Made& cache, int colour, const std::string& sequence);

    Capabilities caps_;
    bool combined_ = false, default_colours_ = false;
    Made cup_, hpa_, vpa_, cuf_, cub_, cuu_, cud_, ech_, il_, dl_, csr_, repeat_, setaf_, setab_;
    Made fg_parameters_, bg_parameters_;
};

}  // namespace rt::terminal
