#pragma once
// Cash boxes: the list window and its edit dialog (name, opening amount, decimals).
#include "app/masterdata/torzslista.h"

class Tfrm_TorzsKassza : public TTablaLista {
    Q_OBJECT
public:
    explicit Tfrm_TorzsKassza(QWidget *szulo = nullptr);

protected:
    void UjAlapertekek() override;
    QVariant CellaAdat(int sor, int oszlop, int role) const override;
    QDialog *SzerkesztoLetrehoz() override;
    int HivatkozasSzam(int kulcs) const override;
};

class Tfrm_TorzsKassza_Szerkeszt : public TTorzsSzerkeszto {
    Q_OBJECT
public:
    explicit Tfrm_TorzsKassza_Szerkeszt(TkTabla *tabla, QWidget *szulo = nullptr);
    QLineEdit *NevMezo() const { return m_nev; }
    QLineEdit *NyitoMezo() const { return m_nyito; }
    QLineEdit *TizedesMezo() const { return m_tizedes; }
    QLineEdit *PenznemMezo() const { return m_penznem; }
    QLineEdit *MinimumMezo() const { return m_minimum; }
    QLineEdit *SzamlaszamMezo() const { return m_szamlaszam; }

    static const QString NevKotelezo; // "Név megadása kötelező."

protected:
    bool Ellenoriz() override;
    // The box and, when its opening amount changed, the balance chain that starts from it: one commit.
    void Ment() override;

private:
    QLineEdit *m_nev;
    QLineEdit *m_nyito;
    QLineEdit *m_tizedes;
    QLineEdit *m_penznem;
    QLineEdit *m_minimum;
    QLineEdit *m_szamlaszam;
};
