#include "inifajl.h"

#include "fajliras.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <functional>

#include "mappak.h"
#include "uzenet.h"

namespace {

// "[name]" (leading spaces allowed, the closing bracket may be missing): true and the name.
bool SzekcioSor(const QString &sor, QString *nev) {
    const QString t = sor.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype zaro = t.indexOf(QLatin1Char(']'));
    *nev = (zaro < 0 ? t.mid(1) : t.mid(1, zaro - 1)).trimmed();
    return true;
}

// A key is written so that it reads back as the same key: "%", "=" and line breaks anywhere, a leading
// "[", ";" or "#" and spaces at either end as "%XX" (a server's URI holds "=": "...?host=/run&port=5433").
// Other keys are written as they are.
QString KulcsKodol(const QString &kulcs) {
    QString k;
    for (qsizetype i = 0; i < kulcs.size(); ++i) {
        const QChar c = kulcs.at(i);
        const bool szel = i == 0 || i == kulcs.size() - 1;
        if (c == QLatin1Char('%') || c == QLatin1Char('=') || c == QLatin1Char('\r') || c == QLatin1Char('\n') ||
            (i == 0 && (c == QLatin1Char('[') || c == QLatin1Char(';') || c == QLatin1Char('#'))) ||
            (szel && c == QLatin1Char(' ')))
            k += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            k += c;
    }
    return k;
}

QString KulcsDekodol(const QString &kulcs) {
    if (!kulcs.contains(QLatin1Char('%')))
        return kulcs;
    QString k;
    for (qsizetype i = 0; i < kulcs.size(); ++i) {
        if (kulcs.at(i) == QLatin1Char('%') && i + 2 < kulcs.size()) {
            bool ok = false;
            const int kod = kulcs.mid(i + 1, 2).toInt(&ok, 16);
            static const QList<int> kodok{'%', '=', '\r', '\n', '[', ';', '#', ' '};
            if (ok && kodok.contains(kod)) {
                k += QChar(kod);
                i += 2;
                continue;
            }
        }
        k += kulcs.at(i);
    }
    return k;
}

// "key=value" outside comments: true, the key (as KulcsKodol wrote it, read back) and the value, both
// trimmed.
bool KulcsSor(const QString &sor, QString *kulcs, QString *ertek = nullptr) {
    const QString t = sor.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')) ||
        t.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype egyenlo = t.indexOf(QLatin1Char('='));
    if (egyenlo <= 0)
        return false;
    *kulcs = KulcsDekodol(t.left(egyenlo).trimmed());
    if (kulcs->isEmpty())
        return false;
    if (ertek)
        *ertek = t.mid(egyenlo + 1).trimmed();
    return true;
}

bool Egyezik(const QString &a, const QString &b) {
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// Index of the first line in section `szekcio` (any of its occurrences) holding `kulcs`; -1 if none.
qsizetype KulcsIndex(const QStringList &sorok, const QString &szekcio, const QString &kulcs,
                     QString *ertek = nullptr) {
    bool benne = false;
    for (qsizetype i = 0; i < sorok.size(); ++i) {
        QString nev;
        if (SzekcioSor(sorok.at(i), &nev)) {
            benne = Egyezik(nev, szekcio);
            continue;
        }
        QString k;
        if (benne && KulcsSor(sorok.at(i), &k, ertek) && Egyezik(k, kulcs))
            return i;
    }
    return -1;
}

// Windows-1250 code page, bytes 0x80 to 0xFF. Bytes without a letter keep their own code point.
// clang-format off
constexpr char16_t cp1250[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};
// clang-format on

} // namespace

QString Cp1250Dekodol(const QByteArray &bajtok) {
    QString s;
    s.reserve(bajtok.size());
    for (const char c : bajtok) {
        const auto b = static_cast<unsigned char>(c);
        s += QChar(b < 0x80 ? char16_t(b) : cp1250[b - 0x80]);
    }
    return s;
}

IniDokumentum IniDokumentum::Betolt(const QString &fajl) {
    QFile f(fajl);
    if (!f.open(QIODevice::ReadOnly))
        return IniDokumentum();
    return Elemez(f.readAll());
}

IniDokumentum IniDokumentum::Elemez(const QByteArray &tartalom) {
    QByteArray bajtok = tartalom;
    if (bajtok.startsWith("\xEF\xBB\xBF"))
        bajtok.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString szoveg = utf8(bajtok);
    if (utf8.hasError())
        szoveg = Cp1250Dekodol(bajtok);

    IniDokumentum d;
    qsizetype kezdet = 0;
    for (qsizetype i = 0; i < szoveg.size(); ++i) {
        const QChar c = szoveg.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        d.m_sorok.append(szoveg.mid(kezdet, i - kezdet));
        if (c == QLatin1Char('\r') && i + 1 < szoveg.size() && szoveg.at(i + 1) == QLatin1Char('\n'))
            ++i;
        kezdet = i + 1;
    }
    if (kezdet < szoveg.size())
        d.m_sorok.append(szoveg.mid(kezdet));
    return d;
}

QByteArray IniDokumentum::Tartalom() const {
    QByteArray b;
    for (const QString &sor : m_sorok)
        b += sor.toUtf8() + "\r\n";
    return b;
}

bool IniDokumentum::Ment(const QString &fajl) const {
    const QFileInfo fi(fajl);
    if (!QDir().mkpath(fi.absolutePath()))
        return false;
    // The old file is replaced only by a new one that holds every byte; the settings are private.
    const QByteArray b = Tartalom();
    return FajlIr(
        fajl, true,
        [&](QIODevice &f) {
            qint64 irva = 0;
            while (irva < b.size()) {
                const qint64 n = IrasMuvelet()(f, b.constData() + irva, b.size() - irva);
                if (n <= 0)
                    return false;
                irva += n;
            }
            return true;
        },
        nullptr);
}

IniIrasMuvelet &IrasMuvelet() {
    static IniIrasMuvelet muvelet = [](QIODevice &f, const char *adat, qint64 hossz) {
        return f.write(adat, hossz);
    };
    return muvelet;
}

bool IniDokumentum::Van(const QString &szekcio, const QString &kulcs) const {
    return KulcsIndex(m_sorok, szekcio, kulcs) >= 0;
}

QString IniDokumentum::Ertek(const QString &szekcio, const QString &kulcs, const QString &alap) const {
    QString ertek;
    return KulcsIndex(m_sorok, szekcio, kulcs, &ertek) >= 0 ? ertek : alap;
}

void IniDokumentum::Beallit(const QString &szekcio, const QString &kulcs, const QString &ertek) {
    // A line break would end the line early; the value stays on one line.
    QString v = ertek;
    v.replace(QLatin1String("\r\n"), QLatin1String(" "));
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));

    const qsizetype meglevo = KulcsIndex(m_sorok, szekcio, kulcs);
    if (meglevo >= 0) {
        // keeps the key's spelling as found
        const QString t = m_sorok.at(meglevo).trimmed();
        m_sorok[meglevo] = t.left(t.indexOf(QLatin1Char('='))).trimmed() + QLatin1Char('=') + v;
        return;
    }
    const QString uj = KulcsKodol(kulcs) + QLatin1Char('=') + v;

    // The section exists: the key goes after its last non-blank line.
    for (qsizetype i = 0; i < m_sorok.size(); ++i) {
        QString nev;
        if (!SzekcioSor(m_sorok.at(i), &nev) || !Egyezik(nev, szekcio))
            continue;
        qsizetype utolso = i;
        for (qsizetype j = i + 1; j < m_sorok.size(); ++j) {
            QString masik;
            if (SzekcioSor(m_sorok.at(j), &masik))
                break;
            if (!m_sorok.at(j).trimmed().isEmpty())
                utolso = j;
        }
        m_sorok.insert(utolso + 1, uj);
        return;
    }

    // A new section at the end, set off by a blank line.
    if (!m_sorok.isEmpty() && !m_sorok.last().trimmed().isEmpty())
        m_sorok.append(QString());
    m_sorok.append(QLatin1Char('[') + szekcio + QLatin1Char(']'));
    m_sorok.append(uj);
}

