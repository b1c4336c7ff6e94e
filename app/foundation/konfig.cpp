/*
 * Loads the settings at start and fills Beall(). KonfigBetolt first clears what an interrupted
 * restore left behind. It then either migrates an old single-path setting into the database list,
 * or on a first start creates the live and trial data folders and writes their entries. Finally it
 * picks one entry and reads the remaining values, falling back to defaults. KonfigMent writes
 * those values back. The current cash box is kept per data folder in a section of its own. The
 * automatic backup is started once the book is closed and awaited by AutoMentesBefejez before
 * exit; its in-progress marker and error text let AutoMentesElozoHiba report a failure once, at
 * the next start.
 */
#include "konfig.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/mintaadat.h"
#include "shared/adatbazis.h"
#include "core/archiv.h"
#include "core/automentes.h"
#include "shared/ablak/adatbazisnyit.h"
#include "shared/ablak/jelszokeres.h"
#include "shared/inifajl.h"
#include "shared/konyv.h"
#include "shared/kozos.h"
#include "shared/mai.h"
#include "shared/mappak.h"
#include "shared/szerverseged.h"
#include "shared/uzenet.h"

namespace {
// Section names of the settings file, shared by the reading and writing functions below.
const QString Adatbazis = QStringLiteral("Adatbazis");
const QString Defaults = QStringLiteral("Defaults");
const QString Screen = QStringLiteral("Screen");

// A database list entry is "name;folder;" with the platform's separators; KonfigBetolt later reads
// field 1 as the name and field 2 as the folder.
QString Bejegyzes(const QString &nev, const QString &mappa) {
    return nev + QLatin1Char(';') + QDir::toNativeSeparators(mappa) + QLatin1Char(';');
}

// A starter data folder is built under a temporary name and renamed into place once complete, so an
// interrupted first start never leaves a half-made folder where the settings point.
bool KezdoMappa(const QString &mappa, bool mintaSorokkal, const QDate &ma, QString *hiba) {
    // A folder that already holds its database file counts as set up and is left exactly as it is.
    if (QFileInfo::exists(AdatbazisFajl(mappa)))
        return true;
    // A leftover temporary folder from an earlier interrupted attempt must go first; if it cannot
    // be removed, the function reports an error rather than building on top of it.
    const QString ideiglenes = mappa + QStringLiteral(".keszul");
    if (QFileInfo::exists(ideiglenes) && !QDir(ideiglenes).removeRecursively()) {
        *hiba = QStringLiteral("A félbemaradt mappa nem törölhető: ") + QDir::toNativeSeparators(ideiglenes);
        return false;
    }
    // The half-built temporary folder is removed, and the target path is put in front of the error
    // text so the message says which folder failed.
    if (!MintaAdatMappaLetrehoz(ideiglenes, mintaSorokkal, ma, hiba)) {
        QDir(ideiglenes).removeRecursively();
        *hiba = QDir::toNativeSeparators(mappa) + QStringLiteral("\r\n") + *hiba;
        return false;
    }
    QDir d;
    if (QFileInfo::exists(mappa)) {
        // A folder of that name without a database: an empty one goes, anything else is kept aside.
        if (!d.rmdir(mappa)) {
            // The name kept aside is the original plus ".regi-" and a yyyyMMddHHmmss timestamp, so
            // repeated attempts do not collide.
            const QString felre = mappa + QStringLiteral(".regi-") +
                                  QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
            d.rename(mappa, felre);
        }
    }
    // Only a complete folder is renamed into place; if the rename fails, the temporary copy is
    // removed so none is left behind.
    if (!d.rename(ideiglenes, mappa)) {
        QDir(ideiglenes).removeRecursively();
        *hiba = QStringLiteral("A mappa nem nevezhető át: ") + QDir::toNativeSeparators(mappa);
        return false;
    }
    return true;
}

// Joins a heading and its detail with CRLF for the error dialog.
QString ElsoInditasHiba(const QString &mit, const QString &hiba) {
    return mit + QStringLiteral("\r\n") + hiba;
}
} // namespace

