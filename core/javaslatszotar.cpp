/*
 * Normalises names and texts, and finds the first built-in dictionary entry whose word occurs in a
 * partner name or a description. EkezetNelkul folds letters and collapses punctuation, and
 * PartnerKulcs also drops legal-form words. The table is built once by Felepit, and SzotarKeres
 * scans it in order over the space-padded texts. Because the first match wins, the order of the
 * entries decides between overlapping words.
 */
#include "javaslatszotar.h"

#include "shared/hajtas.h"

QString EkezetNelkul(const QString &s) {
    // Letters folded as the search folds them, then lower case, punctuation as single spaces.
    const QString d = KeresoHajtas(s).toLower();
    QString r;
    r.reserve(d.size());
    // Starting as true keeps leading punctuation from adding a space, and each run of
    // non-alphanumerics becomes one space, so at most one trailing space can be left for the chop.
    // Example: " A.-B " gives "a b".
    bool szokoz = true;
    for (const QChar c : d) {
        if (c.isLetterOrNumber()) {
            // The dotless i is mapped to a plain 'i'.
            r += c == QChar(0x0131) ? QChar(u'i') : c;
            szokoz = false;
        } else if (!szokoz) {
            r += QLatin1Char(' ');
            szokoz = true;
        }
    }
    if (r.endsWith(QLatin1Char(' ')))
        r.chop(1);
    return r;
}

QString PartnerKulcs(const QString &nev) {
    static const QStringList jogi{QStringLiteral("kft"), QStringLiteral("zrt"), QStringLiteral("nyrt"),
                                  QStringLiteral("bt"),  QStringLiteral("kkt"), QStringLiteral("rt"),
                                  QStringLiteral("magyarorszag")};
    QStringList szavak = EkezetNelkul(nev).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList maradt;
    // A name made only of legal-form words, such as "Kft. Rt.", leaves nothing, so the full "kft
    // rt" is returned.
    for (const QString &sz : std::as_const(szavak))
        if (!jogi.contains(sz))
            maradt << sz;
    // A name made only of such words stays what it is.
    return maradt.isEmpty() ? szavak.join(QLatin1Char(' ')) : maradt.join(QLatin1Char(' '));
}

namespace {

QList<SzotarTetel> Felepit() {
    // EkezetNelkul turns a trailing '*' into nothing, so the lambda puts it back after
    // normalising; "villany*" becomes "villany*" again.
    const auto l = [](std::initializer_list<const char *> s) {
        QStringList r;
        for (const char *x : s)
            r << EkezetNelkul(QString::fromUtf8(x)) + (QByteArray(x).endsWith('*') ? QStringLiteral("*")
                                                                                   : QString());
        return r;
    };
    const QStringList rezsi = l({"Rezsi", "Közüzem", "Közművek", "Lakás", "Számlák"});
    const QStringList telefon =
        l({"Telefon", "Mobil", "Internet", "Kommunikáció", "Távközlés", "Rezsi", "Közüzem", "Számlák"});
    const QStringList uzemanyag = l({"Üzemanyag", "Benzin", "Tankolás", "Autó", "Közlekedés"});
    const QStringList kozlekedes = l({"Közlekedés", "Bérlet", "Utazás", "Tömegközlekedés", "Jegy"});
    const QStringList egeszseg = l({"Egészség", "Gyógyszer", "Patika", "Egészségügy"});
    const QStringList elelmiszer = l({"Élelmiszer", "Bevásárlás", "Élelem", "Háztartás", "Étel"});
    // The specific type names come first and the general utility ones after, because type lists
    // are ordered best first.
    const QStringList villany = QStringList(l({"Villany", "Áram"})) + rezsi;
    const QStringList gaz = QStringList(l({"Gáz", "Fűtés"})) + rezsi;
    const QStringList viz = QStringList(l({"Víz", "Csatorna"})) + rezsi;
    const QStringList tavho = QStringList(l({"Távhő", "Fűtés"})) + rezsi;
    // Earlier entries take precedence. Example: "tankolás díja" matches the fuel entry before it
    // reaches the bank-fee entry's "díja".
    return {
        {l({"MVM", "ELMŰ", "ÉMÁSZ", "villany*", "áramszolg*"}), villany, false},
        {l({"E.ON"}), QStringList(l({"Villany", "Áram", "Gáz"})) + rezsi, false},
        {l({"NKM", "Főgáz", "gáz", "gázszámla", "gázdíj"}), gaz, false},
        {l({"Vízművek", "vízmű*", "víz", "vízdíj", "vízszámla", "csatornadíj"}), viz, false},
        {l({"távhő*", "Főtáv"}), tavho, false},
        {l({"Díjnet"}), rezsi, false},
        {l({"Telekom", "Yettel", "Telenor", "Vodafone", "One", "Digi"}), telefon, false},
        {l({"MOL", "OMV", "Shell", "tankolás", "üzemanyag*"}), uzemanyag, false},
        {l({"BKK", "BKV", "MÁV", "Volán", "Volánbusz"}), kozlekedes, false},
        {l({"patika*", "gyógyszertár*", "BENU"}), egeszseg, false},
        {l({"Spar", "Interspar", "Tesco", "Lidl", "Aldi", "Auchan", "Penny", "CBA", "Coop"}), elelmiszer,
         false},
        {l({"kamat*"}), l({"Kamat", "Kamatjóváírás", "Kamatok", "Kamatbevétel"}), false},
        {l({"ATM", "készpénzfelvét*"}), {}, true},
        {l({"díj", "díja", "díjak", "számlavezet*", "költség*", "jutalék*"}),
         l({"Bankköltség", "Banki költség", "Bankköltségek", "Banki díj", "Számlavezetés", "Díjak",
            "Bank"}),
         false},
    };
}

// A '*' word is anchored only at its start: " kamatjovairas " contains " kamat", so "kamat*"
// matches. Other words need spaces on both sides.
bool Szerepel(const QString &szoveg, const QString &szo) {
    // `szoveg` begins and ends with a space.
    if (szo.endsWith(QLatin1Char('*')))
        return szoveg.contains(QLatin1Char(' ') + szo.chopped(1));
    return szoveg.contains(QLatin1Char(' ') + szo + QLatin1Char(' '));
}

} // namespace

const QList<SzotarTetel> &JavaslatSzotar() {
    // Built on the first call; a function-local static is initialised once, even with concurrent
    // callers.
    static const QList<SzotarTetel> t = Felepit();
    return t;
}

const SzotarTetel *SzotarKeres(const QString &partner, const QString &szoveg) {
    // The padding lets whole-word tests match at both ends. Partner and text are joined by one
    // space, so a multi-word key can straddle the two.
    const QString s =
        QLatin1Char(' ') + EkezetNelkul(partner) + QLatin1Char(' ') + EkezetNelkul(szoveg) + QLatin1Char(' ');
    // Both inputs empty give only spaces, so the result is nullptr.
    if (s.trimmed().isEmpty())
        return nullptr;
    // The pointer returned points into the static table and stays valid for the rest of the
    // program.
    for (const SzotarTetel &t : JavaslatSzotar())
        for (const QString &sz : t.szavak)
            if (Szerepel(s, sz))
                return &t;
    return nullptr;
}
