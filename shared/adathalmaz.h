#pragma once
// The dataset layer: an SQL query kept as a list of lines (so its WHERE and ORDER BY lines can be
// rewritten) with named parameters, and a table cursor opened by table name with an index, a filter,
// locate and insert/edit/post/cancel/delete. Errors are thrown as AdatbazisHiba.
//
// Rows are fetched lazily in pages of 256 and at most 64 pages are kept (least recently used goes),
// so a dataset over a million rows holds only the pages that were looked at. With a key field set
// (TkTabla sets its table's key) opening reads the keys of all rows once, in the statement's order
// (8 bytes a row, and usually from an index alone); the count is then the number of keys and any page,
// the last one as cheaply as the first, is fetched by its keys. Without a key, or for a statement
// SQLite cannot look up by key (GROUP BY, DISTINCT, LIMIT...), pages are read with LIMIT/OFFSET.
// The page statement is prepared once per opening and released by Close().
#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The keys of one opening in its order, with the values of its summed fields (NaN for NULL) and what
// the rows were read with: the base of a narrowed opening (TkLekerdezes::OpenSzukitve). Never changed
// after the opening, so datasets share it.
struct TkKulcslista {
    QString sql;                    // the statement; its rows are looked up by key through it
    QHash<QString, QVariant> param; // the values of the parameters the statement has
    QStringList mezok;              // the result's fields
    int kulcsOszlop = -1;
    std::vector<qint64> kulcsok;
    QStringList osszegzett;                                   // lower-case field names
    std::vector<std::vector<double>> ertekek;                 // per summed field, one value a key
    qint64 valtozasok = -1, adatVerzio = -1, semaVerzio = -1; // the database's state when read
};

class TkLekerdezes : public QObject {
    Q_OBJECT
public:
    explicit TkLekerdezes(QObject *szulo = nullptr);
    TkLekerdezes(const QSqlDatabase &db, QObject *szulo = nullptr);
    ~TkLekerdezes() override;

    QStringList SQL;                                              // the statement, line by line
    void ParamBeallit(const QString &nev, const QVariant &ertek); // nev with or without ':'
    void ParamokTorol();
    const QHash<QString, QVariant> &Parameterek() const { return m_param; } // names with ':'
    QSqlDatabase Adatbazis() const { return m_db; }
    void AdatbazisBeallit(const QSqlDatabase &db); // closes the dataset first

    // The result field that identifies a row (unique, integer, never null); empty: LIMIT/OFFSET paging.
    void KulcsMezoBeallit(const QString &mezo) { m_kulcsMezo = mezo; }
    QString KulcsMezoNev() const { return m_kulcsMezo; }
    bool KulcsosLapozas() const; // true while open and paging by keys

    // Fields summed over every row in the same pass that reads the keys (key paging only), for a
    // caller that would otherwise run a second statement over the same rows. Read after Open().
    void OsszegzettMezokBeallit(const QStringList &mezok) { m_osszegzett = mezok; }
    bool VanOsszeg() const;                     // the last Open() took the sums
    QVariant Osszeg(const QString &mezo) const; // null when every value was null, like SQL's SUM

    virtual void Open();
    // The keys (and summed values) of the open dataset, paged by keys; null otherwise.
    std::shared_ptr<const TkKulcslista> Kulcslista() const;
    // Whether the database is still as it was when the list was read (nothing written since, by this
    // connection or another, and the same tables).
    bool KulcslistaFriss(const TkKulcslista &lista) const;
    // Opens the statement in SQL without running it, for a caller that knows its rows: those of `alap`
    // (read from the same database) whose key `marad` accepts, in alap's order. The rows are fetched by
    // key through alap's statement, the sums are taken over the kept rows. Refresh() runs the statement.
    void OpenSzukitve(std::shared_ptr<const TkKulcslista> alap, const std::function<bool(qint64)> &marad);
    void Close();
    void Refresh(); // reopen, staying on the same row number where possible
    bool Aktiv() const { return m_aktiv; }

