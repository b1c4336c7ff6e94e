#pragma once
// "Bankszámlakivonat importálása": a bank file chosen, its rows previewed with their status and the
// proposed type and partner (editable), the ticked rows imported; the list of imports with
// "Import visszavonása" and the rules ("Import szabályok"). Every decision is made in core/bankimport.
#include <QDialog>
#include <QSqlDatabase>

#include "core/bankimport.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QGroupBox;

class Tfrm_BankImport : public QDialog {
    Q_OBJECT
public:
    Tfrm_BankImport(const QSqlDatabase &db, int kassza, QWidget *szulo = nullptr);

    // Reads the file into the preview (with the mapping of the chosen profile, or as detected).
    void FajlBetolt(const QString &fajl);
    // Imports the ticked rows; true when rows were written.
    bool Importal();

    bool Valtozott() const { return m_valtozott; }
    const ImportElonezet &Elonezet() const { return m_elonezet; }
    QTableWidget *Racs() const { return m_racs; }
    QTableWidget *Lekepezes() const { return m_lekepezes; }
    QComboBox *Kassza() const { return m_kassza; }
    QComboBox *Profil() const { return m_profil; }
    // The account of a file of several statements (shown only for such a file).
    QComboBox *Szamla() const { return m_szamla; }
    QLabel *Osszegzes() const { return m_osszegzes; }
    QPushButton *ImportGomb() const { return m_btnImport; }
    QLineEdit *ProfilNev() const { return m_profilNev; }
    QSpinBox *DatumElteres() const { return m_elteres; }
    // Select all / none / invert in the preview.
    void Jelol(ImportJeloles j);
    // The mapping as the user set it in the column grid.
    CsvBeallitas LekepezesBeallitas() const;
    void ProfilMent();
    void LekepezesAlkalmaz();

private:
    void Tallozas();
    void Frissit(); // the preview again with the box and profile chosen
    void RacsFeltolt();
    void LekepezesMutat(const CsvFelismeres &f);
    void SorValtozott(int sor, int oszlop);
    void Importok();
    void Szabalyok();

    QSqlDatabase m_db;
    QString m_fajl;
    ImportElonezet m_elonezet;
    CsvFelismeres m_felismeres;
    std::optional<CsvBeallitas> m_kezi; // the mapping set by hand for this file
    bool m_valtozott = false;
    bool m_tolt = false;
    QLineEdit *m_fajlMezo = nullptr;
    QComboBox *m_kassza = nullptr;
    QComboBox *m_profil = nullptr;
    QComboBox *m_szamla = nullptr;
    QLabel *m_szamlaFelirat = nullptr;
    QGroupBox *m_lekepezesDoboz = nullptr;
    QTableWidget *m_lekepezes = nullptr;
    QLineEdit *m_profilNev = nullptr;
    QTableWidget *m_racs = nullptr;
    QLabel *m_osszegzes = nullptr;
    QPushButton *m_btnImport = nullptr;
    QSpinBox *m_elteres = nullptr;
};

// The list of imports with "Import visszavonása".
class Tfrm_Importok : public QDialog {
    Q_OBJECT
public:
    Tfrm_Importok(const QSqlDatabase &db, QWidget *szulo = nullptr);
    QTableWidget *Lista() const { return m_lista; }
    // Takes back the selected import (after asking); true when it was taken back.
    bool Visszavon();
    bool Valtozott() const { return m_valtozott; }

private:
    void Feltolt();
    QSqlDatabase m_db;
    QTableWidget *m_lista = nullptr;
    bool m_valtozott = false;
};

// "Import szabályok": text contains ... -> type, partner; and the box's default types.
class Tfrm_ImportSzabalyok : public QDialog {
    Q_OBJECT
public:
    Tfrm_ImportSzabalyok(const QSqlDatabase &db, int kassza, QWidget *szulo = nullptr);
    QTableWidget *Lista() const { return m_lista; }
    QLineEdit *Szoveg() const { return m_szoveg; }
    QComboBox *Tipus() const { return m_tipus; }
    QComboBox *Ugyfel() const { return m_ugyfel; }
    void Hozzaad();
    void Torol();

private:
    void Feltolt();
    QSqlDatabase m_db;
    int m_kassza;
    QTableWidget *m_lista = nullptr;
    QLineEdit *m_szoveg = nullptr;
    QComboBox *m_tipus = nullptr;
    QComboBox *m_ugyfel = nullptr;
    QComboBox *m_alapKi = nullptr;
    QComboBox *m_alapBe = nullptr;
};

// Opens the import window on cash box `kassza`; true when the book changed (rows imported or taken back).
bool BankImportMutat(const QSqlDatabase &db, int kassza, QWidget *szulo = nullptr);
