// The import window, on a book in a folder and on a PostgreSQL server: the preview grid with statuses
// and ticks, a proposal corrected in the grid and imported as corrected, the same file again with nothing
// new, the column mapping of an unknown CSV saved as a profile, and the list of imports taking one back.
// The server rows need TK_PG_URI (CTest's fixture starts a private server, tests/pgszerver.sh); without a
// server they are skipped, under TK_PG_KELL=1 they fail.
#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableWidget>
#include <memory>

#include "app/ledger/bankimportablak.h"
#include "core/beall.h"
#include "core/egyenleg.h"
#include "shared/adatbazis.h"
#include "shared/sqlseged.h"
#include "testsupport.h"

namespace {
const QString Kapcsolat = QStringLiteral("tst_bankimportablak");
}

class TstBankImportAblak : public QObject {
    Q_OBJECT

private:
    TesztKornyezet m_env;
    TesztKonyvek m_konyvek{QStringLiteral("tk_bankablak")};
    QSqlDatabase m_db;

    QString Fajl(const QString &nev, const QByteArray &tartalom) {
        const QString ut = m_env.Gyoker() + QLatin1Char('/') + nev;
        QFile f(ut);
        f.open(QIODevice::WriteOnly);
        f.write(tartalom);
        return ut;
    }

    QString Oszlop(QTableWidget *t, int oszlop) {
        QStringList l;
        for (int i = 0; i < t->rowCount(); ++i)
            l << t->item(i, oszlop)->text();
        return l.join(QLatin1Char(','));
    }

    // A new book of the back end ("sqlite": a folder) with the types and the partner the tests use.
    void KonyvNyit(const QString &motor) {
        m_db = m_konyvek.UjKonyv(motor, m_env.Gyoker(), Kapcsolat);
        QVERIFY(m_db.isOpen());
        QVERIFY(TesztSql(m_db, QStringLiteral("DELETE FROM kasszatip")));
        QVERIFY(
            TesztSql(m_db, QStringLiteral("INSERT INTO kasszatip (kasszatip, kasszatip_nev, szorzo) VALUES "
                                          "(1, 'Élelmiszer', -1), (2, 'Fizetés', 1), (3, 'Rezsi', -1)")));
        QVERIFY(TesztSql(m_db, QStringLiteral("DELETE FROM ugyfel")));
        QVERIFY(TesztSql(
            m_db, QStringLiteral("INSERT INTO ugyfel (ugyfel_nev) VALUES ('Áramszolgáltató')")));
    }

// Every test runs on both back ends: the book of the row's back end opened as m_db.
#define KONYV_NYIT()                                                                                         \
    QFETCH(QString, motor);                                                                                  \
    SZERVER_KELL(motor);                                                                                     \
    KonyvNyit(motor);                                                                                        \
    if (QTest::currentTestFailed())                                                                          \
        return;

    // The ledger rows' type/partner in date order, and whether the box's chain is right.
    QString Sorok() {
        QSqlQuery q = SqlFuttat(m_db, QStringLiteral("SELECT kasszatip_nev, ugyfel_nev FROM tallerkert "
                                                     "ORDER BY datum, tallerkert"));
        QStringList l;
        while (q.next())
            l << q.value(0).toString() + QLatin1Char('/') + q.value(1).toString();
        return l.join(QLatin1Char(','));
    }

private slots:
    void init() {
        Beall().jogok = Jogok{true, true, true, true};
    }
    void cleanup() {
        m_db = QSqlDatabase();
        AdatbazisBezar(Kapcsolat);
    }
    void cleanupTestCase() {
        m_konyvek.Torol();
    }

    void motorok_data() { MotorokAdat(); }

