/*
 * Validates accounting periods, gives the date pairs behind the period dialog's quick ranges,
 * translates edit masks to Qt input masks and back, and checks typed numbers. SzerkesztoMaszk
 * parses a mask once, in its constructor, into a list of positions and a Qt mask string. QtMaszk
 * feeds the edit, while Szoveg and Teljes read the edit's display text back through the same
 * positions, so all three index the same characters.
 */
#include "bekeres.h"

#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

#include "shared/kozos.h"

QString IdoszakHiba(const QString &idoszak) {
    // A four-digit year, an optional dot and a two-digit month: "200702" and "2007.02" match,
    // "2007.2" does not; "2007.13" passes the pattern and is refused by the month check below.
    static const QRegularExpression minta(QStringLiteral("^(\\d{4})\\.?(\\d{2})$"));
    const QRegularExpressionMatch m = minta.match(idoszak.trimmed());
    if (!m.hasMatch())
        return QStringLiteral("Hibás időszak: \u201E%1\u201D. Az időszak alakja: év.hónap (pl. 2007.02).")
            .arg(idoszak.trimmed());
    const int honap = m.captured(2).toInt();
    if (honap < 1 || honap > 12)
        return QStringLiteral("Hibás időszak: \u201E%1\u201D. A hónap 01 és 12 között lehet.")
            .arg(idoszak.trimmed());
    return QString();
}

// ---------------------------------------------------------------------------------------------
// Quick ranges

DatumPar EzAHet(const QDate &ma) {
    // A Wednesday (3) goes back 2 days to Monday, a Monday stays put, and a Sunday (7) goes back
    // 6.
    const QDate hetfo = ma.addDays(1 - ma.dayOfWeek()); // dayOfWeek: Monday 1 .. Sunday 7
    return {hetfo, hetfo.addDays(6)};
}

DatumPar EzAHonap(const QDate &ma) {
    return {QDate(ma.year(), ma.month(), 1), QDate(ma.year(), ma.month(), ma.daysInMonth())};
}

DatumPar MultHonap(const QDate &ma) {
    const QDate elseje(ma.year(), ma.month(), 1);
    // Counting from the first of the month means addMonths never has to shorten a day. The day
    // before the first is the previous month's last day, so January gives the previous December.
    return {elseje.addMonths(-1), elseje.addDays(-1)};
}

DatumPar Iden(const QDate &ma) {
    return {QDate(ma.year(), 1, 1), QDate(ma.year(), 12, 31)};
}

// ---------------------------------------------------------------------------------------------
// Edit masks

namespace {
// Characters with a meaning in a Qt input mask; as literals they need a backslash.
bool QtMaszkJel(QChar c) {
    static const QString jelek = QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{}");
    return jelek.contains(c);
}

// Splits "mask;literals;blank" at the separators that are not escaped.
QStringList MaszkMezok(const QString &maszk) {
    QStringList mezok{QString()};
    for (qsizetype i = 0; i < maszk.size(); ++i) {
        const QChar c = maszk.at(i);
        // An escaped character keeps its backslash, so the constructor still reads it as a
        // literal, and an escaped semicolon stays in the current field.
        if (c == QLatin1Char('\\') && i + 1 < maszk.size()) {
            mezok.last() += c;
            mezok.last() += maszk.at(++i);
        } else if (c == QLatin1Char(';')) {
            mezok.append(QString());
        } else {
            mezok.last() += c;
        }
    }
    return mezok;
}
} // namespace

