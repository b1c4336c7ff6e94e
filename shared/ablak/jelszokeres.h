#pragma once
// The password of a book on a PostgreSQL server, asked for in a masked box when ~/.pgpass gives none.
// Both programs ask through here; the password is used for the connection at hand and written nowhere.
#include <QString>
#include <functional>

// Runs `probal` (a connection, copy or backup of the server book `uri`) with a password until it succeeds
// or fails for another reason. The first try uses *jelszo (empty: ~/.pgpass or none); while the server asks
// for a password or refuses the one given, a masked box naming the server, book and user asks for it
// (again). Cancel ends it with the server's last answer in *hiba. On success *jelszo is the password that
// was accepted, otherwise it is emptied. A folder is simply tried once.
bool Jelszoval(const QString &uri, QString *jelszo, QString *hiba,
               const std::function<bool(const QString &jelszo, QString *hiba)> &probal);

// The masked box alone: the question, a password field, OK and "Mégsem". False when cancelled.
bool JelszoBekeres(const QString &kerdes, QString &jelszo);
