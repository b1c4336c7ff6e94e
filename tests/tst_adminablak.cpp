// The main window with a login: the rights of every guarded command, the users window and its dialog,
// the settings dialog and the owner's details.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "app/admin/adatbazisok.h"
#include "app/admin/beallit.h"
#include "app/admin/belepes.h"
#include "app/admin/felhasznalo.h"
#include "core/jelszo.h"
#include "core/jogosultsag.h"
#include "app/admin/tulajdonos.h"
#include "app/foundation/konfig.h"
#include "app/ledger/fokonyv.h"
#include "app/mainwindow/main.h"
#include "shared/adatbazis.h"
#include "shared/adathalmaz.h"
#include "shared/ablak/fajldialogus.h"
#include "shared/inifajl.h"
#include "shared/mai.h"
#include "shared/mappak.h"
#include "shared/sqlseged.h"
#include "testsupport.h"

namespace {
// Drives the main window and the administration dialogs through Qt Test to check which user may
// run which command, how users, settings and the owner's row are edited, and that every refusal
// leaves the data unchanged. The anonymous helpers seed and read the test database directly with
// SQL, and build one text fingerprint over the tables listed in Tablak so a test can compare the
// data before and after an action. Most tests get a fresh main window from Fo, which first resets
// the in-memory settings, while init empties the user table, turns the login off and inserts one
// user with every right, so no case depends on what an earlier one left behind. Checks for a modal
// dialog are registered before the action that opens it, because the dialog runs its own event
// loop and the trigger returns only after it closes. Rights are written as four I/N letters in the
// order administrator, master-data edit, edit, delete.
const QStringList Tablak{"tallerkert", "kasszatip",   "kassza",  "ugyfel",
                         "fix",        "felhasznalo", "beallit", "tulajdonos"};

// Prefixes each table's fingerprint with its name and a colon, so a change in any listed table,
// and which table it was, makes the whole string differ from the snapshot taken before the action.
QString Lenyomat(const QSqlDatabase &db) {
    QString s;
    for (const QString &t : Tablak)
        s += t + QLatin1Char(':') + TablaLenyomat(db, t);
    return s;
}

// Runs a statement and drops the returned query; used for seeding, wiping and updating rows.
void Futtat(const QSqlDatabase &db, const QString &sql, const QVariantList &ertekek = {}) {
    SqlFuttat(db, sql, ertekek);
}

// Returns the first column of the first result row; when the query yields no row it returns the
// marker text "<nincs>" instead of an invalid QVariant, so a failing QCOMPARE prints a readable
// value.
QVariant Ertek(const QSqlDatabase &db, const QString &sql, const QVariantList &ertekek = {}) {
    QSqlQuery q = SqlFuttat(db, sql, ertekek);
    return q.next() ? q.value(0) : QVariant(QStringLiteral("<nincs>"));
}

void Felhasznalo(const QSqlDatabase &db, const QString &nev, const QString &hash, const QString &jelzok) {
    Futtat(db,
           QStringLiteral("INSERT INTO felhasznalo (felhasznalo, jelszo, rendszergazda, torzsszerkeszt, "
                          "szerkeszthet, torolhet) VALUES (?, ?, ?, ?, ?, ?)"),
           {nev, hash, jelzok.mid(0, 1), jelzok.mid(1, 1), jelzok.mid(2, 1), jelzok.mid(3, 1)});
}

// A failed open leaves readAll empty, so the function then returns an empty string and the
// comparison still runs.
QString IniTartalom() {
    QFile f(IniFajl());
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// "RTSD": rendszergazda, torzsszerkeszt, szerkeszthet, torolhet as I/N.
Jogok JogokBol(const QString &s) {
    // A position is true only for an exact upper-case "I"; any other letter, or a position missing
    // from a short string, gives false.
    return Jogok{s.mid(0, 1) == QLatin1String("I"), s.mid(1, 1) == QLatin1String("I"),
                 s.mid(2, 1) == QLatin1String("I"), s.mid(3, 1) == QLatin1String("I")};
}

// Fills the user dialog that is open and presses OK.
void FelhasznaloKitolt(QDialog *d, const QString &nev, const QString &jelszo, const QString &ujra,
                       const QString &jelzok) {
    // If the dialog is not the user editor, QVERIFY records the failure and returns from this
    // helper, and nothing is filled in.
    auto *f = qobject_cast<Tfrm_FelhasznaloSzerkeszt *>(d);
    QVERIFY(f);
    // A null name leaves the field as the dialog filled it, which the edit cases use to keep the
    // stored login name; an empty but non-null name clears the field.
    if (!nev.isNull())
        f->NevMezo()->setText(nev);
    // Both password fields must hide what is typed.
    QCOMPARE(f->JelszoMezo()->echoMode(), QLineEdit::Password);
    QCOMPARE(f->JelszoUjraMezo()->echoMode(), QLineEdit::Password);
    // Only the hash is stored: nothing is put back into the password fields.
    QVERIFY(f->JelszoMezo()->text().isEmpty() && f->JelszoUjraMezo()->text().isEmpty());
    f->JelszoMezo()->setText(jelszo);
    f->JelszoUjraMezo()->setText(ujra);
    // Only as many boxes are set as there are letters, up to four; an empty jelzok leaves every
    // box as the dialog opened it, so the dialog's own defaults are what gets saved.
    for (int i = 0; i < 4 && i < jelzok.size(); ++i)
        f->Jelolo(i)->setChecked(jelzok[i] == QLatin1Char('I'));
    // OK is pressed whatever was entered; the dialog's own validation decides whether it saves and
    // closes or shows a message and stays open.
    f->OkGomb()->click();
}
} // namespace

// Holds the shared test environment for the whole run; its uzenetek list collects the messages
// shown, and its valasz flag gives the answer to questions, as the tests below set and read them.
class TstAdminAblak : public QObject {
    Q_OBJECT
    std::unique_ptr<TesztKornyezet> k;
    // Hash of the seeded user's password, computed once so init inserts the same row for every
    // test and the edit cases can check that the stored hash is untouched.
    QString m_annaHash;

