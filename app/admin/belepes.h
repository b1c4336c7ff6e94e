#pragma once
// The login at start: checking a user's name and password against table `felhasznalo`, the rights
// taken from the row, and the login window with its "Új jelszó" command.
#include <QDialog>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include "app/foundation/konfig.h"

class QLineEdit;
class QPushButton;

// A flag counts as set only when it holds exactly "I".
bool Jelzo(const QVariant &v);

// Checks the credentials: the row whose login name equals `nev` exactly (letter case counts) and whose
// stored password hash matches. A row that still holds a plain-text password (from an older data folder)
// is compared as text once, and on a match its password is replaced by the hash in the same step.
// On success *jogok (when given) gets the row's four rights.
bool BelepesEllenoriz(const QSqlDatabase &db, const QString &nev, const QString &jelszo,
                      Jogok *jogok = nullptr);

// Stores the hash of the new password in the user's row.
void JelszoBeallit(const QSqlDatabase &db, const QString &nev, const QString &ujJelszo);

// Users with the "Rendszergazda" flag, leaving out the one named (exact name).
int RendszergazdaSzam(const QSqlDatabase &db, const QString &kiveve = QString());
// `vanbelep` of the first settings row is "I".
bool BelepesKotelezo(const QSqlDatabase &db);
// True when taking the administrator right from the user (or deleting him) would leave nobody able to
// open the users window and the settings while a login is required.
bool UtolsoRendszergazda(const QSqlDatabase &db, const QString &nev);
extern const QString UtolsoRendszergazdaUzenet;

class Tfrm_Login : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Login(const QSqlDatabase &db, QWidget *szulo = nullptr);
    QLineEdit *FelhasznaloMezo() const { return m_edtFelhasznalo; }
    QLineEdit *JelszoMezo() const { return m_edtJelszo; }
    QPushButton *OkGomb() const { return m_btnOK; }
    QPushButton *UjJelszoGomb() const { return m_btnUjJelszo; }
    QPushButton *MegsemGomb() const { return m_btnMegsem; }

    static const QString ErvenytelenBelepes; // "Érvénytelen felhasználó, vagy jelszó"

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool Ellenoriz(Jogok *jogok);
    void OkKattint();
    void UjJelszoKattint();

    QSqlDatabase m_db;
    QLineEdit *m_edtFelhasznalo;
    QLineEdit *m_edtJelszo;
    QPushButton *m_btnOK;
    QPushButton *m_btnUjJelszo;
    QPushButton *m_btnMegsem;
};

// Shows the login window; true when the user logged in with "OK" (Beall() then holds his name and
// rights), false for every other way out.
bool Belepes(const QSqlDatabase &db, QWidget *szulo = nullptr);
