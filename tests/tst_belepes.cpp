// Passwords, the login check, the legacy plain-text upgrade and the login window with "Új jelszó".
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

#include "app/admin/belepes.h"
#include "core/jelszo.h"
#include "app/foundation/konfig.h"
#include "shared/adatbazis.h"
#include "shared/sqlseged.h"
#include "testsupport.h"

namespace {
// Connection name used for the whole test case; every helper below looks the database up by this
// name.
const QString Kapcsolat = QStringLiteral("tst_belepes");

// The second argument false looks the connection up without opening it, so a closed connection is
// returned as it is rather than reopened.
QSqlDatabase Db() {
    return QSqlDatabase::database(Kapcsolat, false);
}

// Runs one statement with positional values on the test connection through the shared SQL helper.
void Futtat(const QString &sql, const QVariantList &ertekek = {}) {
    SqlFuttat(Db(), sql, ertekek);
}

// Reads the stored password column of the exact name. When no row matches it returns a marker text
// instead of an empty string, so "no such user" never compares equal to an empty stored value.
QString Jelszo(const QString &nev) {
    QSqlQuery q =
        SqlFuttat(Db(), QStringLiteral("SELECT jelszo FROM felhasznalo WHERE felhasznalo = ?"), {nev});
    return q.next() ? q.value(0).toString() : QStringLiteral("<nincs>");
}

// Inserts a user row. The four flags fill the administrator, master-data, edit and delete columns
// in that order. A list shorter than four gives an empty QString for each missing flag.
void Felhasznalo(const QString &nev, const QVariant &jelszo, const QStringList &jelzok) {
    Futtat(QStringLiteral("INSERT INTO felhasznalo (felhasznalo, jelszo, rendszergazda, torzsszerkeszt, "
                          "szerkeszthet, torolhet) VALUES (?, ?, ?, ?, ?, ?)"),
           {nev, jelszo, jelzok.value(0), jelzok.value(1), jelzok.value(2), jelzok.value(3)});
}

// Fills the box that is open, with its text masked, and presses its OK.
void JelszoDoboz(QDialog *d, const QString &szoveg) {
    // Takes the dialog's first line edit. QVERIFY and QCOMPARE return from this helper on failure,
    // so a box without an edit or with unmasked input is reported before anything is typed.
    auto *e = d->findChild<QLineEdit *>();
    QVERIFY(e);
    QCOMPARE(e->echoMode(), QLineEdit::Password);
    e->setText(szoveg);
    // The OK button is found by its object name; the click is what lets the next queued dialog
    // step run.
    d->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
}
} // namespace

// Fixture for login: one data folder and one connection for all cases, with the user table rebuilt
// before each case.
class TstBelepes : public QObject {
    Q_OBJECT
    std::unique_ptr<TesztKornyezet> m_k;
    QString m_mappa;
    // Hashes made once at start. Each JelszoHash call salts anew, so init stores these exact
    // strings again, and cases can tell whether the stored column was rewritten by comparing
    // against them.
    QString m_annaHash, m_belaHash, m_kisHash;

private slots:
    void initTestCase() {
        m_k = std::make_unique<TesztKornyezet>();
        m_mappa = m_k->Gyoker() + QStringLiteral("/adat");
        QString hiba;
        // QVERIFY2 stops setup with the helper's own error text when the folder cannot be created
        // or the database cannot be opened.
        QVERIFY2(AdatMappaLetrehoz(m_mappa, &hiba), qPrintable(hiba));
        QVERIFY2(AdatbazisMegnyit(m_mappa, Kapcsolat, &hiba).isOpen(), qPrintable(hiba));
        // The open connection is passed to ScratchAdatbazisBeallit; cleanupTestCase passes an
        // empty QSqlDatabase before closing, so nothing set here still refers to the connection.
        ScratchAdatbazisBeallit(Db());
        m_annaHash = JelszoHash(QStringLiteral("Titok-1"));
        m_belaHash = JelszoHash(QStringLiteral("árvíztűrő"));
        m_kisHash = JelszoHash(QStringLiteral("k"));
    }
    void cleanupTestCase() {
        ScratchAdatbazisBeallit(QSqlDatabase());
        AdatbazisBezar(Kapcsolat);
    }
    // Every case starts with no recorded messages, "yes" as the answer to any question, default
    // settings and the same three users.
    void init() {
        m_k->uzenetek.clear();
        m_k->valasz = true;
        Beall() = TBeall();
        // Deleting all users first means rows inserted by an earlier case, such as an upgraded
        // legacy row, never leak into the next one.
        Futtat(QStringLiteral("DELETE FROM felhasznalo"));
        Felhasznalo(QStringLiteral("Anna"), m_annaHash, {"I", "I", "I", "I"});
        Felhasznalo(QStringLiteral("Béla"), m_belaHash, {"N", "N", "N", "N"});
        // Only an exact "I" grants a right.
        Felhasznalo(QStringLiteral("Kis"), m_kisHash, {"i", "", QString(), "I"});
    }