    int RecordCount() const { return m_aktiv ? m_darab : 0; }
    int RecNo() const { return m_aktualis; } // 0-based; -1 when empty or closed
    bool MoveTo(int sor);
    void First() { MoveTo(0); }
    void Last() { MoveTo(RecordCount() - 1); }
    void Next();
    void Prior();
    bool Eof() const { return m_eof; }
    bool IsEmpty() const { return RecordCount() == 0; }

    int MezoSzam() const { return m_mezok.size(); }
    QString MezoNev(int i) const { return m_mezok.value(i); }
    int MezoIndex(const QString &nev) const;
    QVariant Ertek(int sor, int oszlop) const;
    QVariant Ertek(int sor, const QString &mezo) const;
    virtual QVariant FieldByName(const QString &mezo) const; // the current row's field

    // Moves to the first row whose field equals the value; false (position unchanged) when none.
    bool Locate(const QString &mezo, const QVariant &ertek);
    int Keres(const QString &mezo, const QVariant &ertek) const; // row number or -1

    QString SqlSzoveg() const { return SqlSzoveg(SQL); } // the lines joined, without a closing ';'
    static QString SqlSzoveg(const QStringList &sorok);

signals:
    void Megnyitva(); // opened, reopened or closed: the row set changed
    void AktualisValtozott(int sor);

protected:
    QSqlDatabase m_db;

private:
    friend class TkSoronkent;
    struct Lapozo;
    void Megnyit(std::unique_ptr<Lapozo> l, QVector<QVector<QVariant>> elso); // takes an opening over
    const QVector<QVariant> *Sor(int sor) const;
    void LapBetolt(int lap) const;
    void LapTarol(int lap, QVector<QVector<QVariant>> sorok) const;

    QHash<QString, QVariant> m_param;
    QString m_kulcsMezo;
    QStringList m_osszegzett;
    std::unique_ptr<Lapozo> m_lapozo;
    bool m_aktiv = false;
    bool m_eof = true;
    int m_darab = 0;
    int m_aktualis = -1;
    QStringList m_mezok;
    mutable QHash<int, QVector<QVector<QVariant>>> m_lapok;
    mutable QList<int> m_lapSorrend; // least recently used first
};

// One forward pass over every row of a dataset's statement, with the dataset's parameters, straight from
// SQLite: for an export or a report that reads each row once. The dataset is neither moved nor paged, so
// a million rows take no memory beyond the current one. The dataset must stay alive during the pass.
// On a server book the rows come forward-only through Qt's driver, each handed over as the one row of a
// statement of a private in-memory SQLite connection, so Utasitas() reads it the same way: integers,
// reals, ISO dates as text, NULLs; a column read straight from a table declares its type as the folder's
// table does.
class TkSoronkent {
public:
    explicit TkSoronkent(const TkLekerdezes &adat); // prepares and binds; throws AdatbazisHiba
    ~TkSoronkent();
    TkSoronkent(const TkSoronkent &) = delete;
    TkSoronkent &operator=(const TkSoronkent &) = delete;

    bool Kovetkezo(); // steps to the next row; false after the last; throws AdatbazisHiba
    sqlite3_stmt *Utasitas() const { return m_st; } // the sqlite3_column_* of the current row
    int MezoSzam() const;
    QString MezoNev(int i) const;
    // The column's declared type (DATE, REAL...); empty for an expression.
    QString DeklaraltTipus(int i) const;

private:
    sqlite3_stmt *m_st = nullptr;
    struct Szerver;
    std::unique_ptr<Szerver> m_szerver;
};

// One statement prepared once on the connection's own SQLite handle and run for many rows (a bank
// statement of a hundred thousand), inside the connection's transaction: values bound by position (from
// 1) the way the dataset binds them, columns read by position (from 0). Binding again after a run
// starts the next run. Errors are thrown as AdatbazisHiba. On a server book the statement goes through
// Qt's driver in the server's dialect (MotorSql; "?N" marks become the server's own), with the same
// values; Utasitas() is null there.
class TkUtasitas {
public:
    TkUtasitas(const QSqlDatabase &db, const QString &sql);
    ~TkUtasitas();
    TkUtasitas(const TkUtasitas &) = delete;
    TkUtasitas &operator=(const TkUtasitas &) = delete;

