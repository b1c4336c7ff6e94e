#pragma once
// Cheque payments: the slips of every period, their generation from the active templates, paying a
// slip (optionally posted as an expense into a chosen cash box) and reversing it; and the overdue
// reminder shown at start.
#include <QHash>

#include "app/cheques/torzscsekk.h"
#include "app/masterdata/torzslista.h"

class QComboBox;
class QDateEdit;

// Opens the payments window; the key of the ledger row it posted last, or -1.
int CsekkFizetMutat();
// The overdue reminder: the unpaid slips due today or earlier.
void LejartCsekkMutat();

class Tfrm_CsekkFizet : public TTablaLista {
    Q_OBJECT
public:
    explicit Tfrm_CsekkFizet(QWidget *szulo = nullptr);
    int Eredmeny() const { return m_eredmeny; } // the ledger row posted last, -1 until one is
    QString CsekkNev(int kulcs) const { return m_csekkNevek.value(kulcs); }

    void Generalas(); // aGeneral
    void Kifizetes(); // aKifizet: pays an unpaid slip, or reverses a paid one
    void SzuresValt(bool csakKifizetetlen);

    // Posting a payment into a cash box, in the rights table; what a user without its right is told.
    static const QString KonyvelesParancs;
    static const QString KonyvelesJogNelkul;

protected:
    void UjSor() override;
    void SzerkesztSor() override;
    void UjAlapertekek() override;
    QDialog *SzerkesztoLetrehoz() override;
    QVariant CellaAdat(int sor, int oszlop, int role) const override;
    void Nyomtatas(bool azonnal) override; // landscape, with the amounts' total and the filter as subtitle
    void ExcelExport() override;           // proposes "Csekk befizetések.csv"

private:
    void Frissit(int kulcs);
    void StatuszIr();

    int m_eredmeny = -1;
    TCsekk m_ujSablon;
    QHash<int, QString> m_csekkNevek;
    QHash<int, QString> m_ugyfelNevek;
};

class Tfrm_CsekkFizet_Szerkeszt : public TTorzsSzerkeszto {
    Q_OBJECT
public:
    explicit Tfrm_CsekkFizet_Szerkeszt(TkTabla *tabla, QWidget *szulo = nullptr);
    QComboBox *CsekkLista() const { return m_csekk; }
    QLineEdit *IdoszakMezo() const { return m_idoszak; }
    QDateEdit *Hatarido() const { return m_hatido; }
    QComboBox *UgyfelLista() const { return m_ugyfel; }
    QLineEdit *OsszegMezo() const { return m_osszeg; }

protected:
    bool Ellenoriz() override;
    void Kiir() override;

private:
    QComboBox *m_csekk;
    QLineEdit *m_idoszak;
    QDateEdit *m_hatido;
    QComboBox *m_ugyfel;
    QLineEdit *m_osszeg;
};

// The reminder window: a read-only list of the overdue unpaid slips.
class Tfrm_FizetniKell : public TTorzsLista {
    Q_OBJECT
public:
    explicit Tfrm_FizetniKell(QWidget *szulo = nullptr);
    void Megnyit(const QDate &ma);

protected:
    QString KulcsMezo() const override;
    void UjSor() override {}
    void SzerkesztSor() override {}
    void SorTorles(int) override {}

private:
    TkLekerdezes m_qry;
};
