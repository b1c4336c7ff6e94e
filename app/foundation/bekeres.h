#pragma once
// Small modal input dialogs: a date, a line of text with an optional edit mask, a number, a date
// range and a range of accounting periods. Each routine copies the result into the caller's
// variables only when the user pressed OK, and returns whether OK was pressed.
#include <QDate>
#include <QDialog>
#include <QList>
#include <QString>
#include <functional>
#include <utility>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;

bool DatumBekeres(QDate &datum, const QString &cim = {});
// `ellenor` (optional) checks the text on OK: a non-empty message refuses it, the dialog stays open.
bool SzovegBekeres(const QString &cim, const QString &prompt, QString &szoveg, const QString &maszk,
                   const std::function<QString(const QString &)> &ellenor = {});
bool SzamBekeres(const QString &cim, const QString &prompt, double &szam);
bool IdoszakBekeres(QDate &tol, QDate &ig, const QString &cim = {});
bool HonapBekeres(QString &tol, QString &ig); // periods "yyyymm" of the ledger
// One-line input box built at run time, centred on the screen. rejtettHossz > 0: a password box, whose
// text is shown as "*" and limited to that many characters.
bool BeviteliDoboz(const QString &cim, const QString &prompt, const QString &maszk, QString &szoveg,
                   int rejtettHossz = 0);

// An accounting period typed as "yyyymm" or "yyyy.mm": empty when it is right, else the message (a month
// outside 01..12 included).
QString IdoszakHiba(const QString &idoszak);

// ---------------------------------------------------------------------------------------------
// Quick ranges of the period dialog, counted from today.

using DatumPar = std::pair<QDate, QDate>;
DatumPar EzAHet(const QDate &ma);    // Monday..Sunday of the ISO week
DatumPar EzAHonap(const QDate &ma);  // first..last day of the month
DatumPar MultHonap(const QDate &ma); // first..last day of the previous month
DatumPar Iden(const QDate &ma);      // 1 January..31 December

// ---------------------------------------------------------------------------------------------
// Edit masks in the form "mask;literals;blank" (as "AAAA.AA" or "0000.00;0;_").
// Mask characters: 0 digit, 9 optional digit, # optional digit or sign, L letter, l optional letter,
// A letter or digit, a optional letter or digit, C any character, c optional any character,
// > upper case, < lower case, <> no case change, \ the next character is a literal, _ a space,
// ! ignored; everything else is a literal. The second field "0" leaves the literals out of the text;
// the third field is the character shown in empty positions (default '_').

class SzerkesztoMaszk {
public:
    explicit SzerkesztoMaszk(const QString &maszk = {});

    bool Ures() const { return m_poziciok.isEmpty(); }
    bool Literalokkal() const { return m_literalokkal; }
    QChar UresJel() const { return m_uresJel; }
    QString QtMaszk() const; // for QLineEdit::setInputMask; empty without a mask

    // The text the caller receives, from what the edit shows (QLineEdit::displayText()): empty
    // positions are dropped, literals kept or left out as the mask says.
    QString Szoveg(const QString &kijelzett) const;
    // True when every required position of the shown text is filled.
    bool Teljes(const QString &kijelzett) const;

private:
    struct Pozicio {
        bool bevitel = false; // an input position (else a literal)
        bool kotelezo = false;
        QChar jel; // Qt mask character, or the literal
    };
    QList<Pozicio> m_poziciok;
    QString m_qtMaszk;
    bool m_literalokkal = true;
    QChar m_uresJel = QLatin1Char('_');
};

// Puts the mask on the edit and the caller's text into it (the text may hold the literals or not).
void MaszkBeallit(QLineEdit *edit, const SzerkesztoMaszk &maszk, const QString &szoveg);

// ---------------------------------------------------------------------------------------------
// Number input

inline constexpr double SzamFelsoHatar = 2147483647.0;

// Validates the typed text with SzamOlvas (the Hungarian way: "1.500", "12 345,5"); refused above
// SzamFelsoHatar. On failure *hiba gets the message.
bool SzamErvenyes(const QString &szoveg, double *ertek = nullptr, QString *hiba = nullptr);
// The number as the edit shows it: grouped by three, as many decimals as needed, the system's separator.
QString SzamSzovegge(double szam);
// Characters the number edit lets through (Backspace and other control characters always pass).
bool SzamKarakterEngedett(QChar c);

// ---------------------------------------------------------------------------------------------
// The windows. Their object names are the configuration sections of their saved positions.

class Tfrm_Datumbe : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Datumbe(QWidget *szulo = nullptr);
    void DatumBeallit(const QDate &datum);
    QDate Datum() const;
    QDateEdit *DatumMezo() const { return m_eDatum; }
    QTimeEdit *IdoMezo() const { return m_eIdo; } // hidden by DatumBekeres
    QPushButton *OkGomb() const { return m_btnOK; }
    void done(int eredmeny) override;

private:
    QDateEdit *m_eDatum;
    QTimeEdit *m_eIdo;
    QPushButton *m_btnOK;
};

class Tfrm_InpStr : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_InpStr(QWidget *szulo = nullptr);
    void Beallit(const QString &cim, const QString &prompt, const QString &szoveg, const QString &maszk);
    QString Szoveg() const;
    QLineEdit *SzovegMezo() const { return m_eSzoveg; }
    QPushButton *OkGomb() const { return m_btnOK; }
    void EllenorBeallit(std::function<QString(const QString &)> ellenor) { m_ellenor = std::move(ellenor); }
    void setVisible(bool lathato) override;
    void done(int eredmeny) override;

private:
    void OkKattint();

    QLabel *m_lPrompt;
    QLineEdit *m_eSzoveg;
    QPushButton *m_btnOK;
    SzerkesztoMaszk m_maszk;
    std::function<QString(const QString &)> m_ellenor;
};

class Tfrm_Inp : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Inp(QWidget *szulo = nullptr);
    void Beallit(const QString &cim, const QString &prompt, double szam);
    double Szam() const; // valid after OK
    QLineEdit *SzamMezo() const { return m_eSzam; }
    QPushButton *OkGomb() const { return m_btnOK; }
    void done(int eredmeny) override;

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void OkKattint();

    QLabel *m_lPrompt;
    QLineEdit *m_eSzam;
    QPushButton *m_btnOK;
};

class Tfrm_Idoszak : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Idoszak(QWidget *szulo = nullptr);
    void Beallit(const QDate &tol, const QDate &ig);
    QDate Tol() const;
    QDate Ig() const;
    QDateEdit *AlsoMezo() const { return m_eAlso; }
    QDateEdit *FelsoMezo() const { return m_eFelso; }
    QPushButton *OkGomb() const { return m_btnOK; }
    void done(int eredmeny) override;

private:
    void Kitolt(const DatumPar &par);

    QDateEdit *m_eAlso;
    QDateEdit *m_eFelso;
    QPushButton *m_btnOK;
};

class Tfrm_Honap : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Honap(QWidget *szulo = nullptr);
    void Feltolt(); // the periods of the ledger, from the scratch connection
    QString Tol() const;
    QString Ig() const;
    QComboBox *TolMezo() const { return m_cbTol; }
    QComboBox *IgMezo() const { return m_cbIg; }
    QPushButton *OkGomb() const { return m_btnOK; }
    void setVisible(bool lathato) override;
    void accept() override; // both periods must be right

private:
    void KurzorBeallit(); // caret after the first character, nothing selected

    QComboBox *m_cbTol;
    QComboBox *m_cbIg;
    QPushButton *m_btnOK;
};
