#include "merivo/app/display_check.h"

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <system_error>

#include "merivo/batch/window_defaults_call.h"

namespace merivo {

namespace {

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// The value of each of the variables that is set, quoted, with the variable's name.
std::string ValuesOf(std::initializer_list<const char*> names) {
    std::string values;
    for (const char* name : names) {
        if (!Set(name)) continue;
        if (!values.empty()) values += " and ";
        values += "\"" + std::string(std::getenv(name)) + "\" (" + name + ")";
    }
    return values;
}

// Quotes a word for a POSIX shell when it holds a character the shell would take specially.
std::string ShellWord(const std::string& word) {
    if (!word.empty() && word.find_first_of(" \t\n'\"\\$`!*?[]{}()<>|&;#~") == std::string::npos) return word;
    std::string quoted = "'";
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string WhatTheCallChanges(const batch::WindowDefaultsCall& call) {
    if (call.raised.empty()) return "The task the window starts with, on the command line:\n";
    std::string window, instead;
    for (const auto& raised : call.raised) {
        window += " " + raised.option + " " + raised.windowValue;
        instead += " " + raised.option + " " + raised.callValue;
    }
    return "The task the window starts with, on the command line. The window starts with" + window +
           ", which \"Старт\" refuses; the call has" + instead + " instead, the least that passes the input checks:\n";
}

bool IsFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

bool DisplayAvailable() { return Set("QT_QPA_PLATFORM") || Set("DISPLAY") || Set("WAYLAND_DISPLAY"); }

// The task the window starts with as a call of cliPath, and what the call
// changes in it.
std::string CallNotice(const std::string& cliPath) {
    const batch::WindowDefaultsCall call = batch::RunnableWindowDefaultsCall();
    std::string command = ShellWord(cliPath);
    for (const std::string& argument : call.arguments) command += " " + ShellWord(argument);
    return WhatTheCallChanges(call) + command + "\n";
}

std::string NoDisplayNotice(const std::string& cliPath) {
    return "merivo: no display (DISPLAY and WAYLAND_DISPLAY are not set), so the window cannot open.\n" +
           CallNotice(cliPath);
}

std::string UnreachableDisplayNotice(const std::string& cliPath) {
    const std::string displays = ValuesOf({"DISPLAY", "WAYLAND_DISPLAY"});
    std::string what;
    if (Set("QT_QPA_PLATFORM")) {
        what = "Qt's platform plugin " + ValuesOf({"QT_QPA_PLATFORM"}) + " cannot start" +
               (displays.empty() ? std::string() : " with the display " + displays);
    } else {
        what = "the display " + displays + " cannot be reached";
    }
    return "merivo: the window cannot open: " + what + ".\n" + CallNotice(cliPath);
}

std::string CliPathFor(const std::string& programPath) {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::weakly_canonical(programPath, error);
    if (error) return "merivo-cli";
    for (const std::filesystem::path& cli :
         {program.parent_path() / "merivo-cli", program.parent_path().parent_path() / "cli" / "merivo-cli"}) {
        if (IsFile(cli)) return cli.string();
    }
    return "merivo-cli";
}

}  // namespace merivo
