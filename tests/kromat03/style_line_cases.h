#pragma once
// The reading rule of a style line as cases: a line, whether it is a data line, and the
// element read from it. The element list's reader checks them, and so does everything
// else built on that reader (libkromats).
#include <string>
#include <vector>

namespace style_line_cases {

inline std::string pad(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

struct ReadCase {
    const char* what;
    std::string line;
    bool data;
    int tag, colour, mono;
    std::string description;  // as stored: 40 characters
};

// Data lines with three commas, and the lines that are skipped.
inline std::vector<ReadCase> one_record_cases() {
    const std::string forty_one = "0123456789012345678901234567890123456789X";
    return {
        {"normalised line", pad("001,031,007,Window frame", 80), true, 1, 31, 7, pad("Window frame", 40)},
        {"numbers without zeros, comma in text", "5,31,7,Title, active", true, 5, 31, 7, pad("Title, active", 40)},
        {"blank after third comma kept", "1,2,3, Menu", true, 1, 2, 3, pad(" Menu", 40)},
        {"long description cut", "1,2,3," + forty_one, true, 1, 2, 3, forty_one.substr(0, 40)},
        {"300 modulo 256", "1,300,7,x", true, 1, 44, 7, pad("x", 40)},
        {"999 modulo 256", "999,0,0,x", true, 231, 0, 0, pad("x", 40)},
        {"blanks around numbers", "1 , 31 ,  7,x", true, 1, 31, 7, pad("x", 40)},
        {"four digits: n3 cannot show it", "1,1000,7,x", true, 1, 0, 7, pad("x", 40)},
        {"a sign: -5 through n3", "1,-5,7,x", true, 1, 251, 7, pad("x", 40)},
        {"-99 is the last that n3 shows", "1,-99,7,x", true, 1, 157, 7, pad("x", 40)},
        {"-100 n3 cannot show", "1,-100,7,x", true, 1, 0, 7, pad("x", 40)},
        {"a plus sign and a fraction", "+7,7.9,0.,x", true, 7, 7, 0, pad("x", 40)},
        {"not a number", "a,b,c,x", true, 0, 0, 0, pad("x", 40)},
        {"empty numbers", ",,,x", true, 0, 0, 0, pad("x", 40)},
        {"empty description", "1,2,3,", true, 1, 2, 3, pad("", 40)},
        {"longer than the record: cut at 80", pad("1,2,3,", 78) + "abcdef", true, 1, 2, 3, pad("", 40)},
        {"comment *", "*001,031,007,x", false, 0, 0, 0, ""},
        {"comment !", "!001,031,007,x", false, 0, 0, 0, ""},
        {"leading blank", " 001,031,007,x", false, 0, 0, 0, ""},
        {"blank record", std::string(80, ' '), false, 0, 0, 0, ""},
        {"empty line", "", false, 0, 0, 0, ""},
    };
}

// Data lines with fewer than three commas. A search that finds no comma gives 0 and the
// next one starts again at position 1; a field whose end lies before its start is empty.
// No text is lost: what the missing fields would have held stays in the description.
inline std::vector<ReadCase> fewer_commas_cases() {
    return {
        // c1 = c2 = c3 = 0: every number field is empty, the description is the line.
        {"no commas at all", "no commas at all", true, 0, 0, 0, pad("no commas at all", 40)},
        // c1 = 3, c2 = 0, c3 = 3: colour 1..-1 is empty, mono and tag are both "12".
        {"one comma", "12,abc", true, 12, 0, 12, pad("abc", 40)},
        // c1 = 4, c2 = 11, c3 = 0: mono 12..-1 is empty, the description starts at 1.
        {"two commas", "two,commas,here", true, 0, 0, 0, pad("two,commas,here", 40)},
        {"three numbers, no third comma", "5,31,7", true, 5, 31, 0, pad("5,31,7", 40)},
        {"a comma at the end only", "7,", true, 7, 0, 7, pad("", 40)},
        {"a comma at the start only", ",9", true, 0, 0, 0, pad("9", 40)},
    };
}

}  // namespace style_line_cases
