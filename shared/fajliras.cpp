/*
 * Writes files so that a failure leaves the target untouched: the content goes to a hidden file
 * made by mkostemp in the target's folder, which is synced, given its final permissions and
 * renamed over the target, and then the folder is synced. FajlIro is a write-only, unbuffered
 * QIODevice for this; FajlIr wraps it around a writer callback; IdeiglenesFajlNev only reserves
 * the temporary name, for code that writes the file itself. The first errno is kept and turned
 * into a user message by IrasHibaUzenet. Megnyit comes before any write, and each writer ends with
 * Veglegesit or Elvet.
 */
#include "fajliras.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A free name ".<name>.XXXXXX" beside the target, created empty with 0600; the descriptor stays open.
int IdeiglenesLetrehoz(const QString &fajl, QString *nev, int *hibakod) {
    const QFileInfo cel(fajl);
    QByteArray minta = QFile::encodeName(cel.absolutePath() + QStringLiteral("/.") + cel.fileName() +
                                         QStringLiteral(".XXXXXX"));
    // mkostemp replaces the six X's in place, so afterwards minta holds the real name; O_CLOEXEC
    // keeps the descriptor out of child processes.
    const int fd = ::mkostemp(minta.data(), O_CLOEXEC);
    if (fd < 0) {
        *hibakod = errno;
        return -1;
    }
    *nev = QFile::decodeName(minta);
    return fd;
}

// The permissions the finished file gets: the owner's only, or those of the file it replaces, or the
// usual ones for a new file.
mode_t Jogok(const QString &fajl, bool privat) {
    if (privat)
        return 0600;
    struct stat st {};
    // An existing target keeps its permission bits, with the file-type bits masked off: a 0644
    // file stays 0644.
    if (::stat(QFile::encodeName(fajl).constData(), &st) == 0)
        return st.st_mode & 0777;
    // umask can only be read by setting it, so it is set and restored at once; with umask 022 a
    // new file gets 0666 & ~022 = 0644.
    const mode_t m = ::umask(077);
    ::umask(m);
    return 0666 & ~m;
}

bool MappaSzinkron(const QString &fajl) {
    const int d = ::open(QFile::encodeName(QFileInfo(fajl).absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
    if (d < 0)
        return false;
    // Syncing the folder makes the rename itself durable; both callers ignore the result.
    const bool ok = ::fsync(d) == 0;
    ::close(d);
    return ok;
}

} // namespace

QString IrasHibaUzenet(int hibakod, const QString &fajl) {
    const QString f = QDir::toNativeSeparators(fajl);
    switch (hibakod) {
    // Full disk, oversized file and quota share one message, which says the earlier file is
    // unchanged; that holds because only a complete file is renamed.
    case ENOSPC:
    case EFBIG:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return QStringLiteral("Megtelt a lemez, a fájl nem készült el: %1\r\n"
                              "Ami korábban ezen a néven volt, változatlan maradt.")
            .arg(f);
    case EACCES:
    case EPERM:
        return QStringLiteral("Nincs jogosultság a fájl írásához: %1").arg(f);
    case EROFS:
        return QStringLiteral("A lemez csak olvasható, a fájl nem írható: %1").arg(f);
    // A missing folder is reported by the folder's path, not the file's.
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("A mappa nem létezik: %1")
            .arg(QDir::toNativeSeparators(QFileInfo(fajl).absolutePath()));
    case EIO:
        return QStringLiteral("Lemezhiba, a fájl nem készült el: %1").arg(f);
    default:
        return QStringLiteral("A fájl nem írható: %1 (%2)")
            .arg(f, QString::fromLocal8Bit(std::strerror(hibakod)));
    }
}

bool FajlSzinkron(const QString &fajl, int *hibakod) {
    const int fd = ::open(QFile::encodeName(fajl).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        // errno is stored before close, so that close cannot overwrite it.
        if (hibakod)
            *hibakod = errno;
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}

// ---------------------------------------------------------------------------------------------

FajlIro::FajlIro(const QString &fajl, bool privat, QObject *szulo)
    : QIODevice(szulo), m_fajl(QFileInfo(fajl).absoluteFilePath()), m_privat(privat) {}

FajlIro::~FajlIro() {
    Elvet();
}

void FajlIro::HibaJegyez(int hibakod) {
    // Only the first error is kept, so a failure during cleanup does not hide the cause; an errno
    // of 0 is stored as EIO so that Hibas() still turns true.
    if (m_hibakod == 0) {
        m_hibakod = hibakod ? hibakod : EIO;
        m_hiba = IrasHibaUzenet(m_hibakod, m_fajl);
        setErrorString(m_hiba);
    }
}

bool FajlIro::Megnyit() {
    int h = 0;
    m_fd = IdeiglenesLetrehoz(m_fajl, &m_ideiglenes, &h);
    if (m_fd < 0) {
        HibaJegyez(h);
        return false;
    }
    // Unbuffered mode sends every write straight to writeData, so an error shows on the write that
    // caused it.
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 FajlIro::writeData(const char *adat, qint64 hossz) {
    // Once an error is recorded, every later write fails.
    if (m_fd < 0 || m_hibakod != 0)
        return -1;
    qint64 irt = 0;
    while (irt < hossz) {
        // The loop repeats partial writes and retries on EINTR; a write that returns 0 is treated
        // as a full disk.
        const ssize_t n = ::write(m_fd, adat + irt, size_t(hossz - irt));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            HibaJegyez(n < 0 ? errno : ENOSPC);
            return -1;
        }
        irt += n;
    }
    return irt;
}

bool FajlIro::Veglegesit() {
    if (m_fd < 0) {
        if (!Hibas())
            HibaJegyez(EBADF);
        return false;
    }
    if (!Hibas()) {
        // The mode is set on the descriptor before the sync, so the file already has its final
        // permissions when it appears under the target name.
        if (::fchmod(m_fd, Jogok(m_fajl, m_privat)) != 0 || ::fsync(m_fd) != 0)
            HibaJegyez(errno);
    }
    // m_fd is cleared before close, so Elvet, and with it the destructor, never closes the
    // descriptor a second time.
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && !Hibas())
        HibaJegyez(errno);
    QIODevice::close();
    // The rename runs only if every earlier step succeeded; on any error the temporary file is
    // unlinked and its name cleared, which leaves Elvet nothing to do.
    if (!Hibas() &&
        std::rename(QFile::encodeName(m_ideiglenes).constData(), QFile::encodeName(m_fajl).constData()) != 0)
        HibaJegyez(errno);
    if (Hibas()) {
        ::unlink(QFile::encodeName(m_ideiglenes).constData());
        m_ideiglenes.clear();
        return false;
    }
    m_ideiglenes.clear();
    MappaSzinkron(m_fajl);
    return true;
}

void FajlIro::Elvet() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    // Elvet works in any state and can be repeated, which the destructor relies on.
    if (isOpen())
        QIODevice::close();
    if (!m_ideiglenes.isEmpty()) {
        ::unlink(QFile::encodeName(m_ideiglenes).constData());
        m_ideiglenes.clear();
    }
}

