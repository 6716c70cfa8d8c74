#include "engine/cpus/cgroup_cpu_quota.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace merivo {
namespace {

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::optional<std::int64_t> WholeNumber(std::string_view text) {
    text = Trimmed(text);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (const std::string_view line : Split(text, '\n')) {
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

// The kernel writes a blank, a tab, a line break and a backslash in a path of
// mountinfo as three octal digits after a backslash.
std::string UnescapedPath(std::string_view field) {
    std::string path;
    for (std::size_t k = 0; k < field.size(); ++k) {
        const bool octal = field[k] == '\\' && k + 3 < field.size() && field[k + 1] >= '0' && field[k + 1] <= '3' &&
                           field[k + 2] >= '0' && field[k + 2] <= '7' && field[k + 3] >= '0' && field[k + 3] <= '7';
        if (octal) {
            path += static_cast<char>((field[k + 1] - '0') * 64 + (field[k + 2] - '0') * 8 + (field[k + 3] - '0'));
            k += 3;
        } else {
            path += field[k];
        }
    }
    return path;
}

struct Mount {
    std::string root;        // the folder of the hierarchy that the mount shows
    std::string mountPoint;  // where it shows it
    bool unified = false;
    bool cpuController = false;
};

std::optional<Mount> CgroupMount(std::string_view line) {
    const std::vector<std::string_view> fields = Split(line, ' ');
    // id, parent, device, root, mount point, options, optional fields up to
    // "-", then the type, the source and the file system's options.
    std::size_t dash = 6;
    while (dash < fields.size() && fields[dash] != "-") ++dash;
    if (dash + 3 >= fields.size()) return std::nullopt;
    const std::string_view type = fields[dash + 1];
    Mount mount{UnescapedPath(fields[3]), UnescapedPath(fields[4])};
    if (type == "cgroup2") {
        mount.unified = true;
        return mount;
    }
    if (type != "cgroup") return std::nullopt;
    for (const std::string_view option : Split(fields[dash + 3], ',')) {
        if (option == "cpu") mount.cpuController = true;
    }
    if (!mount.cpuController) return std::nullopt;
    return mount;
}

// The process's cgroup in the hierarchy: the v2 one (hierarchy 0, no
// controllers named) or the v1 one whose controllers hold "cpu".
std::optional<std::string> CgroupPath(std::string_view procSelfCgroup, bool unified) {
    for (const std::string_view line : Lines(procSelfCgroup)) {
        const std::size_t first = line.find(':');
        const std::size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
        if (second == std::string_view::npos) continue;
        const std::string_view hierarchy = line.substr(0, first);
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        const std::string path(line.substr(second + 1));
        if (unified) {
            if (hierarchy == "0" && controllers.empty()) return path;
            continue;
        }
        for (const std::string_view controller : Split(controllers, ',')) {
            if (controller == "cpu") return path;
        }
    }
    return std::nullopt;
}

// The folders from the cgroup's own up to the mount point, or none when the
// cgroup lies outside what the mount shows.
std::vector<std::string> FoldersUpToMount(const Mount& mount, const std::string& cgroupPath) {
    std::string below;
    if (mount.root == "/") {
        below = cgroupPath;
    } else if (cgroupPath == mount.root) {
        below = "";
    } else if (cgroupPath.starts_with(mount.root + "/")) {
        below = cgroupPath.substr(mount.root.size());
    } else {
        return {};
    }
    while (!below.empty() && below.back() == '/') below.pop_back();
    std::vector<std::string> folders;
    while (true) {
        folders.push_back(mount.mountPoint + below);
        if (below.empty()) return folders;
        below.erase(below.rfind('/'));
    }
}

}  // namespace

std::optional<unsigned> CpusOfQuota(std::int64_t quota, std::int64_t period) {
    if (quota <= 0 || period <= 0) return std::nullopt;
    const std::int64_t cpus = quota / period + (quota % period != 0 ? 1 : 0);
    return static_cast<unsigned>(std::min<std::int64_t>(cpus, std::numeric_limits<unsigned>::max()));
}

std::optional<unsigned> CpusOfCpuMax(std::string_view text) {
    const std::vector<std::string_view> fields = Split(Trimmed(text), ' ');
    if (fields.empty() || fields[0] == "max") return std::nullopt;
    const std::optional<std::int64_t> quota = WholeNumber(fields[0]);
    const std::optional<std::int64_t> period = fields.size() > 1 ? WholeNumber(fields[1]) : 100000;
    if (!quota || !period) return std::nullopt;
    return CpusOfQuota(*quota, *period);
}

std::optional<unsigned> CpusOfCfsQuota(std::string_view quotaText, std::string_view periodText) {
    const std::optional<std::int64_t> quota = WholeNumber(quotaText);
    const std::optional<std::int64_t> period = WholeNumber(periodText);
    if (!quota || !period) return std::nullopt;
    return CpusOfQuota(*quota, *period);
}

std::vector<QuotaFolder> QuotaFolders(std::string_view mountInfo, std::string_view procSelfCgroup) {
    std::vector<QuotaFolder> folders;
    bool unifiedDone = false;
    bool cpuDone = false;
    for (const std::string_view line : Lines(mountInfo)) {
        const std::optional<Mount> mount = CgroupMount(line);
        if (!mount || (mount->unified ? unifiedDone : cpuDone)) continue;
        const std::optional<std::string> path = CgroupPath(procSelfCgroup, mount->unified);
        if (!path) continue;
        (mount->unified ? unifiedDone : cpuDone) = true;
        for (std::string& folder : FoldersUpToMount(*mount, *path))
            folders.push_back({std::move(folder), mount->unified});
    }
    return folders;
}

}  // namespace merivo
