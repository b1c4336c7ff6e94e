#pragma once
// Loans and debts: money lent to partners ("Nekem tartoznak") and borrowed from them ("Én tartozom"),
// with every repayment posted into the ledger of the cash box shown in the main window.
#include <QDialog>

#include "core/tartozaslogika.h"
#include "app/masterdata/torzslista.h"

class QDateEdit;
class QLineEdit;

// Opens the loans of one direction; the key of the ledger row posted last, or -1.
int TartozasMutat(bool nekemTartoznak);
// The repayments of a loan.
void TorlesztMutat(int tartozik);

class Tfrm_Tartozas : public TTablaLista {
    Q_OBJECT
public:
    explicit Tfrm_Tartozas(bool nekemTartoznak, QWidget *szulo = nullptr);
    int Eredmeny() const { return m_eredmeny; }
    bool NekemTartoznak() const { return m_nekemTartoznak; }
    void Megnyit(int kulcs = -1);

    void FuggoValt(bool fuggo); // aSzur
    void Torlesztes();          // aTorleszt
    void Megadas();             // aMegad

protected:
    void UjSor() override; // aKolcsonad
    void SzerkesztSor() override {}
    QDialog *SzerkesztoLetrehoz() override { return nullptr; }
    QString TorlesKerdesSzoveg(int kulcs) const override;
    void CimKattintas(int oszlop) override;
    void Nyomtatas(bool azonnal) override; // portrait, titled as the panel, with the remainder's total
    void HtmlExport() override;            // the remainder totalled

private:
    void Frissit(int kulcs);
    void StatuszIr();
    int Kassza() const;
    QString PanelCim() const;
    // The current loan for a posting command (`akcio`), after the rights check; nothing when either fails.
    std::optional<TartozasAllas> KonyvelendoTartozas(int kulcs, const QString &akcio);
    // The settings' proposed loan type for money moving that way (-1 out, +1 in).
    static int JavasoltTipus(int irany);
    // The cash type of a repayment ("Törleszt", "Megad"), starting where the last repayment's was.
    int TorlesztesTipus();
    // Runs a posting command as one action of the undo history (`nev`, the window's `akcio` for the
    // rights); refusals shown.
    void Rogzit(const QString &nev, const QString &akcio, const std::function<int()> &parancs, int kulcs);

    bool m_nekemTartoznak;
    int m_eredmeny = -1;
};

// The dialog of a new loan. It edits the values of `kolcson`; OK refuses a missing amount.
class Tfrm_Tartozas_Szerkeszt : public QDialog {
    Q_OBJECT
public:
    Tfrm_Tartozas_Szerkeszt(UjKolcson &kolcson, QWidget *szulo = nullptr);
    QDateEdit *Datum() const { return m_datum; }
    QDateEdit *Hatarido() const { return m_hatido; }
    QLineEdit *Osszeg() const { return m_osszeg; }
    QLineEdit *Szoveg() const { return m_szoveg; }
    void done(int eredmeny) override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void OkKattint();

    UjKolcson &m_kolcson;
    QDateEdit *m_datum;
    QDateEdit *m_hatido;
    QLineEdit *m_osszeg;
    QLineEdit *m_szoveg;
};

// The repayments of one loan, read-only.
class Tfrm_Torleszt : public TTablaLista {
    Q_OBJECT
public:
    explicit Tfrm_Torleszt(int tartozik, QWidget *szulo = nullptr);

protected:
    void UjSor() override {}
    void SzerkesztSor() override {}
    void SorTorles(int) override {}
    QDialog *SzerkesztoLetrehoz() override { return nullptr; }
};
