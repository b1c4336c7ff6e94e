#include "adathalmaz.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "kozos.h"
#include "sema.h"
#include "sqlseged.h"

namespace {
constexpr int LapMeret = 256;
constexpr int MaxLap = 64;

QString ParamNev(const QString &nev) { return nev.startsWith(QLatin1Char(':')) ? nev : QLatin1Char(':') + nev; }
} // namespace

TkLekerdezes::TkLekerdezes(QObject *szulo) : QObject(szulo), m_db(ScratchAdatbazis()) {}

TkLekerdezes::TkLekerdezes(const QSqlDatabase &db, QObject *szulo) : QObject(szulo), m_db(db) {}

TkLekerdezes::~TkLekerdezes() = default;

void TkLekerdezes::ParamBeallit(const QString &nev, const QVariant &ertek) { m_param.insert(ParamNev(nev), ertek); }

void TkLekerdezes::ParamokTorol() { m_param.clear(); }

QString TkLekerdezes::SqlSzoveg() const
{
    QString s = SQL.join(QLatin1Char('\n')).trimmed();
    while (s.endsWith(QLatin1Char(';')))
        s.chop(1);
    return s;
}

void TkLekerdezes::Kotes(QSqlQuery &q) const
{
    for (auto it = m_param.cbegin(); it != m_param.cend(); ++it)
        if (q.lastQuery().contains(it.key()))
            q.bindValue(it.key(), it.value());
}

void TkLekerdezes::Open()
{
    Close();
    const QString sql = SqlSzoveg();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(sql)))
        throw AdatbazisHiba(q.lastError().text());
    Kotes(q);
    if (!q.exec())
        throw AdatbazisHiba(q.lastError().text());
    m_darab = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    // Field names come from the statement itself (also when it returns no row).
    QSqlQuery f(m_db);
    f.setForwardOnly(true);
    if (!f.prepare(sql + QStringLiteral(" LIMIT 0")))
        throw AdatbazisHiba(f.lastError().text());
    Kotes(f);
    if (!f.exec())
        throw AdatbazisHiba(f.lastError().text());
    const QSqlRecord r = f.record();
    m_mezok.clear();
    for (int i = 0; i < r.count(); ++i)
        m_mezok << r.fieldName(i);
    m_aktiv = true;
    m_aktualis = m_darab > 0 ? 0 : -1;
    m_eof = m_darab == 0;
    emit Megnyitva();
    emit AktualisValtozott(m_aktualis);
}

void TkLekerdezes::Close()
{
    const bool volt = m_aktiv;
    m_aktiv = false;
    m_darab = 0;
    m_aktualis = -1;
    m_eof = true;
    m_lapok.clear();
    m_lapSorrend.clear();
    if (volt)
        emit Megnyitva();
}

void TkLekerdezes::Refresh()
{
    const int sor = m_aktualis;
    Open();
    if (sor >= 0)
        MoveTo(qMin(sor, m_darab - 1));
}

bool TkLekerdezes::MoveTo(int sor)
{
    if (!m_aktiv || m_darab == 0)
        return false;
    sor = qBound(0, sor, m_darab - 1);
    m_eof = false;
    if (sor != m_aktualis) {
        m_aktualis = sor;
        emit AktualisValtozott(sor);
    }
    return true;
}

void TkLekerdezes::Next()
{
    if (!m_aktiv || m_aktualis + 1 >= m_darab) {
        m_eof = true;
        return;
    }
    MoveTo(m_aktualis + 1);
}

void TkLekerdezes::Prior()
{
    if (m_aktualis > 0)
        MoveTo(m_aktualis - 1);
}