    void elonezetJavitasImport_data() {
        motorok_data();
    }
    void elonezetJavitasImport() {
        KONYV_NYIT();
        const QString f = Fajl(QStringLiteral("nov.csv"), QStringLiteral("Dátum;Összeg;Közlemény;Partner\n"
                                                                         "2026.11.03.;-100;Kenyér;Pék\n"
                                                                         "2026.11.04.;x;hibás;\n"
                                                                         "2026.11.05.;-9 000;Villany;ELMŰ\n")
                                                              .toUtf8());
        Tfrm_BankImport w(m_db, 1);
        w.FajlBetolt(f);
        QTableWidget *r = w.Racs();
        QCOMPARE(r->rowCount(), 3);
        QCOMPARE(Oszlop(r, 1), QStringLiteral("új,hibás,új"));
        QCOMPARE(r->item(0, 0)->checkState(), Qt::Checked);
        QVERIFY(!(r->item(1, 0)->flags() & Qt::ItemIsUserCheckable));
        QCOMPARE(Oszlop(r, 6), QStringLiteral("Élelmiszer,,Rezsi"));
        // The second proposal corrected in the grid: Rezsi and the partner.
        r->item(2, 6)->setData(Qt::UserRole, 3);
        r->item(2, 6)->setText(QStringLiteral("Rezsi"));
        r->item(2, 7)->setData(
            Qt::UserRole,
            TesztErtek(m_db, QStringLiteral("SELECT ugyfel FROM ugyfel WHERE ugyfel_nev = 'Áramszolgáltató'")).toInt());
        r->item(2, 7)->setText(QStringLiteral("Áramszolgáltató"));
        QCOMPARE(r->item(2, 8)->text(), QStringLiteral("kézzel módosítva"));
        // The types are offered in Hungarian alphabetical order ("Élelmiszer" among the E's).
        {
            QStyleOptionViewItem opt;
            std::unique_ptr<QWidget> szerk(
                r->itemDelegateForColumn(6)->createEditor(r, opt, r->model()->index(2, 6)));
            auto *k = qobject_cast<QComboBox *>(szerk.get());
            QVERIFY(k);
            QStringList nevek;
            for (int i = 0; i < k->count(); ++i)
                nevek << k->itemText(i);
            QCOMPARE(nevek.join(QLatin1Char(',')), QStringLiteral(",Élelmiszer,Fizetés,Rezsi"));
        }
        QVERIFY(w.Osszegzes()->text().startsWith(
            QStringLiteral("2 új, 0 már importálva, 0 már a könyvben, 0 átvezetés párja, 1 hibás, 0 kihagyva")));
        QVERIFY(w.ImportGomb()->isEnabled());
        QVERIFY(w.Importal());
        QCOMPARE(Sorok(), QStringLiteral("Élelmiszer/Pék,Rezsi/Áramszolgáltató"));
        QCOMPARE(TesztErtek(m_db, QStringLiteral("SELECT zaro FROM tallerkert ORDER BY datum DESC LIMIT 1"))
                     .toDouble(),
                 -9100.0);
        QCOMPARE(EgyenlegUjraszamol(m_db, 1), 0);
        // After the import the preview shows the file again: nothing new, nothing ticked.
        QCOMPARE(Oszlop(r, 1), QStringLiteral("már importálva,hibás,már importálva"));
        QVERIFY(!w.ImportGomb()->isEnabled());
        QVERIFY(w.Valtozott());
        // The same file in a window opened again: the rows are known, nothing is written twice.
        Tfrm_BankImport ujra(m_db, 1);
        ujra.FajlBetolt(f);
        QCOMPARE(Oszlop(ujra.Racs(), 1), QStringLiteral("már importálva,hibás,már importálva"));
        QVERIFY(ujra.Osszegzes()->text().startsWith(
            QStringLiteral("0 új, 2 már importálva, 0 már a könyvben, 0 átvezetés párja, 1 hibás, 0 kihagyva")));
        QVERIFY(!ujra.ImportGomb()->isEnabled());
        QCOMPARE(TesztErtek(m_db, QStringLiteral("SELECT count(*) FROM tallerkert")).toInt(), 2);
    }

