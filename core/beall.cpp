#include "beall.h"

TBeall &Beall() {
    static TBeall b;
    return b;
}