int TkLekerdezes::MezoIndex(const QString &nev) const
{
    for (int i = 0; i < m_mezok.size(); ++i)
        if (m_mezok[i].compare(nev, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TkLekerdezes::LapBetolt(int lap) const
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(SqlSzoveg() + QStringLiteral(" LIMIT %1 OFFSET %2").arg(LapMeret).arg(qint64(lap) * LapMeret)))
        throw AdatbazisHiba(q.lastError().text());
    Kotes(q);
    if (!q.exec())
        throw AdatbazisHiba(q.lastError().text());
    QVector<QVector<QVariant>> sorok;
    sorok.reserve(LapMeret);
    const int n = q.record().count();
    while (q.next()) {
        QVector<QVariant> s(n);
        for (int i = 0; i < n; ++i)
            s[i] = q.value(i);
        sorok.append(std::move(s));
    }
    if (m_lapok.size() >= MaxLap && !m_lapSorrend.isEmpty())
        m_lapok.remove(m_lapSorrend.takeFirst());
    m_lapok.insert(lap, std::move(sorok));
    m_lapSorrend.append(lap);
}

const QVector<QVariant> *TkLekerdezes::Sor(int sor) const
{
    if (!m_aktiv || sor < 0 || sor >= m_darab)
        return nullptr;
    const int lap = sor / LapMeret;
    auto it = m_lapok.constFind(lap);
    if (it == m_lapok.cend()) {
        LapBetolt(lap);
        it = m_lapok.constFind(lap);
    } else if (m_lapSorrend.last() != lap) {
        m_lapSorrend.removeOne(lap);
        m_lapSorrend.append(lap);
    }
    const int i = sor % LapMeret;
    return i < it->size() ? &(*it)[i] : nullptr;
}

QVariant TkLekerdezes::Ertek(int sor, int oszlop) const
{
    const QVector<QVariant> *s = Sor(sor);
    return s && oszlop >= 0 && oszlop < s->size() ? s->at(oszlop) : QVariant();
}

QVariant TkLekerdezes::Ertek(int sor, const QString &mezo) const { return Ertek(sor, MezoIndex(mezo)); }

QVariant TkLekerdezes::FieldByName(const QString &mezo) const { return Ertek(m_aktualis, mezo); }

int TkLekerdezes::Keres(const QString &mezo, const QVariant &ertek) const
{
    if (!m_aktiv || m_darab == 0 || MezoIndex(mezo) < 0)
        return -1;
    // Rows already fetched first; then the database numbers the rows in the statement's order.
    const int oszlop = MezoIndex(mezo);
    for (auto it = m_lapok.cbegin(); it != m_lapok.cend(); ++it)
        for (int i = 0; i < it->size(); ++i)
            if ((*it)[i].value(oszlop) == ertek)
                return it.key() * LapMeret + i;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    const QString sql = QStringLiteral("SELECT __sorszam FROM (SELECT ROW_NUMBER() OVER () - 1 AS __sorszam, "
                                       "__belso.* FROM (%1) AS __belso) WHERE \"%2\" = :__keresett LIMIT 1")
                            .arg(SqlSzoveg(), m_mezok[oszlop]);
    if (!q.prepare(sql))
        throw AdatbazisHiba(q.lastError().text());
    Kotes(q);
    q.bindValue(QStringLiteral(":__keresett"), ertek);
    if (!q.exec())
        throw AdatbazisHiba(q.lastError().text());
    return q.next() ? q.value(0).toInt() : -1;
}

bool TkLekerdezes::Locate(const QString &mezo, const QVariant &ertek)
{
    const int sor = Keres(mezo, ertek);
    if (sor < 0)
        return false;
    MoveTo(sor);
    return true;
}

// ---------------------------------------------------------------------------------------------

TkTabla::TkTabla(QObject *szulo) : TkLekerdezes(szulo) {}

TkTabla::TkTabla(const QSqlDatabase &db, QObject *szulo) : TkLekerdezes(db, szulo) {}

void TkTabla::TablaNevBeallit(const QString &nev) { m_tabla = TablaNevNormalizal(nev); }

void TkTabla::IndexNevBeallit(const QString &index) { m_index = index; }

void TkTabla::SzuroBeallit(const QString &szuro) { m_szuro = szuro; }

QString TkTabla::KulcsMezo() const
{
    const TablaDef *t = TablaKeres(m_tabla);
    return t && !t->kulcs.isEmpty() ? t->kulcs : QStringLiteral("rowid");
}

void TkTabla::Open()
{
    const TablaDef *t = TablaKeres(m_tabla);
    if (!t)
        throw AdatbazisHiba(QStringLiteral("Ismeretlen tábla: %1").arg(m_tabla));
    QString rendezes = KulcsMezo();
    if (!m_index.isEmpty() && m_index.compare(KulcsMezo(), Qt::CaseInsensitive) != 0) {
        if (const IndexDef *i = t->Index(m_index)) {
            QStringList mezok;
            for (const QString &m : i->mezok) {
                const MezoDef *md = t->Mezo(m);
                const bool szoveg = md && (md->tipus == MezoTipus::Szoveg || md->tipus == MezoTipus::Jelzo);
                mezok << m + (szoveg ? QStringLiteral(" COLLATE HU") : QString()) +
                             (i->csokkeno ? QStringLiteral(" DESC") : QString());
            }
            rendezes = mezok.join(QStringLiteral(", "));
        } else if (t->Mezo(m_index)) {
            rendezes = m_index;
        } else {
            throw AdatbazisHiba(QStringLiteral("Ismeretlen index: %1").arg(m_index));
        }
    }
    const QString kulcs = t->kulcs.isEmpty() ? QStringLiteral("rowid, ") : QString();
    SQL = QStringList{QStringLiteral("SELECT %1* FROM %2").arg(kulcs, m_tabla)};
    if (!m_szuro.isEmpty())
        SQL << QStringLiteral("WHERE ") + m_szuro;
    SQL << QStringLiteral("ORDER BY ") + rendezes;
    m_allapot = Allapot::Bongesz;
    m_puffer.clear();
    TkLekerdezes::Open();
}

void TkTabla::Insert()
{
    if (!Aktiv())
        Open();
    m_puffer.clear();
    m_eredetiKulcs = QVariant();
    m_allapot = Allapot::Beszur;
}

void TkTabla::Edit()
{
    if (RecNo() < 0)
        throw AdatbazisHiba(QStringLiteral("Nincs aktuális sor."));
    m_puffer.clear();
    for (int i = 0; i < MezoSzam(); ++i)
        m_puffer.insert(MezoNev(i).toLower(), Ertek(RecNo(), i));
    m_eredetiKulcs = TkLekerdezes::FieldByName(KulcsMezo());
    m_allapot = Allapot::Szerkeszt;
}

void TkTabla::SetField(const QString &mezo, const QVariant &ertek)
{
    if (m_allapot == Allapot::Bongesz)
        Edit();
    m_puffer.insert(mezo.toLower(), ertek);
}

QVariant TkTabla::FieldByName(const QString &mezo) const
{
    if (m_allapot != Allapot::Bongesz)
        return m_puffer.value(mezo.toLower());
    return TkLekerdezes::FieldByName(mezo);
}

void TkTabla::Post()
{
    if (m_allapot == Allapot::Bongesz)
        return;
    const TablaDef *t = TablaKeres(m_tabla);
    const QString kulcs = KulcsMezo();
    QStringList mezok;
    QVariantList ertekek;
    for (const MezoDef &m : t->mezok) {
        if (!m_puffer.contains(m.nev))
            continue;
        if (m.tipus == MezoTipus::AutoInc && m_allapot == Allapot::Beszur && m_puffer.value(m.nev).isNull())
            continue;
        mezok << m.nev;
        QVariant v = m_puffer.value(m.nev);
        if (v.typeId() == QMetaType::QDate)
            v = v.toDate().toString(Qt::ISODate);
        ertekek << v;
    }
    QSqlQuery q(m_db);
    QString sql;
    if (m_allapot == Allapot::Beszur) {
        QStringList jelek;
        for (int i = 0; i < mezok.size(); ++i)
            jelek << QStringLiteral("?");
        sql = mezok.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_tabla)
                              : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                    .arg(m_tabla, mezok.join(QStringLiteral(", ")), jelek.join(QStringLiteral(", ")));
    } else {
        QStringList beall;
        for (const QString &m : mezok)
            beall << m + QStringLiteral(" = ?");
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(m_tabla, beall.join(QStringLiteral(", ")), kulcs);
        ertekek << m_eredetiKulcs;
    }
    if (!q.prepare(sql))
        throw AdatbazisHiba(q.lastError().text());
    for (const QVariant &v : ertekek)
        q.addBindValue(v);
    if (!q.exec())
        throw AdatbazisHiba(q.lastError().text());
    if (m_allapot == Allapot::Beszur)
        m_utolsoKulcs = m_puffer.value(kulcs).isNull() ? q.lastInsertId() : m_puffer.value(kulcs);
    else
        m_utolsoKulcs = m_puffer.contains(kulcs) ? m_puffer.value(kulcs) : m_eredetiKulcs;
    m_allapot = Allapot::Bongesz;
    m_puffer.clear();
    TkLekerdezes::Refresh();
    Locate(kulcs, m_utolsoKulcs);
    emit Irva();
}

