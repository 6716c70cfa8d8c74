#include "merivo/output/atomic_files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <random>
#include <set>

#include "output_platform.h"

namespace merivo::output {
namespace {

constexpr std::size_t kBufferSize = 1 << 16;
constexpr int kNameAttempts = 100;

// Names as UTF-8 texts and back, on Windows too, where a path made from a
// plain text would read it in the ANSI code page.
std::string NameOf(const std::filesystem::path& path) {
    const std::u8string name = path.u8string();
    return {name.begin(), name.end()};
}

std::filesystem::path PathOfName(const std::string& name) {
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

std::string Failure(const char* what, const std::filesystem::path& path, const std::error_code& reason) {
    return std::string(what) + " " + NameOf(path) + ": " + reason.message();
}

std::string TemporaryPrefixFor(const std::filesystem::path& target) { return "." + NameOf(target.filename()); }

// A hidden name beside the target that no other writer picks: a random part
// drawn once per process and a counter.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& target) {
    static const std::uint64_t processPart = [] {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }();
    static std::atomic<std::uint64_t> counter{0};
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".%016llx-%llu.tmp", static_cast<unsigned long long>(processPart),
                  static_cast<unsigned long long>(counter.fetch_add(1)));
    const std::filesystem::path absoluteTarget = std::filesystem::absolute(target);
    return absoluteTarget.parent_path() / PathOfName(TemporaryPrefixFor(absoluteTarget) + suffix);
}

// Whether the name is one that TemporaryPathFor gives for a target whose
// temporary names begin with `prefix`: the prefix, 16 hexadecimal digits, a
// hyphen, decimal digits, ".tmp".
bool IsTemporaryName(const std::string& name, const std::string& prefix) {
    constexpr std::size_t kRandomDigits = 16;
    const std::string_view end = ".tmp";
    if (name.size() < prefix.size() + 1 + kRandomDigits + 2 + end.size() || !name.starts_with(prefix) ||
        !name.ends_with(end)) {
        return false;
    }
    const std::string_view rest = std::string_view(name).substr(prefix.size() + 1);
    if (name[prefix.size()] != '.' || rest[kRandomDigits] != '-') return false;
    const auto isHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const std::string_view random = rest.substr(0, kRandomDigits);
    const std::string_view count = rest.substr(kRandomDigits + 1, rest.size() - kRandomDigits - 1 - end.size());
    return std::all_of(random.begin(), random.end(), isHex) && !count.empty() &&
           std::all_of(count.begin(), count.end(), isDigit);
}

}  // namespace

struct AtomicFileGroup::File::Temporary {
    platform::TemporaryFile file;
};

AtomicFileGroup::File::File(std::filesystem::path target)
    : target_(std::move(target)), temporary_(std::make_unique<Temporary>()) {
    std::error_code error;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::filesystem::path path;
        try {
            path = TemporaryPathFor(target_);
        } catch (const std::filesystem::filesystem_error& failure) {
            throw OutputError(Failure("Cannot create file", target_, failure.code()));
        }
        error = platform::CreateExclusive(path, temporary_->file);
        if (error != std::errc::file_exists) break;
    }
    if (error) throw OutputError(Failure("Cannot create file", target_, error));
    buffer_.reserve(kBufferSize);
}

AtomicFileGroup::File::~File() { platform::Discard(temporary_->file); }

void AtomicFileGroup::File::Write(std::string_view bytes) {
    if (buffer_.size() + bytes.size() > kBufferSize) Flush();
    if (bytes.size() >= kBufferSize) {
        if (const auto error = platform::WriteAll(temporary_->file.handle, bytes)) {
            throw OutputError(Failure("Cannot write file", target_, error));
        }
        return;
    }
    buffer_.append(bytes);
}

void AtomicFileGroup::File::Flush() {
    if (buffer_.empty()) return;
    const auto error = platform::WriteAll(temporary_->file.handle, buffer_);
    buffer_.clear();
    if (error) throw OutputError(Failure("Cannot write file", target_, error));
}

void AtomicFileGroup::File::Finish() {
    Flush();
    if (const auto error = platform::SyncAndClose(temporary_->file)) {
        throw OutputError(Failure("Cannot write file", target_, error));
    }
}

void AtomicFileGroup::File::PutInPlace() {
    if (const auto error = platform::ReplaceTarget(temporary_->file, target_)) {
        throw OutputError(Failure("Cannot replace file", target_, error));
    }
}

AtomicFileGroup::AtomicFileGroup() { platform::PrepareProcessForOutput(); }

AtomicFileGroup::~AtomicFileGroup() = default;

AtomicFileGroup::File& AtomicFileGroup::Add(const std::filesystem::path& target) {
    files_.push_back(std::unique_ptr<File>(new File(target)));
    return *files_.back();
}

void AtomicFileGroup::Commit() {
    for (const auto& file : files_) file->Finish();
    for (const auto& file : files_) {
        if (const auto error = platform::CheckReplaceable(file->Target())) {
            throw OutputError(Failure("Cannot replace file", file->Target(), error));
        }
    }
    {
        const platform::DeferredSignals wholeGroup;
        for (const auto& file : files_) file->PutInPlace();
    }
    std::set<std::filesystem::path> folders;
    for (const auto& file : files_) folders.insert(file->Target().parent_path());
    for (const auto& folder : folders) platform::SyncFolder(folder);
}

void RemoveLeftoverTemporaryFiles(const std::filesystem::path& target) noexcept {
    try {
        const std::string prefix = TemporaryPrefixFor(target);
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::absolute(target, error).parent_path();
        if (error) return;
        std::vector<std::filesystem::path> leftovers;
        for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
             entry.increment(error)) {
            if (IsTemporaryName(NameOf(entry->path().filename()), prefix)) leftovers.push_back(entry->path());
        }
        for (const auto& path : leftovers) std::filesystem::remove(path, error);
    } catch (...) {
        // Leftovers stay where they are; they take no target's place.
    }
}

void CreateFolders(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) throw OutputError(Failure("Cannot create folder", folder, error));
}

}  // namespace merivo::output
