#pragma once
// Fixed items: templates of recurring ledger rows (cash type, partner, amount, text); the list window
// and its edit dialog, which chooses the type and the partner from drop-down lists or their pickers.
#include <QHash>

#include "app/masterdata/torzslista.h"

class QComboBox;
class QPlainTextEdit;
class QToolButton;
class TUtemezesPanel;

class Tfrm_Torzsfix : public TTablaLista {
    Q_OBJECT
public:
    explicit Tfrm_Torzsfix(QWidget *szulo = nullptr);
    // The names of the cash types and partners, looked up by key (empty for a key with no row).
    QString TipusNev(int kulcs) const { return m_tipusNevek.value(kulcs); }
    QString UgyfelNev(int kulcs) const { return m_ugyfelNevek.value(kulcs); }

protected:
    QDialog *SzerkesztoLetrehoz() override;
    void SzerkesztesVege() override;

private:
    void NevekBetolt();

    QHash<int, QString> m_tipusNevek;
    QHash<int, QString> m_ugyfelNevek;
};

class Tfrm_Torzsfix_Szerkeszt : public TTorzsSzerkeszto {
    Q_OBJECT
public:
    explicit Tfrm_Torzsfix_Szerkeszt(TkTabla *tabla, QWidget *szulo = nullptr);
    QComboBox *TipusLista() const { return m_tipus; }
    QComboBox *UgyfelLista() const { return m_ugyfel; }
    QToolButton *TipusGomb() const { return m_tipusGomb; }
    QToolButton *UgyfelGomb() const { return m_ugyfelGomb; }
    QLineEdit *OsszegMezo() const { return m_osszeg; }
    QPlainTextEdit *SzovegMezo() const { return m_szoveg; }
    TUtemezesPanel *Utemezes() const { return m_utemezes; }

protected:
    bool Ellenoriz() override;
    void Kiir() override;
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    // Fills the list with every row of the table in key order and shows the key's name.
    static void ListaFeltolt(QComboBox *lista, const QString &tabla, const QVariant &kulcs);

    QComboBox *m_tipus;
    QComboBox *m_ugyfel;
    QToolButton *m_tipusGomb;
    QToolButton *m_ugyfelGomb;
    QLineEdit *m_osszeg;
    QPlainTextEdit *m_szoveg;
    TUtemezesPanel *m_utemezes;
    QVariant m_tipusKulcs;
    QVariant m_ugyfelKulcs;
};
