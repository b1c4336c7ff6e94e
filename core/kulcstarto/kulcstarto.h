#pragma once
// The desktop keyring (Secret Service, through libsecret): where the password of the automatic backups is
// kept, never in the settings file.
#include <QString>
#include <optional>

// The password kept under the key; none when there is none, or no keyring answers.
std::optional<QString> KulcstartoOlvas(const QString &kulcs);
// Keeps the password under the key; false when no keyring answers.
bool KulcstartoIr(const QString &kulcs, const QString &jelszo);
