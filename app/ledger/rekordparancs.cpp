#include "rekordparancs.h"

#include "app/ledger/atvezetesablak.h"
#include "app/ledger/fokonyv.h"
#include "app/ledger/szerkeszt.h"
#include "app/masterdata/valasztok.h"
#include "core/egyenleg.h"
#include "core/visszavonas.h"
#include "shared/kozos.h"
#include "shared/mai.h"
#include "shared/uzenet.h"

namespace {

QSqlDatabase Adatbazis(Fokonyv &f) {
    return f.Qry()->Adatbazis();
}

// Reopens the ledger on the row; when the row is not shown (another cash box, a period or a search
// that leaves it out), on the row that was current before, if it is still there.
void Ujranyit(Fokonyv &f, qint64 kulcs, qint64 elozo = 0) {
    f.Ujranyit(kulcs);
    if (f.AktualisKulcs() != kulcs && elozo > 0)
        f.Qry()->Locate(QStringLiteral("tallerkert"), elozo);
}

// The row a question is about: "2026.11.03.  -5 000  Spar bevásárlás".
QString TetelLeiras(const QSqlDatabase &db, qint64 kulcs) {
    const std::optional<FokonyviTetel> t = kulcs > 0 ? TetelBetolt(db, int(kulcs)) : std::nullopt;
    if (!t)
        return QString();
    QStringList l{t->datum.toString(QStringLiteral("yyyy.MM.dd.")),
                  OsszegSzoveg(t->osszeg, KasszaTizedesjegy(db, t->kassza).value_or(0))};
    if (!t->szoveg.trimmed().isEmpty())
        l << t->szoveg.trimmed();
    return l.join(QStringLiteral("  "));
}

} // namespace

FokonyviTetel FixTetel(const FixAdatok &fix, int kassza, int szorzo, const QDate &nap) {
    FokonyviTetel t;
    t.datum = nap;
    t.kassza = kassza;
    t.kasszatip = fix.kasszatip;
    t.kasszatipNev = fix.kasszatipNev;
    t.ugyfel = fix.ugyfel;
    t.ugyfelNev = fix.ugyfelNev;
    t.osszeg = ElojelesOsszeg(fix.osszeg, ElojelSzorzo(szorzo, fix.osszeg));
    t.szoveg = fix.szoveg;
    return t;
}

namespace Rekordparancs {

int aUj(Fokonyv &fokonyv, QWidget *szulo) {
    const qint64 elozo = fokonyv.AktualisKulcs();
    const int k = TetelSzerkeszt(Adatbazis(fokonyv), -1, fokonyv.AktualisKassza(), szulo);
    if (k < 0)
        return -1;
    Ujranyit(fokonyv, k, elozo);
    return k;
}

int aSzerkeszt(Fokonyv &fokonyv, QWidget *szulo) {
    const qint64 kulcs = fokonyv.AktualisKulcs();
    // A transfer is changed as one: both rows in its own dialog.
    const bool atvezetes = kulcs > 0 && AtvezetesPar(Adatbazis(fokonyv), int(kulcs));
    const int k = atvezetes
                      ? AtvezetesFelvesz(Adatbazis(fokonyv), fokonyv.AktualisKassza(), int(kulcs), szulo)
                      : TetelSzerkeszt(Adatbazis(fokonyv), kulcs > 0 ? int(kulcs) : -1,
                                       fokonyv.AktualisKassza(), szulo);
    if (k < 0)
        return -1;
    Ujranyit(fokonyv, k);
    return k;
}

int aTorol(Fokonyv &fokonyv, QWidget *szulo, const QList<qint64> &kijeloltek) {
    const qint64 kulcs = fokonyv.AktualisKulcs();
    if (kijeloltek.size() > 1) {
        if (!Kerdez(QStringLiteral("Valóban töröljem a kijelölt %1 sort? Az átvezetések másik kasszában levő "
                                   "sora is törlődik.")
                        .arg(kijeloltek.size()),
                    QStringLiteral("Megerősítés"), szulo))
            return -1;
        const QSqlDatabase db = Adatbazis(fokonyv);
        const int torolt = Rogzitve(db, QStringLiteral("törlés"), QStringLiteral("aTorol"), kijeloltek,
                                    [&] { return TetelekTorol(db, kijeloltek); });
        Ujranyit(fokonyv, kulcs);
        return torolt > 0 ? int(kulcs) : -1;
    }
    const bool atvezetes = kulcs > 0 && AtvezetesPar(Adatbazis(fokonyv), int(kulcs));
    // The question names the row it deletes.
    const QString leiras = TetelLeiras(Adatbazis(fokonyv), kulcs);
    if (!Kerdez((atvezetes ? QStringLiteral("Ez a sor egy átvezetés része: a másik kassza sora is törlődik.\r\n"
                                            "Valóban töröljem az átvezetést?")
                           : QStringLiteral("Valóban töröljem a sort?")) +
                    (leiras.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + leiras),
                QStringLiteral("Megerősítés"), szulo))
        return -1;
    // On an empty ledger there is no row to delete.
    const QSqlDatabase db = Adatbazis(fokonyv);
    const bool torolve = kulcs > 0 && Rogzitve(db, QStringLiteral("törlés"), QStringLiteral("aTorol"),
                                               {kulcs}, [&] { return TetelTorol(db, int(kulcs)); });
    // The deleted row is gone, so the first row becomes current.
    Ujranyit(fokonyv, kulcs);
    return torolve ? int(kulcs) : -1;
}

int aUjFix(Fokonyv &fokonyv, QWidget *szulo) {
    FixAdatok fix;
    if (FixKivalasztAdatokkal(-1, true, fix) == -1)
        return -1;
    const QSqlDatabase db = Adatbazis(fokonyv);
    // A row without an existing cash type would count in the balances but never show in the ledger.
    const std::optional<int> szorzo = KasszaTipSzorzo(db, fix.kasszatip);
    if (!szorzo) {
        HibaUzenet(QStringLiteral("A fix tételnek nincs létező kasszatípusa, ezért nem könyvelhető."), szulo);
        return -1;
    }
    const int k = Rogzitve(db, QStringLiteral("fix tétel"), QStringLiteral("aUjFix"), {}, [&] {
        return TetelMent(db, FixTetel(fix, fokonyv.AktualisKassza(), *szorzo, Ma()));
    });
    Ujranyit(fokonyv, k);
    return k;
}

int aAtvezetes(Fokonyv &fokonyv, QWidget *szulo) {
    const qint64 elozo = fokonyv.AktualisKulcs();
    const int k = AtvezetesFelvesz(Adatbazis(fokonyv), fokonyv.AktualisKassza(), -1, szulo);
    if (k < 0)
        return -1;
    Ujranyit(fokonyv, k, elozo);
    return k;
}

} // namespace Rekordparancs
