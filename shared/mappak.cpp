/*
 * Resolves the program, working and configuration paths once into one static state, and any getter
 * called before MappakInit first runs it with the executable's folder. The working folder is the
 * program folder when that folder is writable and already holds the ini file. Otherwise it is a
 * Tallerkert folder under the generic data location, or the program folder again when that
 * location is unknown. The path helpers clean paths and convert them to the platform's separators.
 */
#include "mappak.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
struct Mappak {
    bool kesz = false;
    QString program;
    QString munka;
    QString ini;
};

Mappak &Allapot() {
    static Mappak m;
    return m;
}

// Read before MappakInit: the folders of the running executable.
const Mappak &Kesz() {
    if (!Allapot().kesz)
        MappakInit();
    return Allapot();
}

QString Nativ(const QString &ut) {
    return ut.isEmpty() ? QString() : QDir::toNativeSeparators(QDir::cleanPath(ut));
}

QString IniNev() {
    return QStringLiteral("Tallerkert.ini");
}
} // namespace

void MappakInit(const QString &programMappa) {
    Mappak &m = Allapot();
    QString prg = Nativ(programMappa.isEmpty() ? QCoreApplication::applicationDirPath() : programMappa);
#ifdef Q_OS_WIN
    // A portable working folder and the ini path are built from this lower-cased text, so they are
    // lower case too.
    prg = prg.toLower();
#endif
    m.program = prg;
    if (HordozhatoMappa(prg)) {
        m.munka = prg; // portable installation
    } else {
        const QString kozos = KozosAdatMappa();
        m.munka = kozos.isEmpty() ? prg : Utvonal(kozos, QStringLiteral("Tallerkert"));
    }
    m.ini = Utvonal(m.munka, IniNev());
    m.kesz = true;
}

bool HordozhatoMappa(const QString &programMappa) {
    // An installed program (a folder the user cannot write, or one without the file) never writes
    // beside its executable.
    const QFileInfo mappa(programMappa);
    const QFileInfo ini(Utvonal(programMappa, IniNev()));
    // With an empty folder, Utvonal gives a bare relative name, so the emptiness test keeps an ini
    // file in the current directory from counting.
    return !programMappa.isEmpty() && mappa.isDir() && mappa.isWritable() && ini.isFile();
}

QString ProgramMappa() {
    return Kesz().program;
}

QString MunkaMappa() {
    return Kesz().munka;
}

QString IniFajl() {
    return Kesz().ini;
}

QString KozosAdatMappa() {
    return Nativ(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

QString DokumentumMappa() {
    return Nativ(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString Utvonal(const QString &mappa, const QString &nev) {
    if (mappa.isEmpty())
        return QDir::toNativeSeparators(nev);
    // Example: "C:\a" and "b/c.txt" become "C:/a/b/c.txt" and then, on Windows, "C:\a\b\c.txt".
    QString ut = QDir::fromNativeSeparators(mappa);
    if (!ut.endsWith(QLatin1Char('/')))
        ut += QLatin1Char('/');
    return QDir::toNativeSeparators(ut + QDir::fromNativeSeparators(nev));
}

QString FajlMappajaKeszit(const QString &fajl) {
    // A new account may not have its documents folder (or the folder typed) yet.
    const QString mappa = QFileInfo(QDir::fromNativeSeparators(fajl)).absolutePath();
    // mkpath also succeeds for a folder that already exists, so an existing folder gives the empty
    // result.
    if (!QDir().mkpath(mappa))
        return QStringLiteral("A mappa nem hozható létre: %1").arg(QDir::toNativeSeparators(mappa));
    return QString();
}
