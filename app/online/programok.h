#pragma once
// The catalogue of the maker's further programs: the list of the local table programok, refreshed from
// the catalogue service in the background each time the window opens.
#include <QTimer>

#include "core/letoltes.h"
#include "app/masterdata/torzslista.h"
#include "core/szolgaltatas.h"

class QLabel;
class QPlainTextEdit;

class Tfrm_Programok : public TTorzsLista {
    Q_OBJECT
public:
    // Creates the table when the database has none and opens the list in name order.
    explicit Tfrm_Programok(QWidget *szulo = nullptr);

    TkLekerdezes *Lekerdezes() { return &m_qry; }
    QLabel *HonlapCimke() const { return m_link; }
    QLabel *LetoltCimke() const { return m_letoltlink; }
    QPlainTextEdit *Leiras() const { return m_leiras; }
    QString Megjegyzes() const; // the note of the last refresh (empty when the new list is shown)

    // Starts the refresh now (the window does it by itself 100 ms after it was shown).
    void Frissit();

signals:
    // The refresh ended: true when the downloaded list replaced the stored one.
    void FrissitesVege(bool csere);

protected:
    QString KulcsMezo() const override;
    void UjSor() override {}
    void SzerkesztSor() override {}
    void SorTorles(int) override {}
    void Kereses(const QString &szoveg) override;
    void CimKattintas(int oszlop) override;
    QVariant CellaAdat(int sor, int oszlop, int role) const override;
    void RacsDuplaKattintas() override;
    void showEvent(QShowEvent *e) override;

private:
    void Valasz(const LetoltesEredmeny &e);
    void ReszletFrissit();
    void Ujranyit();
    void Megjegyez(const QString &szoveg);

    TkLekerdezes m_qry;
    QTimer m_timer1;
    bool m_frissit = false;
    bool m_elsoMutatas = true;
    QLabel *m_link = nullptr;
    QLabel *m_letoltlink = nullptr;
    QPlainTextEdit *m_leiras = nullptr;
};

// aUjdonsag: shows the catalogue modally.
void ProgramokMutat();
