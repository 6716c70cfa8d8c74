// The Windows program itself, started with CreateProcessW: names outside the
// ANSI code page reach it whole, its report and its lists are those of the
// same run in-process, folders are named in UTF-16, and its exit codes.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command_line_runner.h"
#include "merivo/utf8_path.h"
#include "support/file_bytes.h"

namespace merivo::cli {
namespace {

using merivo::testing_support::ReadBytes;
using testing_support::CliResult;
using testing_support::RunCommandLine;

std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

// merivo-cli.exe of the same build: <build>/cli/, two folders above this
// test program in <build>/tests/cli/.
std::filesystem::path ProgramPath() {
    wchar_t self[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    return std::filesystem::path(self).parent_path().parent_path().parent_path() / "cli" / "merivo-cli.exe";
}

// Starts the program with the arguments, each quoted (none of them holds a
// quote), and collects its standard output.
CliResult RunProgram(const std::vector<std::string>& arguments) {
    std::wstring commandLine = L"\"" + ProgramPath().native() + L"\"";
    for (const std::string& argument : arguments) commandLine += L" \"" + Wide(argument) + L"\"";

    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return {-1, "", "CreatePipe failed"};
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    const BOOL started =
        ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    ::CloseHandle(writeEnd);
    if (!started) {
        ::CloseHandle(readEnd);
        return {-1, "", "CreateProcessW failed"};
    }
    CliResult result{-1, "", ""};
    char buffer[65536];
    DWORD read = 0;
    while (::ReadFile(readEnd, buffer, sizeof buffer, &read, nullptr) && read > 0) result.out.append(buffer, read);
    ::CloseHandle(readEnd);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 0;
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    result.exitCode = static_cast<int>(exitCode);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(process.hThread);
    return result;
}

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

const std::vector<std::string> kCyrillicStudent = Words(
    "--surname Щербакова --first-name Ёлка --patronymic Юрьевна --nominal 250 --count 300 --upper 10 "
    "--lower 5 --defects 5 --operation 3 --json --decimal-separator ,");

TEST(WindowsProgram, ReportsWhatTheRunInProcessReportsForCyrillicNames) {
    const CliResult program = RunProgram(kCyrillicStudent);
    const CliResult inProcess = RunCommandLine(kCyrillicStudent);
    ASSERT_EQ(inProcess.exitCode, 0) << inProcess.err;
    EXPECT_EQ(program.exitCode, 0) << program.err;
    EXPECT_EQ(program.out, inProcess.out);
}

TEST(WindowsProgram, WritesTheListsIntoAFolderWithACyrillicName) {
    const auto base = std::filesystem::temp_directory_path() / "merivo-windows-program";
    std::filesystem::remove_all(base);
    const std::string folderName = "Списки Ёлки";
    std::vector<std::string> arguments = kCyrillicStudent;
    arguments.insert(arguments.end(), {"--out", Utf8Text(base / PathFromUtf8(folderName + " (программа)"))});
    ASSERT_EQ(RunProgram(arguments).exitCode, 0);
    arguments.back() = Utf8Text(base / PathFromUtf8(folderName + " (в процессе)"));
    ASSERT_EQ(RunCommandLine(arguments).exitCode, 0);

    // The folder's name on disk, read back in UTF-16.
    std::vector<std::u16string> names;
    for (const auto& entry : std::filesystem::directory_iterator(base))
        names.push_back(entry.path().filename().u16string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Списки Ёлки (в процессе)", u"Списки Ёлки (программа)"}));
    for (const char* list : {"studied.txt", "settled.txt"}) {
        const std::string written = ReadBytes(base / PathFromUtf8(folderName + " (программа)") / list);
        EXPECT_FALSE(written.empty()) << list;
        EXPECT_EQ(written, ReadBytes(base / PathFromUtf8(folderName + " (в процессе)") / list)) << list;
    }
    std::filesystem::remove_all(base);
}

TEST(WindowsProgram, ExitCodes) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int exitCode;
    };
    const std::vector<std::string> abc = {"--surname", "a", "--first-name", "b", "--patronymic", "c", "--count", "50"};
    const auto with = [&abc](std::vector<std::string> more) {
        more.insert(more.begin(), abc.begin(), abc.end());
        return more;
    };
    const Case cases[] = {
        {"success", with({"--nominal", "5", "--default-limits"}), 0},
        {"a usage error", {"--surname", "a"}, 2},
        {"a failed input check", with({"--nominal", "5"}), 2},
        {"a failure after the checks", with({"--nominal", "0", "--default-limits", "--defects", "5"}), 1},
    };
    for (const Case& c : cases) EXPECT_EQ(RunProgram(c.arguments).exitCode, c.exitCode) << c.name;
}

}  // namespace
}  // namespace merivo::cli
