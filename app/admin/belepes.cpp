/*
 * Checks logins against the felhasznalo table and keeps the rules around administrators.
 * BelepesEllenoriz verifies a name and password and replaces a plain-text stored password with its
 * hash on its first successful use. The counting helpers tell whether login is required and
 * whether a user is the last administrator. Tfrm_Login is the login dialog: on success it stores
 * the user name and rights in Beall(). Its new-password button checks the current password again
 * before storing the hash of a new one. Flags are stored as text and read through Jelzo.
 */
#include "belepes.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QStyle>
#include <QVBoxLayout>

#include "core/jelszo.h"
#include "app/foundation/bekeres.h"
#include "app/foundation/parbeszed.h"
#include "shared/sqlseged.h"
#include "shared/uzenet.h"

const QString UtolsoRendszergazdaUzenet =
    QStringLiteral("Ő az utolsó rendszergazda jogú felhasználó, és belépéskor jelszót kér a program.\r\n"
                   "Nélküle senki sem nyithatná meg a Felhasználók és a Beállítások ablakot, ezért a "
                   "változtatás nem hajtható végre.");

// Only the exact text "I" counts as set; NULL, "N", "i" or anything else is false.
bool Jelzo(const QVariant &v) {
    return !v.isNull() && v.toString() == QLatin1String("I");
}

// The name matches case-sensitively (COLLATE BINARY), and an unknown name gives false. The rights
// are read before the password check but handed out only after success; jogok may be null.
bool BelepesEllenoriz(const QSqlDatabase &db, const QString &nev, const QString &jelszo, Jogok *jogok) {
    QSqlQuery q =
        SqlFuttat(db,
                  QStringLiteral("SELECT jelszo, rendszergazda, torzsszerkeszt, szerkeszthet, torolhet "
                                 "FROM felhasznalo WHERE felhasznalo = ? COLLATE BINARY"),
                  {nev});
    if (!q.next())
        return false;
    const QVariant tarolt = q.value(0);
    const Jogok j{Jelzo(q.value(1)), Jelzo(q.value(2)), Jelzo(q.value(3)), Jelzo(q.value(4))};
    q.finish();
    const QString t = tarolt.toString();
    // A stored value recognised as a hash is checked against it; any other value is compared as
    // plain text.
    if (JelszoHashE(t)) {
        if (!JelszoHashEllenoriz(t, jelszo))
            return false;
    } else {
        // A password from an older data folder, kept as plain text: it logs in once, as it is, and is
        // replaced by its hash at once. secure_delete (set on every connection) overwrites the old
        // text inside the page, and the checkpoint leaves no older copy of the page in the journal.
        if (t != jelszo)
            return false;
        const QString hash = JelszoHash(jelszo);
        SqlFuttat(db,
                  QStringLiteral("UPDATE felhasznalo SET jelszo = ? WHERE felhasznalo = ? COLLATE BINARY"),
                  {hash, nev});
        QSqlQuery c(db);
        c.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        // The maintenance tool's safety copies beside the file hold the same old text.
        if (db.driverName() == QLatin1String("QSQLITE"))
            JelszoMasolatokbolTorol(db.databaseName(), nev, t, hash);
    }
    if (jogok)
        *jogok = j;
    return true;
}

// Stores only the hash of the new password; a name that matches no user updates no row.
void JelszoBeallit(const QSqlDatabase &db, const QString &nev, const QString &ujJelszo) {
    SqlFuttat(db, QStringLiteral("UPDATE felhasznalo SET jelszo = ? WHERE felhasznalo = ? COLLATE BINARY"),
              {JelszoHash(ujJelszo), nev});
}

// Counts administrators, leaving out kiveve when it is given. A null kiveve binds NULL to the
// first placeholder, so every administrator counts. Example: administrators "Anna" and "bela" with
// kiveve "Anna" give 1, but "anna" gives 2, as IS NOT compares case-sensitively.
int RendszergazdaSzam(const QSqlDatabase &db, const QString &kiveve) {
    QSqlQuery q = SqlFuttat(db,
                            QStringLiteral("SELECT count(*) FROM felhasznalo WHERE rendszergazda = 'I' "
                                           "AND (? IS NULL OR felhasznalo IS NOT ? COLLATE BINARY)"),
                            {kiveve.isNull() ? QVariant() : QVariant(kiveve), kiveve});
    return q.next() ? q.value(0).toInt() : 0;
}

// Only the first row by key counts; a database with no settings row requires no login.
bool BelepesKotelezo(const QSqlDatabase &db) {
    QSqlQuery q = SqlFuttat(db, QStringLiteral("SELECT vanbelep FROM beallit ORDER BY beallit LIMIT 1"));
    return q.next() && Jelzo(q.value(0));
}

// True only when login is required, this user is an administrator and no other administrator
// exists: the situation UtolsoRendszergazdaUzenet describes.
bool UtolsoRendszergazda(const QSqlDatabase &db, const QString &nev) {
    if (!BelepesKotelezo(db))
        return false;
    QSqlQuery q = SqlFuttat(
        db, QStringLiteral("SELECT rendszergazda FROM felhasznalo WHERE felhasznalo = ? COLLATE BINARY"),
        {nev});
    if (!q.next() || !Jelzo(q.value(0)))
        return false;
    return RendszergazdaSzam(db, nev) == 0;
}

// ---------------------------------------------------------------------------------------------

const QString Tfrm_Login::ErvenytelenBelepes = QStringLiteral("Érvénytelen felhasználó, vagy jelszó");