    // The hash text must carry the argon2id prefix, must not contain the password, and must reject
    // a change of letter case or one trailing space.
    void jelszoHash() {
        const QString h = JelszoHash(QStringLiteral("Jelszó 1"));
        QVERIFY(h.startsWith(QStringLiteral("$argon2id$")));
        QVERIFY(!h.contains(QStringLiteral("Jelszó")));
        QVERIFY(JelszoHashE(h));
        QVERIFY(JelszoHashEllenoriz(h, QStringLiteral("Jelszó 1")));
        QVERIFY(!JelszoHashEllenoriz(h, QStringLiteral("jelszó 1")));
        QVERIFY(!JelszoHashEllenoriz(h, QStringLiteral("Jelszó 1 ")));
        // A fresh salt every time: the same password never gives the same text.
        QVERIFY(JelszoHash(QStringLiteral("Jelszó 1")) != h);
        // Texts from an older folder are not hashes, and never pass the hash check.
        for (const char *regi : {"", "titok", "$argon2i$v=19$m=4096,t=3,p=1$xx", "$argon2id$hamis"}) {
            // Each legacy text is tried both as the stored value and as the typed password: even a
            // text checked against itself must fail, because it is not a hash.
            QVERIFY(!JelszoHashEllenoriz(QString::fromLatin1(regi), QString::fromLatin1(regi)));
            // The last sample starts with the argon2id prefix, so only the full verification, not
            // the format test, is required to reject it.
            if (!QByteArray(regi).startsWith("$argon2id$"))
                QVERIFY(!JelszoHashE(QString::fromLatin1(regi)));
        }
        // The whole text counts, not only its first 10 characters.
        const QString hosszu = QString(JelszoMaxHossz, QLatin1Char('x'));
        // A hash of a password at the longest accepted length, JelszoMaxHossz characters.
        const QString hh = JelszoHash(hosszu);
        QVERIFY(JelszoHashEllenoriz(hh, hosszu));
        // The first ten characters of that password must not match its hash, so nothing truncates
        // the input before hashing.
        QVERIFY(!JelszoHashEllenoriz(hh, hosszu.left(10)));
    }

    void ellenoriz_data() {
        QTest::addColumn<QString>("nev");
        QTest::addColumn<QString>("jelszo");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("jogok"); // rendszergazda, torzsszerkeszt, szerkeszthet, torolhet

        QTest::newRow("rendszergazda") << "Anna"
                                       << "Titok-1" << true << "IIII";
        QTest::newRow("jog nélkül") << "Béla"
                                    << "árvíztűrő" << true << "NNNN";
        // The third user's flags are a lowercase "i", an empty text, a null value and an exact
        // "I", so only the last right, delete, is granted: NNNI.
        QTest::newRow("kisbetűs i és üres jelző") << "Kis"
                                                  << "k" << true << "NNNI";
        // Failing rows below cover an unknown name, a wrong or empty password, another user's
        // password, a name differing only by case or a trailing space, and an empty name.
        QTest::newRow("ismeretlen név") << "Cecil"
                                        << "Titok-1" << false << "";
        QTest::newRow("rossz jelszó") << "Anna"
                                      << "titok-1" << false << "";
        QTest::newRow("üres jelszó") << "Anna"
                                     << "" << false << "";
        QTest::newRow("név más betűmérettel") << "anna"
                                              << "Titok-1" << false << "";
        QTest::newRow("név szóközzel") << "Anna "
                                       << "Titok-1" << false << "";
        QTest::newRow("másik jelszava") << "Béla"
                                        << "Titok-1" << false << "";
        QTest::newRow("üres név") << ""
                                  << "" << false << "";
    }
    // Each row checks the result of BelepesEllenoriz, the rights it fills in on success, and that
    // the table is not touched.
    void ellenoriz() {
        QFETCH(QString, nev);
        QFETCH(QString, jelszo);
        QFETCH(bool, ok);
        QFETCH(QString, jogok);
        // A fingerprint of the user table taken before the check. Comparing it afterwards shows
        // that checking against a stored hash writes nothing, whether it succeeds or fails.
        const QString elotte = TablaLenyomat(Db(), QStringLiteral("felhasznalo"));
        Jogok j{true, true, true, true};
        QCOMPARE(BelepesEllenoriz(Db(), nev, jelszo, &j), ok);
        if (ok) {
            // Rebuilds the four booleans into one I/N string in column order, for example NNNI for
            // a user with only the delete right.
            const QString kapott = QString(j.rendszergazda ? 'I' : 'N') + (j.torzsszerkeszt ? 'I' : 'N') +
                                   (j.szerkeszthet ? 'I' : 'N') + (j.torolhet ? 'I' : 'N');
            QCOMPARE(kapott, jogok);
        }
        // Checking a hashed password never writes.
        QCOMPARE(TablaLenyomat(Db(), QStringLiteral("felhasznalo")), elotte);
    }

