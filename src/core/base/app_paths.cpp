/*
 * Resolves the two folders the program reads from, each returned with a trailing '/'. The program
 * folder comes from an in-process override, else CORPGATHER_HOME, else the executable's folder.
 * The data folder comes from its own override, else the executable's folder. Both overrides are
 * file-scope strings guarded by one mutex, so they may be set and read from different threads.
 */
#include "base/app_paths.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace corpgather {
namespace {

std::mutex overrideMutex;
std::string overrideFolder;
std::string dataOverrideFolder;

std::string trimmed(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    // Every byte up to and including the space counts as blank, so tabs and line feeds are trimmed
    // too. Bytes of 0x80 and above are kept, which leaves multibyte UTF-8 intact.
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    return text.substr(begin, end - begin);
}

std::string withSeparator(std::string folder) {
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

std::string executableFolder() {
    std::error_code error;
    // On Linux /proc/self/exe links to the running binary. When it cannot be read, the working
    // directory is used instead.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return std::filesystem::current_path().string();
    return exe.parent_path().string();
}

std::string environmentHome() {
    const char* home = std::getenv("CORPGATHER_HOME");
    return home ? trimmed(home) : std::string();
}

}  // namespace

std::string GetAppPath() {
    {
        std::lock_guard lock(overrideMutex);
        // Only the override is read under the lock; the environment is read after the lock is
        // released.
        if (!overrideFolder.empty())
            return withSeparator(overrideFolder);
    }
    if (const std::string home = environmentHome(); !home.empty())
        return withSeparator(home);
    return withSeparator(trimmed(executableFolder()));
}

bool IsAppPathNamed() {
    {
        std::lock_guard lock(overrideMutex);
        if (!overrideFolder.empty())
            return true;
    }
    return !environmentHome().empty();
}

std::string GetDataPath() {
    {
        std::lock_guard lock(overrideMutex);
        if (!dataOverrideFolder.empty())
            return withSeparator(dataOverrideFolder);
    }
    // CORPGATHER_HOME plays no part here, so naming a home folder never moves the run-time data.
    return withSeparator(executableFolder());
}

void SetDataPathOverride(const std::string& folder) {
    std::lock_guard lock(overrideMutex);
    // Stored as given; an empty text makes GetDataPath fall back to the executable's folder.
    dataOverrideFolder = folder;
}

void SetAppPathOverride(const std::string& folder) {
    std::lock_guard lock(overrideMutex);
    overrideFolder = trimmed(folder);
}

}  // namespace corpgather