// Stores "work;newFolder" under one key; VisszaallitasMaradekTorol splits it back into fields 1
// and 2.
void VisszaallitasKezdete(const QString &munka, const QString &ujMappa) {
    IniIr(VisszaallitasSzekcio, QStringLiteral("Munka"), munka + QLatin1Char(';') + ujMappa);
}

void VisszaallitasVege() {
    IniTorol(VisszaallitasSzekcio, QStringLiteral("Munka"));
}

void VisszaallitasMaradekTorol() {
    // Without a settings file there is no restore marker to act on.
    if (!QFileInfo::exists(IniFajl()))
        return;
    const QString ertek = IniOlvas(VisszaallitasSzekcio, QStringLiteral("Munka"));
    if (ertek.isEmpty())
        return;
    // Only the restore's own work folder goes, and the folder it made when that was left empty.
    const QString munka = ReszSzoveg(QStringLiteral(";"), ertek, 1);
    const QString ujMappa = ReszSzoveg(QStringLiteral(";"), ertek, 2);
    // The work folder is deleted only when its name has the ".visszaallit-" prefix, so a damaged
    // entry cannot make this recursively delete some other folder.
    if (QFileInfo(munka).fileName().startsWith(QLatin1String(".visszaallit-")))
        QDir(munka).removeRecursively();
    if (!ujMappa.isEmpty())
        QDir().rmdir(ujMappa); // only when empty
    // The marker is cleared whatever the two removals did, so the cleanup runs once.
    VisszaallitasVege();
}

