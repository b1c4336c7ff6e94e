/*
 * Keeps the list of databases stored in the settings file, lets the user edit it in a window, and
 * backs up, restores and uploads books. AdatbazisokKezel drives the whole flow. It reads the list,
 * runs Tfrm_AdatbazisokBDE over a private in-memory SQLite copy, writes the list back, and returns
 * the entry the user chose to open. A restore takes an archive chosen in Tfrm_AutoArchivok or the
 * file dialog and passes it to AdatbazisVisszaallit. That function unpacks it with Kicsomagol into
 * a work folder, checks it with Ellenoriz, and only then renames it into place. A static editor
 * handler, when set, replaces the entry dialog for every list window.
 */
#include "app/admin/adatbazisok.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUuid>
#include <QVBoxLayout>
#include <algorithm>
#include <sqlite3.h>
#include <zip.h>

#include "app/foundation/akcio.h"
#include "app/foundation/bekeres.h"
#include "app/foundation/konfig.h"
#include "app/foundation/oszlopkiemel.h"
#include "app/foundation/parbeszed.h"
#include "app/masterdata/torzsadat.h"
#include "core/archiv.h"
#include "core/automentes.h"
#include "shared/ablak/ablakhely.h"
#include "shared/ablak/fajldialogus.h"
#include "shared/ablak/jelszokeres.h"
#include "shared/adatbazis.h"
#include "shared/hazielemek.h"
#include "shared/fajliras.h"
#include "shared/inifajl.h"
#include "shared/konyv.h"
#include "shared/szerverseged.h"
#include "shared/kozos.h"
#include "shared/mai.h"
#include "shared/mappak.h"
#include "shared/sema.h"
#include "shared/sqlitefuggveny.h"
#include "shared/sqlseged.h"
#include "shared/uzenet.h"

namespace {
// The settings-file section that holds the ConStrN keys read and written by the list functions.
const QString Szekcio = QStringLiteral("Adatbazis");

// One handler shared by all list windows. While it is empty, Szerkeszt falls back to the
// Tfrm_AdatbazisokBDE_Szerkeszt dialog.
std::function<bool(AdatbazisBejegyzes &)> &SzerkesztoKezelo() {
    static std::function<bool(AdatbazisBejegyzes &)> k;
    return k;
}

// Fixed description of the list window, passed to the TTorzsLista base at construction.
TorzsListaLeiras Leiras() {
    TorzsListaLeiras l;
    l.nev = "frm_AdatbazisokBDE";
    l.cim = QStringLiteral("Adatbázisok");
    l.panelCim = QStringLiteral("Adatbázisok");
    l.panelIgazitas = Qt::AlignCenter;
    l.keresoSzelesseg = 0;
    l.ujFelirat = QStringLiteral("Új");
    l.torolFelirat = QStringLiteral("Töröl");
    l.meret = QSize(640, 360);
    return l;
}

// The largest database a backup archive may unpack to: a database compresses a few times, never a
// thousand times, so more than this many times the archive is a bomb (with a floor for small ones).
constexpr qint64 KicsomagolasSzorzo = 100;
// 64 MB floor: 64 << 20 = 67108864 bytes.
constexpr qint64 KicsomagolasMin = qint64(64) << 20;

// Example: a 1 MB archive allows 100 MB, while a 100 kB archive gives 10 MB and so is raised to
// the 64 MB floor. The database and its journal are each checked against this same limit.
qint64 KicsomagolasKorlat(const QString &zipFajl) {
    return std::max(KicsomagolasMin, QFileInfo(zipFajl).size() * KicsomagolasSzorzo);
}

// Bytes shown in megabytes with one decimal, e.g. 1572864 bytes gives "1.5 MB". QString::number
// always writes a dot, whatever the locale.
QString MeretSzoveg(qint64 bajt) {
    return QStringLiteral("%1 MB").arg(QString::number(double(bajt) / (1 << 20), 'f', 1));
}

// The database of a ZIP entry written (private) to a file. Refused before anything is written when the
// entry declares more than `korlat` bytes or more than the disk has free; the writing stops at the first
// failed write and as soon as more comes out than the entry declared. False and *hiba on failure.
bool Kicsomagol(zip_t *z, const char *nev, const QString &cel, qint64 korlat, QString *hiba) {
    // A missing entry returns false without a message. AdatbazisVisszaallit supplies the "no
    // database in the archive" text in that case.
    const zip_int64_t i = zip_name_locate(z, nev, 0);
    if (i < 0)
        return false;
    zip_stat_t st;
    zip_stat_init(&st);
    // Without a declared size, neither the limit nor the disk check could be applied, so the entry
    // is refused.
    if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        *hiba = QStringLiteral("Az archívum nem olvasható ki: ") + QString::fromUtf8(nev);
        return false;
    }
    // The unsigned size is clamped before the cast so a huge declared size cannot turn negative
    // and slip past the limit check.
    const qint64 meret = qint64(std::min<zip_uint64_t>(st.size, zip_uint64_t(INT64_MAX)));
    // The declared size is checked here; the loop below separately stops output that runs past it.
    if (meret > korlat) {
        *hiba = QStringLiteral("Az archívumban lévő adatbázis (%1) gyanúsan nagy az archívumhoz képest; "
                               "nem bontom ki.")
                    .arg(MeretSzoveg(meret));
        return false;
    }
    // The free space is measured on the disk of the target's folder, not of the archive.
    const QStorageInfo lemez(QFileInfo(cel).absolutePath());
    // A negative or invalid reading means the free space is unknown, and the check is skipped.
    // Otherwise the entry's size plus 1 MB of headroom must be free.
    if (lemez.isValid() && lemez.bytesAvailable() >= 0 &&
        lemez.bytesAvailable() < meret + (qint64(1) << 20)) {
        *hiba = QStringLiteral("Nincs elég hely a lemezen: az adatbázishoz %1 kell, szabad %2.")
                    .arg(MeretSzoveg(meret), MeretSzoveg(lemez.bytesAvailable()));
        return false;
    }
    zip_file_t *f = zip_fopen_index(z, zip_uint64_t(i), 0);
    if (!f) {
        // The two password cases map to the shared ArchivJelszoKell and ArchivJelszoHibas texts,
        // which callers can compare against. Any other error carries libzip's own text.
        const int kod = zip_error_code_zip(zip_get_error(z));
        *hiba = kod == ZIP_ER_WRONGPASSWD ? ArchivJelszoHibas
                : kod == ZIP_ER_NOPASSWD  ? ArchivJelszoKell
                                          : QStringLiteral("Az archívum nem olvasható ki: ") +
                                               QString::fromUtf8(zip_strerror(z));
        return false;
    }
    FajlIro ki(cel, true);
    bool ok = ki.Megnyit();
    // Copies in 64 kB chunks. zip_fread returns 0 at the end of the entry and a negative value on
    // a read error.
    std::vector<char> puffer(1 << 16);
    qint64 osszes = 0;
    zip_int64_t n = 0;
    while (ok && (n = zip_fread(f, puffer.data(), puffer.size())) > 0) {
        osszes += n;
        // The running total is tested before writing, so no more than the declared size ever
        // reaches the file.
        if (osszes > meret) {
            *hiba = QStringLiteral("Az archívumban lévő adatbázis nagyobb, mint amit az archívum megad; "
                                   "nem bontom ki tovább.");
            ok = false;
            break;
        }
        ok = ki.write(puffer.data(), n) == n; // stops at the first failed write
    }
    // A read error is reported only while everything else was still fine; an earlier failure keeps
    // its own message.
    if (ok && n < 0) {
        // A wrong password that passed the quick check fails the entry's authentication code here.
        *hiba = zip_error_code_zip(zip_file_get_error(f)) == ZIP_ER_WRONGPASSWD
                    ? ArchivJelszoHibas
                    : QStringLiteral("Az archívum sérült, nem olvasható ki: ") +
                          QString::fromUtf8(zip_file_strerror(f));
        ok = false;
    }
    // The entry is closed whatever happened. The writer is finalised only when the whole copy
    // succeeded, since the && skips Veglegesit otherwise.
    zip_fclose(f);
    ok = ok && ki.Veglegesit();
    // An error from the writer itself, such as a failed write or finalise, replaces the message
    // set above.
    if (!ok && ki.Hibas())
        *hiba = ki.Hiba();
    return ok;
}

