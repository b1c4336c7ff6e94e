/*
 * Builds SQL text that sorts ledger rows into ordinary, transfer and loan kinds, and runs sums
 * over tallerkert with it. MozgasFajtaKif is the one classifying expression: the conditions and
 * the group label wrap it, and the loan types come from the settings row with the smallest beallit
 * key. MozgasOsszegek gets all four sums in one SELECT. MozgasOsszegekBol only queries the special
 * rows and subtracts them from totals the caller already has.
 */
#include "core/penzmozgas.h"

#include "shared/adathalmaz.h"
#include "shared/atvezetessql.h"
#include "shared/kozos.h"

// A type value of 0 or NULL fails "> 0" and is left out, and UNION returns a type only once when
// both settings name the same one.
QString KolcsonTipusokSql() {
    return QStringLiteral(
        "SELECT tk_b.kasszatip_ki FROM beallit tk_b WHERE tk_b.beallit = (SELECT MIN(beallit) FROM beallit) "
        "AND tk_b.kasszatip_ki > 0 UNION SELECT tk_b.kasszatip_vissza FROM beallit tk_b "
        "WHERE tk_b.beallit = (SELECT MIN(beallit) FROM beallit) AND tk_b.kasszatip_vissza > 0");
}

// The transfer test comes first, so a row that is both a paired transfer and of a loan type counts
// as 1.
QString MozgasFajtaKif(const QString &alias) {
    // A linked row is a transfer only while its pair is there: a row whose pair is gone is an ordinary
    // row. The loan types are those of the settings record (its first row); 0 there names no type, and a
    // row without a type (0, as a transfer's rows are written) is no loan.
    return QStringLiteral("(CASE WHEN %1 THEN 1 WHEN %2.kasszatip IN (%3) THEN 2 ELSE 0 END)")
        .arg(AtvezetesParralSql(alias), alias, KolcsonTipusokSql());
}

QString RendesMozgasFeltetel(const QString &alias) {
    return MozgasFajtaKif(alias) + QStringLiteral(" = 0");
}

QString KulonMozgasFeltetel(const QString &alias) {
    return MozgasFajtaKif(alias) + QStringLiteral(" <> 0");
}

QString MozgasFajtaNev(MozgasFajta fajta) {
    switch (fajta) {
    case MozgasFajta::Atvezetes:
        return QStringLiteral("Átvezetések");
    case MozgasFajta::Kolcson:
        return QStringLiteral("Kölcsönök");
    case MozgasFajta::Rendes:
        break;
    }
    return {};
}

QString MozgasCsoportKif(const QString &rendes, const QString &alias) {
    // The two group names are placed inside single quotes as SQL string literals; `rendes` is
    // inserted as an expression, not quoted.
    return QStringLiteral("(CASE %1 WHEN 1 THEN '%2' WHEN 2 THEN '%3' ELSE %4 END)")
        .arg(MozgasFajtaKif(alias), MozgasFajtaNev(MozgasFajta::Atvezetes),
             MozgasFajtaNev(MozgasFajta::Kolcson), rendes);
}

// An empty or blank condition becomes 1=1, which sums every row. Each entry of param is bound by
// its name.
MozgasOsszeg MozgasOsszegek(const QSqlDatabase &db, const QString &feltetel, const QVariantHash &param) {
    TkLekerdezes q(db);
    q.SQL = QStringList{
        QStringLiteral("SELECT SUM(CASE WHEN %1 THEN bevetel END), SUM(CASE WHEN %1 THEN kiadas END), "
                       "SUM(CASE WHEN %2 THEN bevetel END), SUM(CASE WHEN %2 THEN kiadas END)")
            .arg(RendesMozgasFeltetel(), KulonMozgasFeltetel()),
        QStringLiteral("FROM tallerkert"),
        QStringLiteral("WHERE ") + (feltetel.trimmed().isEmpty() ? QStringLiteral("1=1") : feltetel)};
    for (auto i = param.cbegin(); i != param.cend(); ++i)
        q.ParamBeallit(i.key(), i.value());
    q.Open();
    MozgasOsszeg o;
    if (q.RecordCount() > 0) {
        o.bevetel = NullFloat(q.Ertek(0, 0));
        o.kiadas = NullFloat(q.Ertek(0, 1));
        o.kulonBevetel = NullFloat(q.Ertek(0, 2));
        o.kulonKiadas = NullFloat(q.Ertek(0, 3));
    }
    q.Close();
    return o;
}

MozgasOsszeg MozgasOsszegekBol(const QSqlDatabase &db, double bevetel, double kiadas, const QString &feltetel,
                               const QVariantHash &param) {
    const QString alap = feltetel.trimmed().isEmpty() ? QStringLiteral("1=1") : feltetel;
    MozgasOsszeg o = MozgasOsszegek(
        db, QStringLiteral("(%1) AND %2").arg(alap, KulonMozgasFeltetel()),
        param);
    // Example: totals of 1000 and -500, with special rows of 200 and -100, give 800 and -400; the
    // special sums are kept as the query returned them.
    o.bevetel = bevetel - o.kulonBevetel;
    o.kiadas = kiadas - o.kulonKiadas;
    return o;
}