    // A password from an older data folder logs in once as plain text and is stored as a hash at once;
    // the plain text is then nowhere in the database's files.
    void regiJelszo() {
        // The stored plain text, searched for as UTF-8 bytes in the database files before and
        // after the upgrade.
        const QString regi = QStringLiteral("RegiTitok77");
        // The old row first, so that other rows follow it in the page and its space is not simply reused.
        Futtat(QStringLiteral("DELETE FROM felhasznalo"));
        // The password is stored as given, not hashed, as an older data folder would hold it.
        Felhasznalo(QStringLiteral("Régi"), regi, {"N", "I", "N", "N"});
        Felhasznalo(QStringLiteral("Anna"), m_annaHash, {"I", "I", "I", "I"});
        Felhasznalo(QStringLiteral("Béla"), m_belaHash, {"N", "N", "N", "N"});
        {
            QSqlQuery c(Db());
            // A TRUNCATE checkpoint moves everything from the WAL into the main file and empties
            // the WAL, so the plain text sits in the main file before the copies are taken. The
            // block ends the query before the copies are made.
            QVERIFY(c.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
        }
        // The maintenance tool's safety copies beside the file hold the old text too.
        const QStringList masolatok{AdatbazisFajl(m_mappa) + QStringLiteral(".bak-20261201"),
                                    AdatbazisFajl(m_mappa) + QStringLiteral(".bak-20261201-2")};
        // The modification time given to each copy, compared again after the upgrade.
        QHash<QString, QDateTime> idok;
        for (const QString &m : masolatok) {
            // VACUUM INTO refuses to write over an existing non-empty file, so a leftover copy is
            // removed first.
            QFile::remove(m);
            QSqlQuery c(Db());
            // VACUUM INTO writes a complete copy of the current database to that path, so each
            // copy holds the plain-text row.
            QVERIFY(c.exec(QStringLiteral("VACUUM INTO '%1'").arg(m)));
            QFile f(m);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // On the right side idok.size() counts the copies already stamped, giving minute 0 for
            // the first copy and minute 1 for the second, so the two copies have a definite order
            // by time.
            idok[m] = QDateTime(QDate(2026, 12, 1), QTime(10, int(idok.size())));
            QVERIFY(f.setFileTime(idok[m], QFileDevice::FileModificationTime));
        }
        // Concatenates the bytes of the main file, its -wal file and both copies, skipping any
        // file that cannot be opened, then searches for the plain password.
        const auto fajlokban = [&] {
            QByteArray minden;
            for (const QString &f : QStringList{AdatbazisFajl(m_mappa), AdatbazisFajl(m_mappa) + QStringLiteral("-wal")} +
                                        masolatok) {
                QFile be(f);
                if (be.open(QIODevice::ReadOnly))
                    minden += be.readAll();
            }
            return minden.contains(regi.toUtf8());
        };
        QVERIFY(fajlokban()); // the check below can see it

        Jogok j;
        // The legacy password typed with different letter case must fail; the next line shows that
        // a failed try leaves the plain text in place.
        QVERIFY(!BelepesEllenoriz(Db(), QStringLiteral("Régi"), QStringLiteral("regititok77"), &j));
        QCOMPARE(Jelszo(QStringLiteral("Régi")), regi); // a failed try changes nothing
        // The right plain text logs in, returns the row's rights (master-data only), and replaces
        // the stored column with a hash.
        QVERIFY(BelepesEllenoriz(Db(), QStringLiteral("Régi"), regi, &j));
        QVERIFY(j.torzsszerkeszt && !j.rendszergazda);
        const QString h = Jelszo(QStringLiteral("Régi"));
        QVERIFY(JelszoHashE(h));
        QVERIFY(JelszoHashEllenoriz(h, regi));
        // After the upgrade the plain bytes are in none of the four files, so the main file, the
        // WAL and both safety copies are all rewritten.
        QVERIFY(!fajlokban());
        for (const QString &m : masolatok) {
            // Each copy also keeps its old modification time after being rewritten.
            QCOMPARE(QFileInfo(m).lastModified(), idok[m]); // their order for the rotation stays
            // Each copy is opened under its own connection name, and the upgraded user's column is
            // read there directly.
            QSqlDatabase b = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bak"));
            b.setDatabaseName(m);
            QVERIFY(b.open());
            QVERIFY(JelszoHashE(
                TesztErtek(b, QStringLiteral("SELECT jelszo FROM felhasznalo WHERE felhasznalo = 'Régi'")).toString()));
            // The local handle is released before removeDatabase, since Qt keeps and warns about a
            // connection that a live QSqlDatabase still refers to.
            b = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("bak"));
            // The copy is deleted so the next case starts without safety copies beside the
            // database.
            QFile::remove(m);
        }
        // From now on the hash is checked; the next login writes nothing.
        QVERIFY(BelepesEllenoriz(Db(), QStringLiteral("Régi"), regi));
        // Still the same hash text as right after the upgrade, so the second login did not rewrite
        // the row.
        QCOMPARE(Jelszo(QStringLiteral("Régi")), h);
        QVERIFY(!BelepesEllenoriz(Db(), QStringLiteral("Régi"), h)); // the stored text is no password
    }