bool KonfigBetolt(const AdatbazisValaszto &valaszto, const QDate &maParam) {
    // An invalid date (the default argument) means today; callers may pass a fixed date for the
    // sample rows.
    const QDate ma = maParam.isValid() ? maParam : Ma();
    // A restore killed half-way left its work copy behind: it goes before anything else.
    VisszaallitasMaradekTorol();
    const QString iniFajl = IniFajl();
    if (QFileInfo::exists(iniFajl)) {
        // A settings file that cannot be read is not taken for a first start (that would overwrite it).
        QFile f(iniFajl);
        if (!f.open(QIODevice::ReadOnly)) {
            HibaUzenet(ElsoInditasHiba(QStringLiteral("A beállítások fájlja nem olvasható:"),
                                       QDir::toNativeSeparators(iniFajl) + QStringLiteral("\r\n") +
                                           f.errorString()));
            return false;
        }
    }
    // From here on the file is known to be readable or absent; an absent file loads as empty and
    // is treated as a first start.
    IniDokumentum ini = IniDokumentum::Betolt(iniFajl);
    const QString nemIrhato =
        QStringLiteral("A beállítások fájlja nem írható (megtelt a lemez, vagy nincs írási jog):");
    // Old format: a single "[database] path" becomes ConStr1 named "1. Éles adatbázis", and the
    // old key is removed. The migrated settings must be saved, or the start stops.
    const QString regi = ini.Ertek(QStringLiteral("database"), QStringLiteral("path"));
    if (!regi.isEmpty()) {
        ini.Beallit(Adatbazis, QStringLiteral("ConStr1"),
                    QStringLiteral("1. Éles adatbázis;") + regi + QLatin1Char(';'));
        ini.Torol(QStringLiteral("database"), QStringLiteral("path"));
        QDir().mkpath(MunkaMappa());
        if (!ini.Ment(iniFajl)) {
            HibaUzenet(ElsoInditasHiba(nemIrhato, QDir::toNativeSeparators(iniFajl)));
            return false;
        }
    } else if (ini.Ertek(Adatbazis, QStringLiteral("ConStr1")).isEmpty()) {
        // The folders first, then the settings that point at them.
        const QString eles = Utvonal(MunkaMappa(), QStringLiteral("Data2"));
        const QString proba = Utvonal(MunkaMappa(), QStringLiteral("Data"));
        QString hiba;
        if (!QDir().mkpath(MunkaMappa())) {
            HibaUzenet(ElsoInditasHiba(QStringLiteral("A program mappája nem hozható létre:"),
                                       QDir::toNativeSeparators(MunkaMappa())));
            return false;
        }
        // The checks short-circuit: if the live folder fails, the trial folder is not attempted,
        // and hiba holds the message of whichever one failed.
        if (!KezdoMappa(eles, false, ma, &hiba) || !KezdoMappa(proba, true, ma, &hiba)) {
            HibaUzenet(ElsoInditasHiba(QStringLiteral("A kezdő adatmappa nem hozható létre (megtelt a lemez, "
                                                      "vagy nincs írási jog):"),
                                       hiba));
            return false;
        }
        // The settings are written only after both folders exist, so no entry ever points at a
        // folder that is missing.
        ini.Beallit(Adatbazis, QStringLiteral("ConStr1"), Bejegyzes(QStringLiteral("Tállérkert"), eles));
        ini.Beallit(Adatbazis, QStringLiteral("ConStr2"),
                    Bejegyzes(QStringLiteral("Tállérkert - Próba"), proba));
        if (!ini.Ment(iniFajl)) {
            HibaUzenet(ElsoInditasHiba(nemIrhato, QDir::toNativeSeparators(iniFajl)));
            return false;
        }
    }

    const QStringList bejegyzesek = AdatbazisBejegyzesek();
    // An empty list ends the start the same way a cancelled choice does.
    if (bejegyzesek.isEmpty())
        return false;
    QStringList nevek;
    for (const QString &b : bejegyzesek)
        nevek << ReszSzoveg(QStringLiteral(";"), b, 1);
    // A single entry is taken without asking; otherwise the caller's chooser (if one was given) or
    // the dialog decides.
    const int valasztott =
        bejegyzesek.size() == 1 ? 0
        : valaszto
            ? valaszto(nevek, bejegyzesek)
            : AdatbazisValaszt(nevek, bejegyzesek, QStringLiteral("Tállérkert program adatbázis választás"));
    // A cancelled choice (-1) or any out-of-range position returns false with Beall() untouched.
    if (valasztott < 0 || valasztott >= bejegyzesek.size())
        return false;

    TBeall &b = Beall();
    b.adatbazisNev = nevek[valasztott];
    b.adatMappa = ReszSzoveg(QStringLiteral(";"), bejegyzesek[valasztott], 2);
    b.lookFor = IniOlvasLogikai(Defaults, QStringLiteral("LookFor"), true);
    b.fullScreen = IniOlvasLogikai(Screen, QStringLiteral("FullScreen"), false);
    b.left = IniOlvasEgesz(Screen, QStringLiteral("Left"), 0);
    b.top = IniOlvasEgesz(Screen, QStringLiteral("Top"), 0);
    b.width = IniOlvasEgesz(Screen, QStringLiteral("Width"), 777);
    b.height = IniOlvasEgesz(Screen, QStringLiteral("Height"), 550);
    // The font size is clamped to 8..10, so a stored 12 becomes 10 and a 6 becomes 8.
    b.fontSize = qBound(8, IniOlvasEgesz(Defaults, QStringLiteral("FontSize"), 10), 10);
    // A cash box remembered for this folder wins; the general "Cassa" value (default 1) is used
    // only when the folder has none.
    b.kassza = MappaKasszaOlvas(b.adatMappa, IniOlvasEgesz(Defaults, QStringLiteral("Cassa"), 1));
    b.kasszaNev = IniOlvas(Defaults, QStringLiteral("CassaName"), QStringLiteral("Tállérkert"));
    b.htmlPath =
        IniOlvas(Defaults, QStringLiteral("HtmlPath"), Utvonal(MunkaMappa(), QStringLiteral("Html")));
    b.archived =
        IniOlvas(Defaults, QStringLiteral("Archived"), Utvonal(MunkaMappa(), QStringLiteral("Archiv")));
    // A stored path that is empty, or is not an existing directory, falls back to the Html folder
    // under the program folder; the same rule applies to Archiv below.
    if (b.htmlPath.isEmpty() || !QFileInfo(b.htmlPath).isDir())
        b.htmlPath = Utvonal(MunkaMappa(), QStringLiteral("Html"));
    if (b.archived.isEmpty() || !QFileInfo(b.archived).isDir())
        b.archived = Utvonal(MunkaMappa(), QStringLiteral("Archiv"));
    // The stored text is parsed into a mode and turned back into text, so b.autoMentes always
    // holds text produced by AutoMentesModSzoveg.
    b.autoMentes = AutoMentesModSzoveg(AutoMentesModSzovegbol(
        IniOlvas(Defaults, QStringLiteral("AutoMentes"), AutoMentesModSzoveg(AutoMentesMod::Naponta))));
    // The number of backups to keep is clamped to 1..999.
    b.autoMegtart = qBound(1, IniOlvasEgesz(Defaults, QStringLiteral("AutoMegtart"), AutoMentesAlapMegtart), 999);
    b.foPenznem = IniOlvas(Defaults, QStringLiteral("FoPenznem"), QStringLiteral("HUF"));
    b.foPenznem = FoPenznem();
    return true;
}

