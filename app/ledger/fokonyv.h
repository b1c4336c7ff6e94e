#pragma once
// The ledger of the current cash box: the ledger query and the totals query as lists of lines,
// rewritten by the filter, the search and the sort order; and what the ledger grid shows.
#include <QColor>
#include <QDate>
#include <QList>
#include <QSqlDriver>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>
#include <utility>

#include "core/fokonyvszuro.h"
#include "shared/adathalmaz.h"

class Fokonyv : public QObject {
    Q_OBJECT
public:
    explicit Fokonyv(const QSqlDatabase &db, QObject *szulo = nullptr);

    TkLekerdezes *Qry() { return &m_qry; }
    TkLekerdezes *QrySum() { return &m_sum; }

    int AktualisKassza() const { return m_kassza; }
    QString AktualisKasszaNev() const { return m_kasszaNev; }
    QString SzuroFeltetel() const { return m_szuro; }
    // The partner, type, date and amount filters; they combine with the period and the search words.
    const FokonyvSzuro &Szuro() const { return m_extra; }
    // Applies the filters (refused ranges are the caller's to report: see SzuroHiba) and keeps the
    // search words applied.
    void SzuroBeallit(const FokonyvSzuro &szuro);
    QString SzurtIdoszak() const { return m_idoszak; }
    QString Rendezes() const { return m_rendezes; }
    int Tizedesjegy() const { return m_tizedes; }
    QString Penznem() const { return m_penznem; } // the cash box's currency ("HUF" when not set)

    // Makes the cash box current: drops the period filter (the search text stays unapplied),
    // reads the box's decimals and reopens the ledger.
    void KasszaValt(int kulcs, const QString &nev);
    void SzuresTorol(); // drops the period and the other filters
    // Applies a period typed as "yyyy.mm" (the mask's dot is the fifth character).
    void SzuresIdoszak(const QString &beirt);
    // The search box's text: every word must occur in the type, the partner or the text of a row.
    void Kereses(const QString &keresett);
    // Sorts by the field, ascending; "datum" sorts by date and key.
    void RendezesBeallit(const QString &mezo);
    void OsszesitoFrissit();
    QString Bevetel() const { return m_bevetel; } // totals as shown below the grid
    QString Kiadas() const { return m_kiadas; }
    QString Kulon() const { return m_kulon; } // transfers and loans ("Átvezetés, kölcsön")
    // Reads the box's decimals again, reopens the ledger query and moves to the row with the key (when it
    // is among the rows).
    void Ujranyit(qint64 kulcs = 0);
    qint64 AktualisKulcs() const;

    // "### ### ##0" with the given decimals and the system's decimal separator: 1234567 -> "1 234 567";
    // digits beyond the pattern's nine stand in front of it (1234567890 -> "1234 567 890").
    static QString OsszegFormaz(double ertek, int tizedes);
    // The general number format: no grouping, as many decimals as needed, the system's separator.
    static QString AltalanosSzam(double ertek);

    // A book on a server: the ledger listens to the other computers' writes of ledger rows and reopens
    // on the same row shortly after one (its own writes reopen it where they happen).
    bool FigyeliMasokat() const { return m_figyel; }

signals:
    // Around the reopening after another computer's write: the window keeps its scroll position.
    void KulsoFrissitesElott();
    void KulsoFrissitve();
    void KasszaValtozott();
    void SzuresValtozott();
    void OsszesitoValtozott();

private:
    void Ertesites(const QString &csatorna, QSqlDriver::NotificationSource forras, const QVariant &);
    void KulsoFrissit();
    bool m_figyel = false;
    QTimer m_kulso; // gathers a burst of notifications into one reopening
    QTimer m_atnez; // looks for notifications the connection's own statements read in passing

    void WhereBeallit(const QString &feltetel, qint64 kulcs);
    void TizedesOlvas();

    TkLekerdezes m_qry;
    TkLekerdezes m_sum;
    int m_kassza = 1;
    QString m_kasszaNev;
    QString m_szuro;
    QString m_alap; // the cash box and the period
    FokonyvSzuro m_extra;
    QString m_kereso; // the search words' condition, applied with the filters
    QVariantHash m_keresoParam;
    bool m_keresoIndexszel = false; // m_kereso narrows the rows through the search index
    QString KeresettFeltetel(const QString &kereso) const; // the filters and the search words
    void ParamokBeallit();
    void Alkalmaz(qint64 kulcs, const QString &kereso);
    // The keys of the ledger without the search words, while they still describe it: a search the
    // index answers narrows them down instead of reading the box again.
    std::shared_ptr<const TkKulcslista> m_alapLista;
    std::shared_ptr<const TkKulcslista> ErvenyesAlap() const;
    void AlapMegjegyez();
    QString m_idoszak;
    QString m_rendezes = QStringLiteral("datum,tallerkert");
    int m_tizedes = 0;
    QString m_penznem = QStringLiteral("HUF");
    QString m_bevetel, m_kiadas, m_kulon;
};

// The cash box to show a database on: `kulcs` when the database has it, else its first cash box (by
// key); with the box's name. nullopt when the database has no cash box at all.
std::optional<std::pair<int, QString>> KasszaMegnyitashoz(const QSqlDatabase &db, int kulcs);

// The colours of one ledger cell; an invalid colour leaves the grid's standard one.
struct FokonyvCellaSzin {
    QColor betu;
    QColor hatter;
};
// osszeg, datum, szin: the row's fields; kiemelt: the column is the marked one; kijelolt: the row is
// the selected one. Maroon for an expense, the cash type's colour behind, grey for a future date
// (silver when selected); a selected row keeps the selection colours otherwise.
FokonyvCellaSzin FokonyvCellaSzinek(const QVariant &osszeg, const QVariant &datum, const QVariant &szin,
                                    bool kiemelt, bool kijelolt, const QDate &ma);

// Widths of the seven grid columns for a grid this wide: (width - 33) times each column's share.
QList<int> FokonyvOszlopSzelessegek(int racsSzelesseg);
// The widths the grid uses: the seven columns fill `hasznos` (the grid's inner width) exactly, in the
// same proportions, and the date column is at least `datumMin` wide (a whole date at any font size).
QList<int> FokonyvOszlopSzelessegek(int hasznos, int datumMin);

// The character a key typed in the grid starts a search with: a digit, a to z or a Hungarian accented
// vowel, in lower case; a null QChar for every other key.
QChar KeresoKarakter(const QString &gepelt);
