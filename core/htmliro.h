#pragma once
// Self-contained HTML pages (UTF-8) of a query's rows, and the page layout the grid pages share. Every
// value and caption is escaped, so a text like "<b>" shows as typed.
#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/exportiro.h" // ExportHaladas
#include "core/exportseged.h"
#include "shared/mai.h"

class TkLekerdezes;

struct HtmlOszlop {
    QString mezo;
    QString cim;
    int szelesseg = 0; // percent of the table
    Qt::Alignment igazitas = Qt::AlignLeft;
};

// The opening paragraph tag of a cell aligned so (empty for the left).
QString HtmlIgazitas(Qt::Alignment a);
// A number as the pages show it without a column format.
QString HtmlAltalanosSzam(double d);
// The columns' headings.
QStringList HtmlFejlecek(const QList<HtmlOszlop> &oszlopok);

// The page's lines, joined by CRLF at the end.
class HtmlLap {
public:
    explicit HtmlLap(bool lekerdezes) : m_lekerdezes(lekerdezes) {}

    void Fej(const QString &cim, const QString &alcim) {
        const QString c = HtmlKodol(cim);
        if (m_lekerdezes)
            m_sorok << QStringLiteral("<!DOCTYPE html>");
        m_sorok << QStringLiteral("<html>");
        if (!m_lekerdezes)
            m_sorok << QString();
        m_sorok << QStringLiteral("<head>") << QStringLiteral("<meta charset=\"utf-8\">")
                << QStringLiteral("<title>") + c + QStringLiteral("</title>")
                << QStringLiteral("<meta name=\"GENERATOR\" content=\"Kektoll Bt. Grid2Html\">")
                << QStringLiteral("</head>");
        if (!m_lekerdezes)
            m_sorok << QString();
        m_sorok << QStringLiteral("<body>")
                << QStringLiteral("<p><strong><font face=\"Verdana\" size=\"2\">") + c +
                       QStringLiteral("</font></strong></p>")
                << QStringLiteral("<p><strong><font face=\"Verdana\" size=\"1\">") + HtmlKodol(alcim) +
                       QStringLiteral("</font></strong></p>")
                << QStringLiteral("<div align=\"center\"><center>") << QString()
                << QStringLiteral("<table border=\"1\" cellpadding=\"3\" cellspacing=\"0\" width=\"90%\">");
    }

    // A grey, bold row: the heading row or the totals row.
    void SzurkeSor(const QList<HtmlOszlop> &oszlopok, const QStringList &szovegek) {
        m_sorok << QStringLiteral("  <tr>");
        for (int i = 0; i < oszlopok.size(); ++i)
            m_sorok << QStringLiteral("    <td width=\"%1%\" bgcolor=\"#C0C0C0\"><font face=\"Verdana\" "
                                      "size=\"1\"><strong>")
                               .arg(oszlopok[i].szelesseg) +
                           HtmlIgazitas(oszlopok[i].igazitas) + HtmlKodol(szovegek.value(i)) +
                           QStringLiteral("</strong></font></td>");
        m_sorok << QStringLiteral("  </tr>");
    }

    void Sor(const QList<HtmlOszlop> &oszlopok, const QStringList &szovegek) {
        m_sorok << QStringLiteral("  <tr>");
        for (int i = 0; i < oszlopok.size(); ++i)
            m_sorok << QStringLiteral("    <td width=\"%1%\"><font face=\"Verdana\" size=\"1\">")
                               .arg(oszlopok[i].szelesseg) +
                           HtmlIgazitas(oszlopok[i].igazitas) + HtmlKodol(szovegek.value(i)) +
                           QStringLiteral("</font></td>");
        m_sorok << QStringLiteral("  </tr>");
    }

    void Lab(int sorok) {
        m_sorok << QStringLiteral("</table>") << QStringLiteral("</center></div>") << QString();
        if (!m_lekerdezes)
            m_sorok << QStringLiteral("<p><font face=\"Verdana\" size=\"1\">Összesen %1 sor.</font></p>")
                           .arg(sorok)
                    << QString();
        m_sorok << QStringLiteral("<p><font face=\"Verdana\" size=\"1\">") +
                       Most().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss")) + QStringLiteral("</font></p>")
                << QString()
                << QStringLiteral("<p><font face=\"Courier New\" size=\"1\">") +
                       HtmlKodol(QCoreApplication::applicationName()) + QStringLiteral(" 1.0.0.1</font></p>")
                << QString() << QStringLiteral("</body>") << QStringLiteral("</html>");
    }

    QStringList &Sorok() { return m_sorok; }
    QByteArray Bajtok() const {
        return (m_sorok.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    }

private:
    bool m_lekerdezes;
    QStringList m_sorok;
};

// A column's share of the grid in whole percent; a half goes to the even neighbour.
int HtmlSzazalek(int oszlopSzelesseg, int racsSzelesseg);

// The page of the query's rows under the column list ("mezo;heading;width percent", up to 50).
// Throws AdatbazisHiba for a failing query, a field the query lacks or a malformed column entry.
QByteArray LekerdezesHtmlLap(const TkLekerdezes &lekerdezes, const QStringList &oszlopok, const QString &cim,
                             const QString &alcim, const ExportHaladas &haladas = {});

// Writes the page, creating missing folders; empty text on success, else the reason.
QString HtmlFajlIr(const QString &fajl, const QByteArray &lap);