// Writes only these values and the window bounds; the database list and the chosen entry are not
// touched.
void KonfigMent(const QRect &g) {
    const TBeall &b = Beall();
    IniIrLogikai(Defaults, QStringLiteral("LookFor"), b.lookFor);
    IniIrLogikai(Screen, QStringLiteral("FullScreen"), b.fullScreen);
    IniIrEgesz(Defaults, QStringLiteral("FontSize"), b.fontSize);
    IniIrEgesz(Defaults, QStringLiteral("Cassa"), b.kassza);
    // The cash box is saved both as the general default and under the current data folder's key.
    MappaKasszaIr(b.adatMappa, b.kassza);
    IniIr(Defaults, QStringLiteral("CassaName"), b.kasszaNev);
    IniIr(Defaults, QStringLiteral("HtmlPath"), b.htmlPath);
    IniIr(Defaults, QStringLiteral("Archived"), b.archived);
    IniIr(Defaults, QStringLiteral("AutoMentes"), b.autoMentes);
    IniIrEgesz(Defaults, QStringLiteral("AutoMegtart"), b.autoMegtart);
    IniIr(Defaults, QStringLiteral("FoPenznem"), FoPenznem());
    IniIrEgesz(Screen, QStringLiteral("Left"), g.x());
    IniIrEgesz(Screen, QStringLiteral("Top"), g.y());
    IniIrEgesz(Screen, QStringLiteral("Width"), g.width());
    IniIrEgesz(Screen, QStringLiteral("Height"), g.height());
}

namespace {
// The current cash box of each data folder: "[AktualisKassza] <folder>=<key>".
const QString MappaKasszak = QStringLiteral("AktualisKassza");

// A server book by its URI without the password (the key may hold "=", "?" and "/"; the settings file
// keeps such a key safely); a folder by its clean path.
QString MappaKulcs(const QString &mappa) {
    // A server address is keyed trimmed and without its password, so the key is the same whichever
    // password was used. A folder is keyed by its cleaned path, so "a/./b/" and "a/b" share one
    // entry.
    if (SzerverCim(mappa))
        return JelszoNelkul(mappa.trimmed());
    return QDir::toNativeSeparators(QDir::cleanPath(mappa));
}
} // namespace

// A missing or non-numeric value gives alap.
int MappaKasszaOlvas(const QString &mappa, int alap) {
    bool ok = false;
    const int k = IniOlvas(MappaKasszak, MappaKulcs(mappa)).toInt(&ok);
    return ok ? k : alap;
}

void MappaKasszaIr(const QString &mappa, int kassza) {
    // Without a data folder there is no key, so nothing is written.
    if (!mappa.isEmpty())
        IniIr(MappaKasszak, MappaKulcs(mappa), QString::number(kassza));
}

