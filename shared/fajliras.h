#pragma once
// The one way every file of the program is written: the content goes into a temporary file beside the
// target (same folder, so the final rename is one step on the same file system); every write, the
// flush to the disk and the close are checked, and only a complete file replaces the target. On any
// failure the earlier file stays as it was and the temporary one is removed.
#include <QIODevice>
#include <QString>
#include <functional>

// The user's message for a failed write of `fajl` with the system's error number: "Megtelt a lemez"
// for a full disk or a file grown over its limit, and the like.
QString IrasHibaUzenet(int hibakod, const QString &fajl);

// A file being written. Open it, write through it (as any QIODevice: a PDF writer, an image, a
// stream), then Veglegesit() renames it into place. Destroyed without that, nothing changes.
class FajlIro : public QIODevice {
    Q_OBJECT
public:
    // privat: the file is readable and writable by its owner only (0600); otherwise the usual
    // permissions (0666 less the umask).
    explicit FajlIro(const QString &fajl, bool privat = false, QObject *szulo = nullptr);
    ~FajlIro() override;

    // Creates the temporary file; false and Hiba() when it cannot be made.
    bool Megnyit();
    // Flushes, syncs, closes and renames into place. False and Hiba() when anything on the way failed
    // (then the target is unchanged and the temporary file is gone).
    bool Veglegesit();
    // Gives up: the temporary file is removed.
    void Elvet();

    bool Hibas() const { return m_hibakod != 0 || !m_hiba.isEmpty(); }
    QString Hiba() const { return m_hiba; } // the user's message
    int Hibakod() const { return m_hibakod; }
    QString Fajl() const { return m_fajl; }
    QString IdeiglenesNev() const { return m_ideiglenes; }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *adat, qint64 hossz) override;

private:
    void HibaJegyez(int hibakod);

    QString m_fajl;
    QString m_ideiglenes;
    bool m_privat;
    int m_fd = -1;
    int m_hibakod = 0;
    QString m_hiba;
};

// A whole file at once through FajlIro. False and *hiba (the user's message) on failure.
bool FajlIr(const QString &fajl, const QByteArray &tartalom, bool privat, QString *hiba);
// The content written by `iro` into a FajlIro: `iro` returns false to give up (with its own message in
// *hiba, or none to take the device's).
bool FajlIr(const QString &fajl, bool privat, const std::function<bool(QIODevice &)> &iro, QString *hiba);

// For writers that want a file name rather than a device (a library writing its own file): a free
// temporary name beside the target, removed when this object goes unless Csere() succeeded.
class IdeiglenesFajlNev {
public:
    explicit IdeiglenesFajlNev(const QString &fajl, bool privat = false);
    ~IdeiglenesFajlNev();
    IdeiglenesFajlNev(const IdeiglenesFajlNev &) = delete;
    IdeiglenesFajlNev &operator=(const IdeiglenesFajlNev &) = delete;

    QString Nev() const { return m_ideiglenes; } // empty when no name could be made (see Hiba)
    QString Hiba() const { return m_hiba; }
    // Syncs the written file to the disk, sets its permissions and renames it onto the target.
    bool Csere(QString *hiba);

private:
    QString m_fajl;
    QString m_ideiglenes;
    bool m_privat;
    QString m_hiba;
};

// Syncs a written file to the disk; false and *hibakod (errno) when that fails.
bool FajlSzinkron(const QString &fajl, int *hibakod = nullptr);