// A name in the archive that could point outside the folder it is unpacked into.
bool VeszelyesNev(const QString &nev) {
    // Rejects empty names, either path separator, "..", and any colon, as used in Windows drive
    // letters. Example: "db/x.sqlite" or "C:x" fail, while a bare file name passes.
    return nev.isEmpty() || nev.contains(QLatin1Char('/')) || nev.contains(QLatin1Char('\\')) ||
           nev == QLatin1String("..") || nev.contains(QLatin1Char(':'));
}

// Opens the restored file, folds a journal that came with it into it, and checks it. Empty on success.
QString Ellenoriz(const QString &fajl, QStringList *hazi) {
    // hiba doubles as the error slot filled by the szoveg lambda below.
    QString hiba;
    // A file that is not the program's database is not even opened for writing.
    if (!QFileInfo::exists(fajl + QStringLiteral("-wal")) && !ProgramAdatbazisa(fajl, &hiba, true))
        return hiba.isEmpty() ? NemProgramAdatbazisa : hiba;
    // Opened read-write without CREATE, so a missing file fails here instead of being made empty.
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(fajl).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        // sqlite3_open_v2 may hand back a handle even on failure, so its message is read and the
        // handle closed.
        hiba = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return hiba;
    }
    // Runs one statement and returns the first column of its first row. On failure it leaves the
    // result empty and stores SQLite's message in hiba.
    auto szoveg = [&](const char *sql) {
        sqlite3_stmt *st = nullptr;
        QString e;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            e = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        else
            hiba = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(st);
        return e;
    };
    // A TRUNCATE checkpoint copies the journal's pages into the database file. Its outcome is
    // ignored: the integrity check below decides.
    szoveg("PRAGMA wal_checkpoint(TRUNCATE)");
    hiba.clear();
    // integrity_check returns the single row "ok" on a sound file; otherwise only the first
    // reported problem is read here.
    const QString ep = szoveg("PRAGMA integrity_check");
    if (hiba.isEmpty() && ep != QLatin1String("ok"))
        hiba = QStringLiteral("Az archivált adatbázis sérült: ") + ep;
    sqlite3_close(db);
    // The schema check runs only on a sound file and fills *hazi with the household's own
    // elements. A false result without a message gets the generic "not the program's database"
    // text.
    if (hiba.isEmpty() && !ProgramAdatbazisaHaziElemekkel(fajl, &hiba, hazi) && hiba.isEmpty())
        hiba = NemProgramAdatbazisa;
    return hiba;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The list in the configuration file

QList<AdatbazisBejegyzes> AdatbazisListaOlvas() {
    // Each stored entry has the "name;path;" shape that AdatbazisListaIr writes, and its two
    // fields become the name and the path.
    QList<AdatbazisBejegyzes> lista;
    for (const QString &b : AdatbazisBejegyzesek())
        lista.append({ReszSzoveg(QStringLiteral(";"), b, 1), ReszSzoveg(QStringLiteral(";"), b, 2)});
    return lista;
}