void AutoMentesInditas(const QString &jelszo) {
    const TBeall &b = Beall();
    // A server book is archived as its SQLite snapshot, the same verified archive as a folder's.
    if (b.adatMappa.isEmpty())
        return;
    const AutoMentesMod mod = AutoMentesModSzovegbol(b.autoMentes);
    // Returns when the mode, the archives already made for this book and the current time say no
    // backup is due.
    if (!AutoMentesEsedekes(mod, AutoArchivok(b.archived, b.adatbazisNev, b.adatMappa), Most()))
        return;
    // Protected with the password of the desktop keyring; without a keyring it is asked once a run.
    QString archivJelszo;
    if (AutoMentesTitkos()) {
        // The lambda is the fallback prompt; if the prompt is cancelled it returns no value.
        archivJelszo = AutoMentesJelszo(b.adatMappa, []() -> std::optional<QString> {
            QString j;
            if (!JelszoBekeres(QStringLiteral("Az automatikus mentések jelszava (a kulcstartó nem érhető el, ezért "
                                              "most kérdezem; a program sehová nem írja le):"),
                               j))
                return std::nullopt;
            return j;
        });
        // Without a password the backup is skipped, and the reason is stored so that the next
        // start reports it.
        if (archivJelszo.isEmpty()) {
            IniIr(Defaults, QStringLiteral("AutoMentesHiba"),
                  QStringLiteral("az automatikus mentés jelszóval védett, de nem volt megadva jelszó, ezért nem "
                                 "készült mentés."));
            return;
        }
    }
    // Noted before it starts and cleared only once it ended either way: a backup killed half-way, or
    // one whose failure could not be written (a full disk), is told at the next start all the same.
    IniIr(Defaults, QStringLiteral("AutoMentesFolyamatban"), b.archived);
    // jelszo opens the server book; archivJelszo protects the archive and is empty when the backup
    // is not protected.
    AutoMentesHatterben(b.adatMappa, b.adatbazisNev, b.archived, mod, b.autoMegtart, Most(), jelszo, archivJelszo);
}

void AutoMentesBefejez() {
    // With no result, both keys stay as they are.
    const std::optional<AutoMentesEredmeny> e = AutoMentesVar();
    if (!e)
        return;
    // A new error replaces the stored one, a successful backup clears any earlier error, and a run
    // that neither saved nor failed leaves the old text. The in-progress marker is cleared in
    // every case.
    if (!e->hiba.isEmpty())
        IniIr(Defaults, QStringLiteral("AutoMentesHiba"), e->hiba);
    else if (e->mentve)
        IniIr(Defaults, QStringLiteral("AutoMentesHiba"), QString());
    IniIr(Defaults, QStringLiteral("AutoMentesFolyamatban"), QString());
}

QString AutoMentesElozoHiba() {
    // What a backup killed half-way left in the backup folder goes first.
    if (!Beall().archived.isEmpty())
        ArchivMaradekTorol(Beall().archived);
    const QString h = IniOlvas(Defaults, QStringLiteral("AutoMentesHiba"));
    const QString folyamatban = IniOlvas(Defaults, QStringLiteral("AutoMentesFolyamatban"));
    // Both keys empty: the last backup finished, so there is nothing to tell.
    if (h.isEmpty() && folyamatban.isEmpty())
        return {};
    // Both keys are cleared before the message is built, so each failure is reported only once.
    IniIr(Defaults, QStringLiteral("AutoMentesHiba"), QString());
    IniIr(Defaults, QStringLiteral("AutoMentesFolyamatban"), QString());
    // The folder named is the one recorded when the backup started, or the current backup folder
    // when no marker was left.
    const QString teendo = QStringLiteral("\r\nA félbemaradt fájlokat a program törölte. Nézd meg, van-e elég hely "
                                          "és írási jog a mentési mappában (%1), és ments kézzel is "
                                          "(Adatbázis biztonsági mentése).")
                               .arg(QDir::toNativeSeparators(folyamatban.isEmpty() ? Beall().archived : folyamatban));
    // A marker without error text means the run never reached AutoMentesBefejez: the program
    // stopped, or the result could not be written.
    if (h.isEmpty())
        return QStringLiteral("Az utolsó automatikus mentés nem készült el: a program leállt közben, vagy megtelt "
                              "a lemez.") +
               teendo;
    return QStringLiteral("Az utolsó automatikus mentés nem sikerült: ") + h + teendo;
}