    // UtolsoRendszergazda answers true only while login is enabled in beallit and the exact name
    // is the only administrator.
    void utolsoRendszergazda() {
        // With vanbelep set to N, not even the sole administrator counts as the last one.
        Futtat(QStringLiteral("UPDATE beallit SET vanbelep = 'N'"));
        QVERIFY(!UtolsoRendszergazda(Db(), QStringLiteral("Anna")));
        Futtat(QStringLiteral("UPDATE beallit SET vanbelep = 'I'"));
        QVERIFY(UtolsoRendszergazda(Db(), QStringLiteral("Anna")));
        QVERIFY(!UtolsoRendszergazda(Db(), QStringLiteral("Béla"))); // not an administrator
        // The name must match exactly; a lowercase form is not the administrator.
        QVERIFY(!UtolsoRendszergazda(Db(), QStringLiteral("anna")));
        Futtat(QStringLiteral("UPDATE felhasznalo SET rendszergazda = 'I' WHERE felhasznalo = 'Béla'"));
        // Once a second user is an administrator, neither is the last.
        QVERIFY(!UtolsoRendszergazda(Db(), QStringLiteral("Anna")));
        // RendszergazdaSzam counts administrators. Given a name it leaves that user out: 2
        // administrators minus the named one gives 1.
        QCOMPARE(RendszergazdaSzam(Db()), 2);
        QCOMPARE(RendszergazdaSzam(Db(), QStringLiteral("Anna")), 1);
        // init does not reset beallit, so the login switch is put back to N for later cases.
        Futtat(QStringLiteral("UPDATE beallit SET vanbelep = 'N'"));
    }

