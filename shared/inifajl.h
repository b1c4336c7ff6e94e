#pragma once
// The configuration file: INI format, read and written so that sections, keys, comments and
// line order this program does not know survive. Values are written as they stand (no quoting,
// no escaping). Files are written as UTF-8; a file that is not valid UTF-8 is read as Windows-1250.
// Section and key names compare case-insensitively, as in Windows INI files.
#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <functional>

class IniDokumentum {
public:
    static IniDokumentum Betolt(const QString &fajl);        // missing file: empty document
    static IniDokumentum Elemez(const QByteArray &tartalom); // UTF-8, or Windows-1250 when not valid UTF-8
    // Writes the whole text to a new file that replaces the old one only when every byte of it was
    // written; the old file stays as it was otherwise. The file is readable by its owner only.
    bool Ment(const QString &fajl) const;
    QByteArray Tartalom() const; // UTF-8 text, lines ended by "\r\n"

    bool Van(const QString &szekcio, const QString &kulcs) const;
    QString Ertek(const QString &szekcio, const QString &kulcs, const QString &alap = QString()) const;
    void Beallit(const QString &szekcio, const QString &kulcs,
                 const QString &ertek); // new section appended at the end
    void Torol(const QString &szekcio, const QString &kulcs);
    QStringList Kulcsok(const QString &szekcio) const;

private:
    QStringList m_sorok; // the file's lines, without line ends
};

// The single write the settings file is written with (test seam: a failing disk); returns the bytes
// written or -1, like QIODevice::write.
using IniIrasMuvelet = std::function<qint64(QIODevice &f, const char *adat, qint64 hossz)>;
IniIrasMuvelet &IrasMuvelet();

// Windows-1250 decoding (used for old configuration files).
QString Cp1250Dekodol(const QByteArray &bajtok);

// Every call opens IniFajl(), reads or writes, and closes it. A write that fails keeps the file as it
// was and tells the user once (until a write succeeds again).
QString IniOlvas(const QString &szekcio, const QString &kulcs, const QString &alap = QString());
int IniOlvasEgesz(const QString &szekcio, const QString &kulcs, int alap);
bool IniOlvasLogikai(const QString &szekcio, const QString &kulcs, bool alap); // any non-zero integer is true
void IniIr(const QString &szekcio, const QString &kulcs, const QString &ertek);
void IniIrEgesz(const QString &szekcio, const QString &kulcs, int ertek);
void IniIrLogikai(const QString &szekcio, const QString &kulcs, bool ertek); // "1" / "0"
void IniTorol(const QString &szekcio, const QString &kulcs);