bool AdatbazisListaIr(const QList<AdatbazisBejegyzes> &lista, QString *hiba) {
    // The limit is checked before the settings file is loaded, so an oversized list leaves the
    // file untouched.
    if (lista.size() > AdatbazisMaxDarab) {
        if (hiba)
            *hiba = QStringLiteral("Legfeljebb %1 adatbázis lehet a listában; most %2 van benne. "
                                   "Törölj a listából, mielőtt bezárod.")
                        .arg(AdatbazisMaxDarab)
                        .arg(lista.size());
        return false;
    }
    IniDokumentum d = IniDokumentum::Betolt(IniFajl());
    // Every ConStr key is removed first, matched case-insensitively. Otherwise a shorter list
    // would leave stale higher-numbered entries behind. Example: writing 2 entries over 3 leaves
    // ConStr1 and ConStr2 only.
    for (const QString &k : d.Kulcsok(Szekcio))
        if (k.startsWith(QLatin1String("ConStr"), Qt::CaseInsensitive))
            d.Torol(Szekcio, k);
    // Keys are renumbered from 1 in list order, and any password is removed from a server address
    // before it reaches the file.
    for (int i = 0; i < lista.size(); ++i)
        d.Beallit(Szekcio, QStringLiteral("ConStr%1").arg(i + 1),
                  lista[i].nev + QLatin1Char(';') + JelszoNelkul(lista[i].utvonal) + QLatin1Char(';'));
    if (!d.Ment(IniFajl())) {
        if (hiba)
            *hiba = QStringLiteral("A beállítások fájlja nem írható: ") + QDir::toNativeSeparators(IniFajl());
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Backup and restore

QString MentesiMappa(QWidget *szulo) {
    // Falls back to an "Archiv" folder in the work folder when the configured one is unset or
    // missing. The fallback is stored both in memory and in the settings file, so the warning
    // appears once.
    QString mappa = Beall().archived;
    if (mappa.isEmpty() || !QDir(mappa).exists()) {
        HibaUzenet(QStringLiteral("Nem létező mentési útvonal, alapértelmezés visszaállítva."), szulo);
        mappa = Utvonal(MunkaMappa(), QStringLiteral("Archiv"));
        // Throws instead of returning, because callers use the result directly as a dialog's
        // starting folder.
        if (!PrivatMappa(mappa))
            throw AdatbazisHiba(QStringLiteral("A mappa nem hozható létre: ") + mappa);
        Beall().archived = mappa;
        IniIr(QStringLiteral("Defaults"), QStringLiteral("Archived"), mappa);
    }
    return mappa;
}

bool ArchivJelszoBekeres(QString *jelszo, QWidget *szulo) {
    QString elso, masodik;
    // Cancelling either prompt returns false with no message. An empty password or a mismatch is
    // reported, and no password is handed back.
    if (!JelszoBekeres(QStringLiteral("Az archívum jelszava (a visszaállításhoz kell majd; ha elveszik, a mentés "
                                      "nem bontható ki):"),
                       elso))
        return false;
    if (elso.isEmpty()) {
        HibaUzenet(QStringLiteral("A jelszó nem lehet üres; a mentés nem készült el."), szulo);
        return false;
    }
    if (!JelszoBekeres(QStringLiteral("Az archívum jelszava még egyszer:"), masodik))
        return false;
    if (elso != masodik) {
        HibaUzenet(QStringLiteral("A két jelszó nem egyezik; a mentés nem készült el."), szulo);
        return false;
    }
    *jelszo = elso;
    return true;
}

bool AdatbazisMentes(const QString &mappa, QWidget *szulo, bool jelszoval) {
    // The order matters: the archive folder may be reset with a warning, then the target file is
    // chosen and the password asked, and only then is the source checked.
    const QString hova = MentesiMappa(szulo);
    const QString fajl =
        FajlDialogus({FajlDialogusAdat::Mentes, QStringLiteral("Adatbázis mentése"), hova,
                      ArchivFajlNev(Ma()), QStringLiteral("ZIP archívumok (*.zip)"), QStringLiteral("zip")},
                     szulo);
    if (fajl.isEmpty())
        return false;
    QString archivJelszo;
    if (jelszoval && !ArchivJelszoBekeres(&archivJelszo, szulo))
        return false;
    QString hiba;
    // A server address has no local file to look for, so only folder books need the database file
    // to exist.
    if (mappa.isEmpty() || (!SzerverCim(mappa) && !QFileInfo::exists(AdatbazisFajl(mappa)))) {
        HibaUzenet(QStringLiteral("Hiba az archiválás közben\r\nA mappában nincs adatbázis: ") +
                       QDir::toNativeSeparators(mappa),
                   szulo);
        return false;
    }
    // A server book: the password of the book open in the program, else ~/.pgpass, else asked for.
    QString jelszo =
        SzerverCim(mappa) && mappa == Beall().adatMappa ? ScratchAdatbazis().password() : QString();
    // The archiving itself runs inside Jelszoval, which supplies the password to the callback as
    // j.
    const bool ok = Jelszoval(mappa, &jelszo, &hiba, [&](const QString &j, QString *h) {
        return AdatbazisArchival(mappa, fajl, h, j, archivJelszo);
    });
    if (!ok) {
        HibaUzenet(QStringLiteral("Hiba az archiválás közben\r\n") + hiba, szulo);
        return false;
    }
    // The date is stored in the system locale's short format, not in a fixed layout.
    IniIr(QStringLiteral("Archive"), QStringLiteral("LastArchive"),
          QLocale::system().toString(Ma(), QLocale::ShortFormat));
    Tajekoztat(QStringLiteral("A mentés elkészült: ") + QDir::toNativeSeparators(fajl), szulo);
    return true;
}

static QString HaziElemekSzoveg(const QStringList &hazi) {
    // An empty list gives an empty string, so the restore question simply has no extra line.
    if (hazi.isEmpty())
        return QString();
    return QStringLiteral("A program táblái mellett a háztartás saját elemei is visszaálltak: %1.\r\n")
        .arg(hazi.join(QStringLiteral(", ")));
}

// Also used by Kicsomagol, so a caller can tell a password problem apart from other failures by
// comparing the text.
const QString ArchivJelszoKell =
    QStringLiteral("Az archívum jelszóval védett: a visszaállításhoz meg kell adni a jelszavát.");
const QString ArchivJelszoHibas = QStringLiteral(
    "A megadott jelszó hibás: az archívum nem bontható ki vele. Próbáld újra a mentéskor megadott jelszóval.");

bool AdatbazisVisszaallit(const QString &zipFajl, const QString &mappa, QString *hiba, QStringList *haziElemek,
                          const QString &archivJelszo) {
    QString h;
    // Sets *hiba only when the caller asked for it, and always yields false, so failure paths can
    // return it directly.
    auto hibas = [&](const QString &s) {
        if (hiba)
            *hiba = s;
        return false;
    };
    const QString cel = AdatbazisFajl(mappa);
    // An existing database is never overwritten. The check comes before the archive is even
    // opened.
    if (QFileInfo::exists(cel))
        return hibas(QStringLiteral("A mappában már van adatbázis, nem írom felül: ") +
                     QDir::toNativeSeparators(mappa));
    int hk = 0;
    zip_t *z = zip_open(QFile::encodeName(zipFajl).constData(), ZIP_RDONLY, &hk);
    if (!z)
        return hibas(QStringLiteral("A fájl nem olvasható ZIP archívumként: ") +
                     QDir::toNativeSeparators(zipFajl));
    // An archive of the program holds bare file names only.
    const zip_int64_t darab = zip_get_num_entries(z, 0);
    // Every entry name is checked before anything is unpacked or created, so a rejected archive
    // leaves the disk untouched.
    for (zip_int64_t i = 0; i < darab; ++i) {
        const QString nev = QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0));
        if (VeszelyesNev(nev)) {
            zip_close(z);
            return hibas(
                QStringLiteral("Az archívum nem a program mentése: tiltott név van benne (%1).").arg(nev));
        }
    }
    // An encrypted archive with no password fails here, before any folder is made.
    if (ArchivTitkositott(zipFajl)) {
        if (archivJelszo.isEmpty()) {
            zip_close(z);
            return hibas(ArchivJelszoKell);
        }
        zip_set_default_password(z, archivJelszo.toUtf8().constData());
    }
    // A folder made here is the owner's only, like every data folder.
    const bool ujMappa = !QFileInfo::exists(mappa);
    if (ujMappa) {
        // The parent chain is created with mkpath, but the target itself with mkdir. That way its
        // owner-only permissions apply to a folder this code made.
        const QString szulo = QFileInfo(QFileInfo(mappa).absoluteFilePath()).absolutePath();
        if (!QDir().mkpath(szulo) || !QDir().mkdir(mappa)) {
            zip_close(z);
            return hibas(QStringLiteral("A mappa nem hozható létre: ") + QDir::toNativeSeparators(mappa));
        }
        QFile::setPermissions(mappa,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // Unpacked beside its final place under a name of its own, renamed only once it proved whole. The
    // work folder is noted first, so a restore killed half-way is cleaned up at the next start.
    const QString munka =
        Utvonal(mappa, QStringLiteral(".visszaallit-") + QUuid::createUuid().toString(QUuid::Id128));
    // The new folder's path is recorded too, presumably so the cleanup at the next start can also
    // remove a folder made by a restore that was killed.
    VisszaallitasKezdete(munka, ujMappa ? QFileInfo(mappa).absoluteFilePath() : QString());
    QDir().mkdir(munka);
    QFile::setPermissions(munka, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString ideiglenes = AdatbazisFajl(munka);
    const qint64 korlat = KicsomagolasKorlat(zipFajl);
    bool ok = Kicsomagol(z, AdatbazisFajlNev, ideiglenes, korlat, &h);
    if (ok) {
        // An archive of an older version may carry the write-ahead journal beside the database.
        const QByteArray wal = QByteArray(AdatbazisFajlNev) + "-wal";
        // A journal is unpacked only if the archive carries one; its absence is not an error.
        if (zip_name_locate(z, wal.constData(), 0) >= 0)
            ok = Kicsomagol(z, wal.constData(), ideiglenes + QStringLiteral("-wal"), korlat, &h);
    } else if (h.isEmpty()) {
        h = QStringLiteral("Az archívumban nincs a program adatbázisa (%1).")
                .arg(QLatin1String(AdatbazisFajlNev));
    }
    // The archive is closed before the checks, which can take long and need nothing more from it.
    zip_close(z);
    if (ok) {
        h = Ellenoriz(ideiglenes, haziElemek);
        ok = h.isEmpty();
    }
    if (ok) {
        // After the TRUNCATE checkpoint in Ellenoriz, the journal and shared-memory files hold
        // nothing needed. They are removed so they do not sit in the work folder.
        QFile::remove(ideiglenes + QStringLiteral("-wal"));
        QFile::remove(ideiglenes + QStringLiteral("-shm"));
        // The database file itself is made readable and writable by its owner only, before it
        // becomes visible under its final name.
        QFile::setPermissions(ideiglenes, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ok = QFile::rename(ideiglenes, cel);
        if (!ok)
            h = QStringLiteral("Az adatbázis nem helyezhető a mappába: ") + QDir::toNativeSeparators(cel);
    }
    // The work folder goes on every path, success or not. A folder made here goes only on failure,
    // and rmdir removes it only if it is empty.
    QDir(munka).removeRecursively();
    if (!ok && ujMappa)
        QDir().rmdir(mappa);
    // Clears the record made by VisszaallitasKezdete, as the work folder is gone.
    VisszaallitasVege();
    // On failure, hibas stores h and yields false.
    return ok || hibas(h);
}

// ---------------------------------------------------------------------------------------------
// The entry dialog

Tfrm_AdatbazisokBDE_Szerkeszt::Tfrm_AdatbazisokBDE_Szerkeszt(const AdatbazisBejegyzes &b, QWidget *szulo)
    : QDialog(szulo) {
    setObjectName(QStringLiteral("frm_AdatbazisokBDE_Szerkeszt"));
    setWindowTitle(QStringLiteral("Adatbázis"));
    auto *fo = new QHBoxLayout(this);
    auto *kep = new QLabel;
    kep->setPixmap(Ikon(QStringLiteral("drive-harddisk"), QStyle::SP_DriveHDIcon).pixmap(48, 48));
    kep->setAlignment(Qt::AlignTop);
    fo->addWidget(kep);
    auto *jobb = new QVBoxLayout;
    auto *urlap = new QFormLayout;
    m_nev = new QLineEdit(b.nev);
    m_nev->setObjectName(QStringLiteral("adatbazis_nev"));
    // The limits apply only to typing in these fields. The browse button below can set any folder
    // path.
    m_nev->setMaxLength(50);
    urlap->addRow(QStringLiteral("Megjelenített név"), m_nev);
    m_utvonal = new QLineEdit(b.utvonal);
    m_utvonal->setObjectName(QStringLiteral("utvonal"));
    m_utvonal->setMaxLength(255);
    auto *tallozo = new QToolButton;
    tallozo->setObjectName(QStringLiteral("btnMappa"));
    tallozo->setIcon(Ikon(QStringLiteral("folder-open"), QStyle::SP_DirOpenIcon));
    tallozo->setToolTip(QStringLiteral("Mappa kiválasztása"));
    // The browse dialog starts from whatever is typed in the path field and writes back native
    // separators.
    connect(tallozo, &QToolButton::clicked, this, [this] {
        const QString m = FajlDialogus(
            {FajlDialogusAdat::Mappa, QStringLiteral("Adatbázis mappa"), m_utvonal->text(), {}, {}, {}},
            this);
        if (!m.isEmpty())
            m_utvonal->setText(QDir::toNativeSeparators(m));
    });
    auto *sor = new QHBoxLayout;
    sor->addWidget(m_utvonal, 1);
    sor->addWidget(tallozo);
    urlap->addRow(QStringLiteral("Elérési útvonal"), sor);
    jobb->addLayout(urlap);
    jobb->addStretch();
    auto *gombok = new QDialogButtonBox;
    QPushButton *ok = gombok->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    gombok->addButton(QStringLiteral("Mégsem"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("btnMegsem"));
    connect(gombok, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(gombok, &QDialogButtonBox::rejected, this, &QDialog::reject);
    jobb->addWidget(gombok);
    fo->addLayout(jobb, 1);
    setMinimumSize(492, 173);
    ParbeszedKonvencio(this);
}

AdatbazisBejegyzes Tfrm_AdatbazisokBDE_Szerkeszt::Bejegyzes() const {
    // Both fields are trimmed, so leading or trailing spaces never reach the list or the settings
    // file.
    return {m_nev->text().trimmed(), m_utvonal->text().trimmed()};
}

void Tfrm_AdatbazisokBDE_Szerkeszt::showEvent(QShowEvent *e) {
    // Focus goes to the name field on the first show only, so a dialog shown again keeps the
    // user's focus.
    if (!m_mutatva) {
        m_mutatva = true;
        m_nev->setFocus();
    }
    QDialog::showEvent(e);
}

void Tfrm_AdatbazisokBDE_Szerkeszt::done(int r) {
    // The list is written into the settings file: a password in a server's address is taken out.
    if (r == QDialog::Accepted && JelszotTartalmaz(m_utvonal->text())) {
        m_utvonal->setText(JelszoNelkul(m_utvonal->text()));
        Tajekoztat(UriJelszoKiveve, this);
    }
    // The position is saved only for a dialog that was shown, so a dialog closed unseen does not
    // overwrite the stored place.
    if (m_mutatva)
        FormHelyMent(objectName(), pos());
    QDialog::done(r);
}

// ---------------------------------------------------------------------------------------------
// The list window

void Tfrm_AdatbazisokBDE::SzerkesztoKezeloBeallit(std::function<bool(AdatbazisBejegyzes &)> kezelo) {
    // Replaces the handler for every list window. Passing an empty function restores the entry
    // dialog.
    SzerkesztoKezelo() = std::move(kezelo);
}

// The UUID in the connection name keeps each window's in-memory database apart in Qt's global
// connection registry.
Tfrm_AdatbazisokBDE::Tfrm_AdatbazisokBDE(const QList<AdatbazisBejegyzes> &lista, QWidget *szulo)
    : TTorzsLista(Leiras(), szulo),
      m_kapcsolat(QStringLiteral("tk_adatbazisok_") + QUuid::createUuid().toString(QUuid::Id128)) {
    // The list lives in a private in-memory database while the window is open.
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_kapcsolat);
    m_db.setDatabaseName(QStringLiteral(":memory:"));
    if (!m_db.open())
        throw AdatbazisHiba(m_db.lastError().text());
    // Ujranyit orders with COLLATE HU, which SQLite does not provide by itself, so the functions
    // are registered before any query runs.
    SqliteFuggvenyekRegisztral(m_db);
    SqlFuttat(m_db,
              QStringLiteral("CREATE TABLE adatbazis (adatbazis INTEGER PRIMARY KEY, adatbazis_nev TEXT, "
                             "utvonal TEXT)"));
    // Keys 0..n-1 follow the list's order. Because ties in the sort fall back to the key, equal
    // names keep their order from the settings file.
    for (int i = 0; i < lista.size(); ++i)
        SqlFuttat(m_db, QStringLiteral("INSERT INTO adatbazis VALUES (?, ?, ?)"),
                  {i, lista[i].nev, lista[i].utvonal});
    m_adat = std::make_unique<TkLekerdezes>(m_db);
    m_adat->KulcsMezoBeallit(QStringLiteral("adatbazis"));
    RacsBeallit(m_adat.get(),
                {{QStringLiteral("adatbazis_nev"), QStringLiteral("Adatbázis")},
                 {QStringLiteral("utvonal"), QStringLiteral("Elérési útvonal")}},
                {0.23, 0.77});

    QAction *teszt = AkcioLetrehoz(this, QStringLiteral("aTeszt"), QStringLiteral("Teszt"),
                                   QKeySequence(Qt::CTRL | Qt::Key_T), [this] { Teszt(); });
    teszt->setIcon(Ikon(QStringLiteral("dialog-information"), QStyle::SP_MessageBoxInformation));
    QAction *archival = AkcioLetrehoz(this, QStringLiteral("aArchival"), QStringLiteral("Bizt.mentés"), {},
                                      [this] { Archival(); });
    archival->setToolTip(QStringLiteral("Biztonsági mentés"));
    archival->setIcon(Ikon(QStringLiteral("document-save"), QStyle::SP_DialogSaveButton));
    QAction *vissza =
        AkcioLetrehoz(this, QStringLiteral("aVisszaallit"), QStringLiteral("Visszaállítás"), {}, [this] {
            if (Engedett(QStringLiteral("aVisszaallit")))
                Visszaallitas();
        });
    vissza->setToolTip(QStringLiteral("Biztonsági mentés visszaállítása új adatbázisként"));
    vissza->setIcon(Ikon(QStringLiteral("document-revert"), QStyle::SP_BrowserReload));
    QAction *feltolt =
        AkcioLetrehoz(this, QStringLiteral("aFeltolt"), QStringLiteral("Feltöltés szerverre"), {}, [this] {
            if (Engedett(QStringLiteral("aFeltolt")))
                Feltoltes();
        });
    feltolt->setToolTip(
        QStringLiteral("A megnyitott könyv másolása egy PostgreSQL-kiszolgáló üres adatbázisába"));
    feltolt->setIcon(Ikon(QStringLiteral("network-server"), QStyle::SP_DriveNetIcon));
    // The action's name alone is the last action in this window.
    for (QAction *a : findChildren<QAction *>())
        connect(a, &QAction::triggered, this, [a] { UtolsoMuvelet() = a->objectName(); });
    if (auto *eszkoz = findChild<QToolBar *>(QStringLiteral("ToolBar1"))) {
        QAction *elfogad = Akcio(QStringLiteral("aElfogad"));
        eszkoz->insertAction(elfogad, teszt);
        eszkoz->insertSeparator(elfogad);
        eszkoz->insertAction(elfogad, archival);
        eszkoz->insertAction(elfogad, vissza);
        eszkoz->insertAction(elfogad, feltolt);
        eszkoz->insertSeparator(elfogad);
        // Every command stays in sight, none behind the toolbar's overflow button.
        setMinimumWidth(std::max(minimumWidth(), eszkoz->sizeHint().width() + 24));
    }
    if (QMenu *m = RacsMenu()) {
        QAction *elfogad = Akcio(QStringLiteral("aElfogad"));
        m->insertAction(elfogad, teszt);
        m->insertSeparator(elfogad);
    }
    // Any negative key puts the cursor on the first row; only a non-negative one is looked up.
    Ujranyit(lista.isEmpty() ? -1 : -2);
}

Tfrm_AdatbazisokBDE::~Tfrm_AdatbazisokBDE() {
    // The model is detached and the query closed and freed before the connection handle is
    // dropped. Qt's removeDatabase warns and may leave the connection behind while anything still
    // uses it.
    Racs()->setModel(nullptr);
    m_adat->Close();
    m_adat.reset();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_kapcsolat);
}

void Tfrm_AdatbazisokBDE::Ujranyit(int kulcs) {
    // m_rendezes, set by CimKattintas, picks the sort column, and the key breaks ties so the order
    // is stable.
    m_adat->SQL = {QStringLiteral("SELECT adatbazis, adatbazis_nev, utvonal FROM adatbazis"),
                   QStringLiteral("ORDER BY %1 COLLATE HU, adatbazis").arg(m_rendezes)};
    m_adat->Open();
    // KulcsraAll moves to the row with that key after the reopen, so an edit or an insert keeps
    // its row current.
    if (kulcs >= 0)
        KulcsraAll(kulcs);
    else
        m_adat->First();
}

QList<AdatbazisBejegyzes> Tfrm_AdatbazisokBDE::Lista() const {
    QList<AdatbazisBejegyzes> lista;
    // Rows are read in the grid's current order, so the settings file stores the list as it is
    // sorted on screen.
    for (int i = 0; i < m_adat->RecordCount(); ++i)
        lista.append({NullStr(m_adat->Ertek(i, QStringLiteral("adatbazis_nev"))),
                      NullStr(m_adat->Ertek(i, QStringLiteral("utvonal")))});
    return lista;
}

bool Tfrm_AdatbazisokBDE::Szerkeszt(AdatbazisBejegyzes &b) {
    // A set handler takes over entirely, and its result decides whether b was changed.
    if (SzerkesztoKezelo())
        return SzerkesztoKezelo()(b);
    Tfrm_AdatbazisokBDE_Szerkeszt d(b, this);
    if (d.exec() != QDialog::Accepted)
        return false;
    b = d.Bejegyzes();
    return true;
}

void Tfrm_AdatbazisokBDE::UjSor() {
    // The limit is checked before the dialog, so the user is not asked for an entry that could not
    // be added.
    if (m_adat->RecordCount() >= AdatbazisMaxDarab) {
        Figyelmeztet(QStringLiteral("Legfeljebb %1 adatbázis lehet a listában.").arg(AdatbazisMaxDarab),
                     this);
        return;
    }
    AdatbazisBejegyzes b;
    if (!Szerkeszt(b))
        return;
    // The new key is one more than the highest, or 0 in an empty table because of the -1 from
    // COALESCE. Example: keys 0, 1 and 4 give 5.
    QSqlQuery q = SqlFuttat(m_db, QStringLiteral("SELECT COALESCE(MAX(adatbazis), -1) + 1 FROM adatbazis"));
    const int uj = q.next() ? q.value(0).toInt() : 0;
    // finish releases the read query before the insert runs on the same connection.
    q.finish();
    SqlFuttat(m_db, QStringLiteral("INSERT INTO adatbazis VALUES (?, ?, ?)"), {uj, b.nev, b.utvonal});
    Ujranyit(uj);
}

void Tfrm_AdatbazisokBDE::SzerkesztSor() {
    const int kulcs = AktualisKulcs();
    // A negative key means there is no current row, and editing then behaves as adding a new one.
    if (kulcs < 0) {
        UjSor();
        return;
    }
    AdatbazisBejegyzes b{NullStr(Mezo(QStringLiteral("adatbazis_nev"))),
                         NullStr(Mezo(QStringLiteral("utvonal")))};
    if (!Szerkeszt(b))
        return;
    SqlFuttat(m_db, QStringLiteral("UPDATE adatbazis SET adatbazis_nev = ?, utvonal = ? WHERE adatbazis = ?"),
              {b.nev, b.utvonal, kulcs});
    Ujranyit(kulcs);
}

QString Tfrm_AdatbazisokBDE::TorlesKerdesSzoveg(int) const {
    return QStringLiteral("Valóban töröljem az adatbázist a listából?");
}

void Tfrm_AdatbazisokBDE::SorTorles(int kulcs) {
    // Only the entry goes; the folder itself is not touched.
    const int sor = m_adat->RecNo();
    SqlFuttat(m_db, QStringLiteral("DELETE FROM adatbazis WHERE adatbazis = ?"), {kulcs});
    Ujranyit(-2);
    m_adat->MoveTo(std::min(sor, m_adat->RecordCount() - 1));
}

void Tfrm_AdatbazisokBDE::CimKattintas(int oszlop) {
    const int kulcs = AktualisKulcs();
    // Column 1 sorts by path; any other column sorts by name.
    m_rendezes = oszlop == 1 ? QStringLiteral("utvonal") : QStringLiteral("adatbazis_nev");
    // The current key is read before the reorder, so the same book stays current after the sort.
    Ujranyit(kulcs);
    OszlopKiemel(Racs(), oszlop);
}

void Tfrm_AdatbazisokBDE::Teszt() {
    const QString mappa = NullStr(Mezo(QStringLiteral("utvonal")));
    if (SzerverCim(mappa)) {
        // A server book is tried for real: reachable, the login accepted, the program's tables there.
        const QString proba = QStringLiteral("tk_adatbazisok_teszt");
        QString hiba;
        const bool ok = KonyvMegnyit(mappa, proba, &hiba).isValid();
        AdatbazisBezar(proba);
        if (ok)
            Tajekoztat(QStringLiteral("Az adatbázis-kiszolgáló elérhető, a könyv megnyitható."), this);
        else
            HibaUzenet(hiba, this);
        return;
    }
    // For a folder, only its existence is checked, not that it holds a database.
    if (!mappa.isEmpty() && QDir(mappa).exists())
        Tajekoztat(QStringLiteral("Adatbázis mappa elérhető"), this);
    else
        HibaUzenet(QStringLiteral("Nem létező adatbázis mappa"), this);
}

void Tfrm_AdatbazisokBDE::Archival() {
    // With no current row there is nothing to back up, and the action does nothing.
    if (AktualisKulcs() < 0)
        return;
    AdatbazisMentes(NullStr(Mezo(QStringLiteral("utvonal"))), this);
}

QList<AutoArchivSor> AutoArchivLista(const QList<AdatbazisBejegyzes> &lista, const QString &mentesiMappa) {
    QList<AutoArchivSor> l;
    QStringList konyvek;
    for (const AdatbazisBejegyzes &b : lista) {
        const QString utvonal = QDir::fromNativeSeparators(b.utvonal);
        // Entries with the same name and the same book identifier are listed once, so a duplicated
        // list entry does not show its archives twice.
        const QString kulcs = b.nev + QLatin1Char('\n') + KonyvAzonosito(utvonal);
        if (konyvek.contains(kulcs))
            continue;
        konyvek << kulcs;
        for (const AutoArchiv &a : AutoArchivok(mentesiMappa, b.nev, utvonal))
            l.append({b.nev, a.fajl, a.ido, a.meret});
    }
    // Newest first across all books. The stable sort keeps equal times in list order.
    std::stable_sort(l.begin(), l.end(),
                     [](const AutoArchivSor &a, const AutoArchivSor &b) { return a.ido > b.ido; });
    return l;
}

Tfrm_AutoArchivok::Tfrm_AutoArchivok(const QList<AutoArchivSor> &sorok, QWidget *szulo)
    : QDialog(szulo), m_sorok(sorok) {
    setObjectName(QStringLiteral("frm_AutoArchivok"));
    setWindowTitle(QStringLiteral("Biztonsági mentés visszaállítása"));
    auto *v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("Automatikus mentések (a legújabb elöl):"), this));
    m_lista = new QTreeWidget(this);
    m_lista->setObjectName(QStringLiteral("lstArchivok"));
    m_lista->setRootIsDecorated(false);
    m_lista->setHeaderLabels(
        {QStringLiteral("Adatbázis"), QStringLiteral("Időpont"), QStringLiteral("Méret")});
    for (const AutoArchivSor &s : sorok) {
        auto *e = new QTreeWidgetItem(
            m_lista, {s.adatbazis, s.ido.toString(QStringLiteral("yyyy.MM.dd. HH:mm:ss")),
                      OsszegSzoveg(std::max<qint64>(1, (s.meret + 1023) / 1024), 0) + QStringLiteral(" kB")});
        e->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        e->setToolTip(0, QDir::toNativeSeparators(s.fajl));
    }
    // The newest archive is selected from the start, so the default button restores it at once.
    m_lista->setCurrentItem(m_lista->topLevelItem(0));
    // The name takes the room left; the time and the size are always whole.
    m_lista->header()->setStretchLastSection(false);
    m_lista->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_lista->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_lista->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    v->addWidget(m_lista, 1);
    auto *gombok = new QDialogButtonBox(this);
    QPushButton *vissza = gombok->addButton(QStringLiteral("Visszaállítás"), QDialogButtonBox::AcceptRole);
    vissza->setObjectName(QStringLiteral("btnVisszaallit"));
    vissza->setDefault(true);
    QPushButton *fajl = gombok->addButton(QStringLiteral("Másik fájl…"), QDialogButtonBox::ActionRole);
    fajl->setObjectName(QStringLiteral("btnFajl"));
    gombok->addButton(QStringLiteral("Mégse"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("btnMegse"));
    connect(gombok, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(gombok, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // "Another file" also accepts, but sets m_masik. Valasztott then returns nothing, and the
    // caller falls through to the file dialog.
    connect(fajl, &QPushButton::clicked, this, [this] {
        m_masik = true;
        accept();
    });
    connect(m_lista, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(m_lista, &QTreeWidget::currentItemChanged, this,
            [vissza](QTreeWidgetItem *e) { vissza->setEnabled(e != nullptr); });
    v->addWidget(gombok);
    BetuMeretAlkalmaz(this);
    resize(520, 320);
}

std::optional<AutoArchivSor> Tfrm_AutoArchivok::Valasztott() const {
    // Nothing is chosen when "another file" was pressed or when no row is current.
    if (m_masik || !m_lista->currentItem())
        return std::nullopt;
    // Rows were added in the order of m_sorok, so a row's index is its entry's index. The range
    // check guards the lookup.
    const int i = m_lista->indexOfTopLevelItem(m_lista->currentItem());
    if (i < 0 || i >= m_sorok.size())
        return std::nullopt;
    return m_sorok[i];
}

void Tfrm_AdatbazisokBDE::Visszaallitas() {
    // Like UjSor, the limit is checked before any dialog, because a successful restore adds a list
    // entry.
    if (m_adat->RecordCount() >= AdatbazisMaxDarab) {
        Figyelmeztet(QStringLiteral("Legfeljebb %1 adatbázis lehet a listában.").arg(AdatbazisMaxDarab),
                     this);
        return;
    }
    // The automatic archives first, newest first; any other archive through the file dialog.
    QString zip;
    QString javasoltNev;
    const QList<AutoArchivSor> automatikus = AutoArchivLista(Lista(), Beall().archived);
    if (!automatikus.isEmpty()) {
        Tfrm_AutoArchivok d(automatikus, this);
        // Cancelling the list of automatic archives ends the restore. Only "another file" leads on
        // to the file dialog.
        if (d.exec() != QDialog::Accepted)
            return;
        if (const std::optional<AutoArchivSor> a = d.Valasztott()) {
            zip = a->fajl;
            // The book's own name with the archive's time, not the file's technical name.
            javasoltNev = QStringLiteral("%1 (%2)").arg(a->adatbazis,
                                                        a->ido.toString(QStringLiteral("yyyy.MM.dd. HH:mm")));
        }
    }
    if (zip.isEmpty())
        zip = FajlDialogus({FajlDialogusAdat::Megnyitas,
                            QStringLiteral("Biztonsági mentés visszaállítása"),
                            Beall().archived,
                            {},
                            QStringLiteral("ZIP archívumok (*.zip)"),
                            QStringLiteral("zip")},
                           this);
    if (zip.isEmpty())
        return;
    const QString mappa = FajlDialogus(
        {FajlDialogusAdat::Mappa, QStringLiteral("Az új adatbázis mappája"), MunkaMappa(), {}, {}, {}}, this);
    if (mappa.isEmpty())
        return;
    // The chosen folder is checked early, so the user is not asked for the entry's name in vain.
    if (QFileInfo::exists(AdatbazisFajl(mappa))) {
        HibaUzenet(QStringLiteral("A mappában már van adatbázis, nem írom felül: ") +
                       QDir::toNativeSeparators(mappa),
                   this);
        return;
    }
    // Without a chosen automatic archive, the suggested name is the ZIP file's name up to its last
    // extension.
    AdatbazisBejegyzes b{javasoltNev.isEmpty() ? QFileInfo(zip).completeBaseName() : javasoltNev,
                         QDir::toNativeSeparators(mappa)};
    if (!Szerkeszt(b))
        return;
    // The folder may have been typed over in the entry dialog: the same rules hold for it, and a folder
    // that is not there is made only when the user says so (a typo must not make folders).
    const QString cel = QDir::fromNativeSeparators(b.utvonal);
    // A relative path would depend on the program's current folder, so only absolute paths are
    // accepted.
    if (cel.isEmpty() || QFileInfo(cel).isRelative()) {
        HibaUzenet(QStringLiteral("Adj meg teljes elérési utat az új adatbázis mappájának."), this);
        return;
    }
    if (QFileInfo::exists(AdatbazisFajl(cel))) {
        HibaUzenet(QStringLiteral("A mappában már van adatbázis, nem írom felül: ") + b.utvonal, this);
        return;
    }
    if (QFileInfo::exists(cel) && !QFileInfo(cel).isDir()) {
        HibaUzenet(QStringLiteral("Ezen a néven fájl van, nem mappa: ") + b.utvonal, this);
        return;
    }
    if (!QFileInfo::exists(cel) &&
        !Kerdez(QStringLiteral("A mappa nem létezik:\r\n%1\r\n\r\nLétrehozzam az új adatbázisnak?")
                    .arg(b.utvonal),
                QStringLiteral("Megerősítés"), this))
        return;
    QString hiba;
    QStringList hazi;
    QString archivJelszo;
    // The password is asked only for an encrypted archive. Cancelling the prompt ends the restore.
    if (ArchivTitkositott(zip) &&
        !JelszoBekeres(QStringLiteral("Az archívum jelszóval védett. Add meg a mentéskor megadott jelszót:\r\n%1")
                           .arg(QDir::toNativeSeparators(zip)),
                       archivJelszo))
        return;
    if (!AdatbazisVisszaallit(zip, cel, &hiba, &hazi, archivJelszo)) {
        HibaUzenet(QStringLiteral("A visszaállítás nem sikerült.\r\n") + hiba, this);
        return;
    }
    // The new entry is added only after a successful restore, with the next free key as in UjSor.
    QSqlQuery q = SqlFuttat(m_db, QStringLiteral("SELECT COALESCE(MAX(adatbazis), -1) + 1 FROM adatbazis"));
    const int uj = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    SqlFuttat(m_db, QStringLiteral("INSERT INTO adatbazis VALUES (?, ?, ?)"), {uj, b.nev, b.utvonal});
    Ujranyit(uj);
    // The restored book can be worked on at once: the list is written and the program switches to it.
    if (Kerdez(
            QStringLiteral("Az adatbázis visszaállt: %1\r\n%2\r\n%3\r\nMegnyissam most?")
                .arg(b.nev, b.utvonal, HaziElemekSzoveg(hazi)),
            QStringLiteral("Kérdés"), this)) {
        // The window closes with this entry noted, and AdatbazisokKezel returns it after the list
        // is saved.
        m_megnyitando = {b.nev, cel};
        close();
    }
}

void Tfrm_AdatbazisokBDE::Feltoltes() {
    if (m_adat->RecordCount() >= AdatbazisMaxDarab) {
        Figyelmeztet(QStringLiteral("Legfeljebb %1 adatbázis lehet a listában.").arg(AdatbazisMaxDarab),
                     this);
        return;
    }
    const QString forras = Beall().adatMappa;
    if (forras.isEmpty()) {
        HibaUzenet(QStringLiteral("Nincs megnyitott könyv, amit fel lehetne tölteni."), this);
        return;
    }
    QString uri;
    // Runs on each answer in the prompt. An empty result accepts the address, and any text is
    // shown as the reason for refusing it.
    const auto ellenor = [](const QString &s) -> QString {
        if (!SzerverCim(s))
            return QStringLiteral("Adj meg egy kiszolgáló-címet, például:\r\n"
                                  "postgresql://felhasznalo@gep:5432/adatbazis");
        QString hiba;
        const std::optional<SzerverKonyv> k = SzerverCimErtelmez(s, &hiba);
        if (!k)
            return hiba;
        // The address goes into the list of databases: a password in it would be written there.
        if (!k->jelszo.isEmpty())
            return QStringLiteral("A jelszót ne írd a címbe: a program elkéri, vagy a ~/.pgpass fájlból "
                                  "veszi.");
        return {};
    };
    if (!SzovegBekeres(QStringLiteral("Feltöltés szerverre"),
                       QStringLiteral("Az üres PostgreSQL-adatbázis címe:"), uri, QString(), ellenor))
        return;
    // The address is trimmed before it is used and before it is stored in the list.
    uri = uri.trimmed();
    QString hiba, jelszo;
    qint64 sorok = 0;
    // KonyvMasol copies the open book to the server and counts the copied rows into sorok, which
    // the question below reports.
    const bool ok = Jelszoval(uri, &jelszo, &hiba, [&](const QString &j, QString *h) {
        return KonyvMasol(forras, uri, h, &sorok, j);
    });
    if (!ok) {
        HibaUzenet(
            QStringLiteral("A feltöltés nem sikerült, a kiszolgáló adatbázisa változatlan maradt.\r\n") +
                hiba,
            this);
        return;
    }
    // The entry is named after the open book, or after its folder's name when the book has no
    // name, with a suffix marking it as on the server.
    const QString nev =
        (Beall().adatbazisNev.isEmpty() ? QFileInfo(forras).fileName() : Beall().adatbazisNev) +
        QStringLiteral(" (kiszolgálón)");
    QSqlQuery q = SqlFuttat(m_db, QStringLiteral("SELECT COALESCE(MAX(adatbazis), -1) + 1 FROM adatbazis"));
    const int uj = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    SqlFuttat(m_db, QStringLiteral("INSERT INTO adatbazis VALUES (?, ?, ?)"), {uj, nev, uri});
    Ujranyit(uj);
    // Like a restored book, the uploaded one can be worked on at once.
    if (Kerdez(QStringLiteral("A könyv felkerült a kiszolgálóra (%1 sor): %2\r\n\r\nMegnyissam most?")
                   .arg(sorok)
                   .arg(SzerverCimErtelmez(uri, nullptr)->Megnevezes()),
               QStringLiteral("Kérdés"), this)) {
        m_megnyitando = {nev, uri};
        close();
    }
}

AdatbazisBejegyzes AdatbazisokKezel() {
    // The window runs to its end before the list is written back, so every change made in it is
    // saved at once.
    Tfrm_AdatbazisokBDE ablak(AdatbazisListaOlvas(), AktivSzulo());
    ablak.Futtat();
    QString hiba;
    // If the list cannot be saved, an empty entry is returned, so no book is opened.
    if (!AdatbazisListaIr(ablak.Lista(), &hiba)) {
        HibaUzenet(hiba, AktivSzulo());
        return {};
    }
    return ablak.Megnyitando();
}
