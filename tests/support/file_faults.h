// Faults of the file system for tests of writing files: a file-size limit, a tiny full file
// system, and a user without privileges for whom permissions count.
#pragma once

#include <csignal>
#include <functional>
#include <exception>

#include <grp.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>

namespace peltaro::testing {

// Limits the size of files this process writes, as a full disk would; the limit is lifted when
// the guard goes. SIGXFSZ is ignored so that the write fails with EFBIG instead.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        active_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool active() const { return active_; }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
    bool active_ = false;
};

// A file system of `kib` KiB in memory mounted on the empty folder `folder` while the guard
// lives: a disk that fills up for real. Mounting needs root; mounted() tells whether it worked.
class SmallFileSystem {
public:
    SmallFileSystem(const QString& folder, int kib) : folder_(QFile::encodeName(folder))
    {
        const QByteArray options = "size=" + QByteArray::number(kib) + "k,mode=0777";
        mounted_ = ::geteuid() == 0
                   && ::mount("tmpfs", folder_.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                              options.constData())
                          == 0;
    }
    ~SmallFileSystem()
    {
        if (mounted_)
            ::umount2(folder_.constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    bool mounted() const { return mounted_; }

private:
    QByteArray folder_;
    bool mounted_ = false;
};

// A user for whom file permissions count. Root ignores them, so a test running as root does the
// work in a child process that has become "nobody"; any other user is unprivileged already and
// does it in this process.
class UnprivilegedUser {
public:
    UnprivilegedUser()
    {
        if (::geteuid() != 0) {
            uid_ = ::geteuid();
            gid_ = ::getegid();
            available_ = true;
        } else if (const passwd* nobody = ::getpwnam("nobody")) {
            uid_ = nobody->pw_uid;
            gid_ = nobody->pw_gid;
            available_ = true;
        }
    }
    bool available() const { return available_; }

    // Makes `path` belong to the user (only root needs to: other users own what they make).
    bool Own(const QString& path) const
    {
        return ::geteuid() != 0 || ::chown(QFile::encodeName(path).constData(), uid_, gid_) == 0;
    }

    // Runs `work` as the user and gives the text it returned, or NoAnswer when the child
    // process could not become the user or did not finish.
    static inline const QString NoAnswer = QStringLiteral("<no answer from the user's process>");
    QString Run(const std::function<QString()>& work) const
    {
        if (::geteuid() != 0)
            return work();
        int channel[2];
        if (::pipe(channel) != 0)
            return NoAnswer;
        const pid_t child = ::fork();
        if (child < 0) {
            ::close(channel[0]);
            ::close(channel[1]);
            return NoAnswer;
        }
        if (child == 0) {
            ::close(channel[0]);
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid_) != 0 || ::setuid(uid_) != 0)
                ::_exit(2);
            const QByteArray answer = work().toUtf8();
            const bool sent = ::write(channel[1], answer.constData(), size_t(answer.size()))
                              == answer.size();
            ::_exit(sent ? 0 : 3);
        }
        ::close(channel[1]);
        QByteArray answer;
        char buffer[512];
        ssize_t n = 0;
        while ((n = ::read(channel[0], buffer, sizeof buffer)) > 0)
            answer.append(buffer, n);
        ::close(channel[0]);
        int status = 0;
        if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return NoAnswer;
        return QString::fromUtf8(answer);
    }

private:
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    bool available_ = false;
};

// Gives the work's outcome as a text: "ok", or the failure's text.
inline QString Outcome(const std::function<void()>& work)
{
    try {
        work();
        return QStringLiteral("ok");
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

}  // namespace peltaro::testing