    TkUtasitas &Kot(int i, const QVariant &v);
    TkUtasitas &Kot(int i, int v);
    TkUtasitas &Kot(int i, qint64 v);
    TkUtasitas &Kot(int i, double v);
    TkUtasitas &Kot(int i, const QString &v); // a null text binds NULL
    TkUtasitas &KotNull(int i);

    bool Lep();  // runs or steps to the next row: true on a row, false at the end
    void Ujra(); // ends the run (a reading statement releases its rows), bindings kept
    bool Ures(int oszlop) const;
    qint64 Egesz(int oszlop) const;
    double Szam(int oszlop) const;
    QString Szoveg(int oszlop) const;               // NULL gives a null text
    QVariant Ertek(int oszlop) const;               // as the dataset gives it
    qint64 UtolsoKulcs() const;                     // the key of the row the connection inserted last
    sqlite3_stmt *Utasitas() const { return m_st; } // the sqlite3_column_* of the current row

private:
    sqlite3_stmt *Kotheto(); // the statement, reset when a run is under way
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_st = nullptr;
    struct Szerver;
    std::unique_ptr<Szerver> m_szerver;
};

class TkTabla : public TkLekerdezes {
    Q_OBJECT
public:
    enum class Allapot { Bongesz, Beszur, Szerkeszt };
    explicit TkTabla(QObject *szulo = nullptr);
    TkTabla(const QSqlDatabase &db, QObject *szulo = nullptr);

    void TablaNevBeallit(const QString &nev); // any case, with or without ".DB"
    QString TablaNev() const { return m_tabla; }
    void IndexNevBeallit(const QString &index); // index name, key field name, or empty for key order
    void SzuroBeallit(const QString &szuro);    // SQL condition, e.g. "kassza=1"
    QString KulcsMezo() const;

    void Open() override;
    Allapot State() const { return m_allapot; }
    void Insert();
    void Edit();
    void Post(); // writes the row; the cursor then stands on it
    void Cancel();
    void Delete(); // deletes the current row
    void SetField(const QString &mezo, const QVariant &ertek);
    QVariant FieldByName(const QString &mezo) const override; // edit buffer while inserting or editing
    QVariant UtolsoKulcs() const { return m_utolsoKulcs; }    // key of the row last posted

signals:
    void Irva(); // a row was posted or deleted

private:
    QString m_tabla;
    QString m_index;
    QString m_szuro;
    Allapot m_allapot = Allapot::Bongesz;
    QHash<QString, QVariant> m_puffer;
    QVariant m_eredetiKulcs;
    QVariant m_utolsoKulcs;
};

// A grid column: field, title, and how its value is shown.
struct TkOszlop {
    QString mezo;
    QString cim;
    Qt::Alignment igazitas = Qt::AlignLeft | Qt::AlignVCenter;
    std::function<QString(const QVariant &)> formazo; // empty: NullStr
    int szelesseg = 0;                                // preferred width in pixels, 0: any
};

// Read-only model over a dataset for QTableView; asks the dataset only for the rows it paints.
class TkAdatModell : public QAbstractTableModel {
    Q_OBJECT
public:
    TkAdatModell(TkLekerdezes *adat, QList<TkOszlop> oszlopok, QObject *szulo = nullptr);
    int rowCount(const QModelIndex &p = {}) const override;
    int columnCount(const QModelIndex &p = {}) const override;
    QVariant data(const QModelIndex &i, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    const QList<TkOszlop> &Oszlopok() const { return m_oszlopok; }
    void OszlopokBeallit(QList<TkOszlop> oszlopok);
    TkLekerdezes *Adat() const { return m_adat; }
    // Extra roles (background, foreground) supplied by the window.
    std::function<QVariant(int sor, int oszlop, int role)> kiegeszito;
    int kiemeltOszlop = -1; // painted in kiemeloSzin
    QVariant kiemeloSzin;   // a QColor set by the window (app/foundation/oszlopkiemel)

private:
    TkLekerdezes *m_adat;
    QList<TkOszlop> m_oszlopok;
};
