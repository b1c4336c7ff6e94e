#pragma once
// The ledger item editor: one row of the ledger, its amount shown and typed without sign and stored
// with the sign of the row's cash type.
#include <QDialog>
#include <QDate>
#include <QSqlDatabase>
#include <optional>

#include "core/egyenleg.h"

class QDateEdit;
class QLineEdit;
class QPushButton;

// "Hiányos, vagy hibás adatmegadás": the opening line of every refused save.
extern const QString HibasAdatmegadas;

// What the user typed or picked in the editor.
struct TetelBevitel {
    QDate datum;
    QString osszeg; // as typed; the sign is ignored
    QString szoveg;
    int tizedes = -1; // the cash box's decimals; -1: any
};

// The amount text as the editor shows it: |osszeg| grouped by three ("12 345"), with as many digits as
// it takes to give back the same number when read again.
QString OsszegSzovegbe(double osszeg);
// Added to the refusal of an amount that has more decimals than its cash box allows.
inline const QString TizedesHelye = QStringLiteral("A tizedesjegyek száma a Kasszák ablakban állítható.");
// Reads a typed amount with SzamOlvas, refusing more decimals than `tizedes` (-1: any).
// nullopt and the reason in *hiba when it is empty or not such a number.
std::optional<double> OsszegErtelmez(const QString &szoveg, int tizedes = -1, QString *hiba = nullptr);

// The row to save from the row being edited and the input: the amount signed with `szorzo`.
// nullopt and the reason in *hiba when the input is incomplete or wrong.
std::optional<FokonyviTetel> TetelOsszeallit(const FokonyviTetel &sor, int szorzo,
                                             const TetelBevitel &bevitel, QString *hiba);

class Tfrm_Szerkeszt : public QDialog {
    Q_OBJECT
public:
    // `szorzo` signs the amount; `uj` is set for a row not yet written.
    Tfrm_Szerkeszt(const QSqlDatabase &db, const FokonyviTetel &tetel, int szorzo, bool uj,
                   QWidget *szulo = nullptr);

    const FokonyviTetel &Tetel() const { return m_tetel; } // the row with the chosen type and partner
    int TetelSzorzo() const { return m_szorzo; }
    int MentettKulcs() const { return m_kulcs; } // -1 until saved

    QDateEdit *Datum() const { return m_datum; }
    QLineEdit *KasszaTip() const { return m_kasszaTip; }
    QLineEdit *Ugyfel() const { return m_ugyfel; }
    QLineEdit *Osszeg() const { return m_osszeg; }
    QLineEdit *Szoveg() const { return m_szoveg; }
    QPushButton *KasszaTipGomb() const { return m_btnKasszaTip; }
    QPushButton *UgyfelGomb() const { return m_btnUgyfel; }
    QPushButton *OkGomb() const { return m_btnOK; }
    QPushButton *MegsemGomb() const { return m_btnMegsem; }

    // OK: saves the row with its balances in one go; a refused save is reported and the dialog stays.
    void accept() override;
    void done(int eredmeny) override;

private:
    void KasszaTipValaszt();
    void UgyfelValaszt();

    void TetelMutat(const FokonyviTetel &t); // the row's stored values into the fields

    QSqlDatabase m_db;
    FokonyviTetel m_tetel;
    FokonyviTetel m_betoltott; // as stored when the editor opened: a save checks it is still so
    int m_szorzo;
    bool m_uj;
    int m_kulcs = -1;
    QDateEdit *m_datum = nullptr;
    QLineEdit *m_kasszaTip = nullptr;
    QLineEdit *m_ugyfel = nullptr;
    QLineEdit *m_osszeg = nullptr;
    QLineEdit *m_szoveg = nullptr;
    QPushButton *m_btnKasszaTip = nullptr;
    QPushButton *m_btnUgyfel = nullptr;
    QPushButton *m_btnOK = nullptr;
    QPushButton *m_btnMegsem = nullptr;
};

// Opens the editor for the row with the key, or for a new row of cash box `kassza` when the key is -1
// (after asking its cash type and partner). Returns the saved row's key, -1 when nothing was saved.
int TetelSzerkeszt(const QSqlDatabase &db, int kulcs, int kassza, QWidget *szulo = nullptr);
// The same on the application's database and current cash box.
int TetelSzerkeszt(int kulcs);
// The date of the row entered last with "Új" in this session (a new row starts on it); invalid before
// the first. Cleared when another database is opened.
QDate &UtolsoUjDatum();
