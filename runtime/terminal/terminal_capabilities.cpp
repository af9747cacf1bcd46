// Reading the terminal's capabilities from terminfo (ncurses' tigetstr, tigetflag and
// tigetnum) and filling in their parameters (tiparm).
#include "runtime/terminal_capabilities.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>

#include "terminfo_format.h"

// After every other header: <term.h> defines its capability names as macros.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>

namespace rt::terminal {
namespace {

// Padding ($<5>, $<2*/>) asks a slow terminal for time; a terminal today needs none, and
// written as it stands it would show as text.
std::string without_padding(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '$' && i + 1 < s.size() && s[i + 1] == '<') {
            const std::size_t end = s.find('>', i + 2);
            // Only digits, '.', '*' and '/' between the brackets count as padding; any other text,
            // or a "$<" that is never closed, is copied as it stands.
            if (end != std::string_view::npos &&
                s.substr(i + 2, end - i - 2).find_first_not_of("0123456789.*/") == std::string_view::npos) {
                // Leaves i on the '>', which the loop's own ++i then skips: "ab$<5>c" comes out as
                // "abc".
                i = end;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

std::string text(const char* name) { return terminfo_string(name); }

// tigetflag gives 0 for a flag the terminal lacks and -1 for a name that is no flag; both count as
// unset.
bool flag(const char* name) { return tigetflag(name) > 0; }

}  // namespace

// Reads whichever terminal cur_term points to, so ncurses or setupterm must have set one up first.
Capabilities read_capabilities() {
    Capabilities c;
    // An absent number comes back negative; it is stored as 0, which Sequences takes as no
    // colours.
    c.colours = std::max(0, tigetnum("colors"));
    c.am = flag("am");
    c.xenl = flag("xenl");
    c.bce = flag("bce");
    c.cup = text("cup");
    c.home = text("home");
    c.cr = text("cr");
    c.hpa = text("hpa");
    c.vpa = text("vpa");
    c.cuf = text("cuf");
    c.cuf1 = text("cuf1");
    c.cub = text("cub");
    c.cub1 = text("cub1");
    c.cuu = text("cuu");
    c.cuu1 = text("cuu1");
    c.cud = text("cud");
    c.cud1 = text("cud1");
    c.clear = text("clear");
    c.el = text("el");
    c.ech = text("ech");
    c.csr = text("csr");
    c.ind = text("ind");
    c.ri = text("ri");
    c.il1 = text("il1");
    c.dl1 = text("dl1");
    c.il = text("il");
    c.dl = text("dl");
    c.sgr0 = text("sgr0");
    c.bold = text("bold");
    c.dim = text("dim");
    c.rev = text("rev");
    c.smul = text("smul");
    c.setaf = text("setaf");
    c.setab = text("setab");
    c.setf = text("setf");
    c.setb = text("setb");
    c.op = text("op");
    c.smacs = text("smacs");
    c.rmacs = text("rmacs");
    c.enacs = text("enacs");
    c.acsc = text("acsc");
    c.civis = text("civis");
    c.cnorm = text("cnorm");
    return c;
}

std::optional<Capabilities> load_capabilities(const char* term) {
    // setupterm replaces cur_term, so the caller's terminal is kept here and put back at the end,
    // after a failure too.
    TERMINAL* const before = cur_term;
    const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    int found = 0;
    std::optional<Capabilities> caps;
    // Given a non-null third argument, setupterm reports failure through its result instead of
    // printing a message and exiting.
    if (fd >= 0 && setupterm(term, fd, &found) == OK) {
        caps = read_capabilities();
        // The capabilities are std::string copies by now, so the entry they came from can be
        // freed.
        del_curterm(cur_term);
    }
    if (fd >= 0) ::close(fd);
    set_curterm(before);
    return caps;
}

std::string terminfo_string(const char* name) {
    const char* s = tigetstr(name);
    // Null means the capability is absent, -1 that the name is no string capability; both become
    // an empty string.
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
    return without_padding(s);
}

std::string terminfo_format(const std::string& capability, int first, int second) {
    if (capability.empty()) return {};
    // tiparm's result lives in a buffer that its next call reuses, hence the copy.
    const char* s = tiparm(capability.c_str(), first, second);
    return s != nullptr ? std::string(s) : std::string();
}

}  // namespace rt::terminal
