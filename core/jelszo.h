#pragma once
// Passwords of the users: stored only as Argon2id hash strings (libsodium), never in the clear.
#include <QString>

inline constexpr int JelszoMaxHossz = 64;      // characters a password may have
inline constexpr int FelhasznaloMaxHossz = 20; // characters of a login name

// The Argon2id hash string of the password (interactive limits, a fresh salt every time).
// Throws std::runtime_error when the hash cannot be made (out of memory).
QString JelszoHash(const QString &jelszo);

// True when the stored text is a hash string made by JelszoHash (any Argon2id parameters).
bool JelszoHashE(const QString &tarolt);

// Checks a typed password against a stored hash string; false for anything that is not such a hash.
bool JelszoHashEllenoriz(const QString &hash, const QString &jelszo);

// Replaces a user's password kept as plain text (`regi`, from an older data folder) with its hash in every
// safety copy the maintenance tool left beside the database file ("<file>.bak-*"), the old text
// overwritten, not left in free space; each copy keeps its time. The number of copies changed.
int JelszoMasolatokbolTorol(const QString &adatbazisFajl, const QString &nev, const QString &regi,
                            const QString &hash);
