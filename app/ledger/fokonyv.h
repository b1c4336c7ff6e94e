#pragma once
// The ledger of the current cash box: the ledger query and the totals query as lists of lines,
// rewritten by the filter, the search and the sort order.
#include <QString>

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
    QString SzurtIdoszak() const { return m_idoszak; }
    QString Rendezes() const { return m_rendezes; }
    int Tizedesjegy() const { return m_tizedes; }

    void KasszaValt(int kulcs, const QString &nev);
    void SzuresTorol();
    // Applies a period typed as "yyyy.mm" (the mask's dot is the fifth character).
    void SzuresIdoszak(const QString &beirt);
    void Kereses(const QString &keresett);
    void RendezesBeallit(const QString &mezo);
    void OsszesitoFrissit();
    QString Bevetel() const { return m_bevetel; } // totals as shown below the grid
    QString Kiadas() const { return m_kiadas; }
    // Reopens the ledger query and moves to the row with the key (when it is among the rows).
    void Ujranyit(qint64 kulcs = 0);
    qint64 AktualisKulcs() const;

    // "### ### ##0" with the given decimals, the system's decimal separator.
    static QString OsszegFormaz(double ertek, int tizedes);
    static QString AltalanosSzam(double ertek); // general format: no grouping, as many decimals as needed

signals:
    void KasszaValtozott();
    void SzuresValtozott();
    void OsszesitoValtozott();

private:
    void WhereBeallit(const QString &feltetel, bool kulcsMarad);

    TkLekerdezes m_qry;
    TkLekerdezes m_sum;
    int m_kassza = 1;
    QString m_kasszaNev;
    QString m_szuro;
    QString m_idoszak;
    QString m_rendezes = QStringLiteral("datum,tallerkert");
    int m_tizedes = 0;
    QString m_bevetel, m_kiadas;
};