    // A row typed by hand two days before the bank's: "már a könyvben", unticked, until the date gap
    // is narrowed; select all / none / invert and the totals of the ticked rows; an income type chosen
    // for a debit only when the user says so.
    void kijelolesEsElteres_data() { motorok_data(); }
    void kijelolesEsElteres() {
        KONYV_NYIT();
        FokonyviTetel t;
        t.datum = QDate(2026, 11, 1);
        t.kassza = 1;
        t.kasszatip = 1;
        t.osszeg = -2500;
        t.szoveg = QStringLiteral("Pékség");
        TetelMent(m_db, t);
        const QString f = Fajl(QStringLiteral("kij.csv"), QStringLiteral("Dátum;Összeg;Közlemény;Partner\n"
                                                                         "2026.11.03.;-2 500;Kenyér;Pék\n"
                                                                         "2026.11.04.;-1 000;Tej;\n"
                                                                         "2026.11.05.;40 000;Munkabér;\n")
                                                              .toUtf8());
        Tfrm_BankImport w(m_db, 1);
        w.FajlBetolt(f);
        QTableWidget *r = w.Racs();
        QCOMPARE(Oszlop(r, 1), QStringLiteral("már a könyvben,új,új"));
        QCOMPARE(r->item(0, 0)->checkState(), Qt::Unchecked);
        QVERIFY2(w.Osszegzes()->text().endsWith(
                     QStringLiteral("— 2 sor kijelölve: bevétel 40 000, kiadás -1 000, egyenleg 39 000")),
                 qPrintable(w.Osszegzes()->text()));
        const auto jelek = [r] {
            QString s;
            for (int i = 0; i < r->rowCount(); ++i)
                s += r->item(i, 0)->checkState() == Qt::Checked ? QLatin1Char('x') : QLatin1Char('.');
            return s;
        };
        w.findChild<QPushButton *>(QStringLiteral("btnSemmi"))->click();
        QCOMPARE(jelek(), QStringLiteral("..."));
        QVERIFY(!w.ImportGomb()->isEnabled());
        w.findChild<QPushButton *>(QStringLiteral("btnFordit"))->click();
        QCOMPARE(jelek(), QStringLiteral("xxx"));
        QVERIFY(w.Osszegzes()->text().contains(QStringLiteral("3 sor kijelölve")));
        w.findChild<QPushButton *>(QStringLiteral("btnSemmi"))->click();
        w.findChild<QPushButton *>(QStringLiteral("btnMind"))->click();
        QCOMPARE(jelek(), QStringLiteral(".xx"));
        // Income for the debit of row 2: refused, the proposal stays; agreed, it is taken.
        const QString elotte = r->item(1, 6)->text();
        m_env.valaszok = {false};
        r->item(1, 6)->setData(Qt::UserRole, 2);
        r->item(1, 6)->setText(QStringLiteral("Fizetés"));
        QCOMPARE(r->item(1, 6)->text(), elotte);
        QCOMPARE(w.Elonezet().sorok[1].kasszatipNev, elotte);
        QVERIFY(m_env.uzenetek.last().szoveg.contains(QStringLiteral("iránya nem egyezik")));
        m_env.valaszok = {true};
        r->item(1, 6)->setData(Qt::UserRole, 2);
        r->item(1, 6)->setText(QStringLiteral("Fizetés"));
        QCOMPARE(w.Elonezet().sorok[1].kasszatip, 2);
        // No gap: the typed row is two days off, the bank row is new.
        w.DatumElteres()->setValue(1);
        QCOMPARE(Oszlop(r, 1), QStringLiteral("új,új,új"));
        w.DatumElteres()->setValue(2);
        QCOMPARE(Oszlop(r, 1), QStringLiteral("már a könyvben,új,új"));
    }

    // A file of two accounts, none of them the box's: the window asks which statement to import.
    void tobbSzamla_data() {
        motorok_data();
    }
    void tobbSzamla() {
        KONYV_NYIT();
        const auto kivonat = [](const char *szamla, const char *tetel) {
            return QByteArray("<STMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS><STMTRS><CURDEF>HUF"
                              "<BANKACCTFROM><BANKID>1<ACCTID>") +
                   szamla + "<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST>" + tetel +
                   "</BANKTRANLIST></STMTRS></STMTTRNRS>";
        };
        const QString f = Fajl(
            QStringLiteral("ket.ofx"),
            QByteArray("OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n<OFX><BANKMSGSRSV1>") +
                kivonat("111", "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261103<TRNAMT>-100<FITID>1<NAME>Pék</STMTTRN>") +
                kivonat("222", "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261104<TRNAMT>-200<FITID>1<NAME>Bolt</STMTTRN>"
                               "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261105<TRNAMT>-300<FITID>2<NAME>Bolt</STMTTRN>") +
                "</BANKMSGSRSV1></OFX>");
        Tfrm_BankImport w(m_db, 1);
        w.FajlBetolt(f);
        QVERIFY(!w.Szamla()->isHidden());
        QCOMPARE(w.Szamla()->count(), 3);
        QCOMPARE(w.Szamla()->itemText(2), QStringLiteral("222"));
        QCOMPARE(w.Osszegzes()->text(), QStringLiteral("A fájl több számla kivonatát tartalmazza: 111 (HUF), 222 (HUF)."));
        QCOMPARE(w.Racs()->rowCount(), 0);
        QVERIFY(!w.ImportGomb()->isEnabled());
        w.Szamla()->setCurrentIndex(2);
        QCOMPARE(w.Racs()->rowCount(), 2);
        QCOMPARE(w.Elonezet().szamla, QStringLiteral("222"));
        QVERIFY(w.Osszegzes()->text().startsWith(
            QStringLiteral("2 új, 0 már importálva, 0 már a könyvben, 0 átvezetés párja, 0 hibás, 0 kihagyva")));
        QVERIFY(w.Importal());
        QCOMPARE(TesztErtek(m_db, QStringLiteral("SELECT sum(osszeg) FROM tallerkert")).toDouble(), -500.0);
        // The box's account chosen in "Kasszák": no question asked.
        QVERIFY(TesztSql(m_db, QStringLiteral("UPDATE kassza SET szamlaszam = '111' WHERE kassza = 1")));
        Tfrm_BankImport masik(m_db, 1);
        masik.FajlBetolt(f);
        QVERIFY(masik.Szamla()->isHidden());
        QCOMPARE(masik.Elonezet().szamla, QStringLiteral("111"));
        QCOMPARE(Oszlop(masik.Racs(), 1), QStringLiteral("új"));
    }

