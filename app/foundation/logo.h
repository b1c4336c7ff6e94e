#pragma once
// The program's coin, drawn in code.
#include <QPixmap>

QPixmap LogoKep(int meret);
