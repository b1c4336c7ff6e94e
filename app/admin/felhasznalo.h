#pragma once
// Users: the list with the four rights shown as ticks and crosses, and the edit dialog with the login
// name, the four check boxes and the two password fields.
#include "app/masterdata/torzslista.h"

class QCheckBox;

// What the user dialog refuses: the message, or empty text when the input may be saved.
// uj: a new user. Both password fields empty keep the stored hash of an existing user.
QString FelhasznaloAdatHiba(bool uj, const QString &nev, const QString &jelszo, const QString &jelszoUjra);

class Tfrm_Felhasznalo : public TTablaLista {
    Q_OBJECT
public:
    explicit Tfrm_Felhasznalo(QWidget *szulo = nullptr);

    static QPixmap Pipa();    // green tick
    static QPixmap Kereszt(); // red cross

protected:
    void UjAlapertekek() override;
    QDialog *SzerkesztoLetrehoz() override;
    void SorTorles(int kulcs) override;
    QVariant CellaAdat(int sor, int oszlop, int role) const override;
    bool eventFilter(QObject *obj, QEvent *e) override; // Enter in the grid edits the row
};

class Tfrm_FelhasznaloSzerkeszt : public TTorzsSzerkeszto {
    Q_OBJECT
public:
    explicit Tfrm_FelhasznaloSzerkeszt(TkTabla *tabla, QWidget *szulo = nullptr);
    QLineEdit *NevMezo() const { return m_nev; }
    QLineEdit *JelszoMezo() const { return m_jelszo; }
    QLineEdit *JelszoUjraMezo() const { return m_jelszoUjra; }
    QCheckBox *Jelolo(int i) const { return m_jelolok[i]; } // in the order of the four rights

protected:
    bool Ellenoriz() override;
    void Kiir() override;

private:
    void TeljesJog(bool teljes); // the administrator box ticks and locks the other three

    QLineEdit *m_nev;
    QLineEdit *m_jelszo;
    QLineEdit *m_jelszoUjra;
    QCheckBox *m_jelolok[4];
    bool m_elozo[4] = {false, false, false, false}; // the three ticks before the administrator box
    QString m_eredetiNev;
    bool m_eredetiRendszergazda = false;
};

// The users window, opened by "Felhasználók".
void FelhasznalokKezel();
