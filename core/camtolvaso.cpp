// camt.053 (ISO 20022 bank to customer statement) of versions 2 to 8, read as a stream: an entry is
// handed over when it ends, so a statement of any length is read in constant memory.
#include <QIODevice>
#include <QLocale>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cmath>

#include "bankolvaso.h"

namespace {

// The calendar date written ("2026-11-03", "2026-11-03T23:30:00+01:00"); invalid when it is none.
QDate CamtDatum(const QString &szoveg) {
    // The date must be the whole text or be followed by a time or zone marker, and years before
    // 1900 count as no date. For example, "2026-11-03T23:30:00+01:00" gives 2026-11-03, and the
    // zone is not applied. A day that the month lacks, as in "2026-02-30", builds an invalid
    // QDate.
    static const QRegularExpression re(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:[T+\\-Z].*)?$"));
    const QRegularExpressionMatch m = re.match(szoveg);
    if (!m.hasMatch() || m.captured(1).toInt() < 1900)
        return QDate();
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

// An amount as ISO 20022 writes it: digits with a dot, no sign.
bool CamtOsszeg(const QString &szoveg, double *ertek) {
    // A sign, comma, exponent or space refuses the text before conversion, so "-5", "1e3" and
    // "1,5" are not amounts. The C locale reads the dot as the decimal point whatever the user's
    // locale is.
    static const QRegularExpression re(QStringLiteral("^\\d+(\\.\\d+)?$"));
    if (!re.match(szoveg).hasMatch())
        return false;
    bool ok = false;
    const double d = QLocale::c().toDouble(szoveg, &ok);
    // On every refusal *ertek keeps the value the caller put in it.
    if (!ok || !std::isfinite(d))
        return false;
    *ertek = d;
    return true;
}

// Collects the current entry as raw text while its elements pass. The entry is reset at each Ntry
// start and turned into a BankSor only when the entry closes.
struct Bejegyzes {
    QString osszeg, ccy, irany, allapot, datum, valDatum, ntryRef, acctRef, kiegeszites, txKiegeszites;
    QStringList kozlemeny;             // Ustrd, Strd/CdtrRefInf/Ref, Strd/AddtlRmtInf in the file's order
    QString fizeto, kedvezmenyezett;   // Dbtr, Cdtr
    QString vegsoFizeto, vegsoKedvezm; // UltmtDbtr, UltmtCdtr
};

// One Bal of the statement, kept as raw text until its end tag signs and stores it.
struct Egyenleg {
    QString tipus, osszeg, irany, datum, ccy;
};

} // namespace

// Returns an empty string on success and a Hungarian message otherwise. Rows reach fogado as each
// entry closes, so rows handed over before an error stay handed over.
QString CamtOlvas(QIODevice &be, const BankSorFogado &fogado, BankFajlAdat *adat) {
    BankFajlAdat sajat;
    // Without a caller's record, the statement headers go into a local record and are dropped on
    // return; the rows still reach fogado.
    BankFajlAdat &a = adat ? *adat : sajat;
    // Cleared first, so a reused record holds only this file's statements.
    a.kivonatok.clear();
    QXmlStreamReader x(&be);
    QStringList ut; // local names from the root to the current element
    Bejegyzes e;
    Egyenleg bal;
    // Counts every entry of the file across all statements, booked or not, so a row's sor is its
    // entry's position in the file.
    int sorszam = 0;
    bool vanStmt = false;
    // Index of the open statement in a.kivonatok, or -1 outside any Stmt.
    int kivonat = -1;
    // szulo() is the parent of the current element and szulo(2) its grandparent; both give an
    // empty string when the path is shorter.
    const auto szulo = [&](int vissza = 1) {
        return ut.size() > vissza ? ut[ut.size() - 1 - vissza] : QString();
    };
    // Gives the deepest position of that name on the path, or -1. Comparing it with the Ntry
    // position tells whether RmtInf or RltdPties lie inside the current entry.
    const auto hol = [&](const char *nev) { return ut.lastIndexOf(QLatin1String(nev)); };
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            const QString n = x.name().toString();
            ut << n;
            // Only the element right under the root is checked, so a camt.052 or camt.054 file is
            // refused before any entry is read.
            if (ut.size() == 2) {
                if (n == QLatin1String("BkToCstmrAcctRpt"))
                    return QStringLiteral("A fájl camt.052 számlajelentés: csak camt.053 kivonat importálható.");
                if (n == QLatin1String("BkToCstmrDbtCdtNtfctn"))
                    return QStringLiteral(
                        "A fájl camt.054 terhelési/jóváírási értesítő: csak camt.053 kivonat importálható.");
            }
            if (n == QLatin1String("Stmt") && szulo() == QLatin1String("BkToCstmrStmt")) {
                vanStmt = true;
                kivonat = int(a.kivonatok.size());
                a.kivonatok.append(BankKivonat());
                continue;
            }
            // Elements outside a statement, such as the group header, are skipped.
            if (kivonat < 0)
                continue;
            BankKivonat &k = a.kivonatok[kivonat];
            // A value of -1 means the reader is in the statement's header part: its account and
            // balances.
            const int ntry = hol("Ntry");
            if (ntry < 0) {
                // The statement's account and balances.
                const bool acct = ut.size() >= 3 && ut[ut.size() - 3] == QLatin1String("Stmt") &&
                                  szulo() == QLatin1String("Acct");
                // A new balance starts empty, so no value of the previous Bal carries over.
                if (n == QLatin1String("Bal") && szulo() == QLatin1String("Stmt")) {
                    bal = Egyenleg();
                } else if (acct && n == QLatin1String("Ccy")) {
                    k.penznem = x.readElementText().trimmed().toUpper();
                    // readElementText reads through the element's end tag, so the end branch below
                    // never sees it. The name pushed above is therefore popped here, or the path
                    // would grow one deeper for each such element.
                    ut.removeLast();
                } else if (n == QLatin1String("IBAN") && szulo() == QLatin1String("Id") &&
                           szulo(2) == QLatin1String("Acct")) {
                    k.szamla = x.readElementText().trimmed();
                    ut.removeLast();
                } else if (n == QLatin1String("Id") && szulo() == QLatin1String("Othr") &&
                           szulo(2) == QLatin1String("Id") && szulo(3) == QLatin1String("Acct") &&
                           k.szamla.isEmpty()) {
                    // Acct/Id/Othr/Id is taken only while no account is known. The IBAN branch
                    // always overwrites, so an IBAN wins in either order.
                    k.szamla = x.readElementText().trimmed();
                    ut.removeLast();
                } else if (hol("Bal") >= 0) {
                    if (n == QLatin1String("Cd") && szulo() == QLatin1String("CdOrPrtry")) {
                        bal.tipus = x.readElementText().trimmed();
                        ut.removeLast();
                    } else if (n == QLatin1String("Amt") && szulo() == QLatin1String("Bal")) {
                        bal.ccy = x.attributes().value(QLatin1String("Ccy")).toString();
                        bal.osszeg = x.readElementText().trimmed();
                        ut.removeLast();
                    } else if (n == QLatin1String("CdtDbtInd") && szulo() == QLatin1String("Bal")) {
                        bal.irany = x.readElementText().trimmed();
                        ut.removeLast();
                    } else if ((n == QLatin1String("Dt") || n == QLatin1String("DtTm")) &&
                               szulo() == QLatin1String("Dt")) {
                        bal.datum = x.readElementText().trimmed();
                        ut.removeLast();
                    }
                }
                continue;
            }
            if (n == QLatin1String("Ntry") && szulo() == QLatin1String("Stmt")) {
                e = Bejegyzes();
                continue;
            }
            // Only direct children of Ntry fill the amount, direction and references, so the
            // amounts inside TxDtls never replace the entry's booked total.
            const bool kozvetlen = szulo() == QLatin1String("Ntry");
            if (n == QLatin1String("Amt") && kozvetlen) {
                e.ccy = x.attributes().value(QLatin1String("Ccy")).toString();
                e.osszeg = x.readElementText().trimmed();
                ut.removeLast();
            } else if (n == QLatin1String("CdtDbtInd") && kozvetlen) {
                e.irany = x.readElementText().trimmed();
                ut.removeLast();
            } else if (n == QLatin1String("Sts") && kozvetlen) {
                // camt.053.001.02 has the code as text, later versions in <Cd>.
                e.allapot = x.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
                ut.removeLast();
            } else if ((n == QLatin1String("Dt") || n == QLatin1String("DtTm")) &&
                       (szulo() == QLatin1String("BookgDt") || szulo() == QLatin1String("ValDt")) &&
                       szulo(2) == QLatin1String("Ntry")) {
                // The booking date goes to datum and the value date to valDatum; each may be given
                // as Dt or DtTm.
                const QString t = x.readElementText().trimmed();
                (szulo() == QLatin1String("BookgDt") ? e.datum : e.valDatum) = t;
                ut.removeLast();
            } else if (n == QLatin1String("NtryRef") && kozvetlen) {
                e.ntryRef = x.readElementText().trimmed();
                ut.removeLast();
            } else if (n == QLatin1String("AcctSvcrRef") && kozvetlen) {
                e.acctRef = x.readElementText().trimmed();
                ut.removeLast();
            } else if (hol("RmtInf") > ntry &&
                       (n == QLatin1String("Ustrd") ||
                        (n == QLatin1String("Ref") && szulo() == QLatin1String("CdtrRefInf")) ||
                        (n == QLatin1String("AddtlRmtInf") && szulo() == QLatin1String("Strd")))) {
                const QString t = x.readElementText().simplified();
                if (!t.isEmpty())
                    e.kozlemeny << t;
                ut.removeLast();
            } else if (n == QLatin1String("AddtlNtryInf") && kozvetlen) {
                e.kiegeszites = x.readElementText().simplified();
                ut.removeLast();
            } else if (n == QLatin1String("AddtlTxInf") && szulo() == QLatin1String("TxDtls")) {
                // Only the first AddtlTxInf of the entry is kept. skipCurrentElement also consumes
                // the end tag, so the path is popped in both cases.
                if (e.txKiegeszites.isEmpty())
                    e.txKiegeszites = x.readElementText().simplified();
                else
                    x.skipCurrentElement();
                ut.removeLast();
            } else if (n == QLatin1String("Nm") && hol("RltdPties") > ntry) {
                // The party is the element right under RltdPties: Dbtr/Nm (v2) or Dbtr/Pty/Nm (v8).
                const int r = hol("RltdPties");
                const QString fel = ut.value(r + 1);
                // With r the position of RltdPties, a distance of 3 is RltdPties/Dbtr/Nm and a
                // distance of 4 under Pty is RltdPties/Dbtr/Pty/Nm. A deeper Nm, such as one under
                // an address, is read and dropped.
                const bool kozvetlenNev = ut.size() - r == 3 ||
                                          (ut.size() - r == 4 && szulo() == QLatin1String("Pty"));
                const QString t = x.readElementText().simplified();
                ut.removeLast();
                // The name was already popped above, so skipping here keeps ut in step.
                if (!kozvetlenNev)
                    continue;
                QString *cel = fel == QLatin1String("Dbtr")        ? &e.fizeto
                               : fel == QLatin1String("Cdtr")      ? &e.kedvezmenyezett
                               : fel == QLatin1String("UltmtDbtr") ? &e.vegsoFizeto
                               : fel == QLatin1String("UltmtCdtr") ? &e.vegsoKedvezm
                                                                   : nullptr;
                // The first name found for each party is kept.
                if (cel && cel->isEmpty())
                    *cel = t;
            }
        } else if (x.isEndElement()) {
            const QString n = x.name().toString();
            // The balance is signed at its end tag: Amt 1500.00 with DBIT becomes -1500. CLBD sets
            // the closing balance and OPBD the opening one. PRCD sets the opening balance only
            // while !k.nyitoEgyenleg holds.
            if (kivonat >= 0 && n == QLatin1String("Bal") && szulo() == QLatin1String("Stmt")) {
                BankKivonat &k = a.kivonatok[kivonat];
                double o = 0;
                // An unreadable amount leaves both balances as they were, but the currency
                // fallback below still runs.
                if (CamtOsszeg(bal.osszeg, &o)) {
                    if (bal.irany == QLatin1String("DBIT"))
                        o = -o;
                    if (bal.tipus == QLatin1String("CLBD")) {
                        k.zaroEgyenleg = o;
                        k.zaroDatum = CamtDatum(bal.datum);
                    } else if (bal.tipus == QLatin1String("OPBD") ||
                               (bal.tipus == QLatin1String("PRCD") && !k.nyitoEgyenleg)) {
                        k.nyitoEgyenleg = o;
                        k.nyitoDatum = CamtDatum(bal.datum);
                    }
                }
                // The Ccy attribute of a balance stands in when the statement's Acct/Ccy is
                // absent.
                if (k.penznem.isEmpty())
                    k.penznem = bal.ccy.toUpper();
            } else if (n == QLatin1String("Stmt") && szulo() == QLatin1String("BkToCstmrStmt")) {
                // Closing the statement makes the elements up to the next Stmt skipped.
                kivonat = -1;
            } else if (kivonat >= 0 && n == QLatin1String("Ntry") && szulo() == QLatin1String("Stmt")) {
                BankKivonat &k = a.kivonatok[kivonat];
                // The entry is counted before the status check, so skipped entries keep their
                // place in the numbering.
                ++sorszam;
                // Only an entry with status BOOK, in any letter case, becomes a row.
                if (e.allapot.compare(QLatin1String("BOOK"), Qt::CaseInsensitive) != 0) {
                    ++k.kihagyva; // pending, information and future entries are not the account's yet
                } else {
                    BankSor s;
                    s.sor = sorszam;
                    s.szamla = k.szamla;
                    // The account servicer's reference is preferred to the entry reference.
                    s.bankAzonosito = !e.acctRef.isEmpty() ? e.acctRef : e.ntryRef;
                    const bool terhel = e.irany == QLatin1String("DBIT");
                    // For a debit the partner is the creditor, otherwise the debtor; the ultimate
                    // party fills in when the direct one has no name.
                    s.partner = terhel ? (e.kedvezmenyezett.isEmpty() ? e.vegsoKedvezm : e.kedvezmenyezett)
                                       : (e.fizeto.isEmpty() ? e.vegsoFizeto : e.fizeto);
                    // The remittance parts are joined with spaces. Without them, the entry's
                    // additional info is used, then the first transaction's.
                    s.szoveg = e.kozlemeny.join(QLatin1Char(' '));
                    if (s.szoveg.isEmpty())
                        s.szoveg = !e.kiegeszites.isEmpty() ? e.kiegeszites : e.txKiegeszites;
                    s.penznem = !e.ccy.isEmpty() ? e.ccy.toUpper() : k.penznem;
                    s.nyers =
                        QStringList{s.bankAzonosito, s.partner, s.szoveg}.join(QLatin1Char(' ')).simplified();
                    // The booking date is preferred, with the value date as fallback.
                    const QString datum = e.datum.isEmpty() ? e.valDatum : e.datum;
                    s.datum = CamtDatum(datum);
                    double o = 0;
                    // The first failed check names the fault in hiba, and the row is still counted
                    // and handed on. A good DBIT of 25.50 gives osszeg -25.5.
                    if (datum.isEmpty())
                        s.hiba = QStringLiteral("Hiányzik a dátum.");
                    else if (!s.datum.isValid())
                        s.hiba = QStringLiteral("Érvénytelen dátum: %1").arg(datum);
                    else if (e.osszeg.isEmpty())
                        s.hiba = QStringLiteral("Hiányzik az összeg.");
                    else if (!CamtOsszeg(e.osszeg, &o))
                        s.hiba = QStringLiteral("Az összeg nem olvasható: %1").arg(e.osszeg);
                    else if (e.irany != QLatin1String("DBIT") && e.irany != QLatin1String("CRDT"))
                        s.hiba = QStringLiteral("Hiányzik a terhelés/jóváírás jelzése.");
                    else
                        s.osszeg = terhel ? -o : o;
                    ++k.sorok;
                    // Called as each entry ends, so nothing of the entry is held afterwards.
                    fogado(s);
                }
            }
            // Each end tag that reaches here closes a start still on the path.
            if (!ut.isEmpty())
                ut.removeLast();
        }
    }
    if (x.hasError()) {
        // For a truncated file, the innermost element left open is named, for example "<Ntry>".
        if (x.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            return ut.isEmpty() ? QStringLiteral("A fájl csonka.")
                                : QStringLiteral("A fájl csonka: a(z) <%1> lezárása hiányzik.").arg(ut.last());
        return QStringLiteral("A camt.053 fájl hibás (%1. sor): %2").arg(x.lineNumber()).arg(x.errorString());
    }
    // A well-formed file with no Stmt under BkToCstmrStmt is refused. A statement without entries
    // is a success.
    if (!vanStmt)
        return QStringLiteral("A fájlban nincs camt.053 kivonat.");
    return QString();
}
