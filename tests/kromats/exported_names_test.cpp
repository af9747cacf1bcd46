// The exported names are linker symbols of the built program; the initialisers and
// the entry point are not among them.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>

#include "kromats/live_block.h"

namespace {

struct Symbol {
    char type = 0;
    std::uint64_t value = 0;
    std::uint64_t size = 0;
};

using SymbolTable = std::map<std::string, Symbol>;

// Defined symbols of a binary, from nm (upper-case types are global).
SymbolTable defined_symbols(const std::string& binary) {
    const std::string command = "nm -S --defined-only '" + binary + "' 2>/dev/null";
    SymbolTable out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[1024];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        std::istringstream line(buffer);
        std::string value, size_or_type, type_or_name, name;
        if (!(line >> value >> size_or_type >> type_or_name)) continue;
        Symbol s;
        s.value = std::stoull(value, nullptr, 16);
        if (line >> name) {  // value size type name
            s.size = std::stoull(size_or_type, nullptr, 16);
            s.type = type_or_name[0];
        } else {  // value type name
            name = type_or_name;
            s.type = size_or_type[0];
        }
        out[name] = s;
    }
    pclose(pipe);
    return out;
}

// Names the compiler gives its own copies of a function or datum: a local symbol made
// global for link-time optimisation (GCC's .lto_priv.N, Clang's .llvm.N), a clone with
// fewer or constant arguments (.isra.N, .constprop.N, .part.N), a function's rarely run
// part (.cold).
// Such a symbol is never a name the program exports, whatever its binding.
bool is_compiler_made(std::string_view name) {
    static const std::regex suffix(R"((\.(lto_priv|llvm|isra|constprop|part|cold)(\.[0-9]+)?)+$)");
    return std::regex_search(name.begin(), name.end(), suffix);
}

TEST(CompilerMadeNames, AreToldApartFromTheProgramsOwnNames) {
    struct Case {
        const char* name;
        bool compiler_made;
    };
    const Case cases[] = {
        {"_ZN7kromats12_GLOBAL__N_112INIT_PROGRAMEv.lto_priv.0", true},
        {"_ZN7kromats12_GLOBAL__N_114INIT_MODULE_01Ev.llvm.2716780143614044714", true},
        {"SELECT_COLOR.cold", true},
        {"_ZN7kromats9OPEN_FILEEPFvvE.isra.0", true},
        {"SELECT_STYLE.constprop.0.isra.0", true},
        {"ADD_STYLE.part.1", true},
        {"kromats$data.lto_priv.2", true},
        {"CREATE_SCHEME", false},
        {"SELECT_MODIFY$TCB$QUEUE", false},
        {"kromat01$", false},
        {"_ZN7kromats12INIT_PROGRAMEv", false},
        {"lto_priv", false},
        {"SELECT_STYLE.coldness", false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_compiler_made(c.name), c.compiler_made) << c.name;
}

// The program itself when the harness names it, and always this test program, which
// links the same modules.
class ExportedNames : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        binaries = new std::map<std::string, SymbolTable>;
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        (*binaries)[self] = defined_symbols(self);
        if (const char* program = std::getenv("KROMATS_BINARY")) (*binaries)[program] = defined_symbols(program);
    }
    static void TearDownTestSuite() { delete binaries; }
    void SetUp() override {
        for (const auto& [binary, symbols] : *binaries)
            ASSERT_FALSE(symbols.empty()) << "nm gave nothing for " << binary;
    }
    static std::map<std::string, SymbolTable>* binaries;
};
std::map<std::string, SymbolTable>* ExportedNames::binaries = nullptr;

TEST_F(ExportedNames, ProceduresAreCodeSymbols) {
    for (const auto& [binary, symbols] : *binaries) {
        for (const char* name : {"CREATE_SCHEME", "ADD_STYLE", "SELECT_STYLE", "SELECT_COLOR", "SELECT_MODIFY"}) {
            auto it = symbols.find(name);
            ASSERT_NE(it, symbols.end()) << name << " in " << binary;
            EXPECT_EQ(it->second.type, 'T') << name << " in " << binary;
        }
        // The program's own list names the same five.
        EXPECT_EQ(kromats::exported_procedures().size(), 5u);
        for (const auto& p : kromats::exported_procedures()) EXPECT_TRUE(symbols.count(std::string(p.name))) << p.name;
    }
}

TEST_F(ExportedNames, QueueDataAndModuleRecordsLieInTheBlock) {
    for (const auto& [binary, symbols] : *binaries) {
        auto block = symbols.find("kromats$data");
        ASSERT_NE(block, symbols.end()) << binary;
        struct Expected {
            const char* name;
            std::size_t offset, size;
        };
        using kromats::ProgramData;
        const Expected expected[] = {
            {"kromat01$", offsetof(ProgramData, kromat01$), 6},
            {"kromat02$", offsetof(ProgramData, kromat02$), 6},
            {"kromat03$", offsetof(ProgramData, kromat03$), 6},
            {"kromat04$", offsetof(ProgramData, kromat04$), 6},
            {"kromat05$", offsetof(ProgramData, kromat05$), 6},
            {"SELECT_MODIFY$QUEUE", offsetof(ProgramData, SELECT_MODIFY$QUEUE), 40},
            {"SELECT_MODIFY$TCB$QUEUE", offsetof(ProgramData, SELECT_MODIFY$TCB$QUEUE), 26},
            {"SELECT_MODIFY$TYPE$QUEUE", offsetof(ProgramData, SELECT_MODIFY$TYPE$QUEUE), 10},
            {"SELECT_STYLE$MEMQUEUE", offsetof(ProgramData, SELECT_STYLE$MEMQUEUE), 45},
            {"SELECT_STYLE$TCB$MEMQUEUE", offsetof(ProgramData, SELECT_STYLE$TCB$MEMQUEUE), 26},
            {"SELECT_STYLE$TYPE$MEMQUEUE", offsetof(ProgramData, SELECT_STYLE$TYPE$MEMQUEUE), 30},
        };
        for (const Expected& e : expected) {
            auto it = symbols.find(e.name);
            ASSERT_NE(it, symbols.end()) << e.name << " in " << binary;
            EXPECT_EQ(it->second.type, 'D') << e.name << " in " << binary;
            EXPECT_EQ(it->second.value, block->second.value + e.offset) << e.name << " in " << binary;
            EXPECT_EQ(it->second.size, e.size) << e.name << " in " << binary;
        }
    }
}

TEST_F(ExportedNames, InitialisersAndEntryPointAreNotExported) {
    for (const auto& [binary, symbols] : *binaries) {
        for (const auto& [name, symbol] : symbols) {
            if (!std::isupper(static_cast<unsigned char>(symbol.type))) continue;  // local symbols are not exported
            if (is_compiler_made(name)) continue;
            EXPECT_EQ(name.find("INIT_PROGRAM"), std::string::npos) << name << " in " << binary;
            EXPECT_EQ(name.find("INIT_MODULE"), std::string::npos) << name << " in " << binary;
            EXPECT_NE(name, "OPEN_FILE") << binary;
            EXPECT_NE(name, "REPORT_ERROR") << binary;
            EXPECT_NE(name, "SHOW_MESSAGE") << binary;
        }
    }
}

}  // namespace