void IniDokumentum::Torol(const QString &szekcio, const QString &kulcs) {
    qsizetype i;
    while ((i = KulcsIndex(m_sorok, szekcio, kulcs)) >= 0)
        m_sorok.removeAt(i);
}

QStringList IniDokumentum::Kulcsok(const QString &szekcio) const {
    QStringList kulcsok;
    bool benne = false;
    for (const QString &sor : m_sorok) {
        QString nev;
        if (SzekcioSor(sor, &nev)) {
            benne = Egyezik(nev, szekcio);
            continue;
        }
        QString k;
        if (benne && KulcsSor(sor, &k) && !kulcsok.contains(k, Qt::CaseInsensitive))
            kulcsok.append(k);
    }
    return kulcsok;
}

// ---------------------------------------------------------------------------------------------
// The configuration file, opened and closed on every call

namespace {
// Set once the user heard that the settings cannot be saved; cleared by the next successful save.
bool &HibaJelezve() {
    static bool jelezve = false;
    return jelezve;
}

void MentesHiba(const QString &uzenet) {
    qWarning("%s", qPrintable(uzenet));
    if (HibaJelezve())
        return;
    HibaJelezve() = true;
    HibaUzenet(uzenet);
}

// Reads the file, lets `valtoztat` edit it and writes it back when it reports a change. A file that
// exists but cannot be read is left alone rather than overwritten with only the new key.
void Modosit(const std::function<bool(IniDokumentum &)> &valtoztat) {
    const QString fajl = IniFajl();
    const QFileInfo fi(fajl);
    QFile f(fajl);
    if (fi.exists() && !f.open(QIODevice::ReadOnly)) {
        MentesHiba(
            QStringLiteral("A beállítások fájlja nem olvasható, ezért a beállítások nem menthetők:\r\n") +
            QDir::toNativeSeparators(fajl));
        return;
    }
    IniDokumentum d = IniDokumentum::Elemez(f.isOpen() ? f.readAll() : QByteArray());
    f.close();
    if (!valtoztat(d))
        return;
    if (d.Ment(fajl)) {
        HibaJelezve() = false;
        return;
    }
    MentesHiba(QStringLiteral("A beállítások nem menthetők (megtelt a lemez, vagy nincs írási jog):\r\n") +
               QDir::toNativeSeparators(fajl) + QStringLiteral("\r\nA fájl korábbi tartalma megmaradt."));
}
} // namespace

