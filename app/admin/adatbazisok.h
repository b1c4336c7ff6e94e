#pragma once
// The list of data folders kept in the configuration file, its window, the backup of a listed folder
// and bringing a backup back as a new data folder.
#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "app/masterdata/torzslista.h"

class QLineEdit;

inline constexpr int AdatbazisMaxDarab = 25; // "ConStr1".."ConStr25"

struct AdatbazisBejegyzes {
    QString nev;     // display name
    QString utvonal; // data folder
    bool operator==(const AdatbazisBejegyzes &) const = default;
};

// The non-empty entries in key order.
QList<AdatbazisBejegyzes> AdatbazisListaOlvas();
// Replaces every "ConStr" key with the entries in order, in one write of the configuration file.
// More than 25 entries are refused (nothing is written); false and *hiba then.
bool AdatbazisListaIr(const QList<AdatbazisBejegyzes> &lista, QString *hiba);

// The backup folder: the setting "Archived" when it names an existing folder; otherwise, after saying
// so, MunkaMappa/Archiv (created, and kept in the setting).
QString MentesiMappa(QWidget *szulo = nullptr);
// Backs up the data folder into a ZIP archive the user names; the archive is checked before success is
// reported. Writes "LastArchive". False when cancelled or failed (the failure was shown).
// With `jelszoval` the archive is protected with a password asked twice (ArchivJelszoBekeres).
bool AdatbazisMentes(const QString &mappa, QWidget *szulo = nullptr, bool jelszoval = false);
// Asks the password of an archive to protect, twice; false (told why) when cancelled, empty or unlike.
bool ArchivJelszoBekeres(QString *jelszo, QWidget *szulo = nullptr);
// Unpacks the database of a backup archive into the folder (created when missing; refused when it
// already holds a database) and checks it; nothing is left behind on failure. False and *hiba. The
// household's own tables, views and indexes that came with the book are named in *haziElemek.
// An archive protected with a password is unpacked with `archivJelszo`; without one, or with a wrong one,
// the restore fails with ArchivJelszoKell or ArchivJelszoHibas.
bool AdatbazisVisszaallit(const QString &zipFajl, const QString &mappa, QString *hiba,
                          QStringList *haziElemek = nullptr, const QString &archivJelszo = QString());
extern const QString ArchivJelszoKell;
extern const QString ArchivJelszoHibas;

// An automatic archive of a listed database, as the restore lists them.
struct AutoArchivSor {
    QString adatbazis; // the database's display name
    QString fajl;
    QDateTime ido;
    qint64 meret = 0;
};
// The automatic archives of the listed databases in the backup folder, newest first.
QList<AutoArchivSor> AutoArchivLista(const QList<AdatbazisBejegyzes> &lista, const QString &mentesiMappa);

// The restore's first step: the automatic archives with their time and size, and a button to choose any
// other file instead. The archive chosen; none when the user asked for the file dialog (MasikFajl).
class Tfrm_AutoArchivok : public QDialog {
    Q_OBJECT
public:
    Tfrm_AutoArchivok(const QList<AutoArchivSor> &sorok, QWidget *szulo = nullptr);
    std::optional<AutoArchivSor> Valasztott() const;
    bool MasikFajl() const { return m_masik; }

private:
    QList<AutoArchivSor> m_sorok;
    class QTreeWidget *m_lista;
    bool m_masik = false;
};

// The entry dialog: display name and folder.
class Tfrm_AdatbazisokBDE_Szerkeszt : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_AdatbazisokBDE_Szerkeszt(const AdatbazisBejegyzes &b, QWidget *szulo = nullptr);
    AdatbazisBejegyzes Bejegyzes() const;
    QLineEdit *NevMezo() const { return m_nev; }
    QLineEdit *UtvonalMezo() const { return m_utvonal; }

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;

private:
    QLineEdit *m_nev;
    QLineEdit *m_utvonal;
    bool m_mutatva = false;
};

// The list window over an in-memory table (adatbazis, adatbazis_nev, utvonal), sorted by name.
class Tfrm_AdatbazisokBDE : public TTorzsLista {
    Q_OBJECT
public:
    explicit Tfrm_AdatbazisokBDE(const QList<AdatbazisBejegyzes> &lista, QWidget *szulo = nullptr);
    ~Tfrm_AdatbazisokBDE() override;
    // The rows in the window's current order.
    QList<AdatbazisBejegyzes> Lista() const;
    // Entry dialogs go through here so a test can answer them; the default shows the dialog.
    static void SzerkesztoKezeloBeallit(std::function<bool(AdatbazisBejegyzes &)> kezelo);

    void Teszt();         // aTeszt
    void Archival();      // aArchival
    void Visszaallitas(); // aVisszaallit
    // aFeltolt: copies the open book into an empty database on a PostgreSQL server (its URI asked for,
    // and its password when the server wants one) and adds the server book to the list.
    void Feltoltes();
    // The restored database the user wants opened now (empty when none); the window closed for it.
    AdatbazisBejegyzes Megnyitando() const { return m_megnyitando; }

protected:
    QString KulcsMezo() const override { return QStringLiteral("adatbazis"); }
    void UjSor() override;
    void SzerkesztSor() override;
    void SorTorles(int kulcs) override;
    QString TorlesKerdesSzoveg(int kulcs) const override;
    void CimKattintas(int oszlop) override;

private:
    bool Szerkeszt(AdatbazisBejegyzes &b);
    void Ujranyit(int kulcs);

    QString m_kapcsolat;
    QSqlDatabase m_db;
    std::unique_ptr<TkLekerdezes> m_adat;
    QString m_rendezes = QStringLiteral("adatbazis_nev");
    AdatbazisBejegyzes m_megnyitando;
};

// Opens the list; whatever way it closes, the configuration file gets its rows in their order. Returns
// the entry the user chose to open at once (a backup just restored), or an empty one.
AdatbazisBejegyzes AdatbazisokKezel();