SzerkesztoMaszk::SzerkesztoMaszk(const QString &maszk) {
    const QStringList mezok = MaszkMezok(maszk);
    // "0000.00;0;_" splits into "0000.00", "0" and "_". A second field starting with '0' leaves
    // the literals out of Szoveg; only the first character of the third field is used as the
    // blank.
    if (mezok.size() > 1 && mezok.at(1).startsWith(QLatin1Char('0')))
        m_literalokkal = false;
    if (mezok.size() > 2 && !mezok.at(2).isEmpty())
        m_uresJel = mezok.at(2).at(0);

    const QString &m = mezok.at(0);
    auto bevitel = [this](char qt, bool kotelezo) {
        m_poziciok.append({true, kotelezo, QLatin1Char(qt)});
        m_qtMaszk += QLatin1Char(qt);
    };
    auto literal = [this](QChar c) {
        m_poziciok.append({false, false, c});
        if (QtMaszkJel(c))
            m_qtMaszk += QLatin1Char('\\');
        m_qtMaszk += c;
    };
    for (qsizetype i = 0; i < m.size(); ++i) {
        const QChar c = m.at(i);
        if (c == QLatin1Char('\\')) {
            if (i + 1 < m.size())
                literal(m.at(++i));
            continue;
        }
        // "<>" is checked before a lone '<' and becomes Qt's '!', which turns case conversion off.
        if (c == QLatin1Char('<') && i + 1 < m.size() && m.at(i + 1) == QLatin1Char('>')) {
            m_qtMaszk += QLatin1Char('!');
            ++i;
            continue;
        }
        switch (c.unicode()) {
        case '>':
            m_qtMaszk += QLatin1Char('>');
            break;
        case '<':
            m_qtMaszk += QLatin1Char('<');
            break;
        case '!':
            break; // only decides where optional blanks go; no meaning here
        // The letters map onto Qt's crosswise: this mask's 0 (required digit) is Qt's 9 and its 9
        // (optional digit) is Qt's 0; L/l become A/a, A/a become N/n, C/c become X/x. Case
        // directives add no position, so m_poziciok lines up with the edit's displayed characters.
        case '0':
            bevitel('9', true);
            break;
        case '9':
            bevitel('0', false);
            break;
        case '#':
            bevitel('#', false);
            break;
        case 'L':
            bevitel('A', true);
            break;
        case 'l':
            bevitel('a', false);
            break;
        case 'A':
            bevitel('N', true);
            break;
        case 'a':
            bevitel('n', false);
            break;
        case 'C':
            bevitel('X', true);
            break;
        case 'c':
            bevitel('x', false);
            break;
        case '_':
            literal(QLatin1Char(' '));
            break;
        default:
            literal(c);
            break;
        }
    }
}

QString SzerkesztoMaszk::QtMaszk() const {
    if (Ures())
        return QString();
    // Qt reads the character after ";" as its blank, so "0000.00;0;_" yields "9999.99;_".
    return m_qtMaszk + QLatin1Char(';') + m_uresJel;
}

QString SzerkesztoMaszk::Szoveg(const QString &kijelzett) const {
    if (Ures())
        return kijelzett;
    QString s;
    // Reads up to whichever is shorter, the positions or the text. With "0000.00;0;_" and a
    // display of "2007.0_", the literal and the blank are dropped, giving "20070".
    for (qsizetype i = 0; i < m_poziciok.size() && i < kijelzett.size(); ++i) {
        const QChar c = kijelzett.at(i);
        if (m_poziciok.at(i).bevitel) {
            if (c != m_uresJel)
                s += c;
        } else if (m_literalokkal) {
            s += c;
        }
    }
    return s;
}

bool SzerkesztoMaszk::Teljes(const QString &kijelzett) const {
    for (qsizetype i = 0; i < m_poziciok.size(); ++i) {
        const Pozicio &p = m_poziciok.at(i);
        // A required position that is blank or past the end of the text makes the input
        // incomplete; optional positions may stay blank.
        if (p.bevitel && p.kotelezo && (i >= kijelzett.size() || kijelzett.at(i) == m_uresJel))
            return false;
    }
    return true;
}

void MaszkBeallit(QLineEdit *edit, const SzerkesztoMaszk &maszk, const QString &szoveg) {
    edit->setInputMask(maszk.QtMaszk());
    // The input mask places the characters itself: literals in the text are matched, and a text
    // without them is spread over the input positions.
    edit->setText(szoveg);
}

// ---------------------------------------------------------------------------------------------
// Number input

bool SzamErvenyes(const QString &szoveg, double *ertek, QString *hiba) {
    double d = 0.0;
    if (!SzamOlvas(szoveg, &d, hiba))
        return false;
    // Only the upper bound is checked here; format errors come from SzamOlvas with its own
    // message.
    if (d > SzamFelsoHatar) {
        if (hiba)
            *hiba = QStringLiteral("Túl nagy érték. Maximum %1 lehet.").arg(SzamSzovegge(SzamFelsoHatar));
        return false;
    }
    if (ertek)
        *ertek = d;
    return true;
}

QString SzamSzovegge(double szam) {
    return SzamSzerkesztve(szam);
}

bool SzamKarakterEngedett(QChar c) {
    // Both the space and the no-break space pass, since either may group digits, as in "12 345,5".
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(',') ||
           c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('.') || c == QLatin1Char(' ') ||
           c == QChar(0x00A0);
}
