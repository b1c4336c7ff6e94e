#pragma once
// The built-in table of Hungarian payees and words the import proposes types from when the household's
// own rules and rows say nothing: utilities, transport, health, food, interest, bank fees and cash
// withdrawals, each mapped onto the type names a household book usually has.
#include <QList>
#include <QString>
#include <QStringList>

// Lower case, accents dropped, every run of characters other than letters and digits one space, trimmed:
// "SPAR Magyarország Kft." -> "spar magyarorszag kft".
QString EkezetNelkul(const QString &s);

// A partner's name as compared: EkezetNelkul without the legal-form words (Kft., Zrt., Nyrt., Bt., Kkt.,
// Magyarország): "SPAR Magyarország Kft." and "Spar" are both "spar".
QString PartnerKulcs(const QString &nev);

struct SzotarTetel {
    // Words of the partner or the text (EkezetNelkul form); a word ending in '*' matches the beginning
    // of a word ("kamat*": "kamatjóváírás"), the others a whole word or words ("e on").
    QStringList szavak;
    // The book's type names that fit, best first (EkezetNelkul form); a type whose name equals one, or
    // else begins with one, is proposed.
    QStringList tipusok;
    bool keszpenzfelvetel = false; // a transfer into the household's purse instead of a type
};

// The table in its order: the first entry whose word appears wins.
const QList<SzotarTetel> &JavaslatSzotar();

// The first entry whose word appears in the partner or the text; nullptr when none.
const SzotarTetel *SzotarKeres(const QString &partner, const QString &szoveg);