    // Replaces the global settings with a default TBeall before building the window, so rights or
    // a login flag left in memory by an earlier test do not carry over.
    std::unique_ptr<Tfrm_Main> Fo() {
        Beall() = TBeall();
        return std::make_unique<Tfrm_Main>(
            Tfrm_Main::Inditas{[](const QStringList &, const QStringList &) { return 1; }, true});
    }

private slots:
    void initTestCase() {
        // Created first: every later step, including the first start, uses its folders.
        k = std::make_unique<TesztKornyezet>();
        // Pins the day returned by the program's date source; cleanupTestCase clears it again with
        // an empty QDate.
        MaiDatumBeallit(QDate(2026, 12, 13));
        m_annaHash = JelszoHash(QStringLiteral("Anna-1"));
        auto m = Fo(); // the first start makes the data folders
        // A failure in initTestCase stops Qt Test from running any of the test slots.
        QVERIFY(!m->IndulasiHiba());
    }
    void cleanupTestCase() {
        // Clears the pinned day and the file dialog handler before the environment goes away.
        MaiDatumBeallit(QDate());
        FajlDialogusKezeloBeallit({});
        k.reset();
    }
    void init() {
        // Message counts in every test start from zero, and questions are answered Yes unless a
        // test sets otherwise.
        k->uzenetek.clear();
        k->valaszok.clear();
        k->valasz = true;
        // Straight on the data folder: a test may have left a login required.
        {
            QString hiba;
            // Opens the data folder under its own connection name, separate from the connection a
            // main window uses.
            const QSqlDatabase db = AdatbazisMegnyit(Utvonal(MunkaMappa(), QStringLiteral("Data")),
                                                     QStringLiteral("tst_adminablak"), &hiba);
            QVERIFY2(db.isOpen(), qPrintable(hiba));
            // Afterwards the table holds exactly one user with all four rights and the login is
            // off; tests that count rows, such as the 1 or 2 in felhasznaloSzerkeszt, rely on
            // this.
            Futtat(db, QStringLiteral("DELETE FROM felhasznalo"));
            Futtat(db, QStringLiteral("UPDATE beallit SET vanbelep = 'N'"));
            Felhasznalo(db, QStringLiteral("Anna"), m_annaHash, QStringLiteral("IIII"));
        }
        // The seeding connection is closed before the test body starts.
        AdatbazisBezar(QStringLiteral("tst_adminablak"));
    }

