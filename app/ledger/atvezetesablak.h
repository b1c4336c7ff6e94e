#pragma once
// The "Átvezetés" dialog: money moved from one of the household's cash boxes into another, written as
// one transfer (two linked ledger rows with both chains, one commit).
#include <QDialog>
#include <QSqlDatabase>

#include "core/egyenleg.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

class Tfrm_Atvezetes : public QDialog {
    Q_OBJECT
public:
    // A new transfer from cash box `kassza` (`meglevo` empty), or the stored transfer to change.
    Tfrm_Atvezetes(const QSqlDatabase &db, int kassza, const std::optional<Atvezetes> &meglevo,
                   QWidget *szulo = nullptr);

    // The saved transfer's row in cash box `kassza` (the box the ledger shows); -1 until saved.
    int MentettKulcs() const { return m_kulcs; }

    QComboBox *Honnan() const { return m_honnan; }
    QComboBox *Hova() const { return m_hova; }
    QDateEdit *Datum() const { return m_datum; }
    QLineEdit *Osszeg() const { return m_osszeg; }
    QLineEdit *Kapott() const { return m_kapott; } // shown when the two boxes' money differs
    QLineEdit *Szoveg() const { return m_szoveg; }
    QPushButton *OkGomb() const { return m_btnOK; }

    // OK: checks and writes the transfer; a refusal is reported and the dialog stays open.
    void accept() override;

private:
    void KapottMutat(); // the received amount only between boxes of different money

    QSqlDatabase m_db;
    int m_kassza;
    Atvezetes m_atvezetes;
    int m_kulcs = -1;
    QComboBox *m_honnan = nullptr;
    QComboBox *m_hova = nullptr;
    QDateEdit *m_datum = nullptr;
    QLineEdit *m_osszeg = nullptr;
    QLabel *m_kapottCimke = nullptr;
    QLineEdit *m_kapott = nullptr;
    QLineEdit *m_szoveg = nullptr;
    QPushButton *m_btnOK = nullptr;
};

// The message when a new transfer is asked for and the book has fewer than two cash boxes.
extern const QString EgyKasszaUzenet;

// "Átvezetés": a new transfer from cash box `kassza`, or, with `kulcs` a row of a transfer, that transfer
// changed. Returns the saved transfer's row in `kassza` (or its row leaving money when it has none
// there), -1 when nothing was saved.
int AtvezetesFelvesz(const QSqlDatabase &db, int kassza, int kulcs = -1, QWidget *szulo = nullptr);