QString IniOlvas(const QString &szekcio, const QString &kulcs, const QString &alap) {
    return IniDokumentum::Betolt(IniFajl()).Ertek(szekcio, kulcs, alap);
}

int IniOlvasEgesz(const QString &szekcio, const QString &kulcs, int alap) {
    bool ok = false;
    const int i = IniOlvas(szekcio, kulcs).toInt(&ok, 10);
    return ok ? i : alap;
}

bool IniOlvasLogikai(const QString &szekcio, const QString &kulcs, bool alap) {
    return IniOlvasEgesz(szekcio, kulcs, alap ? 1 : 0) != 0;
}

void IniIr(const QString &szekcio, const QString &kulcs, const QString &ertek) {
    Modosit([&](IniDokumentum &d) {
        d.Beallit(szekcio, kulcs, ertek);
        return true;
    });
}

void IniIrEgesz(const QString &szekcio, const QString &kulcs, int ertek) {
    IniIr(szekcio, kulcs, QString::number(ertek));
}

void IniIrLogikai(const QString &szekcio, const QString &kulcs, bool ertek) {
    IniIr(szekcio, kulcs, ertek ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniTorol(const QString &szekcio, const QString &kulcs) {
    Modosit([&](IniDokumentum &d) {
        if (!d.Van(szekcio, kulcs))
            return false;
        d.Torol(szekcio, kulcs);
        return true;
    });
}
