#include "fokonyv.h"

#include <QLocale>

#include "shared/kozos.h"
#include "shared/sqlseged.h"

Fokonyv::Fokonyv(const QSqlDatabase &db, QObject *szulo) : QObject(szulo), m_qry(db, this), m_sum(db, this)
{
    // Unqualified names in the conditions mean the ledger's own fields, so the joined master
    // tables give only the fields the ledger does not have.
    m_qry.SQL = QStringList{QStringLiteral("SELECT"),
                            QStringLiteral("  tallerkert.*,"),
                            QStringLiteral("  kasszatip.szorzo,"),
                            QStringLiteral("  kasszatip.szin,"),
                            QStringLiteral("  kassza.kassza_nev"),
                            QStringLiteral("FROM tallerkert"),
                            QStringLiteral("  JOIN kasszatip ON (tallerkert.kasszatip=kasszatip.kasszatip)"),
                            QStringLiteral("  JOIN kassza ON (tallerkert.kassza=kassza.kassza)"),
                            QStringLiteral("WHERE (tallerkert.kassza = 1)"),
                            QStringLiteral("ORDER BY datum, tallerkert;")};
    m_sum.SQL = QStringList{QStringLiteral("SELECT"),
                            QStringLiteral("  kassza,"),
                            QStringLiteral("  SUM(osszeg) AS osszeg,"),
                            QStringLiteral("  SUM(bevetel) AS bevetel,"),
                            QStringLiteral("  SUM(kiadas) AS kiadas"),
                            QStringLiteral("FROM tallerkert"),
                            QStringLiteral("WHERE (1=1)"),
                            QStringLiteral("GROUP BY kassza;")};
}

qint64 Fokonyv::AktualisKulcs() const
{
    return m_qry.Aktiv() && m_qry.RecNo() >= 0 ? m_qry.FieldByName(QStringLiteral("tallerkert")).toLongLong() : 0;
}

void Fokonyv::WhereBeallit(const QString &feltetel, bool kulcsMarad)
{
    const qint64 kulcs = kulcsMarad ? AktualisKulcs() : 0;
    m_qry.Close();
    SqlWhereBeallit(m_qry.SQL, feltetel);
    m_qry.Open();
    if (kulcs)
        m_qry.Locate(QStringLiteral("tallerkert"), kulcs);
}

void Fokonyv::KasszaValt(int kulcs, const QString &nev)
{
    m_kassza = kulcs;
    m_kasszaNev = nev;
    m_tizedes = SqlEgesz(QStringLiteral("SELECT tizedesjegy FROM kassza WHERE kassza=%1;").arg(SqlEgeszErtek(kulcs)), 0);
    SzuresTorol();
    emit KasszaValtozott();
}

void Fokonyv::SzuresTorol()
{
    m_szuro = QStringLiteral("(tallerkert.kassza = %1)").arg(SqlEgeszErtek(m_kassza));
    WhereBeallit(m_szuro, true);
    m_idoszak.clear();
    OsszesitoFrissit();
    emit SzuresValtozott();
}

void Fokonyv::SzuresIdoszak(const QString &beirt)
{
    m_idoszak = beirt;
    m_idoszak.remove(4, 1);
    m_szuro = QStringLiteral("(tallerkert.kassza = %1) AND (idoszak = %2)")
                  .arg(SqlEgeszErtek(m_kassza), SqlSzovegErtek(m_idoszak));
    WhereBeallit(m_szuro, true);
    OsszesitoFrissit();
    emit SzuresValtozott();
}

void Fokonyv::Kereses(const QString &keresett)
{
    const QString f = KeresoFeltetel(
        QStringLiteral("tallerkert.kasszatip_nev;tallerkert.ugyfel_nev;tallerkert.szoveg"), keresett, true);
    WhereBeallit(m_szuro + f, false);
    OsszesitoFrissit();
}

void Fokonyv::RendezesBeallit(const QString &mezo)
{
    m_rendezes = mezo == QLatin1String("datum") ? QStringLiteral("datum,tallerkert") : mezo;
    m_qry.Close();
    SqlOrderBeallit(m_qry.SQL, m_rendezes);
    m_qry.Open();
}

void Fokonyv::OsszesitoFrissit()
{
    const QString feltetel = SqlWhereKiolvas(m_qry.SQL);
    m_sum.Close();
    SqlWhereBeallit(m_sum.SQL, feltetel);
    m_sum.Open();
    if (m_sum.RecordCount() > 0) {
        m_bevetel = AltalanosSzam(NullFloat(m_sum.Ertek(0, QStringLiteral("bevetel"))));
        m_kiadas = AltalanosSzam(NullFloat(m_sum.Ertek(0, QStringLiteral("kiadas"))));
    } else {
        m_bevetel.clear();
        m_kiadas.clear();
    }
    emit OsszesitoValtozott();
}

void Fokonyv::Ujranyit(qint64 kulcs)
{
    m_qry.Close();
    m_qry.Open();
    if (kulcs)
        m_qry.Locate(QStringLiteral("tallerkert"), kulcs);
    OsszesitoFrissit();
}

QString Fokonyv::OsszegFormaz(double ertek, int tizedes)
{
    tizedes = qMax(0, tizedes);
    QString s = QString::number(std::abs(ertek), 'f', tizedes);
    QString egesz = s.section(QLatin1Char('.'), 0, 0);
    const QString tort = tizedes > 0 ? s.section(QLatin1Char('.'), 1, 1) : QString();
    QString csoportos;
    for (int i = 0; i < egesz.size(); ++i) {
        if (i > 0 && (egesz.size() - i) % 3 == 0)
            csoportos += QLatin1Char(' ');
        csoportos += egesz[i];
    }
    const bool nulla = QString::number(std::abs(ertek), 'f', tizedes).toDouble() == 0.0;
    QString e = (ertek < 0 && !nulla ? QStringLiteral("-") : QString()) + csoportos;
    if (tizedes > 0)
        e += TizedesJel() + tort;
    return e;
}

QString Fokonyv::AltalanosSzam(double ertek)
{
    QString s = QString::number(ertek, 'g', 15);
    if (s.contains(QLatin1Char('e')))
        s = QString::number(ertek, 'f', 2);
    s.replace(QLatin1Char('.'), TizedesJel());
    return s;
}
