#pragma once
// Cheque types: the templates of the monthly payment slips. The list window, its edit dialog and the
// two pickers, which follow the picker contract of the master lists (app/masterdata/valasztok.h).
#include <QHash>
#include <QIcon>

#include "app/masterdata/torzslista.h"

class QCheckBox;
class QComboBox;

// The copy of one template that CsekkKivalasztAdatokkal hands back.
struct TCsekk {
    int kulcs = 0;
    QString nev;
    bool aktiv = false; // kellgen "I"
    int nap = 0;        // due day
    double osszeg = 0;
    int ugyfel = 0;
};

// Opens the cheque types at the key (-1: none); picker mode with "Elfogad" when `valaszt`.
// The chosen template's key, or -1 when the window was closed without accepting.
int CsekkKivalaszt(int kulcs, bool valaszt);
// The same; on acceptance `csekk` is filled from the chosen row (nulls as 0 or empty), else untouched.
int CsekkKivalasztAdatokkal(int kulcs, bool valaszt, TCsekk &csekk);

// The marks of a yes/no column: a green tick for yes, a grey ring for no.
QIcon IgenNemJel(bool igen);

class Tfrm_TorzsCsekk : public TTablaLista {
    Q_OBJECT
public:
    explicit Tfrm_TorzsCsekk(QWidget *szulo = nullptr);
    QString UgyfelNev(int kulcs) const { return m_ugyfelNevek.value(kulcs); }

protected:
    void UjAlapertekek() override;
    QDialog *SzerkesztoLetrehoz() override;
    void SzerkesztesVege() override;
    int HivatkozasSzam(int kulcs) const override; // the payments made from the template
    QVariant CellaAdat(int sor, int oszlop, int role) const override;

private:
    QHash<int, QString> m_ugyfelNevek;
};

class Tfrm_TorzsCsekk_Szerkeszt : public TTorzsSzerkeszto {
    Q_OBJECT
public:
    explicit Tfrm_TorzsCsekk_Szerkeszt(TkTabla *tabla, QWidget *szulo = nullptr);
    QLineEdit *NevMezo() const { return m_nev; }
    QCheckBox *AktivJelolo() const { return m_aktiv; }
    QLineEdit *NapMezo() const { return m_nap; }
    QLineEdit *OsszegMezo() const { return m_osszeg; }
    QComboBox *UgyfelLista() const { return m_ugyfel; }

protected:
    bool Ellenoriz() override;
    void Kiir() override;

private:
    QLineEdit *m_nev;
    QCheckBox *m_aktiv;
    QLineEdit *m_nap;
    QLineEdit *m_osszeg;
    QComboBox *m_ugyfel;
};