    // The login window: "OK" logs in or reports the error and stays; the typed name is kept either way.
    void ablak_data() {
        QTest::addColumn<QString>("nev");
        QTest::addColumn<QString>("jelszo");
        QTest::addColumn<bool>("ok");

        QTest::newRow("helyes") << "Béla"
                                << "árvíztűrő" << true;
        QTest::newRow("rossz jelszó") << "Béla"
                                      << "arvizturo" << false;
        QTest::newRow("más betűméret") << "béla"
                                       << "árvíztűrő" << false;
        QTest::newRow("ismeretlen") << "Senki"
                                    << "" << false;
    }
    // Drives the login window that Belepes opens, through a callback that receives the modal
    // dialog.
    void ablak() {
        QFETCH(QString, nev);
        QFETCH(QString, jelszo);
        QFETCH(bool, ok);
        // All rights are set before login, so a successful login must replace them with the user's
        // own, all N for this user.
        Beall().jogok = Jogok{true, true, true, true};
        // The callback runs on the dialog that the Belepes call below opens, and makes its checks
        // while that dialog is modal.
        Modalban([&](QDialog *d) {
            auto *f = qobject_cast<Tfrm_Login *>(d);
            QVERIFY(f);
            QCOMPARE(f->windowTitle(), QStringLiteral("Belépés azonosítás"));
            // The window opens with the focus on the name field.
            QCOMPARE(f->focusWidget(), f->FelhasznaloMezo());
            QCOMPARE(f->JelszoMezo()->echoMode(), QLineEdit::Password);
            // The password field accepts exactly as many characters as the hash test's longest
            // password.
            QCOMPARE(f->JelszoMezo()->maxLength(), JelszoMaxHossz);
            f->FelhasznaloMezo()->setText(nev);
            f->JelszoMezo()->setText(jelszo);
            f->OkGomb()->click();
            // A successful OK closes the window; a failed one keeps it open for another try.
            QCOMPARE(f->isVisible(), !ok);
        });
        // Belepes returns true only for the successful row.
        QCOMPARE(Belepes(Db()), ok);
        // The typed name is stored in the settings whether or not login succeeded.
        QCOMPARE(Beall().felhasznalo, nev);
        if (ok) {
            QCOMPARE(m_k->uzenetek.size(), 0);
            QVERIFY(!Beall().jogok.rendszergazda && !Beall().jogok.torzsszerkeszt);
        } else {
            // A failed try shows exactly one message, the window's invalid-login text.
            QCOMPARE(m_k->uzenetek.size(), 1);
            QCOMPARE(m_k->uzenetek[0].szoveg, Tfrm_Login::ErvenytelenBelepes);
        }
    }

    // From the keyboard: Enter in the name moves to the password, Enter in the password logs in (a wrong
    // one reports and stays, with the password selected for typing again).
    void enterrel_data() {
        QTest::addColumn<QString>("jelszo");
        QTest::addColumn<bool>("ok");
        QTest::newRow("helyes") << "árvíztűrő" << true;
        QTest::newRow("rossz") << "rossz" << false;
    }
    // Same login through the keyboard: the name, Return, the password, Return.
    void enterrel() {
        QFETCH(QString, jelszo);
        QFETCH(bool, ok);
        Modalban([&](QDialog *d) {
            auto *f = qobject_cast<Tfrm_Login *>(d);
            QVERIFY(f);
            f->FelhasznaloMezo()->setText(QStringLiteral("Béla"));
            // Return in the name field must move the focus and must not submit, as the visibility
            // check below shows.
            QTest::keyClick(f->FelhasznaloMezo(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), f->JelszoMezo());
            QVERIFY(f->isVisible());
            f->JelszoMezo()->setText(jelszo);
            QTest::keyClick(f->JelszoMezo(), Qt::Key_Return);
            QCOMPARE(f->isVisible(), !ok);
            if (!ok) {
                QCOMPARE(QApplication::focusWidget(), f->JelszoMezo());
                // After a wrong password the text is selected, so typing again replaces it.
                QVERIFY(f->JelszoMezo()->hasSelectedText());
            }
        });
        QCOMPARE(Belepes(Db()), ok);
        // A wrong password produces exactly one message; a right one produces none.
        QCOMPARE(m_k->uzenetek.size(), ok ? 0 : 1);
    }

    // The cancel button and the Escape key each end Belepes with false, and neither shows a
    // message.
    void megsem() {
        Modalban([](QDialog *d) { d->findChild<QPushButton *>(QStringLiteral("btnMegsem"))->click(); });
        QVERIFY(!Belepes(Db()));
        Modalban([](QDialog *d) { QTest::keyClick(d, Qt::Key_Escape); });
        QVERIFY(!Belepes(Db()));
        QVERIFY(m_k->uzenetek.isEmpty());
    }

