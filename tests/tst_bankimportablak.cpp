// The import window: the preview grid with statuses and ticks, a proposal corrected in the grid and
// imported as corrected, the same file again with nothing new, the column mapping of an unknown CSV
// saved as a profile, and the list of imports taking one back.
#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <memory>

#include "app/ledger/bankimportablak.h"
#include "core/beall.h"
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
    QSqlDatabase m_db;
    int m_szam = 0;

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

private slots:
    void init() {
        const QString mappa = m_env.Gyoker() + QStringLiteral("/adat%1").arg(++m_szam);
        QString hiba;
        QVERIFY(AdatMappaLetrehoz(mappa, &hiba));
        m_db = AdatbazisMegnyit(mappa, Kapcsolat, &hiba);
        QVERIFY2(m_db.isOpen(), qPrintable(hiba));
        QVERIFY(TesztSql(m_db, QStringLiteral("DELETE FROM kasszatip")));
        QVERIFY(
            TesztSql(m_db, QStringLiteral("INSERT INTO kasszatip (kasszatip, kasszatip_nev, szorzo) VALUES "
                                          "(1, 'Élelmiszer', -1), (2, 'Fizetés', 1), (3, 'Rezsi', -1)")));
        QVERIFY(TesztSql(m_db, QStringLiteral("DELETE FROM ugyfel")));
        QVERIFY(TesztSql(
            m_db, QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev) VALUES (1, 'Áramszolgáltató')")));
        Beall().jogok = Jogok{true, true, true, true};
    }
    void cleanup() {
        m_db = QSqlDatabase();
        AdatbazisBezar(Kapcsolat);
    }

    void elonezetJavitasImport() {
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
        QCOMPARE(Oszlop(r, 6), QStringLiteral("Élelmiszer,,Élelmiszer"));
        // The second proposal corrected in the grid: Rezsi and the partner.
        r->item(2, 6)->setData(Qt::UserRole, 3);
        r->item(2, 6)->setText(QStringLiteral("Rezsi"));
        r->item(2, 7)->setData(Qt::UserRole, 1);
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
            QStringLiteral("2 új, 0 már importálva, 0 átvezetés párja, 1 hibás")));
        QVERIFY(w.ImportGomb()->isEnabled());
        QVERIFY(w.Importal());
        QCOMPARE(TesztErtek(
                     m_db, QStringLiteral("SELECT group_concat(kasszatip_nev || '/' || ugyfel_nev, ',') FROM "
                                          "(SELECT * FROM tallerkert ORDER BY datum)"))
                     .toString(),
                 QStringLiteral("Élelmiszer/,Rezsi/Áramszolgáltató"));
        // After the import the preview shows the file again: nothing new, nothing ticked.
        QCOMPARE(Oszlop(r, 1), QStringLiteral("már importálva,hibás,már importálva"));
        QVERIFY(!w.ImportGomb()->isEnabled());
        QVERIFY(w.Valtozott());
    }

    void lekepezesProfil() {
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

    void visszavonasListabol() {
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

    void szabaly() {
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