    void lekepezesProfil_data() {
        motorok_data();
    }
    void lekepezesProfil() {
        KONYV_NYIT();
        const QString f =
            Fajl(QStringLiteral("ism.csv"), QByteArray("Nap;Mi;Mennyi\n2026-11-03;Bolt;-100\n"));
        Tfrm_BankImport w(m_db, 1);
        w.FajlBetolt(f);
        QVERIFY(!w.Lekepezes()->isHidden());
        QCOMPARE(w.Racs()->rowCount(), 0);
        QCOMPARE(w.Lekepezes()->item(1, 1)->text(), QStringLiteral("Bolt"));
        const QList<OszlopSzerep> szerepek{OszlopSzerep::Datum, OszlopSzerep::Szoveg, OszlopSzerep::Osszeg};
        for (int o = 0; o < 3; ++o) {
            auto *k = qobject_cast<QComboBox *>(w.Lekepezes()->cellWidget(0, o));
            QVERIFY(k);
            k->setCurrentIndex(k->findData(int(szerepek[o])));
        }
        w.ProfilNev()->setText(QStringLiteral("Kisbank"));
        w.ProfilMent();
        QCOMPARE(w.Profil()->currentText(), QStringLiteral("Kisbank"));
        QCOMPARE(w.Racs()->rowCount(), 1);
        QCOMPARE(w.Racs()->item(0, 4)->text(), QStringLiteral("Bolt"));
        QVERIFY(ImportProfilBetolt(m_db, QStringLiteral("Kisbank")));
    }

    void visszavonasListabol_data() {
        motorok_data();
    }
    void visszavonasListabol() {
        KONYV_NYIT();
        const QString f =
            Fajl(QStringLiteral("v.csv"), QByteArray("Dátum;Összeg;Közlemény\n2026.11.03.;-100;a\n"));
        ImportIr(m_db, ImportElokeszit(m_db, 1, f));
        Tfrm_Importok w(m_db);
        QCOMPARE(w.Lista()->rowCount(), 1);
        QCOMPARE(w.Lista()->item(0, 1)->text(), QStringLiteral("v.csv"));
        m_env.valaszok = {false};
        QVERIFY(!w.Visszavon()); // answered No: nothing happens
        QCOMPARE(TesztErtek(m_db, QStringLiteral("SELECT count(*) FROM tallerkert")).toInt(), 1);
        QVERIFY(w.Visszavon());
        QCOMPARE(w.Lista()->rowCount(), 0);
        QCOMPARE(TesztErtek(m_db, QStringLiteral("SELECT count(*) FROM tallerkert")).toInt(), 0);
        QVERIFY(w.Valtozott());
    }

    void szabaly_data() {
        motorok_data();
    }
    void szabaly() {
        KONYV_NYIT();
        Tfrm_ImportSzabalyok w(m_db, 1);
        w.Szoveg()->setText(QStringLiteral("villany"));
        w.Tipus()->setCurrentIndex(w.Tipus()->findData(3));
        w.Hozzaad();
        QCOMPARE(w.Lista()->rowCount(), 1);
        QCOMPARE(w.Lista()->item(0, 1)->text(), QStringLiteral("Rezsi"));
        w.Hozzaad(); // empty text: refused with a message
        QCOMPARE(w.Lista()->rowCount(), 1);
        QVERIFY(!m_env.uzenetek.isEmpty());
        Beall().jogok = Jogok{};
        w.Lista()->selectRow(0);
        w.Torol(); // without the right: refused
        QCOMPARE(ImportSzabalyok(m_db).size(), 1);
    }
};

QTEST_MAIN(TstBankImportAblak)
#include "tst_bankimportablak.moc"