Tfrm_Login::Tfrm_Login(const QSqlDatabase &db, QWidget *szulo) : QDialog(szulo), m_db(db) {
    setObjectName(QStringLiteral("frm_Login"));
    setWindowTitle(QStringLiteral("Belépés azonosítás"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *kep = new QLabel(this);
    kep->setObjectName(QStringLiteral("Image1"));
    kep->setPixmap(Ikon(QStringLiteral("system-lock-screen"), QStyle::SP_MessageBoxQuestion).pixmap(64, 64));
    kep->setFixedSize(64, 64);

    m_edtFelhasznalo = new QLineEdit(this);
    m_edtFelhasznalo->setObjectName(QStringLiteral("edtFelhasznalo"));
    m_edtFelhasznalo->setMaxLength(FelhasznaloMaxHossz);
    m_edtJelszo = new QLineEdit(this);
    m_edtJelszo->setObjectName(QStringLiteral("edtJelszo"));
    m_edtJelszo->setEchoMode(QLineEdit::Password);
    m_edtJelszo->setMaxLength(JelszoMaxHossz);
    auto *lFelh = new QLabel(QStringLiteral("Felhasználó"), this);
    lFelh->setBuddy(m_edtFelhasznalo);
    auto *lJelszo = new QLabel(QStringLiteral("Jelszó"), this);
    lJelszo->setBuddy(m_edtJelszo);

    m_btnUjJelszo = new QPushButton(QStringLiteral("Új jelszó"), this);
    m_btnUjJelszo->setObjectName(QStringLiteral("btnUjJelszo"));
    m_btnUjJelszo->setAutoDefault(false);
    const OkMegsem okMegsem = OkMegsemGombok(this);
    m_btnOK = okMegsem.ok;
    m_btnMegsem = okMegsem.megsem;
    connect(m_btnOK, &QPushButton::clicked, this, &Tfrm_Login::OkKattint);
    connect(m_btnUjJelszo, &QPushButton::clicked, this, &Tfrm_Login::UjJelszoKattint);

    auto *racs = new QGridLayout;
    racs->addWidget(lFelh, 0, 0);
    racs->addWidget(m_edtFelhasznalo, 0, 1);
    racs->addWidget(lJelszo, 1, 0);
    racs->addWidget(m_edtJelszo, 1, 1);
    auto *felso = new QHBoxLayout;
    felso->addWidget(kep, 0, Qt::AlignTop);
    felso->addSpacing(8);
    felso->addLayout(racs, 1);
    auto *gombok = new QHBoxLayout;
    gombok->addWidget(m_btnUjJelszo);
    gombok->addStretch();
    gombok->addWidget(m_btnOK);
    gombok->addWidget(m_btnMegsem);
    auto *fo = new QVBoxLayout(this);
    fo->addLayout(felso);
    fo->addStretch();
    fo->addLayout(gombok);

    setTabOrder(m_edtFelhasznalo, m_edtJelszo);
    setTabOrder(m_edtJelszo, m_btnOK);
    setTabOrder(m_btnOK, m_btnUjJelszo);
    setTabOrder(m_btnUjJelszo, m_btnMegsem);
    ParbeszedKonvencio(this);
    // Enter in the password logs in; in the user name it moves on to the password.
    EnterElfogad(m_edtJelszo);
    setFixedSize(QSize(333, 127).expandedTo(minimumSizeHint()));
}

void Tfrm_Login::showEvent(QShowEvent *e) {
    // Centres on the dialog's screen, or on the primary screen when it has none, before it is
    // shown.
    if (const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    QDialog::showEvent(e);
    m_edtFelhasznalo->setFocus(Qt::OtherFocusReason);
}

bool Tfrm_Login::Ellenoriz(Jogok *jogok) {
    if (BelepesEllenoriz(m_db, m_edtFelhasznalo->text(), m_edtJelszo->text(), jogok))
        return true;
    HibaUzenet(ErvenytelenBelepes, this);
    return false;
}

// The typed name goes into Beall().felhasznalo even on a failed attempt, while the rights are
// stored only on success. After a failure the password is selected, so typing again replaces it.
void Tfrm_Login::OkKattint() {
    Jogok j;
    const bool ok = Ellenoriz(&j);
    Beall().felhasznalo = m_edtFelhasznalo->text();
    if (!ok) {
        m_edtJelszo->setFocus(Qt::OtherFocusReason);
        m_edtJelszo->selectAll();
        return;
    }
    Beall().jogok = j;
    accept();
}

// The current name and password must pass first; the new one is asked twice. The mismatch is
// checked before emptiness, so two empty entries get "Hiányos adat megadás". The password field is
// then cleared, so the login goes ahead with the new password.
void Tfrm_Login::UjJelszoKattint() {
    if (!Ellenoriz(nullptr))
        return;
    QString uj;
    if (!BeviteliDoboz(QStringLiteral("Jelszó megadása"), QStringLiteral("Add meg az új jelszót"), QString(),
                       uj, JelszoMaxHossz))
        return;
    QString ujra;
    if (!BeviteliDoboz(QStringLiteral("Megerősítés"), QStringLiteral("Add újra az új jelszót"), QString(),
                       ujra, JelszoMaxHossz))
        return;
    if (uj != ujra) {
        HibaUzenet(QStringLiteral("A megadott jelszavak nem egyezőek"), this);
        return;
    }
    if (uj.isEmpty()) {
        HibaUzenet(QStringLiteral("Hiányos adat megadás"), this);
        return;
    }
    JelszoBeallit(m_db, m_edtFelhasznalo->text(), uj);
    Tajekoztat(QStringLiteral("Jelszó változtatás kész."), this);
    m_edtJelszo->clear();
    m_edtJelszo->setFocus(Qt::OtherFocusReason);
}

// True only after a successful OK, as OkKattint alone accepts the dialog.
bool Belepes(const QSqlDatabase &db, QWidget *szulo) {
    Tfrm_Login f(db, szulo);
    return f.exec() == QDialog::Accepted;
}