    // Every command the rights table names: without the right the refusal and no change; with it, the
    // command runs (opens its window or asks its question). A command without a right runs for anyone.
    void jogok_data() {
        QTest::addColumn<QString>("akcio");
        QTest::addColumn<QString>("jogok"); // of the logged-in user, "RTSD"
        QTest::addColumn<bool>("tiltva");

        // Command names with the letters of the rights each needs; these rows must agree with the
        // matching rows of jogTabla_data.
        const struct {
            const char *akcio;
            const char *kell;
        } parancsok[] = {{"aUj", "T"},
                         {"aUjFix", "T"},
                     {"aAtvezetes", "TS"},
                     {"aKoltsegkeret", "T"},
                     {"aBankImport", "T"},
                         {"aSzerkeszt", "TS"},
                         {"aTorol", "TD"},
                         {"aTorzsKasszaTipus", "T"},
                         {"aTorzsUgyfel", "T"},
                         {"aTorzsFix", "T"},
                         {"aTulajdonos", "R"},
                         {"aFelhasznalo", "R"},
                         {"aBeallit", "R"}};
        const QString betuk = QStringLiteral("RTSD");
        for (const auto &p : parancsok) {
            const QString kell = QLatin1String(p.kell);
            // Starts from no rights and sets only the needed ones: for "TD" the letters sit at
            // positions 1 and 3, giving "NINI".
            QString csak(4, QLatin1Char('N'));
            for (const QChar c : kell)
                csak[betuk.indexOf(c)] = QLatin1Char('I');
            QTest::addRow("%s joggal", p.akcio) << QString::fromLatin1(p.akcio) << csak << false;
            // Every other right, but not one of those needed (nor the administrator's, which is all).
            for (const QChar c : kell) {
                // Starts from every right, removes one needed letter and also the administrator
                // flag, since that flag alone grants everything; for aTorol and D this gives IIII,
                // then IIIN, then "NIIN". For an "R" command both steps clear the same position,
                // giving "NIII".
                QString hianyos(4, QLatin1Char('I'));
                hianyos[betuk.indexOf(c)] = QLatin1Char('N');
                hianyos[0] = QLatin1Char('N');
                QTest::addRow("%s %c nélkül", p.akcio, c.toLatin1())
                    << QString::fromLatin1(p.akcio) << hianyos << true;
            }
            // "Rendszergazda (teljes jog)" alone, as an older row may hold it, is every right.
            QTest::addRow("%s csak rendszergazdával", p.akcio)
                << QString::fromLatin1(p.akcio) << "INNN" << false;
        }
        // A command with no entry in the rights table must run even with "NNNN".
        QTest::newRow("aKassza jog nélkül") << "aKassza"
                                            << "NNNN" << false;
    }
    void jogok() {
        QFETCH(QString, akcio);
        QFETCH(QString, jogok);
        QFETCH(bool, tiltva);
        auto m = Fo();
        // Set after Fo, because Fo resets the settings.
        Beall().jogok = JogokBol(jogok);
        // Selects the first row so row-bound commands such as delete have a target.
        m->Racs()->setCurrentIndex(m->Racs()->model()->index(0, 0));
        const QString elotte = Lenyomat(m->Adatbazis());
        k->valasz = false; // a delete's question is answered No
        QString nyitott;
        // The zero timer fires inside the modal dialog's own event loop once it is running; it
        // records the dialog's class name and rejects it so the trigger can return. When no dialog
        // opens, it finds no active modal widget and nyitott stays empty.
        QTimer::singleShot(0, [&] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                nyitott = QString::fromLatin1(d->metaObject()->className());
                d->reject();
            }
        });
        QAction *a = m->Akcio(akcio);
        // The action must be enabled for every set of rights: the refusal has to come from the
        // check made when it runs, not from a greyed-out action.
        QVERIFY(a->isEnabled());
        a->trigger();
        // Lets the timer fire here when no dialog opened, so the lambda, which captures local
        // variables by reference, runs while they still exist.
        QCoreApplication::processEvents();
        if (tiltva) {
            // A refusal is exactly one message with this text, and no dialog opens.
            QCOMPARE(k->uzenetek.size(), 1);
            QCOMPARE(k->uzenetek[0].szoveg, QStringLiteral("Nincs jogosultság a művelethez."));
            QVERIFY(nyitott.isEmpty());
        } else {
            for (const UzenetAdat &u : std::as_const(k->uzenetek))
                QVERIFY(u.szoveg != NincsJogosultsag);
            // The command went on: a window opened, or the delete asked first.
            QVERIFY2(!nyitott.isEmpty() ||
                         (k->uzenetek.size() == 1 &&
                          k->uzenetek[0].szoveg.startsWith(QStringLiteral("Valóban töröljem a sort?"))),
                     qPrintable(akcio));
        }
        // No listed table may change in either case, since every dialog is rejected and the delete
        // question is answered No.
        QCOMPARE(Lenyomat(m->Adatbazis()), elotte);
    }

    // The one table of which command needs which right, written out here once more: a command that
    // lost or gained a right in the table shows.
    void jogTabla_data() {
        QTest::addColumn<QString>("parancs");
        QTest::addColumn<QString>("kell"); // "RTSD" letters of the rights needed; empty: none
        const struct {
            const char *parancs;
            const char *kell;
        } sorok[] = {{"aUj", "T"},
                     {"aUjFix", "T"},
                     {"aAtvezetes", "TS"},
                     {"aKoltsegkeret", "T"},
                     {"aBankImport", "T"},
                     {"aSzerkeszt", "TS"},
                     {"aTorol", "TD"},
                     {"aTorzsKasszaTipus", "T"},
                     {"aTorzsUgyfel", "T"},
                     {"aTorzsFix", "T"},
                     {"aTulajdonos", "R"},
                     {"aFelhasznalo", "R"},
                     {"aSQL", "R"},
                     {"aBeallit", "R"},
                     {"aKassza", ""},
                     {"aKasszaValaszt", ""},
                     {"aAdatbazisok", ""},
                     {"aArchiv", ""},
                     {"aCsekkFizet", ""},
                     {"aTartozik", ""},
                     {"aNyomtat", ""},
                     {"frm_TorzsKassza.aUj", "T"},
                     {"frm_TorzsKassza.aSzerkeszt", "T"},
                     {"frm_TorzsKassza.aTorol", "T"},
                     {"frm_TorzsKassza.aElfogad", ""},
                     {"frm_TorzsKasszaTip.aUj", "T"},
                     {"frm_UgyfelValaszt.aTorol", "T"},
                     {"frm_Torzsfix.aSzerkeszt", "T"},
                     {"frm_AdatbazisokBDE.aUj", "R"},
                     {"frm_AdatbazisokBDE.aSzerkeszt", "R"},
                     {"frm_AdatbazisokBDE.aTorol", "R"},
                     {"frm_AdatbazisokBDE.aVisszaallit", "R"},
                     {"frm_AdatbazisokBDE.aTeszt", ""},
                     {"frm_AdatbazisokBDE.aArchival", ""},
                     {"frm_CsekkFizet.aKifizet", ""},
                     {"frm_CsekkFizet.Konyveles", "T"},
                     {"frm_Tartozas.aUj", "T"},
                     {"frm_Tartozas.aTorleszt", "T"},
                     {"frm_Tartozas.aMegad", "T"},
                     {"frm_Tartozas.aTorol", ""}};
        // The row is named after the command, so a failure report says which one.
        for (const auto &r : sorok)
            QTest::newRow(r.parancs) << QString::fromLatin1(r.parancs) << QString::fromLatin1(r.kell);
    }
    void jogTabla() {
        QFETCH(QString, parancs);
        QFETCH(QString, kell);
        // Member pointers in the order of the letters "RTSD"; each pointer ParancsJogai returns is
        // mapped by its index to a letter, e.g. torzsszerkeszt and torolhet give "TD", so the
        // returned order must also match the letter order.
        const QList<bool Jogok::*> jogok{&Jogok::rendszergazda, &Jogok::torzsszerkeszt, &Jogok::szerkeszthet,
                                         &Jogok::torolhet};
        QString kapott;
        for (bool Jogok::*j : ParancsJogai(parancs))
            kapott += QStringLiteral("RTSD").at(jogok.indexOf(j));
        QCOMPARE(kapott, kell);
        // Each command once in the table.
        int db = 0;
        // A command that needs no right must be absent from JogTabla rather than listed with an
        // empty set; one that needs rights must appear exactly once.
        for (const ParancsJog &p : JogTabla())
            db += p.parancs == parancs;
        QCOMPARE(db, kell.isEmpty() ? 0 : 1);
    }

    // The database list: new, edit, delete and restore are the administrator's when a login is required;
    // without a login everyone is the administrator.
    void adatbazisListaJogok_data() {
        QTest::addColumn<QString>("akcio");
        QTest::addColumn<QString>("jogok");
        QTest::addColumn<bool>("tiltva");
        for (const char *a : {"aUj", "aSzerkeszt", "aTorol", "aVisszaallit"}) {
            // "NIII" is every right except the administrator's; "INNN" is the administrator's
            // alone.
            QTest::addRow("%s jog nélkül", a) << QString::fromLatin1(a) << "NIII" << true;
            QTest::addRow("%s rendszergazdával", a) << QString::fromLatin1(a) << "INNN" << false;
        }
        QTest::newRow("aTeszt jog nélkül") << "aTeszt"
                                           << "NNNN" << false;
    }
    void adatbazisListaJogok() {
        QFETCH(QString, akcio);
        QFETCH(QString, jogok);
        QFETCH(bool, tiltva);
        // No main window is built here, so nothing resets the settings; each row sets the rights
        // it needs directly.
        Beall().jogok = JogokBol(jogok);
        // A single entry with a path that does not exist; no action may change the list.
        const QList<AdatbazisBejegyzes> lista{{QStringLiteral("Próba"), QStringLiteral("/nincs/ilyen")}};
        int kerdezett = 0;
        // Counts each time an edit dialog would be shown and returns false from the hook.
        Tfrm_AdatbazisokBDE::SzerkesztoKezeloBeallit([&](AdatbazisBejegyzes &) {
            ++kerdezett;
            return false;
        });
        // Counts each file dialog and returns an empty path; together with the editor hook it
        // shows whether new, edit or restore went past the rights check.
        FajlDialogusKezeloBeallit([&](const FajlDialogusAdat &) {
            ++kerdezett;
            return QString();
        });
        k->valasz = false; // the delete's question is answered No
        {
            // The window lives only in this block, so it is destroyed before the hooks are removed
            // below.
            Tfrm_AdatbazisokBDE ablak(lista);
            ablak.Akcio(akcio)->trigger();
            QCOMPARE(ablak.Lista(), lista);
        }
        Tfrm_AdatbazisokBDE::SzerkesztoKezeloBeallit({});
        FajlDialogusKezeloBeallit({});
        // A refusal gives one message; when allowed, delete shows its question (answered No) and
        // aTeszt shows one message, while new, edit and restore show none.
        QCOMPARE(k->uzenetek.size(),
                 tiltva || akcio == QLatin1String("aTorol") || akcio == QLatin1String("aTeszt") ? 1 : 0);
        if (tiltva) {
            QCOMPARE(k->uzenetek[0].szoveg, NincsJogosultsag);
            QCOMPARE(kerdezett, 0);
        } else {
            QVERIFY(k->uzenetek.isEmpty() || k->uzenetek[0].szoveg != NincsJogosultsag);
            // When allowed, new, edit and restore each reach one hook exactly once; delete stops
            // at its question and aTeszt reaches neither.
            QCOMPARE(kerdezett, akcio == QLatin1String("aTorol") || akcio == QLatin1String("aTeszt") ? 0 : 1);
        }
    }

    // The user dialog: "Rendszergazda (teljes jog)" ticks and locks the other three; unticked they are
    // free again as they were; saved with it the row holds every right.
    void teljesJog() {
        auto m = Fo();
        const QSqlDatabase db = m->Adatbazis();
        // A row holding the administrator flag alone, as older data may, and a user with two of
        // the other rights.
        Felhasznalo(db, QStringLiteral("Régi"), m_annaHash, QStringLiteral("INNN")); // an older row
        Felhasznalo(db, QStringLiteral("Béla"), m_annaHash, QStringLiteral("NINI"));
        Tfrm_Felhasznalo lista;
        lista.show();
        // The older administrator's row shows every right in the list too.
        int regi = -1;
        // Finds the row by its login name in column 0; neither row has a full name.
        for (int i = 0; i < lista.Modell()->rowCount(); ++i)
            if (lista.Modell()->index(i, 0).data().toString() == QStringLiteral("Régi"))
                regi = i;
        QVERIFY(regi >= 0);
        // Columns 1 to 4 show the four flags as pictures; the administrator-only row must show the
        // tick in all four.
        for (int o = 1; o <= 4; ++o)
            QCOMPARE(lista.Modell()->index(regi, o).data(Qt::DecorationRole).value<QPixmap>().toImage(),
                     Tfrm_Felhasznalo::Pipa().toImage());
        // One letter per box, followed by "!" when the box is disabled; a ticked administrator box
        // with the other three locked reads "II!I!I!".
        const auto allapot = [](Tfrm_FelhasznaloSzerkeszt *f) {
            QString s;
            for (int i = 0; i < 4; ++i)
                s += QLatin1Char(f->Jelolo(i)->isChecked() ? 'I' : 'N') +
                     QString(f->Jelolo(i)->isEnabled() ? QString() : QStringLiteral("!"));
            return s;
        };
        // Makes the second user the current row, so aSzerkeszt below opens that row.
        lista.Adat()->Locate(QStringLiteral("felhasznalo"), QStringLiteral("Béla"));
        Modalban([&](QDialog *d) {
            auto *f = qobject_cast<Tfrm_FelhasznaloSzerkeszt *>(d);
            QVERIFY(f);
            QCOMPARE(allapot(f), QStringLiteral("NINI"));
            // The first click ticks and locks the other three; the second restores "NINI", so the
            // dialog keeps the values from before the tick; the third ticks it again before OK.
            QTest::mouseClick(f->Jelolo(0), Qt::LeftButton);
            QCOMPARE(allapot(f), QStringLiteral("II!I!I!"));
            QTest::mouseClick(f->Jelolo(0), Qt::LeftButton);
            QCOMPARE(allapot(f), QStringLiteral("NINI"));
            QTest::mouseClick(f->Jelolo(0), Qt::LeftButton);
            f->OkGomb()->click();
            // OK saved and closed the dialog.
            QVERIFY(!f->isVisible());
        });
        lista.Akcio(QStringLiteral("aSzerkeszt"))->trigger();
        QCOMPARE(
            Ertek(db, QStringLiteral("SELECT rendszergazda || torzsszerkeszt || szerkeszthet || torolhet "
                                     "FROM felhasznalo WHERE felhasznalo = 'Béla'"))
                .toString(),
            QStringLiteral("IIII"));
        lista.Adat()->Locate(QStringLiteral("felhasznalo"), QStringLiteral("Régi"));
        Modalban([&](QDialog *d) {
            auto *f = qobject_cast<Tfrm_FelhasznaloSzerkeszt *>(d);
            QVERIFY(f);
            // Opening the administrator-only row shows every box ticked and the other three
            // locked.
            QCOMPARE(allapot(f), QStringLiteral("II!I!I!"));
            // Unticked, the others show what the row holds.
            QTest::mouseClick(f->Jelolo(0), Qt::LeftButton);
            QCOMPARE(allapot(f), QStringLiteral("NNNN"));
        });
        lista.Akcio(QStringLiteral("aSzerkeszt"))->trigger();
    }

    // The public check any window calls, with and without the right.
    void jogEllenoriz() {
        // Only the master-data edit right.
        Beall().jogok = JogokBol(QStringLiteral("NINN"));
        // Succeeds without showing anything.
        QVERIFY(JogEllenoriz({&Jogok::torzsszerkeszt}));
        QVERIFY(k->uzenetek.isEmpty());
        // Needs both rights; the delete right is missing, so it returns false and shows one
        // refusal.
        QVERIFY(!JogEllenoriz({&Jogok::torzsszerkeszt, &Jogok::torolhet}));
        QCOMPARE(k->uzenetek.size(), 1);
        QCOMPARE(k->uzenetek[0].szoveg, QStringLiteral("Nincs jogosultság a művelethez."));
        // VanJog returns false without a message, so the count stays at one.
        QVERIFY(!VanJog({&Jogok::rendszergazda}));
        QCOMPARE(k->uzenetek.size(), 1);
    }

    // As a household would: make an administrator and a user without rights, ask for a login, start again,
    // log in as the new user and be refused a new row; cancelling the login ends the program.
    void belepesInditaskor() {
        {
            // First start: init left the login off.
            auto m = Fo();
            QVERIFY(!m->IndulasiHiba());
            // The outer callback handles the users window; the inner one is registered before aUj
            // inside it and handles the editor, nested as the dialogs open.
            Modalban([&](QDialog *d) {
                auto *lista = qobject_cast<Tfrm_Felhasznalo *>(d);
                QVERIFY(lista);
                Modalban([](QDialog *e) {
                    // A user with none of the four rights.
                    FelhasznaloKitolt(e, QStringLiteral("Vendég"), QStringLiteral("vendég-jelszó"),
                                      QStringLiteral("vendég-jelszó"), QStringLiteral("NNNN"));
                });
                lista->Akcio(QStringLiteral("aUj"))->trigger();
                // The seeded user plus the new one.
                QCOMPARE(lista->Adat()->RecordCount(), 2);
                // Closing the list keeps the row already saved by the editor.
                lista->reject();
            });
            m->Akcio(QStringLiteral("aFelhasznalo"))->trigger();
            // The login box starts unticked, as init set it, and is ticked and saved with OK.
            Modalban([](QDialog *d) {
                auto *b = qobject_cast<Tfrm_Beallit *>(d);
                QVERIFY(b);
                QVERIFY(!b->Belepes()->isChecked());
                b->Belepes()->setChecked(true);
                b->OkGomb()->click();
                QVERIFY(!b->isVisible());
            });
            m->Akcio(QStringLiteral("aBeallit"))->trigger();
            QVERIFY(Beall().vanBelep); // read again after the dialog
            QCOMPARE(Ertek(m->Adatbazis(), QStringLiteral("SELECT vanbelep FROM beallit")).toString(),
                     QStringLiteral("I"));
            // Neither command was refused and neither dialog reported a problem.
            QVERIFY(k->uzenetek.isEmpty());
            m->close();
        }
        {
            QString ablak;
            // The login dialog appears while Fo builds the main window, so its handler is
            // registered before Fo is called.
            Modalban([&](QDialog *d) {
                auto *f = qobject_cast<Tfrm_Login *>(d);
                QVERIFY(f);
                ablak = f->windowTitle();
                f->FelhasznaloMezo()->setText(QStringLiteral("Vendég"));
                f->JelszoMezo()->setText(QStringLiteral("vendég-jelszó"));
                f->OkGomb()->click();
            });
            auto m = Fo();
            QCOMPARE(ablak, QStringLiteral("Belépés azonosítás"));
            QVERIFY(!m->IndulasiHiba());
            // The logged-in name and the rights come from the user made in the first block, which
            // has none.
            QCOMPARE(Beall().felhasznalo, QStringLiteral("Vendég"));
            QVERIFY(!Beall().jogok.rendszergazda && !Beall().jogok.torzsszerkeszt &&
                    !Beall().jogok.szerkeszthet && !Beall().jogok.torolhet);
            // Row count of the ledger before the refused aUj, which must not add a row.
            const int sorok = m->Fokonyvek()->Qry()->RecordCount();
            m->Akcio(QStringLiteral("aUj"))->trigger();
            m->Akcio(QStringLiteral("aFelhasznalo"))->trigger();
            // One refusal for each of the two commands.
            QCOMPARE(k->uzenetek.size(), 2);
            QCOMPARE(k->uzenetek[0].szoveg, QStringLiteral("Nincs jogosultság a művelethez."));
            QCOMPARE(k->uzenetek[1].szoveg, QStringLiteral("Nincs jogosultság a művelethez."));
            QCOMPARE(m->Fokonyvek()->Qry()->RecordCount(), sorok);
            m->close();
        }
        {
            // Messages from the second block would otherwise count here.
            k->uzenetek.clear();
            // Snapshot of the configuration file before the cancelled start.
            const QString ini = IniTartalom();
            // The cancel button is found by its object name.
            Modalban([](QDialog *d) { d->findChild<QPushButton *>(QStringLiteral("btnMegsem"))->click(); });
            auto m = Fo();
            // A cancelled login is reported as a start-up error, and no ledger view is made.
            QVERIFY(m->IndulasiHiba());
            QVERIFY(m->BelepesElmaradt());
            QVERIFY(!m->Fokonyvek());
            QVERIFY(k->uzenetek.isEmpty());
            m->close();
            // Cancelling the login must not write the configuration file.
            QCOMPARE(IniTartalom(), ini);
        }
    }

    // The users dialog: new and edited users, the password rules and the refused post.
    void felhasznaloSzerkeszt_data() {
        QTest::addColumn<bool>("uj");
        QTest::addColumn<QString>("nev");
        QTest::addColumn<QString>("jelszo");
        QTest::addColumn<QString>("ujra");
        QTest::addColumn<QString>("jelzok");
        QTest::addColumn<QString>("uzenet"); // empty: saved

        // A long password with spaces and a comma.
        QTest::newRow("új jelszóval") << true << "Béla"
                                      << "Béla jelszava, hosszú"
                                      << "Béla jelszava, hosszú"
                                      << "NINI"
                                      << "";
        // Empty flags leave the dialog's defaults, which for a new user give "NNNN".
        QTest::newRow("új jog nélkül") << true << "Cili"
                                       << "c"
                                       << "c"
                                       << ""
                                       << "";
        QTest::newRow("új jelszó nélkül") << true << "Béla"
                                          << ""
                                          << ""
                                          << "NINI"
                                          << "Hiányos adat megadás";
        QTest::newRow("új eltérő jelszóval") << true << "Béla"
                                             << "abc"
                                             << "abC"
                                             << ""
                                             << "Hibás jelszó megadás";
        QTest::newRow("új név nélkül") << true << ""
                                       << "abc"
                                       << "abc"
                                       << ""
                                       << "Hiányos adat megadás";
        // The name that init already inserted.
        QTest::newRow("új létező névvel") << true << "Anna"
                                          << "abc"
                                          << "abc"
                                          << ""
                                          << "Hiányos, vagy hibás adatmegadás";
        // A null name keeps the stored login name and empty passwords keep the stored hash; "IINN"
        // has the administrator tick, so it is saved as "IIII".
        QTest::newRow("szerkesztés jelszó nélkül") << false << QString() << ""
                                                   << ""
                                                   << "IINN"
                                                   << "";
        QTest::newRow("szerkesztés új jelszóval") << false << QString() << "Új-Anna"
                                                  << "Új-Anna"
                                                  << ""
                                                  << "";
        // Only one of the two password fields filled counts as a mismatch.
        QTest::newRow("szerkesztés fél jelszóval") << false << QString() << "Új-Anna"
                                                   << ""
                                                   << ""
                                                   << "Hibás jelszó megadás";
        // Renames the seeded user; empty flags keep its "IIII".
        QTest::newRow("átnevezés") << false << "Anna Mária"
                                   << ""
                                   << ""
                                   << ""
                                   << "";
    }
    void felhasznaloSzerkeszt() {
        QFETCH(bool, uj);
        QFETCH(QString, nev);
        QFETCH(QString, jelszo);
        QFETCH(QString, ujra);
        QFETCH(QString, jelzok);
        QFETCH(QString, uzenet);
        auto m = Fo();
        const QSqlDatabase db = m->Adatbazis();
        // Fingerprint of the user table, compared when a message is expected.
        const QString elotte = TablaLenyomat(db, QStringLiteral("felhasznalo"));
        Tfrm_Felhasznalo lista;
        lista.show();
        bool nyitvaMaradt = false;
        // Still visible after OK means the dialog refused to save.
        Modalban([&](QDialog *d) {
            FelhasznaloKitolt(d, nev, jelszo, ujra, jelzok);
            nyitvaMaradt = d->isVisible();
        });
        // After init the seeded user is the only row, so aSzerkeszt edits that row.
        lista.Akcio(uj ? QStringLiteral("aUj") : QStringLiteral("aSzerkeszt"))->trigger();
        // The dialog stays open exactly in the cases that expect a message.
        QCOMPARE(nyitvaMaradt, !uzenet.isEmpty());
        if (!uzenet.isEmpty()) {
            QCOMPARE(k->uzenetek.size(), 1);
            // Compared by its start, since the message may go on with details.
            QVERIFY2(k->uzenetek[0].szoveg.startsWith(uzenet), qPrintable(k->uzenetek[0].szoveg));
            QCOMPARE(TablaLenyomat(db, QStringLiteral("felhasznalo")), elotte);
            return;
        }
        QVERIFY(k->uzenetek.isEmpty());
        // A null name means the edit kept the seeded login name.
        const QString kulcs = nev.isNull() ? QStringLiteral("Anna") : nev;
        const QString hash =
            Ertek(db, QStringLiteral("SELECT jelszo FROM felhasznalo WHERE felhasznalo = ?"), {kulcs})
                .toString();
        // Empty password fields keep the stored hash; otherwise a new hash is stored that
        // BelepesEllenoriz accepts with the typed password.
        if (jelszo.isEmpty()) {
            QCOMPARE(hash, m_annaHash); // untouched password fields keep the stored hash
        } else {
            QVERIFY(JelszoHashE(hash));
            QVERIFY(BelepesEllenoriz(db, kulcs, jelszo));
        }
        QString vart = jelzok;
        if (vart.isEmpty())
            vart = uj ? QStringLiteral("NNNN") : QStringLiteral("IIII"); // a new user starts without rights
        if (vart.startsWith(QLatin1Char('I')))
            vart = QStringLiteral("IIII"); // the administrator's tick saves every right
        const QString kapott =
            Ertek(db,
                  QStringLiteral("SELECT rendszergazda || torzsszerkeszt || szerkeszthet || torolhet FROM "
                                 "felhasznalo WHERE felhasznalo = ?"),
                  {kulcs})
                .toString();
        QCOMPARE(kapott, vart);
        // A new user adds a row to the one from init; an edit or rename leaves one.
        QCOMPARE(Ertek(db, QStringLiteral("SELECT count(*) FROM felhasznalo")).toInt(), uj ? 2 : 1);
        // The list shows the login name when the full name is empty, and ticks and crosses for the flags.
        QStringList nevek;
        for (int i = 0; i < lista.Modell()->rowCount(); ++i)
            nevek << lista.Modell()->index(i, 0).data().toString();
        // The list's first column contains the login name, since no full name was given.
        QVERIFY2(nevek.contains(kulcs), qPrintable(nevek.join(',')));
    }

    void listaJelek() {
        auto m = Fo();
        const QSqlDatabase db = m->Adatbazis();
        // Two rows with edge values: the first has the administrator flag with "N", lower-case "i"
        // and NULL in the others and a full name; the second has an empty administrator flag,
        // three "I" flags and an empty full name.
        Futtat(db, QStringLiteral("DELETE FROM felhasznalo"));
        Futtat(db, QStringLiteral(
                       "INSERT INTO felhasznalo (felhasznalo, felhasznalo_nev, jelszo, rendszergazda, "
                       "torzsszerkeszt, szerkeszthet, torolhet) VALUES "
                       "('a', 'Teljes Név', 'x', 'I', 'N', 'i', NULL), ('b', '', 'x', '', 'I', 'I', 'I')"));
        Tfrm_Felhasznalo lista;
        // The users list has this title and no search field.
        QCOMPARE(lista.windowTitle(), QStringLiteral("Felhasználók adatai"));
        QCOMPARE(lista.Kereso(), nullptr);
        const QAbstractItemModel *mo = lista.Modell();
        QCOMPARE(mo->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Felhasználó"));
        QCOMPARE(mo->headerData(1, Qt::Horizontal).toString(), QStringLiteral("R.gazda"));
        QCOMPARE(mo->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Törölhet"));
        // The first row shows its full name; the second, whose full name is empty, shows its login
        // name.
        QCOMPARE(mo->index(0, 0).data().toString(), QStringLiteral("Teljes Név"));
        QCOMPARE(mo->index(1, 0).data().toString(), QStringLiteral("b"));
        const QImage pipa = Tfrm_Felhasznalo::Pipa().toImage();
        const QImage kereszt = Tfrm_Felhasznalo::Kereszt().toImage();
        QVERIFY(pipa != kereszt);
        // I: tick, anything else a cross; the administrator's row has every right.
        const char *vart[2] = {"IIII", "-III"};
        for (int sor = 0; sor < 2; ++sor)
            for (int o = 1; o <= 4; ++o) {
                const QImage kep = mo->index(sor, o).data(Qt::DecorationRole).value<QPixmap>().toImage();
                QCOMPARE(kep, vart[sor][o - 1] == 'I' ? pipa : kereszt);
                // The flag columns carry only a picture, no display text.
                QVERIFY(mo->index(sor, o).data().toString().isEmpty());
            }
    }

    // Enter in the list edits the current user, as F2 and a double-click do.
    void enterSzerkeszt() {
        auto m = Fo();
        Tfrm_Felhasznalo lista;
        lista.show();
        QString nev;
        Modalban([&](QDialog *d) {
            auto *f = qobject_cast<Tfrm_FelhasznaloSzerkeszt *>(d);
            QVERIFY(f);
            nev = f->NevMezo()->text();
            // The seeded user has the administrator tick.
            QVERIFY(f->Jelolo(0)->isChecked());
            f->MegsemGomb()->click();
        });
        // The key goes to the grid, which must have focus to act on Return.
        lista.Racs()->setFocus();
        QTest::keyClick(lista.Racs(), Qt::Key_Return);
        QCOMPARE(nev, QStringLiteral("Anna"));
        // After cancelling, the table is back in browse state, not left in edit.
        QCOMPARE(lista.Tabla()->State(), TkTabla::Allapot::Bongesz);
    }

    // Taking the last administrator away while a login is required is refused, and changes nothing.
    void utolsoRendszergazda_data() {
        QTest::addColumn<QString>("vanbelep");
        QTest::addColumn<bool>("masikGazda");
        QTest::addColumn<bool>("tiltva");

        // With the login on and one administrator the change is refused; a second administrator,
        // or the login off, allows it.
        QTest::newRow("belépéssel, egyetlen") << "I" << false << true;
        QTest::newRow("belépéssel, van másik") << "I" << true << false;
        QTest::newRow("belépés nélkül") << "N" << false << false;
    }
    void utolsoRendszergazda() {
        QFETCH(QString, vanbelep);
        QFETCH(bool, masikGazda);
        QFETCH(bool, tiltva);
        auto m = Fo();
        const QSqlDatabase db = m->Adatbazis();
        Futtat(db, QStringLiteral("UPDATE beallit SET vanbelep = ?"), {vanbelep});
        // The second user is either administrator-only or has every right except the
        // administrator's.
        Felhasznalo(db, QStringLiteral("Béla"), m_annaHash,
                    masikGazda ? QStringLiteral("INNN") : QStringLiteral("NIII"));
        const QString elotte = TablaLenyomat(db, QStringLiteral("felhasznalo"));
        Tfrm_Felhasznalo lista;
        lista.show();
        QVERIFY(lista.Adat()->Locate(QStringLiteral("felhasznalo"), QStringLiteral("Anna")));
        // Un-ticking "Rendszergazda".
        bool nyitva = false;
        Modalban([&](QDialog *d) {
            // A null name and null passwords keep the stored ones; "NIII" unticks only the
            // administrator box.
            FelhasznaloKitolt(d, QString(), QString(), QString(), QStringLiteral("NIII"));
            nyitva = d->isVisible();
        });
        lista.Akcio(QStringLiteral("aSzerkeszt"))->trigger();
        // The dialog stays open, and the table is unchanged, exactly when the change is refused.
        QCOMPARE(nyitva, tiltva);
        QCOMPARE(TablaLenyomat(db, QStringLiteral("felhasznalo")) == elotte, tiltva);
        if (tiltva) {
            QCOMPARE(k->uzenetek.size(), 1);
            QCOMPARE(k->uzenetek[0].szoveg, UtolsoRendszergazdaUzenet);
            // Deleting: the question, then the refusal.
            k->uzenetek.clear();
            QVERIFY(lista.Adat()->Locate(QStringLiteral("felhasznalo"), QStringLiteral("Anna")));
            // init left the answer at Yes, so the delete question is passed and the check is
            // reached: the first message is the question, the second the refusal.
            lista.Akcio(QStringLiteral("aTorol"))->trigger();
            QCOMPARE(k->uzenetek.size(), 2);
            QCOMPARE(k->uzenetek[1].szoveg, UtolsoRendszergazdaUzenet);
            QCOMPARE(TablaLenyomat(db, QStringLiteral("felhasznalo")), elotte);
        } else {
            QVERIFY(k->uzenetek.isEmpty());
            QVERIFY(lista.Adat()->Locate(QStringLiteral("felhasznalo"), QStringLiteral("Anna")));
            // Allowed, the delete, answered Yes, removes the seeded user's row.
            lista.Akcio(QStringLiteral("aTorol"))->trigger();
            QCOMPARE(Ertek(db, QStringLiteral("SELECT count(*) FROM felhasznalo WHERE felhasznalo = 'Anna'"))
                         .toInt(),
                     0);
        }
    }

    // "Mégsem" after changing every control leaves memory, the configuration file and `beallit` as they were.
    void beallitMegsem() {
        auto m = Fo();
        const QSqlDatabase db = m->Adatbazis();
        // Snapshots of the settings in memory, the configuration file and the settings row.
        const TBeall elotte = Beall();
        const QString ini = IniTartalom();
        const QString sor = TablaLenyomat(db, QStringLiteral("beallit"));
        // Every file dialog returns the same folder.
        FajlDialogusKezeloBeallit([](const FajlDialogusAdat &) { return QStringLiteral("/tmp/valahol"); });
        Modalban([](QDialog *d) {
            auto *b = qobject_cast<Tfrm_Beallit *>(d);
            QVERIFY(b);
            b->TeljesKepernyo()->toggle();
            b->Belepes()->toggle();
            b->Figyelmeztetes()->toggle();
            // The archive button takes its folder from the file dialog hook, and the field shows
            // it before cancelling.
            b->ArchivGomb()->click();
            QCOMPARE(b->ArchivMappa()->text(), QStringLiteral("/tmp/valahol"));
            b->HtmlMappa()->setText(QStringLiteral("/tmp/mashol"));
            // Moves both combo boxes to other entries.
            b->KolcsonAd()->setCurrentIndex(2);
            b->KolcsonKap()->setCurrentIndex(3);
            b->FoPenznem()->setCurrentText(QStringLiteral("EUR"));
            b->MegsemGomb()->click();
        });
        m->Akcio(QStringLiteral("aBeallit"))->trigger();
        FajlDialogusKezeloBeallit({});
        // Every setting the dialog touched is compared with the snapshot.
        QCOMPARE(Beall().fullScreen, elotte.fullScreen);
        QCOMPARE(Beall().lookFor, elotte.lookFor);
        QCOMPARE(Beall().archived, elotte.archived);
        QCOMPARE(Beall().htmlPath, elotte.htmlPath);
        QCOMPARE(Beall().vanBelep, elotte.vanBelep);
        QCOMPARE(Beall().kasszatipKi, elotte.kasszatipKi);
        QCOMPARE(Beall().foPenznem, elotte.foPenznem);
        QCOMPARE(IniTartalom(), ini);
        // Neither the file nor the settings row was written.
        QCOMPARE(TablaLenyomat(db, QStringLiteral("beallit")), sor);
        QVERIFY(k->uzenetek.isEmpty());
    }

    // OK: the program settings go into memory (and into the file when the program closes); the settings row
    // is written only when one of its controls changed, and then read again by the main window.
    void beallitOk_data() {
        QTest::addColumn<bool>("sortValtoztat");
        QTest::newRow("csak a program beállításai") << false;
        QTest::newRow("kölcsön kasszatípusok is") << true;
    }
    void beallitOk() {
        QFETCH(bool, sortValtoztat);
        auto m = Fo();
        const QSqlDatabase db = m->Adatbazis();
        const TBeall elotte = Beall();
        // SQLite's total_changes() counts rows changed on this connection since it opened;
        // comparing it before and after shows whether the dialog wrote the settings row.
        const int valtozas = Ertek(db, QStringLiteral("SELECT total_changes()")).toInt();
        int kiKulcs = -1, visszaKulcs = -1;
        // Only a folder dialog returns a path; any other kind returns empty.
        FajlDialogusKezeloBeallit([](const FajlDialogusAdat &a) {
            return a.fajta == FajlDialogusAdat::Mappa ? QStringLiteral("/tmp/html-ide") : QString();
        });
        Modalban([&](QDialog *d) {
            auto *b = qobject_cast<Tfrm_Beallit *>(d);
            QVERIFY(b);
            QCOMPARE(b->ArchivMappa()->text(), elotte.archived);
            b->TeljesKepernyo()->setChecked(!elotte.fullScreen);
            b->Figyelmeztetes()->setChecked(!elotte.lookFor);
            // The HTML button opens a folder dialog and so receives the path above.
            b->HtmlGomb()->click();
            // A folder that does not exist is still saved, as checked below.
            b->ArchivMappa()->setText(QStringLiteral("/nem/letezo/mappa"));
            // The sample book's euro box offers its code.
            QVERIFY(b->FoPenznem()->findText(QStringLiteral("EUR")) >= 0);
            QCOMPARE(b->FoPenznem()->currentText(), elotte.foPenznem);
            // Typed in lower case; it is saved as "EUR".
            b->FoPenznem()->setCurrentText(QStringLiteral("eur"));
            if (sortValtoztat) {
                b->KolcsonAd()->setCurrentIndex(1);
                b->KolcsonKap()->setCurrentIndex(2);
                // The data of the chosen entries, expected in the settings row and in memory.
                kiKulcs = b->KolcsonAd()->currentData().toInt();
                visszaKulcs = b->KolcsonKap()->currentData().toInt();
            }
            b->OkGomb()->click();
        });
        m->Akcio(QStringLiteral("aBeallit"))->trigger();
        FajlDialogusKezeloBeallit({});
        QCOMPARE(Beall().fullScreen, !elotte.fullScreen);
        QCOMPARE(Beall().lookFor, !elotte.lookFor);
        QCOMPARE(Beall().htmlPath, QStringLiteral("/tmp/html-ide"));
        QCOMPARE(Beall().archived, QStringLiteral("/nem/letezo/mappa"));
        QCOMPARE(Beall().foPenznem, QStringLiteral("EUR"));
        const int most = Ertek(db, QStringLiteral("SELECT total_changes()")).toInt();
        if (!sortValtoztat) {
            // With the combo boxes unchanged no row is written; with them changed exactly one row
            // change is counted.
            QCOMPARE(most, valtozas); // nothing posted
            QCOMPARE(Beall().kasszatipKi, elotte.kasszatipKi);
        } else {
            QCOMPARE(most, valtozas + 1);
            QCOMPARE(Ertek(db, QStringLiteral("SELECT kasszatip_ki FROM beallit")).toInt(), kiKulcs);
            QCOMPARE(Ertek(db, QStringLiteral("SELECT kasszatip_vissza FROM beallit")).toInt(), visszaKulcs);
            QCOMPARE(Beall().kasszatipKi, kiKulcs);
            QCOMPARE(Beall().kasszatipVissza, visszaKulcs);
        }
        // Closing the window writes the program settings, read back from the "Defaults" section.
        m->close();
        QCOMPARE(IniOlvas(QStringLiteral("Defaults"), QStringLiteral("HtmlPath")),
                 QStringLiteral("/tmp/html-ide"));
        QCOMPARE(IniOlvas(QStringLiteral("Defaults"), QStringLiteral("FoPenznem")), QStringLiteral("EUR"));
    }

    // A main currency that is not a three-letter code is refused and the dialog stays open.
    void beallitRosszPenznem() {
        auto m = Fo();
        const QString elotte = Beall().foPenznem;
        bool nyitva = false;
        Modalban([&](QDialog *d) {
            auto *b = qobject_cast<Tfrm_Beallit *>(d);
            QVERIFY(b);
            // Two characters, one a digit.
            b->FoPenznem()->setCurrentText(QStringLiteral("E1"));
            b->OkGomb()->click();
            nyitva = b->isVisible();
            // Cancels after the refused OK so the dialog closes.
            b->MegsemGomb()->click();
        });
        m->Akcio(QStringLiteral("aBeallit"))->trigger();
        QVERIFY(nyitva);
        QCOMPARE(k->uzenetek.size(), 1);
        // One message, and the stored currency is unchanged.
        QCOMPARE(k->uzenetek[0].szoveg, Tfrm_Beallit::RosszPenznem);
        QCOMPARE(Beall().foPenznem, elotte);
    }

    // A login nobody could pass is refused.
    void beallitBelepesRendszergazdaNelkul() {
        auto m = Fo();
        const QSqlDatabase db = m->Adatbazis();
        // Removes the administrator flag from every user, which leaves none.
        Futtat(db, QStringLiteral("UPDATE felhasznalo SET rendszergazda = 'N'"));
        bool nyitva = false;
        Modalban([&](QDialog *d) {
            auto *b = qobject_cast<Tfrm_Beallit *>(d);
            QVERIFY(b);
            b->Belepes()->setChecked(true);
            b->OkGomb()->click();
            nyitva = b->isVisible();
        });
        m->Akcio(QStringLiteral("aBeallit"))->trigger();
        // The dialog stays open, one message is shown, and the login flag stays "N" as init set
        // it.
        QVERIFY(nyitva);
        QCOMPARE(k->uzenetek.size(), 1);
        QCOMPARE(k->uzenetek[0].szoveg, Tfrm_Beallit::NincsRendszergazda);
        QCOMPARE(Ertek(db, QStringLiteral("SELECT vanbelep FROM beallit")).toString(), QStringLiteral("N"));
    }

    // The owner's details: an empty table gets its row; "Mégsem" writes nothing; the name is required.
    void tulajdonos_data() {
        QTest::addColumn<bool>("ures");
        QTest::addColumn<QString>("nev");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("uzenet");

        // "mégsem" presses Mégsem; an empty name in an empty table fails to save and shows a
        // message.
        QTest::newRow("üres táblába új sor") << true << "Kovács Család" << true << "";
        QTest::newRow("meglévő sor módosítva") << false << "Kovács Család" << true << "";
        QTest::newRow("mégsem") << false << "Más Név" << false << "";
        QTest::newRow("név nélkül") << true << "" << true << "Hiba az adatok mentése során";
    }
    void tulajdonos() {
        QFETCH(bool, ures);
        QFETCH(QString, nev);
        QFETCH(bool, ok);
        QFETCH(QString, uzenet);
        auto m = Fo();
        const QSqlDatabase db = m->Adatbazis();
        // Emptying the table makes the dialog open with empty fields, checked below.
        if (ures)
            Futtat(db, QStringLiteral("DELETE FROM tulajdonos"));
        const QString elotte = TablaLenyomat(db, QStringLiteral("tulajdonos"));
        bool nyitva = false;
        Modalban([&](QDialog *d) {
            auto *t = qobject_cast<Tfrm_Tulajdonos *>(d);
            QVERIFY(t);
            QCOMPARE(t->windowTitle(), QStringLiteral("Program használója"));
            QCOMPARE(t->Mezo(QStringLiteral("tulajdonos"))->text().isEmpty(), ures);
            t->Mezo(QStringLiteral("tulajdonos"))->setText(nev);
            t->Mezo(QStringLiteral("telefon"))->setText(QStringLiteral("06-1-234-5678"));
            t->Mezo(QStringLiteral("irsz"))->setText(QStringLiteral("6720"));
            t->Mezo(QStringLiteral("varos"))->setText(QStringLiteral("Szeged"));
            t->Mezo(QStringLiteral("cim"))->setText(QStringLiteral("Árvíztűrő utca 1."));
            (ok ? t->OkGomb() : t->MegsemGomb())->click();
            nyitva = t->isVisible();
        });
        m->Akcio(QStringLiteral("aTulajdonos"))->trigger();
        // The dialog stays open only when saving failed.
        QCOMPARE(nyitva, !uzenet.isEmpty());
        // Cancelled or failed: the table is unchanged, with one message only for the failure.
        if (!ok || !uzenet.isEmpty()) {
            QCOMPARE(TablaLenyomat(db, QStringLiteral("tulajdonos")), elotte);
            QCOMPARE(k->uzenetek.size(), uzenet.isEmpty() ? 0 : 1);
            if (!uzenet.isEmpty())
                QVERIFY(k->uzenetek[0].szoveg.startsWith(uzenet));
            return;
        }
        // Exactly one row, whether it was inserted or updated.
        QCOMPARE(Ertek(db, QStringLiteral("SELECT count(*) FROM tulajdonos")).toInt(), 1);
        QCOMPARE(
            Ertek(db, QStringLiteral("SELECT tulajdonos || '|' || telefon || '|' || irsz || '|' || varos || "
                                     "'|' || cim FROM tulajdonos"))
                .toString(),
            nev + QStringLiteral("|06-1-234-5678|6720|Szeged|Árvíztűrő utca 1."));
        // The view joins postcode, town and address as "postcode town, address": 6720, Szeged and
        // the street give "6720 Szeged, Árvíztűrő utca 1.".
        QCOMPARE(Ertek(db, QStringLiteral("SELECT irszvaroscim FROM vw_tulajdonos")).toString(),
                 QStringLiteral("6720 Szeged, Árvíztűrő utca 1."));
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs the private slots in declaration
// order, with init before each.
QTEST_MAIN(TstAdminAblak)
#include "tst_adminablak.moc"