    void ujJelszo_data() {
        QTest::addColumn<QString>("jelszo"); // the current password typed
        QTest::addColumn<QString>("uj");     // the new one; empty text: the box is not reached
        QTest::addColumn<QString>("ujra");   // the confirmation; "-": cancelled
        QTest::addColumn<QString>("uzenet"); // the message shown
        QTest::addColumn<bool>("valtozott");

        QTest::newRow("egyező") << "Titok-1"
                                << "Új jelszó, ami hosszabb tíznél"
                                << "Új jelszó, ami hosszabb tíznél"
                                << "Jelszó változtatás kész." << true;
        QTest::newRow("eltérő") << "Titok-1"
                                << "Uj-Jelszo"
                                << "uj-jelszo"
                                << "A megadott jelszavak nem egyezőek" << false;
        QTest::newRow("megerősítés elvetve") << "Titok-1"
                                             << "Uj-Jelszo"
                                             << "-"
                                             << "" << false;
        // With a wrong current password no box opens: uj is empty, so the test expects no boxes
        // and only the invalid-login message.
        QTest::newRow("rossz jelenlegi jelszó") << "titok-1"
                                                << ""
                                                << ""
                                                << "Érvénytelen felhasználó, vagy jelszó" << false;
    }
    // Changing the password from the login window: the current password is checked first, then the
    // new one and its confirmation are asked for in two masked boxes.
    void ujJelszo() {
        QFETCH(QString, jelszo);
        QFETCH(QString, uj);
        QFETCH(QString, ujra);
        QFETCH(QString, uzenet);
        QFETCH(bool, valtozott);
        // The window is built on the connection and shown directly instead of through Belepes, so
        // the test presses the new-password button itself.
        Tfrm_Login f(Db());
        f.show();
        f.FelhasznaloMezo()->setText(QStringLiteral("Anna"));
        f.JelszoMezo()->setText(jelszo);
        // Counts the boxes that opened, to be compared with two or zero.
        int dobozok = 0;
        if (!uj.isEmpty()) {
            // The outer step answers the new-password box. It registers the step for the
            // confirmation box before pressing its own OK, since that OK is what leads to the
            // confirmation box.
            Modalban([&](QDialog *d) {
                ++dobozok;
                QCOMPARE(d->windowTitle(), QStringLiteral("Jelszó megadása"));
                Modalban([&](QDialog *d2) {
                    ++dobozok;
                    QCOMPARE(d2->windowTitle(), QStringLiteral("Megerősítés"));
                    // A confirmation of "-" rejects the box instead of typing, so the change is
                    // abandoned without a message.
                    if (ujra == QLatin1String("-"))
                        d2->reject();
                    else
                        JelszoDoboz(d2, ujra);
                });
                JelszoDoboz(d, uj);
            });
        }
        // The click runs the whole sequence of boxes and messages before returning, so the counts
        // can be checked right after it.
        f.UjJelszoGomb()->click();
        QCOMPARE(dobozok, uj.isEmpty() ? 0 : 2);
        QCOMPARE(m_k->uzenetek.size(), uzenet.isEmpty() ? 0 : 1);
        if (!uzenet.isEmpty())
            QCOMPARE(m_k->uzenetek[0].szoveg, uzenet);
        QVERIFY(f.isVisible()); // the user still logs in with "OK"
        // The stored column differs from the saved hash exactly when a new hash was written.
        QCOMPARE(Jelszo(QStringLiteral("Anna")) != m_annaHash, valtozott);
        // The old password still logs in exactly when nothing was changed.
        QCOMPARE(BelepesEllenoriz(Db(), QStringLiteral("Anna"), QStringLiteral("Titok-1")), !valtozott);
        if (valtozott) {
            QVERIFY(JelszoHashE(Jelszo(QStringLiteral("Anna"))));
            QVERIFY(BelepesEllenoriz(Db(), QStringLiteral("Anna"), uj));
            // The new password is longer than ten characters; its first ten must not log in.
            QVERIFY(!BelepesEllenoriz(Db(), QStringLiteral("Anna"), uj.left(10)));
        }
        // Put Anna's password back for the next case.
        Futtat(QStringLiteral("UPDATE felhasznalo SET jelszo = ? WHERE felhasznalo = 'Anna'"), {m_annaHash});
    }
};

// QTEST_MAIN builds the QApplication that the widget cases need.
QTEST_MAIN(TstBelepes)
#include "tst_belepes.moc"
