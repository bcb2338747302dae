#include "store/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryFile>

#include "store/file_failure.h"
#include "store/settings.h"

namespace corpgather::store_detail {
namespace {

constexpr std::string_view kNotSaved = "设置未能保存，设置文件未作改动";

// QSettings re-parses a file it has seen before only when its size or time stamp changed, so a
// rewrite of the same size within one clock tick would go unseen. A copy under a name never
// used before is always parsed afresh.
std::unique_ptr<QTemporaryFile> freshCopy(const QByteArray& content) {
    auto copy = std::make_unique<QTemporaryFile>(QDir::tempPath() + "/CorpGather-XXXXXX.ini");
    if (!copy->open() || copy->write(content) != content.size() || !copy->flush())
        return nullptr;
    copy->close();
    return copy;
}

// The bytes of a small file with plain system calls: the path is bytes as the system knows
// them (Qt's file names must be UTF-8), and QFile costs several times more per read. errno
// tells why on failure.
std::optional<QByteArray> readWhole(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray content;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        content.append(buffer, got);
    const int error = errno;
    ::close(fd);
    errno = error;
    if (got < 0)
        return std::nullopt;
    return content;
}

Failure systemFailure(const std::string& path, int error) {
    return FileFailure(kNotSaved, path, SystemFault(error), std::strerror(error));
}

bool writeAll(int fd, const QByteArray& content) {
    for (qsizetype done = 0; done < content.size();) {
        const ssize_t wrote = ::write(fd, content.constData() + done, content.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += wrote;
    }
    return true;
}

// Replaces the file in one step: a complete new file beside it, renamed over it. A reader
// sees the old content or the new, never a part. The new file keeps the old one's permissions.
Result<void> replaceFile(const std::string& path, const QByteArray& content) {
    static std::atomic<unsigned> serial{0};
    const std::string draft =
        path + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
    const int fd = ::open(draft.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return systemFailure(path, errno);
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);
    const bool written = writeAll(fd, content) && ::fsync(fd) == 0;
    const int error = errno;
    if (::close(fd) != 0 || !written || ::rename(draft.c_str(), path.c_str()) != 0) {
        const int failed = written ? errno : error;
        ::unlink(draft.c_str());
        return systemFailure(path, failed);
    }
    return {};
}

}  // namespace

std::shared_ptr<const QVariantMap> ReadSettingsFile() {
    // Parsing costs far more than reading a few hundred bytes, and runs read settings after
    // every record: the bytes decide whether the last parse still holds.
    static std::mutex mutex;
    static std::string parsedPath;
    static QByteArray parsedContent;
    static std::shared_ptr<const QVariantMap> parsed;

    const std::string path = GetIniFileName();
    const std::optional<QByteArray> content = readWhole(path);
    if (!content)
        return nullptr;
    {
        std::lock_guard lock(mutex);
        if (parsed && path == parsedPath && *content == parsedContent)
            return parsed;
    }
    const auto copy = freshCopy(*content);
    const QSettings settings(copy ? copy->fileName() : QString::fromStdString(path),
                             QSettings::IniFormat);
    auto values = std::make_shared<QVariantMap>();
    for (const QString& key : settings.allKeys())
        values->insert(key, settings.value(key));
    std::lock_guard lock(mutex);
    parsedPath = path;
    parsedContent = *content;
    parsed = std::move(values);
    return parsed;
}

Result<void> WriteSettingsFile(const std::function<void(QSettings&)>& write) {
    const std::string path = GetIniFileName();
    QByteArray content;
    if (const std::optional<QByteArray> old = readWhole(path)) {
        content = *old;
    } else if (errno != ENOENT) {
        return systemFailure(path, errno);
    }
    const auto copy = freshCopy(content);
    if (!copy) {
        return FileFailure(kNotSaved, path, FileFault::Other,
                           "cannot make a working copy in " + QDir::tempPath().toStdString());
    }
    {
        QSettings settings(copy->fileName(), QSettings::IniFormat);
        // A file QSettings cannot read whole would lose what it could not read.
        if (settings.status() == QSettings::FormatError)
            return FileFailure(kNotSaved, path, FileFault::Malformed, "malformed INI file");
        write(settings);
        settings.sync();
        if (settings.status() != QSettings::NoError) {
            return FileFailure(kNotSaved, path, FileFault::Other,
                               "cannot write the working copy " + copy->fileName().toStdString());
        }
    }
    QFile edited(copy->fileName());
    if (!edited.open(QIODevice::ReadOnly)) {
        return FileFailure(kNotSaved, path, FileFault::Other,
                           "cannot read the working copy: " + edited.errorString().toStdString());
    }
    return replaceFile(path, edited.readAll());
}

}  // namespace corpgather::store_detail