bool FajlIr(const QString &fajl, bool privat, const std::function<bool(QIODevice &)> &iro, QString *hiba) {
    FajlIro f(fajl, privat);
    QString sajat;
    const bool ok = f.Megnyit() && iro(f) && !f.Hibas() && f.Veglegesit();
    if (ok)
        return true;
    // A message the writer put into *hiba is saved before Elvet and used only when the device
    // recorded no error; otherwise a generic message names the file.
    if (hiba)
        sajat = *hiba;
    f.Elvet();
    if (hiba)
        *hiba = f.Hibas() ? f.Hiba()
                : !sajat.isEmpty()
                    ? sajat
                    : QStringLiteral("A fájl nem készült el: %1").arg(QDir::toNativeSeparators(fajl));
    return false;
}

bool FajlIr(const QString &fajl, const QByteArray &tartalom, bool privat, QString *hiba) {
    // A short write counts as a failure.
    return FajlIr(
        fajl, privat, [&](QIODevice &d) { return d.write(tartalom) == tartalom.size(); }, hiba);
}

// ---------------------------------------------------------------------------------------------

IdeiglenesFajlNev::IdeiglenesFajlNev(const QString &fajl, bool privat)
    : m_fajl(QFileInfo(fajl).absoluteFilePath()), m_privat(privat) {
    int h = 0;
    // The empty file is created to reserve the name and closed at once; the caller then writes it
    // by name.
    const int fd = IdeiglenesLetrehoz(m_fajl, &m_ideiglenes, &h);
    if (fd < 0)
        m_hiba = IrasHibaUzenet(h, m_fajl);
    else
        ::close(fd);
}

IdeiglenesFajlNev::~IdeiglenesFajlNev() {
    if (!m_ideiglenes.isEmpty())
        ::unlink(QFile::encodeName(m_ideiglenes).constData());
}

bool IdeiglenesFajlNev::Csere(QString *hiba) {
    int h = 0;
    // Each step runs only if the earlier ones passed, and h keeps the first errno (FajlSzinkron
    // sets it itself); an error from construction takes precedence in the message.
    if (m_ideiglenes.isEmpty())
        h = ENOENT;
    else if (!FajlSzinkron(m_ideiglenes, &h))
        ;
    else if (::chmod(QFile::encodeName(m_ideiglenes).constData(), Jogok(m_fajl, m_privat)) != 0)
        h = errno;
    else if (std::rename(QFile::encodeName(m_ideiglenes).constData(),
                         QFile::encodeName(m_fajl).constData()) != 0)
        h = errno;
    if (h != 0) {
        if (hiba)
            *hiba = m_hiba.isEmpty() ? IrasHibaUzenet(h, m_fajl) : m_hiba;
        return false;
    }
    // Clearing the name keeps the destructor from unlinking the file that now sits under the
    // target's name.
    m_ideiglenes.clear();
    MappaSzinkron(m_fajl);
    return true;
}