void TkTabla::Cancel()
{
    m_allapot = Allapot::Bongesz;
    m_puffer.clear();
}

void TkTabla::Delete()
{
    if (RecNo() < 0)
        return;
    const QString kulcs = KulcsMezo();
    QSqlQuery q(m_db);
    if (!q.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(m_tabla, kulcs)))
        throw AdatbazisHiba(q.lastError().text());
    q.addBindValue(TkLekerdezes::FieldByName(kulcs));
    if (!q.exec())
        throw AdatbazisHiba(q.lastError().text());
    m_allapot = Allapot::Bongesz;
    TkLekerdezes::Refresh();
    emit Irva();
}

// ---------------------------------------------------------------------------------------------

TkAdatModell::TkAdatModell(TkLekerdezes *adat, QList<TkOszlop> oszlopok, QObject *szulo)
    : QAbstractTableModel(szulo), m_adat(adat), m_oszlopok(std::move(oszlopok))
{
    connect(m_adat, &TkLekerdezes::Megnyitva, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

void TkAdatModell::OszlopokBeallit(QList<TkOszlop> oszlopok)
{
    beginResetModel();
    m_oszlopok = std::move(oszlopok);
    endResetModel();
}

int TkAdatModell::rowCount(const QModelIndex &p) const { return p.isValid() ? 0 : m_adat->RecordCount(); }

int TkAdatModell::columnCount(const QModelIndex &p) const { return p.isValid() ? 0 : m_oszlopok.size(); }

QVariant TkAdatModell::data(const QModelIndex &i, int role) const
{
    if (!i.isValid() || i.column() >= m_oszlopok.size())
        return {};
    if (kiegeszito) {
        QVariant v = kiegeszito(i.row(), i.column(), role);
        if (v.isValid())
            return v;
    }
    const TkOszlop &o = m_oszlopok[i.column()];
    switch (role) {
    case Qt::DisplayRole: {
        const QVariant v = m_adat->Ertek(i.row(), o.mezo);
        return o.formazo ? o.formazo(v) : NullStr(v);
    }
    case Qt::EditRole: return m_adat->Ertek(i.row(), o.mezo);
    case Qt::TextAlignmentRole: return QVariant::fromValue(o.igazitas);
    case Qt::BackgroundRole:
        if (i.column() == kiemeltOszlop)
            return kiemeloSzin;
        return {};
    default: return {};
    }
}

QVariant TkAdatModell::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section < m_oszlopok.size())
        return m_oszlopok[section].cim;
    return QAbstractTableModel::headerData(section, o, role);
}
