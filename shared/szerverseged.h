#pragma once
// What a book on a server needs beyond a folder, in one place: the URI without its password, the server's
// errors in Hungarian, the state of a connection that could not be opened again, and the Hungarian order
// of the book's own collation. (Implemented beside their kin: konyv.cpp, sqlseged.cpp, sema.cpp.)
#include <QSqlDatabase>
#include <QString>

// ---- Passwords --------------------------------------------------------------------------------

// The text with the password of every connection URI in it left out: "postgresql://anna:titok@h/k" gives
// "postgresql://anna@h/k", "postgresql:///k?host=/s&password=titok" gives "postgresql:///k?host=/s". The
// one routine every message, list and file that can hold a URI passes it through (a URI libpq cannot
// parse too); text without a URI comes back unchanged.
QString JelszoNelkul(const QString &szoveg);
// True when the text holds a URI with a password in it.
inline bool JelszotTartalmaz(const QString &szoveg) {
    return JelszoNelkul(szoveg) != szoveg;
}
// "Figyelem: a parancssorban megadott jelszót a számítógép más felhasználói is láthatják...": a password
// given on a command line works, with this warning.
extern const QString ParancssoriJelszoFigyelmeztetes;
// "A címben megadott jelszót a program nem tárolja...": the entry of a server's address took it out.
extern const QString UriJelszoKiveve;

// ---- Messages ---------------------------------------------------------------------------------

// A server's error in Hungarian with what to do, by the SQLSTATE the error's text ends with ("(42501)",
// as Qt's driver and PgFuttat give it) or by libpq's text of an SSL failure: missing rights, full disk,
// overload, time limit, another computer's lock, read-only server, lost connection, SSL. The engine's
// text follows on a second line. Empty for any other error. UtasitasHiba and AdatbazisIrasHiba use it.
QString SzerverHibaSzoveg(const QString &motorSzoveg);
// "A titkosított (SSL) kapcsolat nem jött létre...": the server refused or could not make an SSL connection.
extern const QString SzerverSslHiba;

// ---- A lost connection ------------------------------------------------------------------------

// "A kiszolgáló nem érhető el; újrapróbálom…": KapcsolatHelyreallit could not open a lost connection
// again. The connection stays closed and marked (KapcsolatUjraNyitando, which KapcsolatMegszakadt counts
// as lost), every further action tries again, and a reading statement (SqlFuttat) outside a transaction
// that finds the connection gone runs once more on the connection opened anew.
extern const QString SzerverUjraproba;
bool KapcsolatUjraNyitando(const QSqlDatabase &db);
// The driver property that marks such a connection.
inline constexpr const char *KapcsolatUjraNyitandoJel = "tk_ujraNyitando";

// ---- Order ------------------------------------------------------------------------------------

// The order a query asks for with "COLLATE HU": the Hungarian collation with capitals before small
// letters, so that names differing only in letter case come in the folder's order ("ÁRPÁD, árpád"). A
// collation of the book's own, made with a new book (PgSemaSql) and added when the book's owner opens an
// older one; a book without it orders by PgRendezes.
inline constexpr const char *PgHuRendezes = "tk_hu";
QString PgRendezesSql();
// The collation "COLLATE HU" stands for on the connection, as set when the book was opened.
QString PgRendezesNev(const QSqlDatabase &db);
void PgRendezesBeallit(const QSqlDatabase &db, bool sajat);

// How a lost server connection is opened again and whether the program holds a transaction on it
// (shared/konyv, which opens the server books, hands them over as it opens one); SqlFuttat's reading
// statements use them. Until then a lost connection is not opened again.
struct SzerverKapcsolatKezelo {
    bool (*helyreallit)(const QSqlDatabase &, QString *) = nullptr;
    bool (*tranzakcioNyitva)(const QSqlDatabase &) = nullptr;
};
void SzerverKapcsolatKezeloBeallit(const SzerverKapcsolatKezelo &k);
