#pragma once
// Cash types: the list window and its edit dialog (name, sign, row colour).
#include "app/masterdata/torzslista.h"

class QFrame;
class QLabel;
class QRadioButton;

class Tfrm_TorzsKasszaTip : public TTablaLista {
    Q_OBJECT
public:
    explicit Tfrm_TorzsKasszaTip(QWidget *szulo = nullptr);

protected:
    void UjAlapertekek() override;
    QDialog *SzerkesztoLetrehoz() override;
    int HivatkozasSzam(int kulcs) const override;
    QVariant CellaAdat(int sor, int oszlop, int role) const override;
};

class Tfrm_TorzsKasszaTip_Szerkeszt : public TTorzsSzerkeszto {
    Q_OBJECT
public:
    explicit Tfrm_TorzsKasszaTip_Szerkeszt(TkTabla *tabla, QWidget *szulo = nullptr);
    static const QString IranyKotelezo; // "Válassza ki, hogy a típus kiadás vagy bevétel."
    QLineEdit *NevMezo() const { return m_nev; }
    QRadioButton *KiadasGomb() const { return m_kiadas; }
    QRadioButton *BevetelGomb() const { return m_bevetel; }
    QLabel *SzinValaszto() const { return m_szinValaszto; }
    int Szin() const { return m_szin; } // 0x00BBGGRR or a system colour 0xFF0000nn
    void SzinBeallit(int szin);

protected:
    bool Ellenoriz() override;
    void Kiir() override;
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void SzinValasztas();

    QLineEdit *m_nev;
    QRadioButton *m_kiadas;
    QRadioButton *m_bevetel;
    QFrame *m_minta;
    QLabel *m_szinValaszto;
    int m_szin = 0;
};
